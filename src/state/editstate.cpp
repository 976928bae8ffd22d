// What the drawing tools, the move tool and the pointer selection share between frames.
#include "state/editstate.h"

namespace sketra {

std::uint8_t kill_next_mouse_rb_up = 0;
double mouse_lb_downed_at_xc = 0, mouse_lb_downed_at_yc = 0, mouse_lb_downed_at_zc = 0;
char GlobalChars_ShowSelectBox = 0;
char linearcmode = 0;
double linearcmodex = 0, linearcmodey = 0, linearcmodez = 0;

void reset_editstate() {
  kill_next_mouse_rb_up = 0;
  mouse_lb_downed_at_xc = mouse_lb_downed_at_yc = mouse_lb_downed_at_zc = 0;
  GlobalChars_ShowSelectBox = 0;
  linearcmode = 0;
  linearcmodex = linearcmodey = linearcmodez = 0;
}

}  // namespace sketra
