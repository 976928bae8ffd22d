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

}  // namespace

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
