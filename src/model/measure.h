// Measurements of items: lengths, perimeters, areas with their holes taken out, an arc's
// sweep and length, and the box an item's geometry covers. Lengths are in drawing units.
#pragma once

#include <optional>
#include <vector>

#include "model/extents.h"
#include "model/items.h"

namespace sketra {

// The length of the path through `points`, back to the first one when `closed`.
double path_length(const std::vector<Point3>& points, bool closed);

// The area a ring encloses, whichever way it runs (0 for fewer than three points).
double ring_area(const std::vector<Point3>& points);

// A line that is closed or filled: it encloses an area.
inline bool encloses(const ItemLine& line) {
  return (line.closed || line.filled) && line.pointscount() > 2;
}

// The area of a closed or filled line less its holes (never below 0); 0 for any other line.
double line_area(const ItemLine& line);

// The degrees an arc sweeps, 0 to 360, as it is drawn: from angle1 clockwise to angle2 when
// dir > 0, anticlockwise otherwise; equal bearings are a whole circle clockwise.
double arc_sweep(const ItemArc& arc);
double arc_length(const ItemArc& arc);  // along the circle

// The box of an item's points and of the part of the circle its arc sweeps (not the widths);
// none for an item without geometry.
std::optional<WorldBox> geometry_box(const Item& item);

}  // namespace sketra
