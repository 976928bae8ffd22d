// The command string: typed hotkeys and values, the keys that edit it, and the Enter handling
// that turns a chosen menu entry into the pending command.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "state/cmdstr.h"

namespace sketra {

extern std::string cmdcur;      // `cmdstr` as it was when Enter was pressed, line end included
extern std::string cmdstrsave;  // `cmdstr` after Enter, without the line end and leaf hotkey
extern std::string cmd;         // the running command's parameter text, cut from `cmdcur`
extern std::string cmdparam;    // always empty; shown in the diagnostic line
extern int pathlen;             // menu depth of the chosen leaf's parent at Enter
extern std::uint8_t cmdshow;    // `cmdstr` changed since the last diagnostic line
extern char inkeyold;           // the last character given to `addchar`, upper-cased

// Appends `c` (upper-cased when a letter), or with `replace` 1 puts it in place of the last
// character. A full `cmdstr` (CMDSTRMAX characters) says so on the status line and drops the
// character; a line end there empties it, refusing the line with a message.
void addchar(int c, int replace);

// Deletes the last character of `cmdstr`; on an empty one hides the menu instead.
void delchar();

// One typed character; `replace` is 1 while a zoom/pan mode letter is selected. True when it
// was a line end after KEY=VALUE: the caller then runs that command (commands/cmd_keyvalue).
bool handlekeypresses(int replace, int c);

void enter_step();  // frame step 7: a command string ending in a line end becomes `callback`
bool entered_empty_line();  // this frame's enter step saw Enter on an empty command string
void derive_cmd();          // frame step 9: `cmd` from `cmdcur` and `pathlen`

// A command that needs a value and was given none asks for it: once the command has run, the
// command string holds `path` and a blank, ready for the value and Enter, and the status line
// says what it waits for. While it waits, Escape only puts the question away.
void ask_for_value(const std::string& path, const std::string& message);
void settle_value_prompt();   // after the dispatch: the asked path goes into the string
bool value_prompt_waiting();  // the command string still holds the asked path
bool escape_value_prompt();   // Escape: true when it put a waiting question away

void reset_cmdline();  // everything back to its start values (tests)

}  // namespace sketra
