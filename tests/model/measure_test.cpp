// Measurements of items against hand-worked figures, and the unit lengths are shown in.
#include "model/measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/units.h"

namespace sketra {
namespace {

constexpr double PI = 3.14159265358979323846;

std::vector<Point3> pts(std::initializer_list<std::pair<double, double>> xy) {
  std::vector<Point3> v;
  for (auto [x, y] : xy) v.push_back({x, y, 0});
  return v;
}

// Builds a line from an outline and optional holes. Closed and filled are set separately because
// either one alone is enough to give the line an area.
ItemLine ring(std::vector<Point3> outline, bool closed, bool filled,
              std::vector<std::vector<Point3>> holes = {}) {
  ItemLine l;
  l.points = std::move(outline);
  l.closed = closed;
  l.filled = filled;
  for (auto& h : holes) l.cutouts.push_back({std::move(h)});
  return l;
}

// Both rings run counterclockwise and the hole lies wholly inside: areas 6 and 1, and an outline
// 10 long.
const std::vector<Point3> rect2x3 = pts({{0, 0}, {2, 0}, {2, 3}, {0, 3}});
const std::vector<Point3> hole1x1 = pts({{0.5, 0.5}, {1.5, 0.5}, {1.5, 1.5}, {0.5, 1.5}});

TEST(MeasureTest, PathLengthsOpenAndClosed) {
  const auto l = pts({{0, 0}, {3, 4}, {3, 10}});
  EXPECT_DOUBLE_EQ(path_length(l, false), 11);
  // The open path is 5 + 6 = 11; closing it adds the way back from (3, 10) to the origin.
  EXPECT_DOUBLE_EQ(path_length(l, true), 11 + std::hypot(3, 10));
  EXPECT_DOUBLE_EQ(path_length(rect2x3, true), 10);
  EXPECT_DOUBLE_EQ(path_length(pts({{1, 1}, {4, 5}}), true), 5) << "a line does not come back";
  EXPECT_EQ(path_length(pts({{1, 1}}), true), 0);
}

TEST(MeasureTest, AreasTakeOutHolesWhicheverWayTheRingsRun) {
  std::vector<Point3> reversed(hole1x1.rbegin(), hole1x1.rend());
  std::vector<Point3> clockwise(rect2x3.rbegin(), rect2x3.rend());
  // A ring far from the origin, where a plain shoelace sum loses the area's digits.
  const double o = 1e9 + 0.3;
  // The products of such coordinates are near 1e18, where neighbouring doubles are 128 apart, so
  // an area of 6 would vanish. Differences between the corners stay exact.
  auto far = pts({{o, o}, {o + 2, o}, {o + 2, o + 3}, {o, o + 3}});
  struct Case {
    const char* what;
    ItemLine line;
    double area;
  } cases[] = {
      {"filled 2 x 3", ring(rect2x3, false, true), 6},
      {"filled with a 1 x 1 hole", ring(rect2x3, false, true, {hole1x1}), 5},
      {"closed with a hole", ring(rect2x3, true, false, {hole1x1}), 5},
      {"outline and hole both clockwise", ring(clockwise, true, true, {reversed}), 5},
      {"two holes", ring(rect2x3, true, false, {hole1x1, pts({{0, 2}, {1, 2}, {0, 3}})}), 4.5},
      {"open: no area", ring(rect2x3, false, false), 0},
      {"a hole larger than the outline", ring(hole1x1, true, false, {rect2x3}), 0},
      {"far from the origin", ring(far, true, false), 6},
      {"a triangle", ring(pts({{0, 0}, {4, 0}, {0, 3}}), true, false), 6},
  };
  // Each ring counts by the size of its area, whatever its direction, and holes are subtracted: 6
  // - 1 - 0.5 = 4.5. The result stops at 0, so a hole of 6 in an outline of 1 does not give -5.
  for (const Case& c : cases) EXPECT_NEAR(line_area(c.line), c.area, 1e-9) << c.what;
}

// Direction 1 sweeps towards growing angles and -1 towards falling ones, with whole turns taken
// off or added: 450 to 180 is -270, which becomes 90. Equal angles mean a full circle for 1 but
// nothing for -1.
TEST(MeasureTest, ArcSweepsFollowTheDirectionAndTheirLengths) {
  struct Case {
    double a1, a2;
    int dir;
    double sweep;
  } cases[] = {
      {0, 90, 1, 90},    {0, 90, -1, 270},  {90, 0, 1, 270},    {90, 0, -1, 90},  {350, 10, 1, 20},
      {10, 350, -1, 20}, {45, 45, 1, 360},  {45, 45, -1, 0},    {0, 360, 1, 360}, {360, 0, -1, 360},
      {-90, 90, 1, 180}, {450, 180, 1, 90}, {720, 90, -1, 270},
  };
  for (const Case& c : cases) {
    ItemArc a;
    a.angle1 = c.a1, a.angle2 = c.a2, a.dir = static_cast<std::int8_t>(c.dir), a.radius = 2;
    EXPECT_DOUBLE_EQ(arc_sweep(a), c.sweep) << c.a1 << " to " << c.a2 << " dir " << c.dir;
    EXPECT_NEAR(arc_length(a), 2 * c.sweep * PI / 180, 1e-12);
  }
}

TEST(MeasureTest, TheBoxCoversTheSweptPartOfAnArcAndEveryRing) {
  Item quarter;
  quarter.arc = std::make_unique<ItemArc>();
  *quarter.arc = {{1, 1, 0}, 2, 0, 90, 0, 0, 1};  // north clockwise to east
  auto box = geometry_box(quarter);
  ASSERT_TRUE(box);
  // The arc runs from (1, 3) to (3, 1), and those two ends alone span this box.
  EXPECT_NEAR(box->x1, 1, 1e-12);
  EXPECT_NEAR(box->y1, 1, 1e-12);
  EXPECT_NEAR(box->x2, 3, 1e-12);
  EXPECT_NEAR(box->y2, 3, 1e-12);

  quarter.arc->dir = -1;  // the other three quarters: west and south reached too
  box = geometry_box(quarter);
  // The ends are the same as before, so a box made from them alone would still start at 1. The
  // sweep now passes (-1, 1) and (1, -1), which have to be included.
  EXPECT_NEAR(box->x1, -1, 1e-12);
  EXPECT_NEAR(box->y1, -1, 1e-12);
  EXPECT_NEAR(box->x2, 3, 1e-12);
  EXPECT_NEAR(box->y2, 3, 1e-12);

  Item filled;
  filled.line =
      std::make_unique<ItemLine>(ring(rect2x3, false, true, {pts({{-1, 1}, {0, 1}, {0, 2}})}));
  box = geometry_box(filled);
  ASSERT_TRUE(box);
  // The cutout reaches x = -1, outside the outline, and still widens the box.
  EXPECT_EQ(*box, (WorldBox{-1, 0, 2, 3}));

  EXPECT_FALSE(geometry_box(Item{}));
}

TEST(UnitsTest, TheUnitOfATypedValue) {
  struct Case {
    const char* typed;
    const char* shown;
    double inches;
  } cases[] = {
      {"3MM", "mm", 1 / 25.4},   {"0.5CM 1CM", "cm", 1 / 2.54}, {"2FT", "ft", 12},
      {"4MIL", "mil", 0.001},    {"1MI", "mi", 63360},          {"1/8IN", "in", 1},
      {"2ME", "m", 1 / 0.0254},  {"0.1", "mm", 1 / 25.4},       {"", "mm", 1 / 25.4},
      {"2MM*3", "mm", 1 / 25.4},  // letters that do not end the value name no unit
      {"1 2MM", "mm", 1 / 25.4},  // only the first value counts
      {"MM", "mm", 1 / 25.4},     // a unit without a number
  };
  for (const Case& c : cases) {
    // The second argument is the unit to fall back on when the text names none.
    const LengthUnit u = typed_unit(c.typed, MILLIMETRES);
    EXPECT_STREQ(u.shown, c.shown) << c.typed;
    EXPECT_DOUBLE_EQ(u.inches, c.inches) << c.typed;
    // Feeds the unit's typed spelling back through dounits, so the table of units and the parser
    // cannot drift apart unnoticed: 1MM must give 1 / 25.4 inches in both.
    const std::string one = std::string("1") + u.typed;
    EXPECT_DOUBLE_EQ(dounits(1, one, static_cast<int>(one.size())), u.inches)
        << one << ": the inches a typed length with that unit has";
  }
}

}  // namespace
}  // namespace sketra
