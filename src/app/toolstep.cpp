// The tool step: the routine that walks the tool table.
#include "app/toolstep.h"

#include "engine/pass.h"
#include "model/journal.h"
#include "state/editstate.h"
#include "state/requests.h"
#include "tools/select_pointer.h"
#include "widgets/cmdline.h"

namespace sketra {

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

void tool_step() {
  if (currentactivity.empty()) linearcmode = 0;  // no linestring waits for its arc
  walk_tools(tool_table());
  if (currentactivity.empty() && cmdstr.empty()) {
    journal_actor("Select");
    pointer_selection_step();
  }
}

}  // namespace sketra
