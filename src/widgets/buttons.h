// The on-screen buttons: a table of bevelled buttons that can be laid out, drawn and clicked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sketra {

// One button; its identifier is its index in the table.
struct ButtonRecord {
  std::int32_t inuse = 0;     // 1 while the identifier is taken
  std::int32_t x = 0, y = 0;  // top-left corner in window pixels
  std::int32_t w = 0, h = 0;  // size in pixels
  std::int32_t state = 0;     // 1 while the left button is held over it (drawn pressed)
  std::string text;           // the caption
};

// The table of every on-screen button. Freed identifiers are reused lowest first; the table
// grows by one record when none is free and never shrinks.
class Button {
 public:
  std::vector<ButtonRecord> buttons;  // every record, in use or free
  int last = -1;                      // the most recently created button, -1 before any

  int count() const { return static_cast<int>(buttons.size()); }  // records in the table

  void Init();  // an empty table
  // A new button, at least 8 pixels per character plus 6 wide; returns its identifier.
  int create(const std::string& text, int x, int y, int w, int h);
  int createBelowLast(const std::string& text);    // 3 pixels under the last button
  int createRightOfLast(const std::string& text);  // 10 pixels right of the last button
  int destroy(int id);                             // frees the identifier; always 0
  bool mob(int id) const;         // the pointer is strictly inside the button (not on its border)
  bool upped(int id);             // left button released over it this frame; updates `state`
  void drawAll() const;           // every button in use, in identifier order
  void drawButton(int id) const;  // one bevelled button in the current drawing target
};

extern Button button;    // the program's one button table
extern int button_Menu;  // identifier of the "Menu" button, -1 while there is none

void init_buttons();        // an empty button table
void create_menu_button();  // the "Menu" button at (10, 10), 60 x 30 pixels
void drawAll();             // every button, in the current drawing target

void reset_buttons();  // no buttons (tests)

}  // namespace sketra
