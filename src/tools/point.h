// The point tool: every left click adds a one-point item at the cursor.
#pragma once

namespace sketra {

void point_tool_step();     // one frame of "Add Point"
void point_tool_restart();  // back to state 0 (the tool was named anew)

void reset_point_tool();  // everything back to its start values (tests)

}  // namespace sketra
