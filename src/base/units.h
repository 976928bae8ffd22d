// The units of typed lengths: a value with a unit suffix converted to inches.
#pragma once

#include <string>

namespace sketra {

// `value` in inches, by the unit that ends the first `length` characters of `text` (upper
// case: "UM", "MM", "CM", "DM", "ME", "KM", "UI", "IN", "FT", "YD", "MI" or "MIL"); a text
// without a unit there is taken as inches.
double dounits(double value, const std::string& text, int length);

// `value` combined with `n` by the typed operator `op` ('/', '*', '-', or else '+'): typed
// values are worked out strictly left to right.
double apply_typed_operator(double value, char op, double n);

// A unit lengths are shown in: its typed ending, its short name on screen and its inches.
struct LengthUnit {
  const char* typed;  // "MM"
  const char* shown;  // "mm"
  double inches;      // one unit in inches
};

// The unit that ends the first value of a typed text ("3MM", "1/8IN 2FT"); `fallback` when
// that value names none.
LengthUnit typed_unit(const std::string& text, const LengthUnit& fallback);

constexpr LengthUnit INCHES{"IN", "in", 1};
constexpr LengthUnit MILLIMETRES{"MM", "mm", 1 / 25.4};

}  // namespace sketra
