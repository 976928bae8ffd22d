// Measurement labels and units.
#include "widgets/labels.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>

#include <cmath>
#include <cstdio>

#include "base/view.h"
#include "state/window.h"

namespace sketra {

void shownum(double x, double y, const char* placement, double value) {
  char text[400];  // "%f" of the largest double is 316 characters
  const int n = std::snprintf(text, sizeof text, "%f", value);
  const double w = 8.0 * (n < 0 ? 0 : n);  // the built-in font: 8 x 8 pixels per character

  double left = real2screenx(x) - w / 2;
  double top = real2screeny(y) - 4;
  const char first = placement[0], second = first ? placement[1] : '\0';
  if (first == 'N') top -= offset;
  if (second == 'E') left += w / 2 + offset;
  if (first == 'S') top += offset;
  if (second == 'W') left -= w / 2 + offset;

  const float l = static_cast<float>(std::trunc(left)), t = static_cast<float>(std::trunc(top));
  al_draw_filled_rectangle(l, t, l + static_cast<float>(w), t + 8, al_map_rgba_f(0, 0, 0, 1));
  if (builtinFont) al_draw_text(builtinFont, al_map_rgb_f(0, 1, 0), l, t, 0, text);
}

}  // namespace sketra
