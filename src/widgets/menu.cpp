// The hotkey menu.
#include "widgets/menu.h"

#include "shell/input.h"

namespace sketra {

std::string button_current_callback;
int button_current_pathlen = 0;
int showmenu = 0;

void menu_buttons_step() {
  // No button exists until the button table does: the pointer is always over the drawing.
  mob = 0;
}

void menu_rebuild_step() {
  // The columns are rebuilt here from `cmdstr` once the menu exists.
}

void reset_menu() {
  button_current_callback.clear();
  button_current_pathlen = 0;
  showmenu = 0;
}

}  // namespace sketra
