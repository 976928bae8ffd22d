// The tool step: the program's tool table and the routine that walks it.
#include "shell/toolstep.h"

#include <iterator>

#include "shell/requests.h"
#include "shell/select_pointer.h"
#include "widgets/cmdline.h"

namespace sketra {

namespace {

// The drawing tools and the move tools join this table with their files.
const ToolRow toolrows[] = {
    {"", Match::Exact, nullptr, nullptr},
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
      if (row.restart) row.restart();
    }
    row.step();
    return true;
  }
  activitystarted = 0;
  return false;
}

std::span<const ToolRow> tool_table() {
  return {toolrows, std::size(toolrows)};
}

void tool_step() {
  walk_tools(tool_table());
  if (currentactivity.empty() && cmdstr.empty()) pointer_selection_step();
}

}  // namespace sketra
