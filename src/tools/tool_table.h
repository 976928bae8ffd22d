// The program's tool table: one row for each interactive tool, from the `currentactivity` name
// that starts it to the routines that run it.
#pragma once

#include <span>

#include "base/table.h"

namespace sketra {

// A tool is a small state machine in its own file: `restart` puts its state back to 0 when
// it is named anew, `step` advances it by one frame, `reset` puts everything back to its start
// values (null when another row's reset does it), `item` names the item the tool is building,
// -1 when none (null for a tool that builds none).
struct ToolRow {
  const char* name;
  Match match;
  void (*step)();
  void (*restart)();
  void (*reset)();
  int (*item)();
};

std::span<const ToolRow> tool_table();  // the program's tools

// Puts the tool named by `currentactivity` back to its start now, not at its next step: a
// frame may not reach that step, and the tool's item may already be gone.
void restart_tool();

void reset_tools();  // every tool back to its start values (tests)

}  // namespace sketra
