// Pointer input and view navigation.
#include "state/pointer.h"

#include <allegro5/allegro.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/geometry.h"
#include "base/settings.h"
#include "base/view.h"
#include "model/items.h"
#include "model/layers.h"
#include "state/anglemode.h"
#include "state/cmdstr.h"
#include "state/input.h"
#include "state/osnap_mode.h"
#include "state/pointref.h"
#include "state/requests.h"

namespace sketra {

double x = 0, y = 0, z = 0;
double xc = 0, yc = 0, zc = 0;
double xcs = 0.1, ycs = 0.1;
double xcso = 0, ycso = 0;
double lastpointx = 0, lastpointy = 0;
double lastpointdir = 0;
int lastpointactive = 0;
double zoomratio = 5;
double panratio = 5;
float panspeedfactor = 100;

namespace {

// What a pan drag saved at its press: world units per pixel, the pointer and the offsets.
struct PanStart {
  double xupp = 0, yupp = 0;
  int mx = 0, my = 0;
  double xoffset = 0, yoffset = 0;
};
PanStart leftpan;    // the "P" and "X" modes
PanStart middlepan;  // the middle button

PanStart pan_start() {
  return {1 / xscreendpi / xscale, 1 / yscreendpi / yscale, mx, my, xoffset, yoffset};
}

// The drawing follows the pointer, `times` as far as it moved since the press.
void pan_follow(const PanStart& s, double times) {
  xoffset = s.xoffset + (s.mx - mx) * s.xupp * times;
  yoffset = s.yoffset - (s.my - my) * s.yupp * times;
}

double snap(double v, double spacing, double origin) {
  if (spacing == 0) return v;
  return std::round((v - origin) / spacing) * spacing + origin;
}

bool held(int key);

// The angle mode from the last point of a linestring; with Shift, the inverted mode there and
// the eight directions from the anchor of a line's second end or a move's destination. A
// waiting angle override then puts the cursor on its ray.
void angle_lock() {
  const bool shift = held(ALLEGRO_KEY_LSHIFT) || held(ALLEGRO_KEY_RSHIFT);
  WorldXY p{xc, yc};
  if (lastpointactive) {
    AngleMode mode = angle_mode_of(get("Angle Mode"));
    if (shift) mode = shift_inverted(mode);
    p = angle_locked(mode, {lastpointx, lastpointy}, p, lastpointdir);
  } else if (shift && shift_anchor() && !currentactivity.empty()) {
    p = angle_locked(AngleMode::OrthogonalAndDiagonal, *shift_anchor(), p, 0);
  }
  const std::optional<WorldXY> ref = reference_point();
  if (angle_override() && ref && !currentactivity.empty()) p = onto_ray(*ref, *angle_override(), p);
  xc = p.x;
  yc = p.y;
}

bool over_swatch() {
  return mx >= SWATCHX1 && mx <= SWATCHX2 && my >= SWATCHY1 && my <= SWATCHY2;
}

// One wheel step over the swatch: the current layer, and the selection with it.
void swatch_step(int step) {
  const int layer = style.layer + step;
  if (layer < 0 || layer > MAXLAYERS - 1) return;
  style.layer = layer;
  style.changed = 1;
  if (SetSelectedItemsToLayer(layer) > 0) ++modified;
}

void zoom_about_centre(double factor) {
  if (zoom_view(factor, vpx + vpw / 2, vpy + vph / 2)) needtodrawscene = 1;
}

void zoom_about_pointer(double factor) {
  if (zoom_view(factor, mx, my)) needtodrawscene = 1;
}

bool held(int key) {
  return keystate[key] != 0;
}

}  // namespace

double ratio_from_setting(const char* text, std::size_t skip) {
  const std::size_t n = std::strlen(text);
  if (n <= skip) return 5;
  // A plain decimal number: no hexadecimal, and nothing that is not finite.
  const char* p = text + skip;
  const char* end = text + n;
  while (p < end && std::isspace(static_cast<unsigned char>(*p))) ++p;
  if (p < end && *p == '+' && p + 1 < end && *(p + 1) != '-') ++p;
  double ratio = 0;
  const auto r = std::from_chars(p, end, ratio, std::chars_format::general);
  if (r.ec != std::errc() || !std::isfinite(ratio) || ratio == 0) return 5;
  return ratio;
}

bool zoom_view(double factor, double px, double py) {
  if (!(factor > 0)) return false;
  const double m = factor - 1;
  xscale *= factor;
  yscale *= factor;
  xoffset += m * (screen2realx(px) - screen2realx(vpx));
  yoffset += m * (screen2realy(py) - screen2realy(vpy + vph));
  return true;
}

void pointer_step() {
  mxd = mx - mxold;
  myd = my - myold;
  mzd = mz - mzold;

  x = screen2realx(mx);
  y = screen2realy(my);
  if (parked_cursor() && (mxd != 0 || myd != 0)) unpark_cursor();
  if (const std::optional<WorldXY> parked = parked_cursor()) {
    // A typed point holds the cursor until the pointer moves.
    xc = parked->x;
    yc = parked->y;
    clear_shown_snap();
  } else if (const std::optional<SnapCandidate> s = object_snap_at(x, y)) {
    xc = s->x;  // exactly the geometry's point: no grid, no lock
    yc = s->y;
  } else {
    xc = snap(x, xcs, xcso);
    yc = snap(y, ycs, ycso);
    angle_lock();
  }

  if (mxd != 0 || myd != 0 || mzd != 0) mow = 1;

  const int step = mzd > 0 ? 1 : -1;
  const double m = 0.02 * zoomratio;
  for (int i = 0; i < std::abs(mzd); ++i) {
    if (over_swatch())
      swatch_step(step);
    else
      zoom_about_pointer(step > 0 ? 1 + m : 1 - m);  // a factor of 0 or less is skipped
  }
}

void zoom_pan_step() {
  const bool pageup = key_held(KeyAction::ZoomIn), pagedown = key_held(KeyAction::ZoomOut);
  if ((!cmdstr.empty() && cmdstr[0] == 'Z') || pageup || pagedown) {
    if (held(ALLEGRO_KEY_I) || pageup) zoom_about_centre(1.02);
    if (held(ALLEGRO_KEY_O) || pagedown) zoom_about_centre(0.98);
    const char mode = cmdstr.size() >= 2 && cmdstr[0] == 'Z' ? cmdstr[1] : '\0';
    const bool moved = mxd != 0 || myd != 0;
    if (mob == 0) {
      switch (mode) {
        case 'I':
          if (mouse_lb_down) zoom_about_pointer(1.05);
          break;
        case 'O':
          if (mouse_lb_down) zoom_about_pointer(0.95);
          break;
        case 'P':
        case 'X':
          if (mouse_lb_downed && mouse_lb_down) {
            leftpan = pan_start();
            needtoscrollscene = 1;
          }
          if (mouse_lb_down && moved) {
            pan_follow(leftpan, mode == 'X' ? 10 : 1);
            needtoscrollscene = 1;
          }
          break;
        case 'F':
          if (mouse_lb_down) {
            xoffset += (mx - mouse_lb_downed_at_x_int) / (xscale * xscreendpi) / 10;
            yoffset -= (my - mouse_lb_downed_at_y_int) / (yscale * yscreendpi) / 10;
            needtoscrollscene = 1;
            needanotherframe = 1;  // the view drifts while the button is held still
          }
          break;
        case 'C':
          if (mouse_lb_upped) {
            xoffset += (mx - (vpw / 2 + vpx)) / (xscale * xscreendpi);
            yoffset -= (my - (vph / 2 + vpy)) / (yscale * yscreendpi);
            needtoscrollscene = 1;
          }
          break;
        default:
          break;
      }
    }
  }

  // The middle button pans in any mode, also when the release came within this frame.
  if (mouse_mb_down || mouse_mb_upped) {
    if (mouse_mb_downed) {
      middlepan = pan_start();
      needtoscrollscene = 1;
    }
    if (mxd != 0 || myd != 0) {
      pan_follow(middlepan, panratio);
      needtoscrollscene = 1;
    }
  }
}

void arrow_pan_step() {
  const bool left = key_held(KeyAction::PanLeft), right = key_held(KeyAction::PanRight);
  const bool up = key_held(KeyAction::PanUp), down = key_held(KeyAction::PanDown);
  panspeedfactor = (left || right) && (up || down) ? 141 : 100;
  const double xstep = vpw / panspeedfactor / (xscreendpi * xscale);
  const double ystep = vph / panspeedfactor / (yscreendpi * yscale);
  if (left) {
    xoffset -= xstep;
    needtoscrollscene = 1;
  }
  if (right) {
    xoffset += xstep;
    needtoscrollscene = 1;
  }
  if (up) {
    yoffset += ystep;
    needtoscrollscene = 1;
  }
  if (down) {
    yoffset -= ystep;
    needtoscrollscene = 1;
  }
}

void anchor_angle_lock(double x, double y) {
  lastpointdir = lastpointactive && (x != lastpointx || y != lastpointy)
                     ? degreesof(std::atan2(y - lastpointy, x - lastpointx))
                     : 0;
  lastpointx = x;
  lastpointy = y;
  lastpointactive = 1;
}

void reset_pointer() {
  x = y = z = 0;
  xc = yc = zc = 0;
  xcs = ycs = 0.1;
  xcso = ycso = 0;
  lastpointx = lastpointy = 0;
  lastpointdir = 0;
  lastpointactive = 0;
  zoomratio = panratio = 5;
  panspeedfactor = 100;
  leftpan = middlepan = PanStart{};
}

}  // namespace sketra
