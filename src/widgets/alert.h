// The alert box: a modal question with a row of lettered buttons, in its own event loop.
#pragma once

#include <allegro5/allegro.h>

#include <string>
#include <vector>

namespace sketra {

constexpr int ALERTNAMESMAX = 100;   // names of the button list that are used
constexpr int ALERTNAMELENMAX = 99;  // characters of a name
constexpr int ALERTPENDING = -1;     // `alert_frame`: no answer yet

// Where the box and its buttons go, from the message and the button list.
struct AlertLayout {
  std::vector<std::string> names;  // the button list split at ","
  int windowleft = 40, windowtop = 80, windowheight = 200, buttonheight = 30;
  int buttonwidth = 0;      // 8 per character of the longest name, plus 30
  int allbuttonswidth = 0;  // the row of buttons with their gaps
  int windowwidth = 0;      // the row with a margin, or the message, whichever is wider
  int buttonleft = 0;       // the row centred in the box
  int buttontop = 0;        // 20 pixels above the box's bottom edge
};
AlertLayout alert_layout(const std::string& message, const std::string& buttons);

// An open box: what it covers and its buttons.
struct OpenAlert {
  AlertLayout layout;
  ALLEGRO_BITMAP* saved = nullptr;  // the picture under the box, put back on closing
  int messagebox = -1;              // the message, drawn as a button that never reacts
  std::vector<int> ids;             // one button per name
  int lastkey = 0;                  // the last character typed while open
};

// Shows the box and waits for an answer: the 1-based button chosen, 0 on Escape.
int alert_box(const std::string& message, const std::string& buttons);

// The box's steps, as `alert_box` runs them (tests run them one by one without a display).
OpenAlert alert_open(const std::string& message, const std::string& buttons);
int alert_frame(OpenAlert& box);   // events, frame colour, drawing: answer, or ALERTPENDING
void alert_close(OpenAlert& box);  // buttons gone, the picture under the box put back

extern int alertframelevel;   // grey of the box's frame, kept from one alert to the next
extern bool alertframerises;  // the grey is rising

void reset_alert();  // the frame colour back to its start (tests)

}  // namespace sketra
