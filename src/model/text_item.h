// Texts on the drawing. A text is stored as an ordinary two-point line item that shows its
// name and neither its lines nor its points: the name is the text, the first point is the
// insertion point (the left end of the baseline) and the second is the insertion point plus
// the text's height along the baseline's direction. Every edit of lines then edits texts too.
#pragma once

#include <cmath>

#include "model/items.h"

namespace sketra {

inline bool is_text_item(const Item& it) {
  return it.active && it.showname && it.line && it.line->pointscount() == 2 &&
         !it.line->showlines && !it.line->showpoints && it.name && !it.name->empty();
}

// The height of a text item: the length from its first point to its second.
inline double text_item_height(const Item& it) {
  const Point3& a = it.line->points[0];
  const Point3& b = it.line->points[1];
  return std::hypot(b.x - a.x, b.y - a.y);
}

// The direction of its baseline in radians, counter-clockwise from the +x axis.
inline double text_item_angle(const Item& it) {
  const Point3& a = it.line->points[0];
  const Point3& b = it.line->points[1];
  return std::atan2(b.y - a.y, b.x - a.x);
}

}  // namespace sketra
