// Turning, scaling and mirroring one item, against coordinates worked by hand: lines, a ring
// with a hole, arcs of both directions and of small and large sweeps, whole circles and texts.
#include "model/transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "model/text_item.h"

namespace sketra {
namespace {

using Ring = std::vector<Point3>;

Item line_item(Ring points, std::vector<Ring> holes = {}, double width = 0.1) {
  Item it;
  it.active = 1;
  it.line = std::make_unique<ItemLine>();
  it.line->width = width;
  it.line->showlines = 1;
  it.line->points = std::move(points);
  for (Ring& h : holes) it.line->cutouts.push_back(Cutout{std::move(h)});
  return it;
}

Item arc_item(Point3 centre, double radius, double angle1, double angle2, int dir,
              double width = 0.05) {
  Item it;
  it.active = 1;
  it.arc = std::make_unique<ItemArc>();
  *it.arc = ItemArc{centre, radius, angle1, angle2, width, 0, static_cast<std::int8_t>(dir)};
  return it;
}

// "Hi" at (1, 1), 0.25 high, reading along +x.
Item text_item() {
  Item it = line_item({{1, 1, 0}, {1.25, 1, 0}}, {}, 0.01);
  it.showname = 1;
  it.line->showlines = 0;
  it.name = "Hi";
  return it;
}

constexpr double EPS = 1e-9;

void expect_ring(const Ring& got, const Ring& want, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, EPS) << what << " point " << i;
    EXPECT_NEAR(got[i].y, want[i].y, EPS) << what << " point " << i;
    EXPECT_EQ(got[i].z, want[i].z) << what << " point " << i;
  }
}

// A bearing compared on the circle: 360 and 0 are the same.
void expect_bearing(double got, double want, const std::string& what) {
  const double d = std::fmod(std::fabs(got - want), 360.0);
  EXPECT_LT(std::min(d, 360 - d), EPS) << what << ": " << got << " for " << want;
}

struct ArcWant {
  Point3 centre;
  double radius, angle1, angle2;
  int dir;
  double width;
};

void expect_arc(const Item& it, const ArcWant& w, const std::string& what) {
  ASSERT_TRUE(it.arc) << what;
  EXPECT_NEAR(it.arc->center.x, w.centre.x, EPS) << what;
  EXPECT_NEAR(it.arc->center.y, w.centre.y, EPS) << what;
  EXPECT_NEAR(it.arc->radius, w.radius, EPS) << what;
  expect_bearing(it.arc->angle1, w.angle1, what + " angle1");
  expect_bearing(it.arc->angle2, w.angle2, what + " angle2");
  EXPECT_EQ(it.arc->dir, w.dir) << what;
  EXPECT_NEAR(it.arc->width, w.width, EPS) << what;
}

TEST(RotateItem, LinesAndRingsWithHolesTurnAboutTheBasePoint) {
  struct Case {
    const char* what;
    double cx, cy, degrees;
    Ring points, hole, want, wanthole = {};
  };
  const double c30 = std::sqrt(3) / 2;
  const Case cases[] = {
      {"quarter turn about (1, 1)", 1, 1, 90, {{2, 1, 0}, {3, 1, 5}}, {}, {{1, 2, 0}, {1, 3, 5}}},
      {"half turn about the origin", 0, 0, 180, {{1, 2, 0}}, {}, {{-1, -2, 0}}},
      {"clockwise quarter", 0, 0, -90, {{1, 2, 0}}, {}, {{2, -1, 0}}},
      {"thirty degrees", 0, 0, 30, {{2, 0, 0}, {0, 2, 0}}, {}, {{2 * c30, 1, 0}, {-1, 2 * c30, 0}}},
      {"a whole turn", 3, 4, 360, {{1, 2, 0}}, {}, {{1, 2, 0}}},
      {"ring and hole",
       0,
       0,
       90,
       {{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}},
       {{1, 1, 0}, {2, 1, 0}, {2, 1.5, 0}},
       {{0, 0, 0}, {0, 4, 0}, {-2, 4, 0}, {-2, 0, 0}},
       {{-1, 1, 0}, {-1, 2, 0}, {-1.5, 2, 0}}},
  };
  for (const Case& c : cases) {
    Item it = c.hole.empty() ? line_item(c.points) : line_item(c.points, {c.hole});
    rotate_item(it, c.cx, c.cy, c.degrees);
    expect_ring(it.line->points, c.want, c.what);
    if (!c.hole.empty()) expect_ring(it.line->cutouts[0].points, c.wanthole, c.what);
    EXPECT_EQ(it.line->width, 0.1) << c.what;
  }
  // A quarter turn is exact: no rounding noise for points on the grid.
  Item exact = line_item({{1e6, 0, 0}, {0, 1e6, 0}});
  rotate_item(exact, 0, 0, 90);
  EXPECT_EQ(exact.line->points[0].x, 0);
  EXPECT_EQ(exact.line->points[1].y, 0);
}

