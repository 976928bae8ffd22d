/*
 * Builds a text item as a hidden two-point line: the first point is the insertion point, the
 * second lies `height` away along the baseline, and the item's name holds the string.
 */
#include "support/text_drawing.h"

#include <cmath>

namespace sketra::test {

Built text(int layer, Point3 at, double height, double degrees, const std::string& s,
           double width) {
  const double a = degrees * M_PI / 180;
  const Point3 to{at.x + height * std::cos(a), at.y + height * std::sin(a), at.z};
  Built b = line(layer, {at, to}, {.width = width, .showlines = false});
  b.item().showname = 1;
  b.item().name = s;
  return b;
}

}  // namespace sketra::test
