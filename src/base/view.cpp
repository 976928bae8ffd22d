// The view: which part of the world the window shows, and the maps between them.
#include "base/view.h"

namespace sketra {

double xoffset = 0, yoffset = 0;
double xscale = 1.0, yscale = 1.0;
double xscreendpi = 100.0, yscreendpi = 100.0;
double vpx = 0, vpy = 0, vpw = 800, vph = 600;

void set_viewport(double x, double y, double w, double h) {
  vpx = x;
  vpy = y;
  vpw = w;
  vph = h;
}

void reset_view() {
  xoffset = yoffset = 0;
  xscale = yscale = 1.0;
  xscreendpi = yscreendpi = 100.0;
  set_viewport(0, 0, 800, 600);
}

}  // namespace sketra
