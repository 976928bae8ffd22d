// The line tool. After the first end, the line's second point follows the cursor; it exists
// only once the cursor has moved, so two clicks at one spot leave a one-point item.
#include "tools/line.h"

#include "base/settings.h"
#include "engine/pass.h"
#include "model/items.h"
#include "model/layers.h"
#include "state/editstate.h"
#include "state/input.h"
#include "state/pointer.h"
#include "state/requests.h"
#include "tools/common.h"

namespace sketra {

namespace {

struct LineTool {
  int state = 0;
  int item = -1;
  int count = 0;
  SeenCursor seen;
};

LineTool line;

void finish_tool() {
  singleitem = -1;
  line.state = 0;
  currentactivity.clear();
  kill_next_mouse_rb_up = 1;
  set_message("Done adding lines.");
}

void first_end() {
  line.item = create_styled_item();
  singleitem = line.item;
  AddLine(line.item, style.width, style.showpoints, style.showlines, 0, 0,
          static_cast<char>(style.endcaps));
  line.count = AddPoint(line.item, xc, yc, 0);
  set_message("Add Line: Click for Last End, or Right-Click to undo first end.");
  needtoshowmouse = 1;
  line.state = 2;
}

void second_end(bool moved, bool stretch) {
  if (moved || style.changed) {
    if (line.count > 1) DelPoint(line.item);
    style.changed = 0;
    SetItemStyle(line.item);
    line.count = AddPoint(line.item, xc, yc, 0);
    needtoshowmouse = 1;
  }
  if (mouse_lb_downed || (mouse_lb_upped && stretch)) {
    line.state = 0;
    singleitem = -1;
    line.item = -1;
    needtodrawscene = 1;
  } else if (mouse_rb_upped) {
    // Undo the first end: the line goes, the tool stays.
    line.state = 0;
    while (line.count > 0) line.count = DelPoint(line.item);
    DelLine(line.item);
    DelItem(line.item);
    singleitem = -1;
    line.item = -1;
  }
}

}  // namespace

void line_tool_step() {
  const bool stretch = get("Line Mode") == "Set Line Mode Stretch";
  const bool moved = line.seen.sees_move();
  switch (line.state) {
    case 0:
      set_message("Add Line: Click for first end, for Right-click to stop Adding Lines.");
      line.state = 1;
      singleitem = -1;
      line.item = -1;
      line.count = 0;
      needtoshowmouse = 1;
      break;
    case 1:
      if (mouse_lb_downed)
        first_end();
      else if (mouse_rb_upped)
        finish_tool();
      break;
    case 2:
      second_end(moved, stretch);
      break;
  }
}

void line_tool_restart() {
  line.state = 0;
}

int line_tool_item() {
  return line.state == 0 ? -1 : line.item;
}

void reset_line_tool() {
  line = LineTool{};
}

}  // namespace sketra
