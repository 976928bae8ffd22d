// The tool step: the routine that walks the tool table.
#include "app/toolstep.h"

#include <string>

#include "engine/pass.h"
#include "model/journal.h"
#include "model/layers.h"
#include "state/cmdstr.h"
#include "state/editstate.h"
#include "state/pointer.h"
#include "state/pointref.h"
#include "state/requests.h"
#include "state/typed_number.h"
#include "tools/select_pointer.h"

namespace sketra {

namespace {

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
// the angle lock, anchored by the linestring only, goes with it, and so do a preview of the
// selection and a typed number the tool waited for.
void tool_stopped() {
  if (singleitem >= 0 || GlobalChars_DrawSelectedOffset) needtodrawscene = 1;
  singleitem = -1;
  lastpointactive = 0;
  GlobalChars_DrawSelectedOffset = 0;
  want_typed_number(nullptr);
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

void tool_step() {
  if (currentactivity.empty()) linearcmode = 0;  // no linestring waits for its arc
  walk_tools(tool_table());
  if (currentactivity.empty() && cmdstr.empty()) {
    journal_actor("Select");
    pointer_selection_step();
  }
}

void reset_tool_step() {
  running = nullptr;
}

}  // namespace sketra
