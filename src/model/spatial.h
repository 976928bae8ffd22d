// Which items may reach into an area of the drawing, without looking at every item: uniform
// grids over the kept extents (the chunks of a long stroke each on their own; a large box in a
// grid of larger cells), built when first asked and kept up to date from the change marks. A
// slot changed since the grids were built is answered from a short list until there are
// enough of them to build them again.
#pragma once

#include <vector>

#include "model/extents.h"

namespace sketra {

// Appends to `out`, once each and in no order, every active slot whose kept extents may meet
// `area`: each of its boxes grown by half its own width (a stroke thinner than its width, and
// the pixels a zoom adds, are the caller's to add to `area`). Some other slots may come too.
void items_in_area(const WorldBox& area, std::vector<int>& out);

// True when `area` holds the boxes of every built slot, so that items_in_area would give
// every item (a drawing seen whole): the caller can take them all without asking.
bool area_holds_every_item(const WorldBox& area);

void reset_spatial();  // forgets the grid (tests)

}  // namespace sketra
