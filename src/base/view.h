// The view: which part of the world the window shows, and the maps between them.
#pragma once

namespace sketra {

extern double xoffset, yoffset;        // world point at the viewport's bottom-left corner
extern double xscale, yscale;          // zoom factor, always equal
extern double xscreendpi, yscreendpi;  // pixels per inch at zoom 1
extern double vpx, vpy, vpw, vph;      // viewport in window pixels

// Inline: every pass maps every point through these.
inline double real2screenx(double x) {
  return (x - xoffset) * xscreendpi * xscale + vpx;
}
inline double real2screeny(double y) {
  return vph + vpy - (y - yoffset) * yscreendpi * yscale;
}
inline double screen2realx(double px) {
  return (px - vpx) / xscreendpi / xscale + xoffset;
}
inline double screen2realy(double py) {
  return (vph + vpy - py) / yscreendpi / yscale + yoffset;
}

void set_viewport(double x, double y, double w, double h);  // start-up and every resize
void reset_view();                                          // initial view (tests)

}  // namespace sketra
