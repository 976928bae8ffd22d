// Whether a drawn ring may become a hole of a closed or filled linestring: edge crossings
// between rings and the inside test of a point. Rings are closed: the last point joins the
// first.
#pragma once

#include <vector>

#include "model/items.h"

namespace sketra {

// The closed segments a-b and c-d share a point: a proper crossing, an end on the other
// segment, or an overlap of collinear segments all count.
bool segments_touch(const Point3& a, const Point3& b, const Point3& c, const Point3& d);

// Some edge of ring `a` touches some edge of ring `b`.
bool rings_touch(const std::vector<Point3>& a, const std::vector<Point3>& b);

// Two edges of the ring that are not neighbours touch, or neighbours fold back on each other.
bool ring_crosses_itself(const std::vector<Point3>& ring);

// `p` lies inside the ring by the even-odd rule; a point on an edge gives either answer.
bool point_in_ring(const Point3& p, const std::vector<Point3>& ring);

enum class HoleFit {
  Fits,           // strictly inside the outline and apart from every hole
  Crosses,        // touches or crosses the outline or a hole, lies outside, or overlaps a hole
  CrossesItself,  // the ring's own edges cross
  NoArea,         // fewer than 3 points, or all on one line
};

// Where `ring` stands as a new hole of `line` (its points the outline, its cutouts the holes).
HoleFit hole_fit(const ItemLine& line, const std::vector<Point3>& ring);

}  // namespace sketra
