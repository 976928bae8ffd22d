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

}  // namespace sketra
