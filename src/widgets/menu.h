// The hotkey menu: the menu table, the columns of buttons built from the typed path, and
// their clicks.
#pragma once

#include <array>
#include <string>

#include "widgets/menu_choice.h"

namespace sketra {

constexpr int MENUSLOTS = 100;     // menu buttons that can exist at once
constexpr int MENUPATHMAX = 15;    // characters of a button's click path
constexpr int MENULINEMAX = 255;   // characters of a table line
constexpr int MENUDEPTHMAX = 250;  // leading blanks counted as depth
constexpr int buttonx = 10;        // left edge of the top column
constexpr int buttony = 43;        // top edge of every column
constexpr int buttonw = 170;       // width of a menu button (wider when its text needs it)
constexpr int buttonh = 30;        // height of a menu button
constexpr int buttonspacingx = 5;  // gap between two columns

// The menu buttons of the last rebuild: a slot is free when its path is empty.
extern std::array<int, MENUSLOTS> button_ids;            // identifier in the button table
extern std::array<std::string, MENUSLOTS> button_paths;  // what a click puts into `cmdstr`
extern int showmenuold;                                  // `showmenu` at the last rebuild
extern std::string cmdstrold;                            // `cmdstr` at the last rebuild

// One column: the children of the entry at `path` (the top level for ""), the child with the
// hotkey `ch` marked "->" and its command made `button_current_callback`.
void menu(const std::string& path, char ch);

void menu_buttons_step();  // frame step 4: buttons under the pointer, clicks on the menu
void menu_rebuild_step();  // frame step 5: rebuild the columns when the typed path changed

void reset_menu();  // everything back to its start values (tests)

}  // namespace sketra