// Each arc's end points were turned by hand and read back as bearings from the new centre.
TEST(RotateItem, ArcsTurnCentreAndBearingsAndKeepRadiusDirectionAndSweep) {
  struct Case {
    const char* what;
    Item arc;
    double degrees;
    ArcWant want;
  };
  Case cases[] = {
      // From north (2, 1) clockwise to east (3, 0); turned to (-1, 2) and (0, 3) about (0, 2).
      {"clockwise quarter", arc_item({2, 0, 0}, 1, 0, 90, 1), 90, {{0, 2, 0}, 1, 270, 0, 1, 0.05}},
      // From east counter-clockwise to north about the origin, turned 45 counter-clockwise.
      {"counter-clockwise quarter",
       arc_item({0, 0, 0}, 2, 90, 0, -1),
       45,
       {{0, 0, 0}, 2, 45, 315, -1, 0.05}},
      // Three quarters clockwise from west to south, turned a quarter clockwise.
      {"clockwise three quarters",
       arc_item({1, 0, 0}, 1, 270, 180, 1),
       -90,
       {{0, -1, 0}, 1, 0, 270, 1, 0.05}},
      {"counter-clockwise past north",
       arc_item({0, 1, 0}, 1, 30, 330, -1),
       180,
       {{0, -1, 0}, 1, 210, 150, -1, 0.05}},
      // A whole circle keeps its bearings: turned, they would read as an empty arc.
      {"whole circle", arc_item({1, 0, 0}, 1, 0, 360, -1), 90, {{0, 1, 0}, 1, 0, 360, -1, 0.05}},
  };
  for (Case& c : cases) {
    rotate_item(c.arc, 0, 0, c.degrees);
    expect_arc(c.arc, c.want, c.what);
  }
  Item whole = arc_item({1, 0, 0}, 1, 0, 360, 1);
  rotate_item(whole, 0, 0, 30);
  EXPECT_EQ(whole.arc->angle1, 0);
  EXPECT_EQ(whole.arc->angle2, 360);
}

TEST(ScaleItem, PointsArcsAndWidthsScaleTogether) {
  Item line = line_item({{2, 1, 7}, {3, 2, 0}}, {{{2, 2, 0}}}, 0.1);
  scale_item(line, 1, 1, 2);
  expect_ring(line.line->points, {{3, 1, 7}, {5, 3, 0}}, "line");
  expect_ring(line.line->cutouts[0].points, {{3, 3, 0}}, "hole");
  EXPECT_NEAR(line.line->width, 0.2, EPS);

  Item arc = arc_item({2, 0, 0}, 1, 10, 200, -1, 0.05);
  scale_item(arc, 0, 0, 0.5);
  expect_arc(arc, {{1, 0, 0}, 0.5, 10, 200, -1, 0.025}, "arc");

  Item text = text_item();
  scale_item(text, 0, 0, 3);
  expect_ring(text.line->points, {{3, 3, 0}, {3.75, 3, 0}}, "text");
  EXPECT_NEAR(text_item_height(text), 0.75, EPS) << "the height scales";
}

TEST(ScaleItem, FactorsThatCannotScaleAreRefusedWithAReason) {
  const double inf = std::numeric_limits<double>::infinity();
  for (double bad : {0.0, -0.0, -2.0, inf, -inf, std::numeric_limits<double>::quiet_NaN()}) {
    const std::optional<std::string> why = scale_factor_refusal(bad);
    ASSERT_TRUE(why) << bad;
    EXPECT_FALSE(why->empty()) << bad;
  }
  EXPECT_EQ(*scale_factor_refusal(0), "the factor is 0");
  EXPECT_EQ(*scale_factor_refusal(-2), "the factor is negative");
  EXPECT_EQ(*scale_factor_refusal(inf), "the factor is not a finite number");
  for (double good : {2.0, 0.5, 1e-9, 1e9}) EXPECT_FALSE(scale_factor_refusal(good)) << good;
}

TEST(MirrorItem, LinesAndRingsMirrorInTheLine) {
  struct Case {
    const char* what;
    double x1, y1, x2, y2;
    Ring points, hole, want, wanthole = {};
  };
  const Case cases[] = {
      {"in the y axis", 0, 0, 0, 1, {{1, 1, 0}, {2, 3, 4}}, {}, {{-1, 1, 0}, {-2, 3, 4}}},
      {"in y = 1, given right to left", 5, 1, 2, 1, {{1, 3, 0}}, {}, {{1, -1, 0}}},
      {"in y = x", 0, 0, 2, 2, {{2, 0, 0}, {3, 1, 0}}, {}, {{0, 2, 0}, {1, 3, 0}}},
      {"in x = 2, far off", 2, -7, 2, 9, {{3, 0, 0}}, {}, {{1, 0, 0}}},
      {"ring and hole in y = 2",
       0,
       2,
       1,
       2,
       {{0, 0, 0}, {4, 0, 0}, {4, 1, 0}},
       {{1, 0.5, 0}, {2, 0.5, 0}, {2, 0.75, 0}},
       {{0, 4, 0}, {4, 4, 0}, {4, 3, 0}},
       {{1, 3.5, 0}, {2, 3.5, 0}, {2, 3.25, 0}}},
  };
  for (const Case& c : cases) {
    Item it = c.hole.empty() ? line_item(c.points) : line_item(c.points, {c.hole});
    mirror_item(it, c.x1, c.y1, c.x2, c.y2);
    expect_ring(it.line->points, c.want, c.what);
    if (!c.hole.empty()) expect_ring(it.line->cutouts[0].points, c.wanthole, c.what);
  }
}

