// The tool step: the tool table (tools/tool_table.h) walked once per frame.
#pragma once

#include <span>

#include "tools/tool_table.h"

namespace sketra {

// Runs the first row that answers to `currentactivity`, restarting it first when the name
// was given anew (`activitystarted`). Returns false when no row answers.
bool walk_tools(std::span<const ToolRow> rows);

// Frame step 10: the tool named by `currentactivity`; with no tool and an empty command
// string, the pointer selection.
void tool_step();

void reset_tool_step();  // no tool has stepped (tests)

}  // namespace sketra
