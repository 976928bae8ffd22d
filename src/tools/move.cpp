// The move tools. While a move is previewed, the scene leaves the selection out and the
// overlays draw it displaced by the preview offset in GlobalDoubles_MX1..MZ1.
#include "tools/move.h"

#include "engine/pass.h"
#include "engine/spider.h"
#include "model/items.h"
#include "state/editstate.h"
#include "state/input.h"
#include "state/pointer.h"
#include "state/requests.h"
#include "tools/common.h"

namespace sketra {

namespace {

// Runs the two move tools as per-frame state machines, one MoveTool each, sharing the preview
// globals and the commit. The slow tool asks for a grab point, then a destination; the fast one
// takes the press point of the drag as its grab and asks only for the destination. Each turns
// cursor minus grab into an offset, shows it through the preview globals while DrawSelectedOffset
// is 1, and passes it to commit_move on the click. end_tool closes both, and clears the name the
// prompts print, so prompts come first.
struct MoveTool {
  int state = 0;
  Point3 grab;
  Point3 offset;
  SeenCursor seen;
};

MoveTool slow, fast;

void prompt(const char* format) {
  set_message(format, currentactivity.c_str());
}

void set_preview(const Point3& offset) {
  GlobalDoubles_MX1 = offset.x;
  GlobalDoubles_MY1 = offset.y;
  GlobalDoubles_MZ1 = offset.z;
}

// With the grab at (2, 3, 0) and the cursor at (5, 7, 0), the offset is (3, 4, 0).
void offset_from_cursor(MoveTool& t) {
  t.offset = {xc - t.grab.x, yc - t.grab.y, zc - t.grab.z};
}

// Ends a move tool: the right release that may have ended it is not an unselect.
void end_tool(MoveTool& t) {
  currentactivity.clear();
  kill_next_mouse_rb_up = 1;
  t.state = 0;
  GlobalChars_DrawSelectedOffset = 0;
  needtoshowmouse = 1;  // the crosshair of no tool
}

}  // namespace

void commit_move(double dx, double dy, double dz) {
  const int moved = spider_offset_selected(dx, dy, dz);
  // One commit adds 1 however many items it moved; dropping the selection back on its grab point
  // adds nothing.
  if (moved > 0 && (dx != 0 || dy != 0 || dz != 0)) ++modified;
}

void move_tool_step() {
  const bool moved = slow.seen.sees_move();
  switch (slow.state) {
    case 0:
      prompt("%s: Release both mouse buttons...");
      slow.state = 1;
      break;
    case 1:
      // The pointer selection starts "Move" while both buttons are held. Without this wait,
      // letting them go would be read in state 3 as the grab click or a cancel.
      if (!mouse_lb_down && !mouse_rb_down) slow.state = 2;
      break;
    case 2:
      prompt("%s: Click point to grab by, or right-click to cancel.");
      slow.state = 3;
      break;
    case 3:
      if (mouse_lb_upped) {
        prompt("%s: Click point to move to, or right-click to re-select grab point.");
        slow.state = 4;
        GlobalChars_DrawSelectedOffset = 1;
        slow.grab = {xc, yc, zc};
        set_preview({0, 0, 0});
        needtodrawscene = 1;
      } else if (mouse_rb_upped) {
        slow.state = 33;
      }
      break;
    case 33:
      prompt("%s: Canceled..(1)");
      needtodrawscene = 1;
      end_tool(slow);
      break;
    case 4:
      // Computed even when the cursor is still, so the click below commits the offset of its own
      // frame.
      offset_from_cursor(slow);
      if (moved) set_preview(slow.offset);
      if (mouse_rb_upped) {
        // A right release here only steps back to choosing a grab point; the tool keeps running,
        // with the selection drawn in place again.
        slow.state = 2;
        needtodrawscene = 1;
        GlobalChars_DrawSelectedOffset = 0;
      } else if (mouse_lb_upped) {
        commit_move(slow.offset.x, slow.offset.y, slow.offset.z);
        prompt("%s: Done!");
        slow.state = 44;
        needtodrawscene = 1;
        GlobalChars_DrawSelectedOffset = 0;
      }
      break;
    case 44:
      end_tool(slow);
      break;
  }
}

void move_tool_restart() {
  slow.state = 0;
}

void fast_move_tool_step() {
  fast.seen.sees_move();
  switch (fast.state) {
    case 0:
      prompt("%s: Let go of mouse..");
      fast.state = 1;
      // State is already 1, so the block after the switch sets the preview in this same frame,
      // replacing the press position that the pointer selection stored in the same globals.
      fast.grab = {mouse_lb_downed_at_xc, mouse_lb_downed_at_yc, mouse_lb_downed_at_zc};
      GlobalChars_DrawSelectedOffset = 1;
      needtodrawscene = 1;
      break;
    case 1:
      if (!mouse_lb_down && !mouse_rb_down) fast.state = 2;
      break;
    case 2:
      prompt("%s: Click point to move to, or right-click to re-select grab point.");
      if (mouse_lb_upped) {
        fast.state = 3;
      } else if (mouse_rb_upped) {
        needtodrawscene = 1;
        prompt("%s: Canceled move.");  // while the tool still has its name
        end_tool(fast);
      }
      break;
    case 3:
      // Neither the click frame nor this one updates the offset, so the items land where they were
      // last previewed.
      commit_move(fast.offset.x, fast.offset.y, fast.offset.z);
      needtodrawscene = 1;
      end_tool(fast);
      break;
  }
  // The selection follows the pointer until the click that drops it.
  if (fast.state == 1 || fast.state == 2) {
    offset_from_cursor(fast);
    set_preview(fast.offset);
  }
}

void fast_move_tool_restart() {
  fast.state = 0;
}

// Covers both tools, which is why the "MoveFast" row of the tool table has no reset of its own.
void reset_move_tools() {
  slow = MoveTool{};
  fast = MoveTool{};
}

}  // namespace sketra
