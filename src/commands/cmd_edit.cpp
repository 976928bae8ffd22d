// Delete, copy, duplicate and paste go through the clipboard file, which holds the selected
// items and the layer table in the drawing file format.
#include "commands/cmd_edit.h"

#include <cstdio>

#include "engine/spider.h"
#include "files/loader.h"
#include "model/items.h"
#include "model/layers.h"
#include "state/requests.h"
#include "tools/common.h"

namespace sketra {

const char* const clipboardfilename = "copypaste.skt";

namespace {

// The selection to the clipboard; false, with the reason in the status line, when the file
// could not be written.
bool save_clipboard(const char* command) {
  if (spider_save_selected(clipboardfilename) == 0) return true;
  set_message("%s: could not write the clipboard \"%s\"; nothing changed.", command,
              clipboardfilename);
  return false;
}

// The clipboard's items join the drawing as the only selected items.
void load_clipboard() {
  UnselectAllItems();
  loadcadfile(clipboardfilename);
  needtodrawscene = 1;
}

}  // namespace

void command_delete() {
  // Without the clipboard copy a deletion could not be pasted back: delete nothing then.
  if (!save_clipboard("Delete")) return;
  spider_delete_selected();
  // The item a tool was building may have gone with the selection: that tool stops, as after
  // File New, rather than go on with an emptied slot.
  if (singleitem >= 0 && !(singleitem < itemscount() && items[singleitem].active)) {
    currentactivity.clear();
    singleitem = -1;
  }
  needtodrawscene = 1;
}

void command_copy() {
  save_clipboard("Copy");
}

void command_duplicate() {
  // A clipboard that could not be written may hold older items: paste nothing then.
  if (!save_clipboard("Duplicate")) return;
  load_clipboard();
}

void command_paste() {
  load_clipboard();
}

void command_move() {
  std::printf("Move!!\n");
  start_activity("Move");
}

}  // namespace sketra
