// The menu table: one line per entry, its depth given by leading blanks.
#pragma once

#include "export/export_targets.h"

namespace sketra {

// Lines of the table, the closing "End" and the export targets' rows included.
constexpr int MENUITEMSCOUNT = 175 + ExportTargetCount;

// Each line: one leading blank per level, the hotkey, "," (submenu) or "." (command), the
// label, then optionally "|" and the command and "|" and the settings key of the choice.
extern const char* const menuitems[MENUITEMSCOUNT];

}  // namespace sketra
