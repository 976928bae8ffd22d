// The on-screen buttons: a table of bevelled buttons that can be laid out, drawn and clicked.
#pragma once

namespace sketra {

extern int button_Menu;  // identifier of the "Menu" button, -1 while there is none

void init_buttons();        // an empty button table
void create_menu_button();  // the "Menu" button at (10, 10), 60 x 30 pixels
void drawAll();             // every button, in the current drawing target

void reset_buttons();  // no buttons (tests)

}  // namespace sketra
