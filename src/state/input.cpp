// The frame's input state and the one routine that turns an Allegro event into it.
#include "state/input.h"

#include <allegro5/allegro.h>

#include <cstdio>

#include "state/requests.h"
#include "state/window.h"

namespace sketra {

static_assert(KEYSTATESIZE == ALLEGRO_KEY_MAX, "one keystate entry per Allegro keycode");

int mx = 0, my = 0, mz = 0;
int mxold = 0, myold = 0, mzold = 0;
int mxd = 0, myd = 0, mzd = 0;
int mouse_lb_down = 0, mouse_mb_down = 0, mouse_rb_down = 0;
std::uint8_t mouse_lb_downed = 0, mouse_mb_downed = 0, mouse_rb_downed = 0;
std::uint8_t mouse_lb_upped = 0, mouse_mb_upped = 0, mouse_rb_upped = 0;
int mouse_lb_downed_at_x_int = 0, mouse_lb_downed_at_y_int = 0;
int mouse_lb_or_rb_downed_at_x_int = 0, mouse_lb_or_rb_downed_at_y_int = 0;
int mow = 0;
int mob = 0;
std::array<std::uint8_t, KEYSTATESIZE> keystate{};

namespace {

// Button 1 is left, 2 right, 3 middle.
void button_down(unsigned button) {
  switch (button) {
    case 1:
      mouse_lb_down = 1;
      mouse_lb_downed = 1;
      mouse_lb_downed_at_x_int = mx;
      mouse_lb_downed_at_y_int = my;
      mouse_lb_or_rb_downed_at_x_int = mx;
      mouse_lb_or_rb_downed_at_y_int = my;
      break;
    case 2:
      mouse_rb_down = 1;
      mouse_rb_downed = 1;
      mouse_lb_or_rb_downed_at_x_int = mx;
      mouse_lb_or_rb_downed_at_y_int = my;
      break;
    case 3:
      mouse_mb_down = 1;
      mouse_mb_downed = 1;
      break;
    default:
      break;
  }
}

void button_up(unsigned button) {
  switch (button) {
    case 1:
      mouse_lb_down = 0;
      mouse_lb_upped = 1;
      break;
    case 2:
      mouse_rb_down = 0;
      mouse_rb_upped = 1;
      break;
    case 3:
      mouse_mb_down = 0;
      mouse_mb_upped = 1;
      break;
    default:
      break;
  }
}

void key_down(int keycode) {
  switch (keycode) {
    case ALLEGRO_KEY_DELETE:
      callback = "Delete";
      break;
    case ALLEGRO_KEY_HOME:
      callback = "Zoom To Extents";
      break;
    case ALLEGRO_KEY_INSERT:
      callback = "Paste";
      break;
    case ALLEGRO_KEY_END:
      callback = "Select None";
      break;
    case ALLEGRO_KEY_Z:
    case ALLEGRO_KEY_Y:
      if (keystate[ALLEGRO_KEY_LCTRL] || keystate[ALLEGRO_KEY_RCTRL]) {
        const bool shift = keystate[ALLEGRO_KEY_LSHIFT] || keystate[ALLEGRO_KEY_RSHIFT];
        callback = keycode == ALLEGRO_KEY_Y || shift ? "Redo" : "Undo";
      }
      break;
    default:
      break;
  }
  if (keycode >= 0 && keycode < KEYSTATESIZE) keystate[keycode] = 1;
  needtoshowmouse = 1;
}

void key_up(int keycode) {
  if (keycode >= 0 && keycode < KEYSTATESIZE) keystate[keycode] = 0;
  needtoshowmouse = 1;
}

void key_char(int c) {
  if (c == 27) callback = "Select None";
  needtoshowmouse = 1;
  frame_keypress(c);
}

}  // namespace

void handle_event(const ALLEGRO_EVENT& ev) {
  switch (ev.type) {
    case ALLEGRO_EVENT_MOUSE_AXES:
      mx = ev.mouse.x;
      my = ev.mouse.y;
      mz = ev.mouse.z;
      needtoshowmouse = 1;
      break;
    case ALLEGRO_EVENT_DISPLAY_CLOSE:
      callback = "File Quit";
      break;
    case ALLEGRO_EVENT_DISPLAY_RESIZE:
      window_resized(ev.display.width, ev.display.height);
      break;
    case ALLEGRO_EVENT_MOUSE_BUTTON_UP:
      needtoshowmouse = 1;
      button_up(ev.mouse.button);
      break;
    case ALLEGRO_EVENT_MOUSE_BUTTON_DOWN:
      needtoshowmouse = 1;
      button_down(ev.mouse.button);
      break;
    case ALLEGRO_EVENT_DISPLAY_EXPOSE:
      needtoshowscene = 1;
      break;
    case ALLEGRO_EVENT_MOUSE_ENTER_DISPLAY:
      needtoshowmouse = 1;
      mow = 1;
      break;
    case ALLEGRO_EVENT_MOUSE_LEAVE_DISPLAY:
      needtoshowmouse = 1;
      mow = 0;
      break;
    case ALLEGRO_EVENT_KEY_DOWN:
      key_down(ev.keyboard.keycode);
      break;
    case ALLEGRO_EVENT_KEY_UP:
      key_up(ev.keyboard.keycode);
      break;
    case ALLEGRO_EVENT_KEY_CHAR:
      key_char(ev.keyboard.unichar);
      break;
    case ALLEGRO_EVENT_TIMER:
      std::printf("Event Timer?\n");
      break;
    case ALLEGRO_EVENT_DISPLAY_SWITCH_IN:
    case ALLEGRO_EVENT_DISPLAY_SWITCH_OUT:
      break;
    default:
      std::printf("Unknown event.type=%d\n", static_cast<int>(ev.type));
      break;
  }
}

bool main_loop_done() {
  return keystate[ALLEGRO_KEY_ALT] == 1 && keystate[ALLEGRO_KEY_X] == 1;
}

bool any_input_held() {
  if (mouse_lb_down || mouse_mb_down || mouse_rb_down) return true;
  for (std::uint8_t k : keystate)
    if (k) return true;
  return false;
}

void reset_input() {
  mx = my = mz = 0;
  mxold = myold = mzold = 0;
  mxd = myd = mzd = 0;
  mouse_lb_down = mouse_mb_down = mouse_rb_down = 0;
  mouse_lb_downed = mouse_mb_downed = mouse_rb_downed = 0;
  mouse_lb_upped = mouse_mb_upped = mouse_rb_upped = 0;
  mouse_lb_downed_at_x_int = mouse_lb_downed_at_y_int = 0;
  mouse_lb_or_rb_downed_at_x_int = mouse_lb_or_rb_downed_at_y_int = 0;
  mow = 0;
  mob = 0;
  keystate.fill(0);
}

}  // namespace sketra
