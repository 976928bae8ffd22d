// Where a text item's strokes and box lie on the drawing: the font's layout at height 1,
// scaled by the item's height, turned to its baseline and placed at its insertion point.
#pragma once

#include <array>
#include <vector>

#include "model/items.h"

namespace sketra {

// The text's strokes as polylines in drawing units, moved by (dx, dy). A character without a
// glyph is named once a run, the first time a text with it is laid out here:
// "Text: no glyph for U+20AC".
std::vector<std::vector<Point3>> text_item_strokes(const Item& it, double dx = 0, double dy = 0);

// The text's box, corners counter-clockwise in the text's own frame: the lower left, lower
// right, upper right, upper left. It runs along the baseline over the text's advance, and
// across it from the lowest stroke (the baseline at most) to the highest (the capital height
// at least).
std::array<Point3, 4> text_item_box(const Item& it);

// Distance from (px, py) to the box: 0 inside it.
double text_box_distance(const std::array<Point3, 4>& box, double px, double py);

void reset_text_geometry();  // forgets which characters were named (tests)

}  // namespace sketra
