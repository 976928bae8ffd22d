// HP-GL for pen plotters: drawing coordinates in plotter units, one pen per colour, fills as
// hatching (a pen cannot fill), arcs as arcs.
#pragma once

#include <cstdio>
#include <vector>

#include "model/items.h"

namespace sketra {

// The items (indices in walk order) as HP-GL into `out`; false when a write failed.
bool write_hpgl(std::FILE* out, const int* order, int count);

// One hatch stroke, in the units of the rings.
struct HatchStroke {
  double x1, x2, y;
};
// Horizontal strokes `spacing` apart that fill the rings by the even-odd rule, each end drawn
// in by half the spacing so that a round pen of that width stays inside; holes stay clear.
std::vector<HatchStroke> hatch_rings(const std::vector<const std::vector<Point3>*>& rings,
                                     double scale, double spacing);

}  // namespace sketra
