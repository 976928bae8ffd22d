// The command dispatch: one table of rows (name, match, handler, effect on the menu string),
// walked once per frame against `callback`.
#pragma once

#include <span>

#include "base/table.h"

namespace sketra {

// What a handler leaves of the typed menu string once it ran.
enum class MenuEffect {
  Cleared,   // emptied: the menu path closes
  Kept,      // as the Enter handling left it: the chosen leaf's submenu stays open
  Restored,  // set back to `cmdstrsave`
};

struct CommandRow {
  const char* name;
  Match match;
  void (*handler)();  // null while the command has no handler: the row is passed over
  MenuEffect menu;
};

// Tries every row once, in order, against the current `callback`. A row that recognises it
// copies `callback` into `handledcallback`, empties `callback`, runs its handler (which may name a
// follow-up command in `callback`, seen by the rows after it) and applies its menu effect; an
// `Always` row only runs its handler. A name left over is reported as unhandled and dropped unless
// a command is queued.
void walk_commands(std::span<const CommandRow> rows);

std::span<const CommandRow> command_table();  // the program's commands in dispatch order

void dispatch_commands();  // frame step 9 after its entry: the program's table walked

}  // namespace sketra
