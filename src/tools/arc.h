// The arc tool: three clicks (centre, start and end in one of three orders) make an arc,
// previewed live; it also continues a linestring that handed over to it.
#pragma once

namespace sketra {

void arc_tool_step();     // one frame of "Add Arc " followed by the direction and the order
void arc_tool_restart();  // back to state 0 (the tool was named anew)

int arc_tool_item();  // the item the tool is building, -1 when none

void reset_arc_tool();  // everything back to its start values (tests)

}  // namespace sketra
