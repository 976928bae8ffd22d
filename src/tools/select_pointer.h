// Selection by pointer when no tool runs: click, right click, select box, and the drags that
// start a move.
#pragma once

namespace sketra {

void pointer_selection_step();  // one frame of the pointer selection

void reset_pointer_selection();  // back to the idle state (tests)

}  // namespace sketra
