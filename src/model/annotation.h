// Annotation: the height new texts take, and dimensions, worked out from their three points
// into the plain items a dimension is drawn with, and their measured text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sketra {

constexpr double DEFAULTTEXTHEIGHT = 0.125;  // inches, while "Text Height" is unset

// The height of new texts in inches: the "Text Height" setting, or the default when it is
// unset or not a length above 0.
double text_height_setting();

// The "Dimension Units" setting (MM, CM, ME, IN or FT; MM when unset or unknown) and the
// "Dimension Decimals" setting (0 to 6; 0 when unset or out of range).
std::string dimension_units_setting();
int dimension_decimals_setting();

// How many of a dimension unit make one inch (25.4 for MM); empty for a text that is none.
std::optional<double> dimension_units_per_inch(std::string_view unit);
// A "Dimension Decimals" value as typed: a whole number from 0 to 6.
std::optional<int> read_dimension_decimals(std::string_view text);

// `inches` written in `unit` (a dimension unit, else inches) with `decimals` figures after
// the point: 2 inches as MM with 1 decimal is "50.8".
std::string format_dimension(double inches, std::string_view unit, int decimals);

enum class DimensionKind { Horizontal, Vertical, Aligned };

struct PlaneXY {
  double x = 0, y = 0;
};

// What a dimension is drawn with. Each extension line runs from its measured point to a
// little past the dimension line; each arrowhead is a triangle, its tip first, on the
// dimension line's end; the text sits centred above the dimension line's middle, reading
// left to right (or upwards for a vertical line).
struct DimensionShape {
  double length = 0;  // the measured distance
  PlaneXY extension1[2], extension2[2];
  PlaneXY line[2];
  PlaneXY arrow1[3], arrow2[3];
  PlaneXY textat;   // the text's insertion point: the left end of its baseline
  PlaneXY textdir;  // the unit direction of its baseline
};

// The dimension of `kind` from `a` to `b`, its line through `place`: a horizontal one
// measures along x, a vertical one along y, an aligned one along a to b. `height` is the
// text's height (arrows are as long) and `advance` the text's width at height 1. Empty when
// the points measure nothing in that direction.
std::optional<DimensionShape> dimension_shape(DimensionKind kind, PlaneXY a, PlaneXY b,
                                              PlaneXY place, double height, double advance);

}  // namespace sketra
