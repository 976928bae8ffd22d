// Selection by pointer when no tool runs.
#include "shell/select_pointer.h"

namespace sketra {

void pointer_selection_step() {
  // Clicks select and unselect, drags draw the select box or start a move here.
}

void reset_pointer_selection() {}

}  // namespace sketra
