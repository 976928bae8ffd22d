// Whether a drawn ring fits as a hole: the outline is a 10 x 10 square with one 2 x 2 hole at
// (6, 6)-(8, 8); each case is the ring a user might draw.
#include "model/rings.h"

#include <gtest/gtest.h>

#include <vector>

namespace sketra {
namespace {

using Ring = std::vector<Point3>;

// Corners run counter-clockwise from (x0, y0) when x0 < x1 and y0 < y1, and the first is not
// repeated at the end: the closing edge is implied.
Ring box(double x0, double y0, double x1, double y1) {
  return {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
}

ItemLine square_with_hole() {
  ItemLine l;
  l.closed = l.filled = 1;
  l.points = box(0, 0, 10, 10);
  l.cutouts.push_back(Cutout{box(6, 6, 8, 8)});
  return l;
}

TEST(HoleFitTest, EachKindOfRing) {
  struct Case {
    const char* what;
    Ring ring;
    HoleFit fit;
  };
  // An edge test alone cannot settle these. The rings wholly outside, around the outline, inside
  // the hole and around the hole meet no edge, yet must give Crosses; for the one around the hole,
  // even its four corners lie on allowed ground. The ring crossing itself at (2, 2) has a signed
  // area of 0, so a zero sum must not be taken for NoArea, which is for points on one line or
  // fewer than three.
  const Case cases[] = {
      {"inside, apart from the hole", box(1, 1, 3, 3), HoleFit::Fits},
      {"inside, clockwise", {{1, 1, 0}, {1, 3, 0}, {3, 3, 0}, {3, 1, 0}}, HoleFit::Fits},
      {"a triangle inside", {{1, 1, 0}, {5, 1, 0}, {1, 5, 0}}, HoleFit::Fits},
      {"crossing the outline", box(8.5, 1, 12, 3), HoleFit::Crosses},
      {"wholly outside", box(12, 12, 14, 14), HoleFit::Crosses},
      {"around the whole outline", box(-1, -1, 11, 11), HoleFit::Crosses},
      {"crossing the hole", box(5, 5, 7, 7), HoleFit::Crosses},
      {"inside the hole", box(6.5, 6.5, 7.5, 7.5), HoleFit::Crosses},
      {"around the hole", box(5, 5, 9, 9), HoleFit::Crosses},
      {"touching the outline at a vertex", {{0, 0, 0}, {2, 1, 0}, {1, 2, 0}}, HoleFit::Crosses},
      {"a vertex on an outline edge", {{5, 0, 0}, {6, 2, 0}, {4, 2, 0}}, HoleFit::Crosses},
      {"touching the hole at a vertex", {{6, 6, 0}, {4, 5, 0}, {5, 4, 0}}, HoleFit::Crosses},
      {"sharing an edge with the hole", box(4, 6, 6, 8), HoleFit::Crosses},
      {"crossing itself", {{1, 1, 0}, {3, 3, 0}, {3, 1, 0}, {1, 3, 0}}, HoleFit::CrossesItself},
      {"folding back on itself",
       {{1, 1, 0}, {4, 1, 0}, {2, 1, 0}, {2, 3, 0}},
       HoleFit::CrossesItself},
      {"all on one line", {{1, 1, 0}, {2, 2, 0}, {3, 3, 0}}, HoleFit::NoArea},
      {"two points", {{1, 1, 0}, {2, 2, 0}}, HoleFit::NoArea},
  };
  const ItemLine outline = square_with_hole();
  for (const Case& c : cases) EXPECT_EQ(hole_fit(outline, c.ring), c.fit) << c.what;
}

TEST(HoleFitTest, TheOutlineNeedNotBeConvexNorHoleFree) {
  // An L: the notch at (5, 5)-(10, 10) is outside, though inside the outline's box.
  ItemLine l;
  l.closed = 1;
  l.points = {{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {5, 5, 0}, {5, 10, 0}, {0, 10, 0}};
  EXPECT_EQ(hole_fit(l, box(6, 6, 8, 8)), HoleFit::Crosses) << "in the notch";
  EXPECT_EQ(hole_fit(l, box(1, 6, 3, 8)), HoleFit::Fits) << "in the upright";
  // The ring spans x = 4 to 6, past the notch's corner at x = 5, but its top at 4.5 stays under
  // the notch's floor at y = 5.
  EXPECT_EQ(hole_fit(l, box(4, 4, 6, 4.5)), HoleFit::Fits) << "in the corner, below the notch";
  l.cutouts.push_back(Cutout{box(1, 1, 2, 2)});
  l.cutouts.push_back(Cutout{box(1, 6, 2, 7)});
  // The ring is clear of the first hole and touches no edge of the second, so each hole has to be
  // tested for containment.
  EXPECT_EQ(hole_fit(l, box(1.2, 6.2, 1.8, 6.8)), HoleFit::Crosses) << "in the second hole";
  EXPECT_EQ(hole_fit(l, box(3, 1, 4, 2)), HoleFit::Fits) << "beside both holes";
}

TEST(RingsTest, SegmentsTouchAtEndsAndAlongOverlaps) {
  struct Case {
    Point3 a, b, c, d;
    bool touch;
  };
  // In the last case the second segment's line would reach y = 0 at x = 0.6, within the first
  // segment, but the segment itself starts at y = 0.5.
  const Case cases[] = {
      {{0, 0, 0}, {2, 2, 0}, {0, 2, 0}, {2, 0, 0}, true},   // crossing
      {{0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {1, 3, 0}, true},   // an end on the other
      {{0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {3, 1, 0}, true},   // shared end
      {{0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {3, 0, 0}, true},   // collinear overlap
      {{0, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, false},  // collinear apart
      {{0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {2, 1, 0}, false},  // parallel
      {{0, 0, 0}, {2, 0, 0}, {1, 0.5, 0}, {3, 3, 0}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(segments_touch(c.a, c.b, c.c, c.d), c.touch) << c.c.x << "," << c.c.y;
    // The answer must not depend on which segment comes first, as when one's end lies inside the
    // other.
    EXPECT_EQ(segments_touch(c.c, c.d, c.a, c.b), c.touch) << "swapped";
  }
}

TEST(RingsTest, PointInRingByEvenOdd) {
  const Ring l = {{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {5, 5, 0}, {5, 10, 0}, {0, 10, 0}};
  EXPECT_TRUE(point_in_ring({1, 1, 0}, l));
  EXPECT_TRUE(point_in_ring({1, 9, 0}, l));
  // Inside the ring's bounding box but in the notch: going left from here crosses x = 5 and x = 0,
  // an even count.
  EXPECT_FALSE(point_in_ring({7, 7, 0}, l));
  EXPECT_FALSE(point_in_ring({-1, 5, 0}, l));
  EXPECT_FALSE(point_in_ring({11, 1, 0}, l));
  EXPECT_TRUE(point_in_ring({9, 5 - 1e-9, 0}, l)) << "level with a vertex, just inside";
}

}  // namespace
}  // namespace sketra
