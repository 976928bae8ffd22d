// The line tool: two clicks, or a press and a release in stretch mode, make a two-point line.
#pragma once

namespace sketra {

void line_tool_step();     // one frame of "Add Line"
void line_tool_restart();  // back to state 0 (the tool was named anew)

int line_tool_item();  // the item the tool is building, -1 when none

void reset_line_tool();  // everything back to its start values (tests)

}  // namespace sketra
