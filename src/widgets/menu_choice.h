// What the hotkey menu and the command string share: whether the top column shows, and the
// command the typed path chose. A leaf, so that the command string need not include the menu.
#pragma once

#include <string>

namespace sketra {

extern std::string button_current_callback;  // command of the entry the typed path chose
extern int button_current_pathlen;           // depth of the deepest column of the last rebuild
extern int showmenu;                         // the top column is shown without a typed path

void reset_menu_choice();  // no command chosen, the top column hidden (tests)

}  // namespace sketra
