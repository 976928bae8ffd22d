// The on-screen buttons.
#include "widgets/buttons.h"

namespace sketra {

int button_Menu = -1;

void init_buttons() {}

void create_menu_button() {
  button_Menu = -1;
}

void drawAll() {}

void reset_buttons() {
  button_Menu = -1;
}

}  // namespace sketra
