// Measurement labels and units.
#include "widgets/labels.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>

#include <cmath>
#include <cstdio>
#include <string_view>

#include "base/view.h"
#include "state/window.h"

namespace sketra {

namespace {

struct Unit {
  std::string_view ending;
  double factor;
  bool multiplies;  // inches are value x factor, else value / factor
};

// The two-letter endings; they exclude one another and the three-letter "MIL".
constexpr Unit units[] = {
    {"UM", 25400, false},   {"MM", 25.4, false},       {"CM", 2.54, false},
    {"DM", 0.254, false},   {"ME", 0.0254, false},     {"KM", 0.0000254, false},
    {"UI", 1000000, false}, {"IN", 1, true},           {"FT", 12, true},
    {"YD", 36, true},       {"MI", 5280.0 * 12, true},
};

}  // namespace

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

double dounits(double value, const std::string& text, int length) {
  if (length > static_cast<int>(text.size())) length = static_cast<int>(text.size());
  if (length < 2) return value;
  const std::string_view end(text.data(), static_cast<std::size_t>(length));
  if (length > 2 && end.ends_with("MIL")) return value / 1000;
  for (const Unit& u : units)
    if (end.ends_with(u.ending)) return u.multiplies ? value * u.factor : value / u.factor;
  return value;
}

}  // namespace sketra
