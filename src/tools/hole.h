// The hole tool: with one closed or filled linestring selected, rings drawn point by point
// become its holes, one after another until a right click or Escape.
#pragma once

namespace sketra {

void command_add_hole();  // "Add Hole": starts the tool when the selection allows it
// The selected item a hole can go into: the only selected item, a closed or filled
// linestring of 3 points or more; -1 when the selection is not that.
int hole_target();

void hole_tool_step();     // one frame of "Add Hole"
void hole_tool_restart();  // back to state 0 (the tool was named anew)
int hole_tool_item();      // the ring being drawn, -1 when none

// Escape: ends the tool with the ring in progress dropped and the selection kept; true when
// the tool was running.
bool escape_hole_tool();

void reset_hole_tool();  // everything back to its start values (tests)

}  // namespace sketra
