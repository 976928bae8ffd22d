// The point tool: a point is an item whose line has exactly one point.
#include "tools/point.h"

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
// Alternates between state 0, which shows the prompt, and state 1, which waits for a button. A
// left press adds an item and returns to 0, so the tool goes on until a right release clears its
// name.
int state = 0;
}

void point_tool_step() {
  if (state == 0) {
    set_message("Click to Add a Point, Right-Click to stop Adding Points.");
    singleitem = -1;
    state = 1;
    return;
  }
  if (mouse_lb_downed) {
    const int item = create_styled_item();
    AddLine(item, style.width, style.showpoints, style.showlines, 0, 0,
            static_cast<char>(style.endcaps));
    AddPoint(item, xc, yc, 0);
    needtodrawscene = 1;
    state = 0;
  } else if (mouse_rb_upped) {
    singleitem = -1;
    state = 0;
    currentactivity.clear();
    // Otherwise the pointer selection could take this same release as an unselect.
    kill_next_mouse_rb_up = 1;
    set_message("Done Adding Points.");
  }
}

void point_tool_restart() {
  state = 0;
}

void reset_point_tool() {
  state = 0;
}

}  // namespace sketra
