// The frame's input state, which app/events sets from the window's events.
#pragma once

#include <array>
#include <cstdint>

namespace sketra {

constexpr int KEYSTATESIZE = 227;  // one entry per Allegro keycode

extern int mx, my, mz;                                   // pointer in window pixels, wheel position
extern int mxold, myold, mzold;                          // their values at the start of the frame
extern int mxd, myd, mzd;                                // their change during the frame
extern int mouse_lb_down, mouse_mb_down, mouse_rb_down;  // held now
extern std::uint8_t mouse_lb_downed, mouse_mb_downed, mouse_rb_downed;  // pressed this frame
extern std::uint8_t mouse_lb_upped, mouse_mb_upped, mouse_rb_upped;     // released this frame
extern int mouse_lb_downed_at_x_int, mouse_lb_downed_at_y_int;  // pointer at the last left press
extern int mouse_lb_or_rb_downed_at_x_int, mouse_lb_or_rb_downed_at_y_int;  // last left/right press
extern int mow;  // the pointer is over the window
extern int mob;  // buttons under the pointer this frame; 0 over the drawing
extern std::array<std::uint8_t, KEYSTATESIZE> keystate;  // 1 while that key is held

bool main_loop_done();  // ALT and X are both held
bool any_input_held();  // a key or a mouse button is held

void reset_input();  // everything back to its start values (tests)

}  // namespace sketra
