// Selection by pointer when no tool runs.
#include "tools/select_pointer.h"

#include "base/geometry.h"
#include "base/view.h"
#include "engine/pass.h"
#include "engine/spider.h"
#include "state/editstate.h"
#include "state/input.h"
#include "state/pointer.h"
#include "state/requests.h"

namespace sketra {

namespace {

constexpr double CLICKPIXELS = 10;    // a press that moves further starts a drag
constexpr double FASTMOVEPIXELS = 5;  // a drag starting this near the selection moves it

enum State { Idle = 0, WaitForRelease = 100, Box = 200 };
int state = Idle;

void idle() {
  if (mouse_lb_down && mouse_rb_down) {
    start_activity("Move");
    state = WaitForRelease;
    return;
  }
  if (mouse_lb_downed || mouse_rb_downed) {
    mouse_lb_downed_at_xc = xc, mouse_lb_downed_at_yc = yc, mouse_lb_downed_at_zc = zc;
    GlobalDoubles_MX1 = x, GlobalDoubles_MY1 = y, GlobalDoubles_MZ1 = z;
  }
  if ((mouse_lb_down || mouse_rb_down) &&
      distanceof(mx, my, mouse_lb_or_rb_downed_at_x_int, mouse_lb_or_rb_downed_at_y_int) >
          CLICKPIXELS) {
    // From the press point to the nearest selected item, in pixels; infinite without one.
    const double pixels = spider_find_distance_to_nearest_item(GlobalDoubles_MX1, GlobalDoubles_MY1,
                                                               GlobalDoubles_MZ1, "Selected") *
                          xscale * xscreendpi;
    if (pixels < FASTMOVEPIXELS) {
      start_activity("MoveFast");
      state = WaitForRelease;
    } else {
      state = Box;
    }
    return;
  }
  if (mouse_lb_upped) {
    spider_select_item_nearest(x, y, z);
    needtodrawscene = 1;
  }
  if (mouse_rb_upped) {
    if (kill_next_mouse_rb_up)
      kill_next_mouse_rb_up = 0;
    else
      spider_unselect_item_nearest(x, y, z);
    needtodrawscene = 1;
  }
}

// The box's mode: the button, and whether it was drawn from right to left.
char box_mode(bool right) {
  char mode = right ? 2 : 1;
  if (GlobalDoubles_MX1 > GlobalDoubles_MX2) mode |= 8;
  return mode;
}

// The box follows the pointer while a button is held and is applied when none is; the
// release frame keeps the mode last shown. A drag released before its box was ever shown
// (a quick flick of the hand) takes the box to where it was released, in the released
// button's mode.
void box() {
  if (mouse_lb_down || mouse_rb_down) {
    GlobalDoubles_MX2 = x, GlobalDoubles_MY2 = y, GlobalDoubles_MZ2 = z;
    GlobalChars_ShowSelectBox = box_mode(mouse_rb_down);
    return;
  }
  if (GlobalChars_ShowSelectBox == 0) {
    GlobalDoubles_MX2 = x, GlobalDoubles_MY2 = y, GlobalDoubles_MZ2 = z;
    GlobalChars_ShowSelectBox = box_mode(mouse_rb_upped && !mouse_lb_upped);
  }
  spider_select_box(GlobalChars_ShowSelectBox & 2);
  needtodrawscene = 1;
  GlobalChars_ShowSelectBox = 0;
  state = Idle;
}

}  // namespace

void pointer_selection_step() {
  switch (state) {
    case Idle:
      idle();
      break;
    case WaitForRelease:
      if (!mouse_lb_down && !mouse_rb_down) state = Idle;
      break;
    case Box:
      box();
      break;
    default:
      state = Idle;
      break;
  }
}

void reset_pointer_selection() {
  state = Idle;
}

}  // namespace sketra
