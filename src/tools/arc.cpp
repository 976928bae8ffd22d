// The arc tool. The last four letters of its name give the direction (R clockwise, L
// counter-clockwise) and the order of the three clicks (C centre, S start, E end). The arc
// in progress is `singleitem`, updated in place whenever the cursor moves.
#include "tools/arc.h"

#include <cmath>
#include <string>

#include "base/geometry.h"
#include "engine/pass.h"
#include "model/items.h"
#include "model/layers.h"
#include "state/editstate.h"
#include "state/input.h"
#include "state/pointer.h"
#include "state/requests.h"
#include "tools/common.h"
#include "widgets/cmdline.h"

namespace sketra {

namespace {

struct ArcTool {
  int state = 0;
  int item = -1;
  SeenCursor seen;
  int dir = 1;
  int stage = 2;  // clicks still to come, minus one
  Point3 centre;
  double r = 0;
  double a1 = 0, a2 = 360;
  Point3 start, end, mid;  // mid: the chord's midpoint, once the end is known
  bool forced = false;
};

ArcTool arc;

// The click order ("CSE", "SCE" or "SEC") and the direction letter from the tool's name.
std::string order() {
  return currentactivity.size() >= 3 ? currentactivity.substr(currentactivity.size() - 3) : "";
}
int direction_of_name() {
  const std::size_t n = currentactivity.size();
  return n >= 4 && currentactivity[n - 4] == 'L' ? -1 : 1;
}
char stage_letter() {
  const long at = static_cast<long>(currentactivity.size()) - 1 - arc.stage;
  return at >= 0 ? currentactivity[static_cast<std::size_t>(at)] : '\0';
}

void prompt() {
  switch (stage_letter()) {
    case 'S':
      set_message("Click Starting Point, or Right-Click to cancel.");
      break;
    case 'C':
      set_message("Click Center Point, or Right-Click to cancel.");
      break;
    case 'E':
      set_message("Click Ending Point, or Right-Click to cancel.");
      break;
  }
}

// The centre on the perpendicular bisector of the chord, taken along the axis the chord
// runs across least. A chord of no length has no bisector: the centre is the cursor.
Point3 centre_on_bisector() {
  const double dx = arc.end.x - arc.start.x, dy = arc.end.y - arc.start.y;
  if (dx == 0 && dy == 0) return {xc, yc, zc};
  if (std::fabs(dy) > std::fabs(dx)) return {xc, arc.mid.y - (dx / dy) * (xc - arc.mid.x), zc};
  return {arc.mid.x - (dy / dx) * (yc - arc.mid.y), yc, zc};
}

// The preview for the click the tool waits for.
void preview() {
  const std::string o = order();
  const char letter = stage_letter();
  const Point3 cursor{xc, yc, zc};
  if (o == "CSE") {
    if (letter == 'C') {
      arc.centre = cursor;
    } else if (letter == 'S') {
      arc.r = distanceof(xc, yc, arc.centre.x, arc.centre.y);
      arc.a1 = angleof(arc.centre.x, arc.centre.y, xc, yc);
      arc.a2 = arc.a1 + 180;
    } else if (letter == 'E') {
      arc.a2 = angleof(arc.centre.x, arc.centre.y, xc, yc);
    }
  } else if (o == "SCE") {
    if (letter == 'S') {
      arc.start = cursor;
      arc.centre = {xc + arc.dir * arc.r, yc, zc};
    } else if (letter == 'C') {
      arc.centre = cursor;
      arc.r = distanceof(arc.centre.x, arc.centre.y, arc.start.x, arc.start.y);
    } else if (letter == 'E') {
      arc.a1 = angleof(arc.centre.x, arc.centre.y, arc.start.x, arc.start.y);
      arc.a2 = angleof(arc.centre.x, arc.centre.y, xc, yc);
    }
  } else if (o == "SEC") {
    if (letter == 'S') {
      arc.start = cursor;
      arc.centre = {xc + arc.dir * arc.r, yc, zc};
      arc.a1 = 0;
      arc.a2 = 360;
      arc.r = 3 * style.width;
    } else if (letter == 'E') {
      arc.end = cursor;
      arc.mid = {(arc.start.x + arc.end.x) / 2, (arc.start.y + arc.end.y) / 2, zc};
      arc.centre = arc.mid;
      arc.r = distanceof(arc.start.x, arc.start.y, arc.end.x, arc.end.y) / 2;
      arc.a1 = angleof(arc.centre.x, arc.centre.y, arc.start.x, arc.start.y);
      arc.a2 = angleof(arc.centre.x, arc.centre.y, arc.end.x, arc.end.y);
    } else if (letter == 'C') {
      arc.centre = centre_on_bisector();
      arc.r = distanceof(arc.start.x, arc.start.y, arc.centre.x, arc.centre.y);
      arc.a1 = angleof(arc.centre.x, arc.centre.y, arc.start.x, arc.start.y);
      arc.a2 = angleof(arc.centre.x, arc.centre.y, arc.end.x, arc.end.y);
    }
  }
}

void update_item() {
  UpdateArc(arc.item, arc.centre.x, arc.centre.y, arc.centre.z, arc.r, arc.a1, arc.a2, style.width,
            arc.dir, static_cast<char>(style.endcaps));
}

// Drops the arc in progress, which was never part of the scene.
void abandon_item() {
  if (singleitem >= 0) {
    DelArc(singleitem);
    DelItem(singleitem);
  }
  singleitem = -1;
  arc.item = -1;
}

void new_arc() {
  arc.r = 3 * style.width;
  arc.a1 = 0;
  arc.a2 = 360;
  arc.centre = {xc, yc, zc};
  arc.dir = direction_of_name();
  arc.stage = 2;
  if (linearcmode) {
    arc.start = {linearcmodex, linearcmodey, linearcmodez};
    arc.stage = 1;
  }
  arc.item = create_styled_item();
  AddArc(arc.item, arc.centre.x, arc.centre.y, arc.centre.z, arc.r, arc.a1, arc.a2, style.width,
         arc.dir, static_cast<char>(style.endcaps));
  singleitem = arc.item;
  arc.state = 100;
  arc.forced = true;  // the first preview need not wait for the cursor to move
}

void track() {
  const bool moved = arc.seen.sees_move();
  if (moved || arc.forced) {
    arc.forced = false;
    preview();
    update_item();
  }
  if (mouse_lb_downed) {
    if (--arc.stage < 0) {
      arc.state = 0;
      singleitem = -1;
      arc.item = -1;
      needtodrawscene = 1;
      if (linearcmode) {
        // Back to the linestring, which goes on from the arc's end.
        start_activity("Add Linestring Open");
        linearcmodex = arc.end.x, linearcmodey = arc.end.y, linearcmodez = arc.end.z;
      }
    } else {
      arc.state = 100;
    }
  } else if (mouse_rb_upped) {
    if (++arc.stage > 2) {
      abandon_item();
      arc.state = 0;
      currentactivity.clear();
      kill_next_mouse_rb_up = 1;
      set_message("Done Adding Arcs.");
    } else {
      arc.state = 100;
    }
  }
}

}  // namespace

void arc_tool_step() {
  if (singleitem >= 0 && style.changed) {
    SetItemStyle(singleitem);
    style.changed = 0;
  }
  if (cmdstr == "R" || cmdstr == "L") {
    arc.dir = cmdstr == "R" ? 1 : -1;
    cmdstr.clear();
    arc.forced = true;
  }
  if (cmdstr == "S" && linearcmode) {
    // Back to the linestring without this arc: it goes on from the arc's start.
    arc.forced = true;
    linearcmodex = arc.start.x, linearcmodey = arc.start.y, linearcmodez = arc.start.z;
    start_activity("Add Linestring Open");
    abandon_item();
    arc.state = 0;
    cmdstr.clear();
    return;
  }
  switch (arc.state) {
    case 0:
      new_arc();
      break;
    case 100:
      prompt();
      arc.state = 200;
      break;
    case 200:
      track();
      break;
  }
}

void arc_tool_restart() {
  arc.state = 0;
}

int arc_tool_item() {
  return arc.state == 0 ? -1 : arc.item;
}

void reset_arc_tool() {
  arc = ArcTool{};
}

}  // namespace sketra
