// Pointer input and view navigation.
#include "shell/pointer.h"

#include <cstdlib>
#include <cstring>

#include "shell/input.h"

namespace sketra {

double x = 0, y = 0, z = 0;
double xc = 0, yc = 0, zc = 0;
double xcs = 0.1, ycs = 0.1;
double xcso = 0, ycso = 0;
double lastpointx = 0, lastpointy = 0;
int lastpointactive = 0;
double zoomratio = 5;
double panratio = 5;
float panspeedfactor = 100;

double ratio_from_setting(const char* text, std::size_t skip) {
  if (std::strlen(text) <= skip) return 5;
  const double ratio = std::strtod(text + skip, nullptr);
  return ratio == 0 ? 5 : ratio;
}

void pointer_step() {
  mxd = mx - mxold;
  myd = my - myold;
  mzd = mz - mzold;
  // The world cursor, snapping, angle lock and the wheel join here.
  if (mxd != 0 || myd != 0 || mzd != 0) mow = 1;
}

void zoom_pan_step() {
  // Hotkey zoom/pan modes and the middle-button pan run here; a mode that moves the view
  // without input sets `needanotherframe`.
}

void arrow_pan_step() {
  // Arrow-key panning runs here; it only acts while an arrow key is held.
}

void reset_pointer() {
  x = y = z = 0;
  xc = yc = zc = 0;
  xcs = ycs = 0.1;
  xcso = ycso = 0;
  lastpointx = lastpointy = 0;
  lastpointactive = 0;
  zoomratio = panratio = 5;
  panspeedfactor = 100;
}

}  // namespace sketra
