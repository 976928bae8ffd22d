// The frame's input state.
#include "state/input.h"

#include <allegro5/allegro.h>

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
