// The tool step: one table from the `currentactivity` name to the interactive tool that
// answers to it, walked once per frame.
#pragma once

#include <span>

#include "base/table.h"

namespace sketra {

// A tool is a small state machine in its own file: `restart` puts its state back to 0 when
// it is named anew, `step` advances it by one frame.
struct ToolRow {
  const char* name;
  Match match;
  void (*step)();
  void (*restart)();
};

// Runs the first row that answers to `currentactivity`, restarting it first when the name
// was given anew (`activitystarted`). Returns false when no row answers.
bool walk_tools(std::span<const ToolRow> rows);

std::span<const ToolRow> tool_table();  // the program's tools

// Puts the tool named by `currentactivity` back to its start now, not at its next step: a
// frame may not reach that step, and the tool's item may already be gone.
void restart_tool();

// Frame step 10: the tool named by `currentactivity`; with no tool and an empty command
// string, the pointer selection.
void tool_step();

void reset_tools();  // every tool back to its start values (tests)

}  // namespace sketra
