// Which items the page, plotter and board writers can draw.
#include "export/printable.h"

#include <cmath>

namespace sketra {

namespace {

bool within_reach(double v) {
  return std::abs(v) <= PrintReach;  // false for NaN too
}

// Only x and y are tested; a z of any value, even NaN, does not drop the ring.
bool ring_printable(const std::vector<Point3>& pts) {
  for (const Point3& p : pts)
    if (!within_reach(p.x) || !within_reach(p.y)) return false;
  return true;
}

}  // namespace

// Angles need only be finite: 1e12 passes here, though as a radius it would fail.
bool printable_arc(const ItemArc& arc) {
  return within_reach(arc.center.x) && within_reach(arc.center.y) && within_reach(arc.radius) &&
         within_reach(arc.width) && std::isfinite(arc.angle1) && std::isfinite(arc.angle2);
}

// One bad cutout point rejects the whole line, not just that cutout.
bool printable_line(const ItemLine& line) {
  if (!within_reach(line.width) || !ring_printable(line.points)) return false;
  for (const Cutout& c : line.cutouts)
    if (!ring_printable(c.points)) return false;
  return true;
}

// One good record is enough, so true does not vouch for the item's other record.
bool any_printable(const Item& item) {
  return (item.line && printable_line(*item.line)) || (item.arc && printable_arc(*item.arc));
}

}  // namespace sketra
