// The tool step: the program's tool table and the routine that walks it.
#include "app/toolstep.h"

#include <iterator>

#include "engine/pass.h"
#include "model/journal.h"
#include "state/editstate.h"
#include "state/requests.h"
#include "tools/arc.h"
#include "tools/line.h"
#include "tools/linestring.h"
#include "tools/move.h"
#include "tools/point.h"
#include "tools/select_pointer.h"
#include "widgets/cmdline.h"

namespace sketra {

namespace {

// The drawing tools, then the move tools.
const ToolRow toolrows[] = {
    {"Add Arc ", Match::Prefix, arc_tool_step, arc_tool_restart},
    {"Add Point", Match::Exact, point_tool_step, point_tool_restart},
    {"Add Line", Match::Exact, line_tool_step, line_tool_restart},
    {"Add Linestring", Match::Prefix, linestring_tool_step, linestring_tool_restart},
    {"Move", Match::Exact, move_tool_step, move_tool_restart},
    {"MoveFast", Match::Exact, fast_move_tool_step, fast_move_tool_restart},
};

}  // namespace

bool walk_tools(std::span<const ToolRow> rows) {
  if (currentactivity.empty()) {
    activitystarted = 0;
    return false;
  }
  for (const ToolRow& row : rows) {
    if (!row.step || !name_matches(currentactivity, row.name, row.match)) continue;
    if (activitystarted) {
      activitystarted = 0;
      // An item the previous tool left unfinished stays as built, now in the scene.
      if (singleitem >= 0) needtodrawscene = 1;
      if (row.restart) row.restart();
    }
    journal_actor(currentactivity);
    row.step();
    return true;
  }
  activitystarted = 0;
  return false;
}

std::span<const ToolRow> tool_table() {
  return {toolrows, std::size(toolrows)};
}

void restart_tool() {
  for (const ToolRow& row : tool_table()) {
    if (!row.step || !name_matches(currentactivity, row.name, row.match)) continue;
    if (row.restart) row.restart();
    return;
  }
}

void tool_step() {
  if (currentactivity.empty()) linearcmode = 0;  // no linestring waits for its arc
  walk_tools(tool_table());
  if (currentactivity.empty() && cmdstr.empty()) {
    journal_actor("Select");
    pointer_selection_step();
  }
}

void reset_tools() {
  reset_arc_tool();
  reset_point_tool();
  reset_line_tool();
  reset_linestring_tool();
  reset_move_tools();
  reset_pointer_selection();
}

}  // namespace sketra
