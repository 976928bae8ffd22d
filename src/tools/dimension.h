// The dimension tools: the two measured points, then the dimension line's place; the
// dimension is then made of plain items sharing one fresh group.
#pragma once

#include <string>

#include "model/annotation.h"

namespace sketra {

// The dimension of `kind` from `a` to `b`, its line through `place`, made as the tool's last
// click makes it: its items in the current style under one fresh group, its text in the set
// units and height. Returns the group, or "" when the points measure nothing that way.
std::string add_dimension(DimensionKind kind, PlaneXY a, PlaneXY b, PlaneXY place);

void dimension_tool_step();     // one frame of "Add Dimension Horizontal", "... Vertical", "...
                                // Aligned"
void dimension_tool_restart();  // back to state 0 (the tool was named anew)
int dimension_tool_item();      // the preview line the tool is drawing, -1 when none
void reset_dimension_tool();    // everything back to its start values (tests)

// Escape while a dimension tool runs: the tool ends, its preview goes. True when it ran.
bool cancel_dimension_tool();

}  // namespace sketra
