// The hotkey menu: the menu table, the columns of buttons built from the typed path, and
// their clicks.
#pragma once

#include <string>

namespace sketra {

extern std::string button_current_callback;  // command of the entry the typed path chose
extern int button_current_pathlen;           // menu depth of that entry's parent
extern int showmenu;                         // the top column is shown even without a typed path

void menu_buttons_step();  // frame step 4: buttons under the pointer, clicks on the menu
void menu_rebuild_step();  // frame step 5: rebuild the columns when the typed path changed

void reset_menu();  // everything back to its start values (tests)

}  // namespace sketra
