// The dimension tools: the two measured points, then the dimension line's place; the
// dimension is then made of plain items sharing one fresh group.
#pragma once

namespace sketra {

void dimension_tool_step();     // one frame of "Add Dimension Horizontal", "... Vertical", "...
                                // Aligned"
void dimension_tool_restart();  // back to state 0 (the tool was named anew)
int dimension_tool_item();      // the preview line the tool is drawing, -1 when none
void reset_dimension_tool();    // everything back to its start values (tests)

// Escape while a dimension tool runs: the tool ends, its preview goes. True when it ran.
bool cancel_dimension_tool();

}  // namespace sketra
