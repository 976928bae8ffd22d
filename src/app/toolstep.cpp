// The tool step: the program's tool table and the routine that walks it.
#include "app/toolstep.h"

#include <iterator>

#include "engine/pass.h"
#include "model/journal.h"
#include "model/layers.h"
#include "state/editstate.h"
#include "state/pointer.h"
#include "state/pointref.h"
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

const ToolRow* running = nullptr;  // the row that stepped last, until its tool stops

// A tool's prompt asks for a click (or a typed point) or for the buttons to be let go.
bool asks(const std::string& message) {
  for (const char* word : {"click", "Click", "Release", "Let go"})
    if (message.find(word) != std::string::npos) return true;
  return false;
}

// The tool that stepped last has stopped: another took over, it was named anew, or its name
// was cleared (by itself, File New, a deletion). An item it left unfinished stays as built,
// now in the scene and no longer the single item that restyles, overlays and undo go to;
// the angle lock, anchored by the linestring only, goes with it.
void tool_stopped() {
  if (singleitem >= 0) needtodrawscene = 1;
  singleitem = -1;
  lastpointactive = 0;
}

const ToolRow* row_for_activity(std::span<const ToolRow> rows) {
  if (currentactivity.empty()) return nullptr;
  for (const ToolRow& row : rows)
    if (row.step && name_matches(currentactivity, row.name, row.match)) return &row;
  return nullptr;
}

}  // namespace

bool walk_tools(std::span<const ToolRow> rows) {
  const ToolRow* row = row_for_activity(rows);
  if ((running && (row != running || activitystarted)) || (row && activitystarted)) tool_stopped();
  // No tool waits any more: a prompt left standing gives way; a last word ("Move: Done!") stays.
  if (running && !row && asks(style.message)) style.message = "Ready";
  running = row;
  if (!row) {
    activitystarted = 0;
    return false;
  }
  if (activitystarted) {
    activitystarted = 0;
    forget_tool_reference();
    if (row->restart) row->restart();
  }
  journal_actor(currentactivity);
  row->step();
  return true;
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
  running = nullptr;
  reset_arc_tool();
  reset_point_tool();
  reset_line_tool();
  reset_linestring_tool();
  reset_move_tools();
  reset_pointer_selection();
}

}  // namespace sketra
