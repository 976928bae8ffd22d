// The two move tools: "Move" asks for a grab point and a destination; "MoveFast" drags the
// selection from where a drag next to it began. Both preview the selection displaced.
#pragma once

namespace sketra {

void move_tool_step();     // one frame of "Move"
void move_tool_restart();  // back to state 0 (the tool was named anew)

void fast_move_tool_step();     // one frame of "MoveFast"
void fast_move_tool_restart();  // back to state 0 (the tool was named anew)

// Moves the selected items by the offset; a move that changed an item counts as one
// unsaved change.
void commit_move(double dx, double dy, double dz);

void reset_move_tools();  // everything back to its start values (tests)

}  // namespace sketra
