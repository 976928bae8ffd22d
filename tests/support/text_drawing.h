// Text items for test drawings, stored as every text is (model/text_item.h).
#pragma once

#include <string>

#include "support/drawing.h"

namespace sketra::test {

// A text with its insertion point at `at`, of `height`, its baseline turned `degrees`
// counter-clockwise from +x, its strokes `width` wide.
Built text(int layer, Point3 at, double height, double degrees, const std::string& s,
           double width = 0);

}  // namespace sketra::test
