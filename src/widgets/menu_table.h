// The menu table: one line per entry, its depth given by leading blanks.
#pragma once

namespace sketra {

constexpr int MENUITEMSCOUNT = 176;  // lines of the table, the closing "End" included

// Each line: one leading blank per level, the hotkey, "," (submenu) or "." (command), the
// label, then optionally "|" and the command and "|" and the settings key of the choice.
extern const char* const menuitems[MENUITEMSCOUNT];

}  // namespace sketra
