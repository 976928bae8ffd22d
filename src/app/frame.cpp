// One pass of the main loop: the frame's steps in order, and presenting what they drew.
#include "app/frame.h"

#include <allegro5/allegro.h>

#include <cstdio>
#include <string>

#include "app/dispatch.h"
#include "app/events.h"
#include "app/launchtimes.h"
#include "app/scene.h"
#include "app/toolstep.h"
#include "app/typed_input.h"
#include "base/settings.h"
#include "commands/cmd_file.h"
#include "commands/cmd_layers.h"
#include "commands/cmd_undo.h"
#include "engine/pass.h"
#include "engine/spider.h"
#include "files/loader.h"
#include "state/autosave.h"
#include "state/input.h"
#include "state/osnap_mode.h"
#include "state/pointer.h"
#include "state/pointref.h"
#include "state/requests.h"
#include "state/window.h"
#include "widgets/buttons.h"
#include "widgets/cmdline.h"
#include "widgets/layers_panel.h"
#include "widgets/menu.h"
#include "widgets/messages.h"
#include "widgets/properties_panel.h"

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

// A key, a button pressed or a wheel step: what puts the shown messages away.
bool puts_messages_away(const ALLEGRO_EVENT& ev) {
  return ev.type == ALLEGRO_EVENT_KEY_DOWN || ev.type == ALLEGRO_EVENT_MOUSE_BUTTON_DOWN ||
         (ev.type == ALLEGRO_EVENT_MOUSE_AXES && ev.mouse.dz != 0);
}

// Set when a frame ran a command, left one for the next frame or changed the tool: the next
// frame takes no input, so that the menu it closed is rebuilt and the tool it started has
// taken its first step before a click after it counts.
bool input_rests = false;

void frame_events() {
  if (!event_queue) return;
  FrameInputSeen seen;
  seen.resting = input_rests;
  input_rests = false;
  while (al_peek_next_event(event_queue, &event)) {
    if (waits_for_next_frame(event, seen)) {
      needanotherframe = 1;
      break;
    }
    al_drop_next_event(event_queue);
    if (puts_messages_away(event)) messages_input();
    const std::string before = callback;
    handle_event(event);
    note_handled(event, callback != before, seen);
    if (is_user_input(event)) autosave_note_input();
  }
  if (seen.command) input_rests = true;  // a typed point, too, takes the next frame to land
}

void frame_pointer() {
  layers_panel_step();
  pointer_step();
  if (!layerspanel_command.empty()) {
    layer_command(layerspanel_command);
    layerspanel_command.clear();
  }
}

void frame_buttons() {
  menu_buttons_step();
  if (layers_panel_over(mx, my)) ++mob;  // the panel takes the pointer's clicks
  if (properties_panel_over(mx, my)) ++mob;
}

void frame_menu_rebuild() {
  menu_rebuild_step();
}

void frame_zoom_pan() {
  zoom_pan_step();
}

void frame_enter() {
  typed_point_step();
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
  cancel_angle_override();  // another command ends a waiting override
  needtoshowmousetwice = 1;
  derive_cmd();
  dispatch_commands();
}

void frame_tool() {
  if (mob != 0 && !typed_click_pending()) return;
  tool_step();
  typed_point_taken();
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
  const std::string activity = currentactivity;
  frame_begin();
  journal_frame_begin();
  frame_events();
  frame_pointer();
  frame_buttons();
  frame_menu_rebuild();
  frame_zoom_pan();
  frame_enter();
  frame_queue();
  if (!callback.empty()) input_rests = true;
  frame_dispatch();
  frame_tool();
  // A command left for the next frame, or a tool that has only just been started.
  if (!callback.empty() || !queuedcallback.empty() || currentactivity != activity)
    input_rests = true;
  journal_frame_end();
  if (display) autosave_step(autosave_clock(), mouse_lb_down || mouse_mb_down || mouse_rb_down);
  frame_replay();
  frame_arrow_pan();
  if (messages_step(messages_clock())) needtoshowmouse = 1;
  if (properties_panel_step()) needtoshowmouse = 1;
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
  reset_pointref();
  reset_osnap_mode();
  reset_buttons();
  reset_menu();
  reset_tools();
  reset_tool_step();
  replayframes = 0;
  lastscroll = 0;
  input_rests = false;
  reset_scene();
  reset_messages();
  reset_layers_panel();
  reset_properties_panel();
}

}  // namespace sketra
