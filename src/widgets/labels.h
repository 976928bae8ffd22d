// Measurement labels and units: numbers shown beside a world point, and typed lengths with a
// unit suffix converted to inches.
#pragma once

#include <string>

#include "base/units.h"  // the typed lengths' units, which the labels measure in

namespace sketra {

inline constexpr double offset = 7.0;  // gap in pixels between a label and its anchor

// Draws `value` ("%f") as a green-on-black label at the world point (x, y) on the current
// target. `placement` is two letters: "N", "S" or "C" (above, below, centred vertically),
// then "E", "W" or "C" (right, left, centred horizontally).
void shownum(double x, double y, const char* placement, double value);

}  // namespace sketra
