// The program's tool table.
#include "tools/tool_table.h"

#include <iterator>

#include "state/requests.h"
#include "tools/arc.h"
#include "tools/dimension.h"
#include "tools/hole.h"
#include "tools/line.h"
#include "tools/linestring.h"
#include "tools/move.h"
#include "tools/point.h"
#include "tools/select_pointer.h"
#include "tools/text.h"
#include "tools/transform_tools.h"

namespace sketra {

namespace {

// The drawing tools, then the tools that move, turn, scale and mirror the selection.
const ToolRow toolrows[] = {
    {"Add Arc ", Match::Prefix, arc_tool_step, arc_tool_restart, reset_arc_tool, arc_tool_item},
    {"Add Point", Match::Exact, point_tool_step, point_tool_restart, reset_point_tool, nullptr},
    {"Add Line", Match::Exact, line_tool_step, line_tool_restart, reset_line_tool, line_tool_item},
    {"Add Linestring", Match::Prefix, linestring_tool_step, linestring_tool_restart,
     reset_linestring_tool, linestring_tool_item},
    {"Add Hole", Match::Exact, hole_tool_step, hole_tool_restart, reset_hole_tool, hole_tool_item},
    {"Add Text", Match::Exact, text_tool_step, text_tool_restart, reset_text_tool, text_tool_item},
    {"Add Dimension ", Match::Prefix, dimension_tool_step, dimension_tool_restart,
     reset_dimension_tool, dimension_tool_item},
    {"Move", Match::Exact, move_tool_step, move_tool_restart, reset_move_tools, nullptr},
    {"MoveFast", Match::Exact, fast_move_tool_step, fast_move_tool_restart, nullptr, nullptr},
    {"Rotate", Match::Exact, rotate_tool_step, transform_tool_restart, reset_transform_tools,
     nullptr},
    {"Scale", Match::Exact, scale_tool_step, transform_tool_restart, nullptr, nullptr},
    {"Mirror", Match::Exact, mirror_tool_step, transform_tool_restart, nullptr, nullptr},
};

}  // namespace

// The span views a static array, so it stays valid for the whole run, and its length follows the
// rows without a separate count.
std::span<const ToolRow> tool_table() {
  return {toolrows, std::size(toolrows)};
}

void restart_tool() {
  for (const ToolRow& row : tool_table()) {
    // The first matching row wins, so a row's match kind matters: "Move" is exact, which lets
    // "MoveFast" pass it and reach its own row. As a prefix it would catch both names. A name that
    // fits no row restarts nothing.
    if (!row.step || !name_matches(currentactivity, row.name, row.match)) continue;
    if (row.restart) row.restart();
    return;
  }
}

// A null reset means another row covers that tool: the "Move" row also resets "MoveFast", and the
// "Rotate" row also resets "Scale" and "Mirror". Taking out either of those rows would leave its
// partners without a reset.
void reset_tools() {
  for (const ToolRow& row : tool_table())
    if (row.reset) row.reset();
  // Pointer selection runs when no tool does and has no row, so the loop cannot reach it.
  reset_pointer_selection();
}

}  // namespace sketra
