// The linestring tool. While drawing, the item's last point is the moving end that follows
// the cursor; the points before it are fixed. R or L hands over to the arc tool, which
// starts at the last fixed point and hands back with the arc's end (or start, with S).
#include "tools/linestring.h"

#include <cmath>

#include "base/geometry.h"
#include "base/settings.h"
#include "engine/pass.h"
#include "model/items.h"
#include "model/layers.h"
#include "model/linestring_kinds.h"
#include "state/editstate.h"
#include "state/input.h"
#include "state/pointer.h"
#include "state/pointref.h"
#include "state/requests.h"
#include "tools/common.h"
#include "widgets/cmdline.h"

namespace sketra {

namespace {

struct LinestringTool {
  int state = 0;
  int item = -1;
  int count = 0;  // points of the item, the moving end included
  SeenCursor seen;
  bool forced = false;
  int showpoints = 0, showlines = 0, closed = 0, filled = 0;
};

LinestringTool ls;

void next_point_prompt(int fixed) {
  set_message(
      "%s:(%d) next point (click, or type @DX,DY or @D<A), or Right-Click to undo last point, or "
      "Right+Left-Click to finish Linestring.",
      currentactivity.c_str(), fixed);
}

// The line flags of a new item from the tool's name.
void flags_from_name() {
  ls.showpoints = ls.showlines = ls.closed = ls.filled = 0;
  const LinestringKind* kind = linestring_kind(currentactivity, "Add Linestring ");
  if (!kind) return;
  ls.showpoints = kind->showpoints;
  ls.showlines = kind->showlines;
  ls.closed = kind->closed;
  ls.filled = kind->filled;
  if (kind->bordered && style.borderonfilled) ls.closed = ls.showlines = 1;
}

void drop_item() {
  DelLine(ls.item);
  DelItem(ls.item);
  ls.item = -1;
  singleitem = -1;
  lastpointactive = 0;
}

// A new fixed point, and a new moving end on top of it.
void add_point(bool moved) {
  ls.forced = false;
  Point3 p;
  if (linearcmode) {
    p = {linearcmodex, linearcmodey, linearcmodez};
    linearcmode = 0;
  } else {
    p = {xc, yc, 0};
    anchor_angle_lock(p.x, p.y);
  }
  note_placed_point(p.x, p.y);
  if (ls.item < 0) {
    flags_from_name();
    ls.item = create_styled_item();
    singleitem = ls.item;
    AddLine(ls.item, style.width, ls.showpoints, ls.showlines, ls.closed, ls.filled,
            static_cast<char>(style.endcaps));
    ls.count = AddPoint(ls.item, p.x, p.y, p.z);
  } else if (moved && ls.count > 1) {
    // The moving end has not followed this frame's move yet: the fixed point goes where
    // the cursor is now.
    DelPoint(ls.item);
    ls.count = AddPoint(ls.item, p.x, p.y, p.z);
  }
  ls.count = AddPoint(ls.item, p.x, p.y, p.z);
  next_point_prompt(ls.count - 1);
  needtoshowmouse = 1;
}

void follow_cursor(bool moved) {
  if (ls.item < 0 || !(moved || style.changed || ls.forced)) return;
  if (ls.count > 1) DelPoint(ls.item);
  style.changed = 0;
  SetItemStyle(ls.item);
  ls.count = AddPoint(ls.item, xc, yc, 0);
  needtoshowmouse = 1;
}

// R or L: the fixed points stay as a linestring of their own, and the arc tool starts at
// the last of them.
void hand_over_to_arc(char letter) {
  if (ls.item >= 0) {
    if (ls.count > 1) ls.count = DelPoint(ls.item);
    if (ls.count > 0) {
      linearcmode = letter;
      const Point3 last = items[ls.item].line->points.back();
      linearcmodex = last.x, linearcmodey = last.y, linearcmodez = last.z;
    }
    if (ls.count == 1) {
      ls.count = DelPoint(ls.item);
      drop_item();
    }
  }
  start_activity(std::string("Add Arc ") + letter + "SEC");
  needtodrawscene = 1;
  ls.state = 0;
  ls.item = -1;
  singleitem = -1;
  lastpointactive = 0;
  cmdstr.clear();
}

void right_release() {
  if (ls.count <= 0) {
    currentactivity.clear();
    kill_next_mouse_rb_up = 1;
    ls.state = 0;
    linearcmode = 0;
    singleitem = -1;
    lastpointactive = 0;
    set_message("Done Adding Linestrings.");
    return;
  }
  ls.count = DelPoint(ls.item);
  if (ls.count > 0) ls.count = DelPoint(ls.item);
  if (ls.count == 0) {
    ls.state = 0;
    linearcmode = 0;
    drop_item();
  } else {
    next_point_prompt(ls.count);
    const Point3 last = items[ls.item].line->points.back();
    lastpointx = last.x;
    lastpointy = last.y;
    note_placed_point(last.x, last.y);
    ls.count = AddPoint(ls.item, xc, yc, 0);
  }
  needtoshowmouse = 1;
}

void drawing(bool moved) {
  const std::string& mode = get("Linestring Mode");
  const bool autobreak = mode == "Set Linestring Mode Autobreak Freehand";
  const bool freehand = autobreak || mode == "Set Linestring Mode Freehand";
  if (((mouse_lb_down && mouse_rb_down) || (mouse_lb_upped && autobreak)) && ls.count > 0) {
    ls.state = 2;
    if (!autobreak && ls.count > 1) ls.count = DelPoint(ls.item);
    needtoshowmouse = 1;
  } else if ((mouse_lb_upped && !freehand) || typed_click_pending() ||
             (freehand && mouse_lb_down &&
              (moved || (mouse_lb_downed && !mouse_rb_down) || ls.forced))) {
    add_point(moved);
  } else {
    follow_cursor(moved);
    if (cmdstr == "R" || cmdstr == "L") {
      hand_over_to_arc(cmdstr[0]);
      return;
    }
  }
  if (mouse_rb_upped) right_release();
}

}  // namespace

void linestring_tool_step() {
  const bool moved = ls.seen.sees_move();
  switch (ls.state) {
    case 0:
      set_message("%s: first point (click, or type X,Y), or Right-Click to stop Adding.",
                  currentactivity.c_str());
      ls.state = 1;
      ls.item = -1;
      singleitem = -1;
      lastpointactive = 0;
      ls.count = 0;
      if (linearcmode) {
        ls.forced = true;
        note_placed_point(linearcmodex, linearcmodey);  // it goes on from the arc
      }
      break;
    case 1:
      drawing(moved);
      break;
    case 2:
      if ((!mouse_lb_down && !mouse_rb_down) ||
          (mouse_lb_upped && get("Linestring Mode") == "Set Linestring Mode Autobreak Freehand")) {
        linearcmode = 0;
        ls.state = 0;
        singleitem = -1;
        lastpointactive = 0;
        needtodrawscene = 1;
      }
      break;
  }
}

void linestring_tool_restart() {
  ls.state = 0;
}

int linestring_tool_item() {
  return ls.state == 0 ? -1 : ls.item;
}

void reset_linestring_tool() {
  ls = LinestringTool{};
}

}  // namespace sketra
