// What the drawing tools, the move tool and the pointer selection share between frames.
#pragma once

#include <cstdint>

namespace sketra {

extern std::uint8_t kill_next_mouse_rb_up;  // a tool ended: swallow the next right release
extern double mouse_lb_downed_at_xc, mouse_lb_downed_at_yc, mouse_lb_downed_at_zc;  // snapped press
extern char GlobalChars_ShowSelectBox;  // select box shown: 1 selecting, 2 unselecting, +8 wide
extern char linearcmode;                // 'R' or 'L' while a linestring has handed over to an arc
extern double linearcmodex, linearcmodey, linearcmodez;  // the hand-over point

void reset_editstate();  // everything back to its start values (tests)

}  // namespace sketra
