// The linestring tool: points, open, closed or filled linestrings by clicks or freehand
// strokes, with the angle lock, undo of the last point and the hand-over to an arc.
#pragma once

namespace sketra {

void linestring_tool_step();     // one frame of "Add Linestring " and its kind
void linestring_tool_restart();  // back to state 0 (the tool was named anew)

int linestring_tool_item();  // the item the tool is building, -1 when none

void reset_linestring_tool();  // everything back to its start values (tests)

}  // namespace sketra
