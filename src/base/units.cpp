// The units of typed lengths.
#include "base/units.h"

#include <string_view>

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

// The same units by name, "MIL" before the "MI" it ends like.
constexpr LengthUnit shownunits[] = {
    {"MIL", "mil", 0.001},
    {"UM", "um", 1 / 25400.0},
    {"MM", "mm", 1 / 25.4},
    {"CM", "cm", 1 / 2.54},
    {"DM", "dm", 1 / 0.254},
    {"ME", "m", 1 / 0.0254},
    {"KM", "km", 1 / 0.0000254},
    {"UI", "uin", 1 / 1e6},
    {"IN", "in", 1},
    {"FT", "ft", 12},
    {"YD", "yd", 36},
    {"MI", "mi", 5280.0 * 12},
};

}  // namespace

LengthUnit typed_unit(const std::string& text, const LengthUnit& fallback) {
  std::string_view first(text);
  first = first.substr(0, first.find(' '));
  for (const LengthUnit& u : shownunits)
    if (first.size() > std::string_view(u.typed).size() && first.ends_with(u.typed)) return u;
  return fallback;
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

double apply_typed_operator(double value, char op, double n) {
  switch (op) {
    case '/':
      return value / n;
    case '*':
      return value * n;
    case '-':
      return value - n;
    default:
      return value + n;
  }
}

}  // namespace sketra
