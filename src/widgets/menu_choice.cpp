// What the hotkey menu and the command string share.
#include "widgets/menu_choice.h"

namespace sketra {

std::string button_current_callback;
int button_current_pathlen = 0;
int showmenu = 0;

void reset_menu_choice() {
  button_current_callback.clear();
  button_current_pathlen = 0;
  showmenu = 0;
}

}  // namespace sketra
