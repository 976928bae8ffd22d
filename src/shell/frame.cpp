// One pass of the main loop: the repaint flags, the command names, and the frame's steps in order.
#include "shell/frame.h"

#include <allegro5/allegro.h>

#include <cstdio>

#include "engine/spider.h"
#include "files/loader.h"
#include "settings/settings.h"
#include "shell/input.h"
#include "shell/scene.h"
#include "shell/startup.h"

namespace sketra {

int needtodrawscene = 1;
int needtoshowscene = 1;
int needtoshowmouse = 1;
int needtoshowmousetwice = 0;
std::uint8_t doflip = 0;
std::int8_t novsync = 0;

std::string callback;
std::string queuedcallback;
std::string currentactivity;
std::string cmdstr;
std::string filename;
int replay = 0;

double zoomratio = 5;
double panratio = 5;
int button_Menu = -1;

int needanotherframe = 0;

namespace {
int replayframes = 0;  // replay frames since the last progress dot
}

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
  while (al_get_next_event(event_queue, &event)) handle_event(event);
}

void frame_pointer() {
  mxd = mx - mxold;
  myd = my - myold;
  mzd = mz - mzold;
  // The world cursor, snapping, angle lock and the wheel join here with the pointer module.
  if (mxd != 0 || myd != 0 || mzd != 0) mow = 1;
}

void frame_buttons() {
  // No button exists until the button table does: the pointer is always over the drawing.
  mob = 0;
}

void frame_menu_rebuild() {
  // The hotkey menu is rebuilt here from `cmdstr` once the menu exists.
}

void frame_zoom_pan() {
  // Hotkey zoom/pan modes and the middle-button pan run here; a mode that moves the view
  // without input sets `needanotherframe`.
}

void frame_enter() {
  // A command string ending in a line end becomes `callback` here once the menu exists.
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
  // No handler exists yet: the command is dropped, as every command clears `callback` when
  // done, so that it does not run again every frame.
  callback.clear();
}

void frame_tool() {
  if (mob != 0) return;
  // The tool named by `currentactivity`, or the pointer selection, advances here.
}

void frame_replay() {
  if (!replay) return;
  spider_new();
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
  // Arrow-key panning runs here; it only acts while an arrow key is held.
}

void frame_scene_redraw() {
  if (!needtodrawscene) return;
  if (scene) drawscene(scene);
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

void draw_overlays() {
  // The edited item, the buttons, the crosshair, the select box and the status panel are
  // drawn here on top of the scene.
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
  return needanotherframe || replay || any_input_held() || needtodrawscene || needtoshowscene ||
         needtoshowmouse || !callback.empty() || !queuedcallback.empty();
}

Present run_frame() {
  frame_begin();
  frame_events();
  frame_pointer();
  frame_buttons();
  frame_menu_rebuild();
  frame_zoom_pan();
  frame_enter();
  frame_queue();
  frame_dispatch();
  frame_tool();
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
  return present;
}

void reset_frame() {
  needtodrawscene = needtoshowscene = needtoshowmouse = 1;
  needtoshowmousetwice = 0;
  doflip = 0;
  novsync = 0;
  callback.clear();
  queuedcallback.clear();
  currentactivity.clear();
  cmdstr.clear();
  filename.clear();
  replay = 0;
  zoomratio = panratio = 5;
  button_Menu = -1;
  needanotherframe = 0;
  replayframes = 0;
}

}  // namespace sketra
