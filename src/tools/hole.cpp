// The hole tool. The ring in progress is a closed, unfilled linestring item in red at the
// current width, drawn as the single item; its last point is the moving end that follows the
// cursor. Closing the ring checks it against the target's outline and holes: a ring that fits goes
// into the target as a cutout and the preview item goes, so undo sees only the new hole.
#include "tools/hole.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "base/geometry.h"
#include "base/view.h"
#include "engine/pass.h"
#include "model/items.h"
#include "model/journal.h"
#include "model/layers.h"
#include "model/rings.h"
#include "state/editstate.h"
#include "state/input.h"
#include "state/pointer.h"
#include "state/pointref.h"
#include "state/requests.h"
#include "tools/common.h"
#include "widgets/cmdline.h"

namespace sketra {

namespace {

constexpr const char* TOOLNAME = "Add Hole";
constexpr double CLOSEPIXELS = 5;  // a click this near the first point closes the ring

struct HoleTool {
  int state = 0;
  int target = -1;
  int item = -1;             // the ring's preview item; -1 before its first point
  int count = 0;             // points of the ring, the moving end included
  bool keepmessage = false;  // the next prompt follows a refusal, which stays in view
  SeenCursor seen;
};

HoleTool ht;

void first_point_prompt() {
  set_message("%s: first point of a hole (click, or type X,Y), or Right-Click or Escape to stop.",
              TOOLNAME);
}

void next_point_prompt() {
  set_message(
      "%s:(%d) next point (click, or type @DX,DY or @D<A); Enter or a click on the first point "
      "closes the hole; Right-Click undoes the last point.",
      TOOLNAME, ht.count - 1);
}

void end_tool(const char* message) {
  currentactivity.clear();
  ht.state = 0;
  singleitem = -1;
  lastpointactive = 0;
  needtoshowmouse = 1;
  set_message("%s", message);
}

// Drops the preview ring. Its frames form the journal step the tool holds open, so rolling
// that back leaves no trace of the ring in the undo history.
void drop_ring() {
  if (ht.item >= 0) {
    if (journal_held() && singleitem == ht.item) {
      journal_cancel_open();
      journal_actor(TOOLNAME);  // names the step that opens in its place
    } else {
      DelLine(ht.item);
      DelItem(ht.item);
    }
    needtodrawscene = 1;
  }
  ht.item = -1;
  ht.count = 0;
  singleitem = -1;
  lastpointactive = 0;
}

// The ring's fixed points without repeats: a point clicked twice, or the first point
// clicked again at the end.
std::vector<Point3> fixed_points() {
  std::vector<Point3> ring;
  const std::vector<Point3>& pts = items[ht.item].line->points;
  for (int i = 0; i + 1 < ht.count; ++i) {
    const Point3& p = pts[i];
    if (!ring.empty() && ring.back().x == p.x && ring.back().y == p.y) continue;
    ring.push_back(p);
  }
  while (ring.size() > 1 && ring.back().x == ring.front().x && ring.back().y == ring.front().y)
    ring.pop_back();
  return ring;
}

const char* refusal(HoleFit fit) {
  switch (fit) {
    case HoleFit::Crosses:
      return "Hole refused: it crosses the outline or another hole";
    case HoleFit::CrossesItself:
      return "Hole refused: its edges cross each other";
    case HoleFit::NoArea:
      return "Hole refused: it encloses no area";
    case HoleFit::Fits:
      break;
  }
  return "";
}

// Enter, a click on the first point or both buttons: the ring becomes a hole or is refused;
// either way the tool waits for the next hole's first point.
void close_ring() {
  if (ht.count - 1 < 3) {
    set_message("%s: a hole needs 3 points or more; next point (click, or type @DX,DY).", TOOLNAME);
    return;
  }
  const std::vector<Point3> ring = fixed_points();
  drop_ring();
  if (hole_target() != ht.target) {
    end_tool("Add Hole: the linestring is no longer the only one selected.");
    return;
  }
  const HoleFit fit = hole_fit(*items[ht.target].line, ring);
  if (fit != HoleFit::Fits) {
    std::printf("%s\n", refusal(fit));
    std::fflush(stdout);
    set_message("%s", refusal(fit));
  } else {
    AddCutout(ht.target, ring);
    std::printf("Hole added: %d points\n", static_cast<int>(ring.size()));
    std::fflush(stdout);
    // Only a filled linestring shows its holes; a closed one keeps them for when it is.
    set_message(
        "%s: hole added%s; first point of the next hole (click, or type X,Y), or Right-Click or "
        "Escape to stop.",
        TOOLNAME, items[ht.target].line->filled ? "" : " (shown once the linestring is filled)");
  }
  ht.keepmessage = true;
  needtodrawscene = 1;
  ht.state = 0;
}

bool near_first_point() {
  if (ht.item < 0 || ht.count - 1 < 3) return false;
  const Point3& first = items[ht.item].line->points.front();
  const double px = real2screenx(xc) - real2screenx(first.x);
  const double py = real2screeny(yc) - real2screeny(first.y);
  return std::hypot(px, py) <= CLOSEPIXELS;
}

void add_point(bool moved) {
  const Point3 p{xc, yc, 0};
  anchor_angle_lock(p.x, p.y);
  note_placed_point(p.x, p.y);
  if (ht.item < 0) {
    // In a colour of its own: the selected outline it lies on is drawn white.
    ht.item = AddItem(style.layer, 0, 255, 0, 0, 255, 1);
    singleitem = ht.item;
    AddLine(ht.item, style.width, 0, 1, 1, 0, static_cast<char>(style.endcaps));
    ht.count = AddPoint(ht.item, p.x, p.y, p.z);
  } else if (moved && ht.count > 1) {
    // The moving end has not followed this frame's move yet.
    DelPoint(ht.item);
    ht.count = AddPoint(ht.item, p.x, p.y, p.z);
  }
  ht.count = AddPoint(ht.item, p.x, p.y, p.z);
  next_point_prompt();
  needtoshowmouse = 1;
}

void follow_cursor(bool moved) {
  if (ht.item < 0 || !moved) return;
  if (ht.count > 1) DelPoint(ht.item);
  ht.count = AddPoint(ht.item, xc, yc, 0);
  needtoshowmouse = 1;
}

// Right click: the last fixed point goes; with none left the tool ends.
void right_release() {
  if (ht.item < 0) {
    kill_next_mouse_rb_up = 1;
    end_tool("Done Adding Holes.");
    return;
  }
  ht.count = DelPoint(ht.item);
  if (ht.count > 0) ht.count = DelPoint(ht.item);
  if (ht.count == 0) {
    drop_ring();
    first_point_prompt();
  } else {
    const Point3 last = items[ht.item].line->points.back();
    lastpointx = last.x;
    lastpointy = last.y;
    note_placed_point(last.x, last.y);
    ht.count = AddPoint(ht.item, xc, yc, 0);
    next_point_prompt();
  }
  needtoshowmouse = 1;
}

void drawing(bool moved) {
  if (mouse_lb_down && mouse_rb_down) {
    if (ht.item >= 0) close_ring();
    ht.state = 2;  // the buttons' releases neither add a point nor end the tool
    return;
  }
  if (entered_empty_line() && ht.item >= 0) {
    close_ring();
  } else if (left_released()) {
    if (near_first_point())
      close_ring();
    else
      add_point(moved);
  } else {
    follow_cursor(moved);
    if (mouse_rb_upped) right_release();
  }
}

}  // namespace

int hole_target() {
  int found = -1;
  for (int i = 0; i < itemscount(); ++i) {
    const Item& it = items[i];
    if (!it.active || it.selected == 0) continue;
    if (found >= 0) return -1;
    found = i;
  }
  if (found < 0) return -1;
  const ItemLine* line = items[found].line.get();
  if (!line || items[found].arc || !(line->closed || line->filled) || line->pointscount() < 3)
    return -1;
  return found;
}

void command_add_hole() {
  if (hole_target() < 0) {
    set_message("Add Hole: select one closed or filled linestring first.");
    return;
  }
  start_activity(TOOLNAME);
}

void hole_tool_step() {
  const bool moved = ht.seen.sees_move();
  switch (ht.state) {
    case 0:
      ht.target = hole_target();
      if (ht.target < 0) {
        end_tool("Add Hole: select one closed or filled linestring first.");
        return;
      }
      if (!ht.keepmessage) first_point_prompt();
      ht.keepmessage = false;
      ht.item = -1;
      ht.count = 0;
      singleitem = -1;
      lastpointactive = 0;
      ht.state = 1;
      break;
    case 1:
      drawing(moved);
      break;
    case 2:
      if (!mouse_lb_down && !mouse_rb_down) ht.state = ht.item >= 0 ? 1 : 0;
      break;
  }
}

void hole_tool_restart() {
  ht.state = 0;
  ht.keepmessage = false;
}

int hole_tool_item() {
  return ht.state == 0 ? -1 : ht.item;
}

bool escape_hole_tool() {
  if (currentactivity != TOOLNAME) return false;
  drop_ring();
  end_tool("Done Adding Holes.");
  return true;
}

void reset_hole_tool() {
  ht = HoleTool{};
}

}  // namespace sketra