// An arc's mirrored end points, read as bearings from the mirrored centre, with the sense
// reversed so that the arc covers the mirror image of its sweep.
TEST(MirrorItem, ArcsReverseTheirDirectionOverTheMirroredSweep) {
  struct Case {
    const char* what;
    Item arc;
    double x1, y1, x2, y2;
    ArcWant want;
  };
  Case cases[] = {
      // From (2, 1) clockwise to (3, 0), mirrored in the y axis: (-2, 1) counter-clockwise to
      // (-3, 0), through the mirror of its middle (-2.71, 0.71).
      {"clockwise quarter in the y axis",
       arc_item({2, 0, 0}, 1, 0, 90, 1),
       0,
       0,
       0,
       1,
       {{-2, 0, 0}, 1, 0, 270, -1, 0.05}},
      // Three quarters counter-clockwise from north to east, mirrored in y = x: from east
      // clockwise to north, still three quarters.
      {"counter-clockwise three quarters in y = x",
       arc_item({0, 0, 0}, 1, 0, 90, -1),
       0,
       0,
       1,
       1,
       {{0, 0, 0}, 1, 90, 0, 1, 0.05}},
      {"clockwise from south-east in y = 1",
       arc_item({1, 0, 0}, 2, 135, 270, 1),
       0,
       1,
       1,
       1,
       {{1, 2, 0}, 2, 45, 270, -1, 0.05}},
      {"whole circle keeps its bearings",
       arc_item({1, 0, 0}, 1, 0, 360, 1),
       0,
       0,
       0,
       1,
       {{-1, 0, 0}, 1, 0, 360, 1, 0.05}},
  };
  for (Case& c : cases) {
    mirror_item(c.arc, c.x1, c.y1, c.x2, c.y2);
    expect_arc(c.arc, c.want, c.what);
  }
}

// A text is turned and scaled as the line it is stored as, and mirrored by its insertion point
// only, so that it still reads left to right at its height.
TEST(TransformText, TurnsScalesAndMirrorsByItsStorage) {
  Item turned = text_item();
  rotate_item(turned, 1, 1, 90);
  expect_ring(turned.line->points, {{1, 1, 0}, {1, 1.25, 0}}, "turned");
  EXPECT_NEAR(text_item_angle(turned), std::atan2(1, 0), EPS);

  struct Case {
    const char* what;
    double x1, y1, x2, y2;
    Ring want;
  };
  const Case cases[] = {
      {"in the y axis", 0, 0, 0, 1, {{-1, 1, 0}, {-0.75, 1, 0}}},
      {"in y = 0", 0, 0, 1, 0, {{1, -1, 0}, {1.25, -1, 0}}},
      {"in y = x", 0, 0, 1, 1, {{1, 1, 0}, {1.25, 1, 0}}},
  };
  for (const Case& c : cases) {
    Item it = text_item();
    mirror_item(it, c.x1, c.y1, c.x2, c.y2);
    ASSERT_TRUE(is_text_item(it)) << c.what;
    expect_ring(it.line->points, c.want, c.what);
    EXPECT_EQ(text_item_angle(it), 0) << c.what << ": reads left to right";
    EXPECT_NEAR(text_item_height(it), 0.25, EPS) << c.what;
  }
  // A two-point line that is no text mirrors both ends.
  Item plain = line_item({{1, 1, 0}, {1.25, 1, 0}});
  mirror_item(plain, 0, 0, 0, 1);
  expect_ring(plain.line->points, {{-1, 1, 0}, {-1.25, 1, 0}}, "plain line");
}

TEST(CopyOfItem, IsDeepAndHasItsOwnRevision) {
  Item it = line_item({{1, 1, 0}}, {{{2, 2, 0}}});
  it.name = "n";
  it.group = "G1";
  it.selected = 4;
  Item c = copy_of_item(it);
  EXPECT_NE(c.revision, it.revision);
  ASSERT_TRUE(c.line);
  EXPECT_NE(c.line.get(), it.line.get());
  c.line->cutouts[0].points[0].x = 9;
  EXPECT_EQ(it.line->cutouts[0].points[0].x, 2);
  EXPECT_EQ(c.name, "n");
  EXPECT_EQ(c.group, "G1");
  EXPECT_EQ(c.selected, 4);
  EXPECT_EQ(c.active, 1);
}

}  // namespace
}  // namespace sketra
