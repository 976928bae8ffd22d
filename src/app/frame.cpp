// One pass of the main loop: the frame's steps in order, and presenting what they drew.
#include "app/frame.h"

#include <allegro5/allegro.h>

#include <cstdio>

#include "app/dispatch.h"
#include "app/events.h"
#include "app/launchtimes.h"
#include "app/scene.h"
#include "app/toolstep.h"
#include "base/settings.h"
#include "commands/cmd_file.h"
#include "commands/cmd_undo.h"
#include "engine/pass.h"
#include "engine/spider.h"
#include "files/loader.h"
#include "state/autosave.h"
#include "state/input.h"
#include "state/pointer.h"
#include "state/window.h"
#include "widgets/buttons.h"
#include "widgets/cmdline.h"
#include "widgets/menu.h"

namespace sketra {

namespace {
int replayframes = 0;   // replay frames since the last progress dot
double lastscroll = 0;  // when the scene was last scrolled (seconds of the program clock)
}  // namespace

void frame_begin() {
  mouse_lb_downed = mouse_mb_downed = mouse_rb_downed = 0;
  mouse_lb_upped = mouse_mb_upped = mouse_rb_upped = 0;
  mxold = mx;
  myold = my;
  mzold = mz;
  needanotherframe = 0;
}

void frame_events() {
  if (!event_queue) return;
  while (al_get_next_event(event_queue, &event)) {
    handle_event(event);
    autosave_note_input();
  }
}

void frame_pointer() {
  pointer_step();
}

void frame_buttons() {
  menu_buttons_step();
}

void frame_menu_rebuild() {
  menu_rebuild_step();
}

void frame_zoom_pan() {
  zoom_pan_step();
}

void frame_enter() {
  enter_step();
}

void frame_queue() {
  if (callback.empty() && !queuedcallback.empty()) {
    callback = queuedcallback.substr(0, CALLBACKMAX);
    queuedcallback.clear();
  }
}

void frame_dispatch() {
  if (callback.empty()) return;
  needtoshowmousetwice = 1;
  derive_cmd();
  dispatch_commands();
}

void frame_tool() {
  if (mob != 0) return;
  tool_step();
}

void frame_replay() {
  if (!replay) return;
  spider_new();
  // The item a tool was building went with the drawing: the tool stops, as after File New,
  // rather than go on with an emptied slot.
  if (singleitem >= 0 || !currentactivity.empty()) {
    currentactivity.clear();
    singleitem = -1;
  }
  loadcadfile("new.skt");
  needtodrawscene = 1;
  needanotherframe = 1;
  if (++replayframes >= REPLAYDOTFRAMES) {
    replayframes = 0;
    std::fputs(".", stdout);
    std::fflush(stdout);
  }
}

void frame_arrow_pan() {
  arrow_pan_step();
}

void frame_scene_redraw() {
  const double now = al_is_system_installed() ? al_get_time() : 0;
  if (needtoscrollscene && !needtodrawscene) {
    if (scene && scrollscene(scene)) {
      lastscroll = now;
      needtoshowscene = 1;
      doflip = 1;
    } else {
      needtodrawscene = 1;
    }
  }
  needtoscrollscene = 0;
  // Once the view has been still a while, a full redraw puts back what the strips left.
  if (scene_unsettled() && now - lastscroll >= SCENESETTLESECONDS) needtodrawscene = 1;
  if (!needtodrawscene) return;
  launch_redraw(false);
  if (scene) drawscene(scene);
  launch_redraw(true);
  needtodrawscene = 0;
  needtoshowscene = 1;
  doflip = 1;
}

void frame_show_scene() {
  if (!needtoshowscene && !needtoshowmouse) return;
  doflip = 1;
  needtoshowscene = 0;
  needtoshowmouse = 1;
  if (scene) al_draw_bitmap(scene, 0, 0, 0);
}

void frame_overlays() {
  if (needtoshowmouse) {
    doflip = 1;
    needtoshowmouse = 0;
    draw_overlays();
  } else if (needtoshowmousetwice) {
    needtoshowmouse = 1;
    needtoshowmousetwice = 0;
  }
}

Present present_step() {
  if (!doflip) return Present::Nothing;
  doflip = 0;
  if (novsync > 0) {
    --novsync;
    if (novsync == 0) {
      set("window.w", std::to_string(winw));
      set("window.h", std::to_string(winh));
    }
  }
  return novsync <= 0 ? Present::WaitAndFlip : Present::Flip;
}

bool frame_wants_continuous() {
  return needanotherframe || replay || any_input_held() || needtodrawscene || needtoscrollscene ||
         needtoshowscene || needtoshowmouse || !callback.empty() || !queuedcallback.empty();
}

Present run_frame() {
  frame_begin();
  journal_frame_begin();
  frame_events();
  frame_pointer();
  frame_buttons();
  frame_menu_rebuild();
  frame_zoom_pan();
  frame_enter();
  frame_queue();
  frame_dispatch();
  frame_tool();
  journal_frame_end();
  if (display) autosave_step(autosave_clock(), mouse_lb_down || mouse_mb_down || mouse_rb_down);
  frame_replay();
  frame_arrow_pan();
  frame_scene_redraw();
  frame_show_scene();
  frame_overlays();
  const Present present = present_step();
  if (!display) return present;  // tests run frames without a window
  switch (present) {
    case Present::WaitAndFlip:
      al_wait_for_vsync();
      al_flip_display();
      break;
    case Present::Flip:
      al_flip_display();
      break;
    case Present::Nothing:
      // An idle frame sleeps until the next event arrives (it stays in the queue for the
      // next frame) instead of polling, unless something needs frames without input.
      if (frame_wants_continuous())
        al_rest(0.0001);
      else
        al_wait_for_event_timed(event_queue, nullptr, IDLEWAITSECONDS);
      break;
  }
  if (present != Present::Nothing) launch_presented();
  return present;
}

void reset_frame() {
  reset_requests();
  reset_cmdline();
  reset_file_commands();
  reset_pointer();
  reset_buttons();
  reset_menu();
  reset_tools();
  replayframes = 0;
  lastscroll = 0;
  reset_scene();
}

}  // namespace sketra
