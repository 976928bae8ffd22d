// The command string: typed hotkeys and values, the keys that edit it, and the Enter handling
// that turns a chosen menu entry into the pending command.
#pragma once

#include <cstddef>
#include <string>

namespace sketra {

constexpr std::size_t CMDSTRMAX = 255;  // characters `cmdstr` holds

extern std::string cmdstr;      // the typed command string
extern std::string cmdcur;      // `cmdstr` as it was when Enter was pressed, line end included
extern std::string cmdstrsave;  // `cmdstr` after Enter, without the line end and leaf hotkey
extern std::string cmd;         // the running command's parameter text, cut from `cmdcur`
extern int pathlen;             // menu depth of the chosen leaf's parent at Enter

// One typed character; `replace` is 1 while a zoom/pan mode letter is selected.
void handlekeypresses(int replace, int c);

void enter_step();  // frame step 7: a command string ending in a line end becomes `callback`
void derive_cmd();  // frame step 9: `cmd` from `cmdcur` and `pathlen`

void reset_cmdline();  // everything back to its start values (tests)

}  // namespace sketra
