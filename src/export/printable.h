// Which items a page, plotter or board writer can draw: a file may hold values that are not
// finite (an arc's angle of "inf") or too large for any page or plotter unit; such a record is
// left out of the print and of the print's extents, as the screen leaves it out.
#pragma once

#include "model/items.h"

namespace sketra {

// Inches from the origin beyond which nothing is drawn: plotter units and board coordinates
// of everything within it still fit their 64-bit integers, and the page's fit stays usable.
constexpr double PrintReach = 1e9;

// Every value finite and within the reach; the writers skip a record that is not.
bool printable_arc(const ItemArc& arc);
bool printable_line(const ItemLine& line);
// The item has a record that prints (an empty line counts: it prints nothing, but takes part).
bool any_printable(const Item& item);

}  // namespace sketra
