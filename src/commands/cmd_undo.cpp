// Undo and redo of whole commands.
#include "commands/cmd_undo.h"

#include "engine/pass.h"
#include "model/items.h"
#include "model/journal.h"
#include "model/layers.h"
#include "state/requests.h"
#include "tools/tool_table.h"

namespace sketra {

void command_undo() {
  if (journal_held()) {
    // A tool is building an item: the item goes, as a right click would take it, and the
    // tool starts over.
    const std::string name = journal_cancel_open();
    singleitem = -1;
    if (!currentactivity.empty()) {
      restart_tool();
      start_activity(currentactivity);
    }
    style.message = "Undo: " + name;
    needtodrawscene = 1;
    return;
  }
  const std::string name = journal_undo();
  style.message = name.empty() ? "Nothing to undo." : "Undo: " + name;
  if (!name.empty()) needtodrawscene = 1;
}

void command_redo() {
  if (journal_held()) {
    style.message = "Nothing to redo.";
    return;
  }
  const std::string name = journal_redo();
  style.message = name.empty() ? "Nothing to redo." : "Redo: " + name;
  if (!name.empty()) needtodrawscene = 1;
}

void journal_frame_begin() {
  journal_begin();
  journal_actor("Set Layer");  // the one change input makes before any command: the swatch
}

void journal_frame_end() {
  journal_hold(singleitem >= 0 && !currentactivity.empty());
  journal_end();
}

}  // namespace sketra
