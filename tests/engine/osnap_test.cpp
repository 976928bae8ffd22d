// Object snaps on small drawings: each kind, the rank order, the aperture, holes, hidden
// layers and the item being built.
#include "engine/osnap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "model/items.h"
#include "model/layers.h"
#include "support/capture.h"
#include "support/reset.h"

namespace sketra {
namespace {

// Builds small drawings in the global item and layer tables, then asks the snap search which point
// it offers near a cursor position. The helpers add a polyline or an arc and return its item
// index; another packs cursor, kinds, aperture and optional extras into a query and returns the
// candidate, or nothing. Items pile up within a test, so fixtures sharing one drawing sit far
// enough apart for an aperture of about 0.1 to reach just the intended one. The tables outlive a
// test, hence the reset both before and after it.
class OsnapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::reset_all();
    load_default_layers();
  }
  void TearDown() override { test::reset_all(); }

  // Adds one item with a single line record, all at z 0. A closed ring is given without repeating
  // its first point: four points make a square whose fourth side runs from the last point back to
  // the first.
  static int line(std::vector<std::pair<double, double>> pts, int closed = 0, int filled = 0,
                  int layer = 0) {
    int i = -1;
    test::capture([&] {
      i = AddItem(layer, 0, 1, 2, 3, 255, 0);
      AddLine(i, 0.01, 0, 1, closed, filled, 0);
      for (auto [x, y] : pts) AddPoint(i, x, y, 0);
    });
    return i;
  }
  // Angles are bearings in degrees: 0 is north and 90 is east. With dir 1 the sweep runs clockwise
  // from a1 to a2, with -1 counter-clockwise, so swapping the direction gives the complementary
  // part of the circle.
  static int arc(double cx, double cy, double r, double a1, double a2, int dir = 1) {
    int i = -1;
    test::capture([&] {
      i = AddItem(0, 0, 1, 2, 3, 255, 0);
      AddArc(i, cx, cy, 0, r, a1, a2, 0.01, dir, 0);
    });
    return i;
  }
  // A building index of -1 means no item is under construction. The from point is the start of the
  // segment being drawn, which the perpendicular cases need; when it is left out, the query keeps
  // its own defaults for those fields.
  static std::optional<SnapCandidate> at(double x, double y, unsigned kinds, double aperture = 0.1,
                                         int building = -1,
                                         std::optional<std::pair<double, double>> from = {}) {
    SnapQuery q;
    q.x = x;
    q.y = y;
    q.aperture = aperture;
    q.kinds = kinds;
    q.building = building;
    if (from) {
      q.hasfrom = true;
      q.fromx = from->first;
      q.fromy = from->second;
    }
    std::vector<int> scratch;
    return find_object_snap(q, scratch);
  }
};

// One mask bit per kind, so a query can allow a single kind or several joined with |. Testing one
// kind at a time keeps a higher-ranked candidate nearby from hiding the one under test.
constexpr unsigned END = snap_bit(SnapKind::End), MID = snap_bit(SnapKind::Mid),
                   CEN = snap_bit(SnapKind::Centre), INT = snap_bit(SnapKind::Intersection),
                   PER = snap_bit(SnapKind::Perpendicular), QUA = snap_bit(SnapKind::Quadrant),
                   NEA = snap_bit(SnapKind::Nearest);

TEST_F(OsnapTest, EachKindOnItsFixture) {
  line({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 1);  // a closed square
  arc(5, 5, 1, 0, 90);                        // a quarter from north to east, clockwise
  line({{10, 0}, {12, 2}});
  line({{10, 2}, {12, 0}});
  arc(20, 0, 1, 0, 360);  // a full circle, crossed by a segment and by another circle
  line({{18, 0}, {22, 0}});
  arc(21, 0, 1, 0, 360);
  // Half the common chord of the two unit circles centred at (20,0) and (21,0): they meet at x
  // 20.5, where the height is sqrt(1 - 0.5 * 0.5), about 0.866.
  const double h = std::sqrt(0.75);
  const struct {
    const char* what;
    double x, y;
    unsigned kinds;
    SnapKind kind;
    double sx, sy;
    std::optional<std::pair<double, double>> from;
  } cases[] = {
      {"end of a closed ring", 0.05, 1.98, END, SnapKind::End, 0, 2, {}},
      {"mid of the closing segment", 0.02, 1.01, MID, SnapKind::Mid, 0, 1, {}},
      {"mid of a segment", 1.01, 0.03, MID, SnapKind::Mid, 1, 0, {}},
      {"arc end", 5.97, 5.03, END, SnapKind::End, 6, 5, {}},
      {"arc midpoint", 5.70, 5.72, MID, SnapKind::Mid, 5 + std::sqrt(0.5), 5 + std::sqrt(0.5), {}},
      {"arc centre", 5.03, 4.98, CEN, SnapKind::Centre, 5, 5, {}},
      {"quadrant on the sweep", 5.02, 5.97, QUA, SnapKind::Quadrant, 5, 6, {}},
      {"segment crossing", 11.03, 0.98, INT, SnapKind::Intersection, 11, 1, {}},
      {"segment and arc", 19.02, 0.03, INT, SnapKind::Intersection, 19, 0, {}},
      {"arc and arc", 20.52, h - 0.03, INT, SnapKind::Intersection, 20.5, h, {}},
      {"perpendicular foot", 1.03, 0.02, PER, SnapKind::Perpendicular, 1, 0, {{1, -3}}},
      {"perpendicular onto an arc",
       20.72,
       0.68,
       PER,
       SnapKind::Perpendicular,
       20 + std::sqrt(0.5),
       std::sqrt(0.5),
       {{22, 2}}},
      {"nearest on an arc", 20.0, -1.05, NEA, SnapKind::Nearest, 20, -1, {}},
      {"nearest on a segment", 1.3, 2.04, NEA, SnapKind::Nearest, 1.3, 2, {}},
  };
  for (const auto& c : cases) {
    const std::optional<SnapCandidate> s = at(c.x, c.y, c.kinds, 0.1, -1, c.from);
    // An assertion rather than an expectation, because the lines below dereference the optional.
    // The first miss therefore ends the whole table.
    ASSERT_TRUE(s) << c.what;
    EXPECT_EQ(s->kind, c.kind) << c.what;
    EXPECT_NEAR(s->x, c.sx, 1e-12) << c.what;
    EXPECT_NEAR(s->y, c.sy, 1e-12) << c.what;
  }
}

TEST_F(OsnapTest, QuadrantsOffTheSweepAreNoCandidates) {
  arc(5, 5, 1, 0, 90);  // north to east, clockwise: west and south are off it
  EXPECT_FALSE(at(4.02, 5.01, QUA)) << "west";
  EXPECT_FALSE(at(5.01, 4.02, QUA)) << "south";
  // From north through west and south to east is a sweep of 270 degrees, so the same two bearings
  // as above now include the quadrants that were refused.
  arc(0, 0, 1, 0, 90, -1);  // counter-clockwise from north round to east: west and south too
  EXPECT_TRUE(at(-0.98, 0.01, QUA)) << "west, counter-clockwise";
  EXPECT_TRUE(at(0.01, -0.98, QUA)) << "south, counter-clockwise";
  arc(10, 0, 1, 90, 0, -1);  // counter-clockwise from east to north only
  EXPECT_TRUE(at(10.01, 0.98, QUA)) << "north";
  EXPECT_FALSE(at(9.02, 0.01, QUA)) << "west lies outside that sweep";
}

TEST_F(OsnapTest, RankBeatsDistanceThenTheNearerWinsWithinTheAperture) {
  line({{0, 0}, {0.1, 0}});
  // The cursor is 0.01 from the midpoint at 0.05 and 0.04 from the end at 0.1. Both lie within the
  // aperture, so rank decides before distance is compared.
  const auto s = at(0.06, 0, END | MID, 0.1);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->kind, SnapKind::End) << "the midpoint is nearer but ranks lower";
  EXPECT_EQ(s->x, 0.1);
  const auto mid = at(0.05, 0, MID, 0.1);
  ASSERT_TRUE(mid);
  EXPECT_EQ(mid->kind, SnapKind::Mid);
  // The nearest end is at 0.1, a distance of 0.15: outside an aperture of 0.1, inside one of 0.16.
  EXPECT_FALSE(at(0.25, 0, END, 0.1)) << "beyond the aperture";
  EXPECT_TRUE(at(0.25, 0, END, 0.16));
  // The ends lie about 0.041 and 0.061 away, both within 0.2 and of equal rank, so distance
  // decides.
  const auto both = at(0.04, 0.01, END, 0.2);
  ASSERT_TRUE(both);
  EXPECT_EQ(both->x, 0) << "of two ends, the nearer";
  EXPECT_FALSE(at(0.05, 0, 0, 1)) << "no kinds chosen";
}

TEST_F(OsnapTest, HolesCountAsRingsAndHiddenLayersDoNotTakePart) {
  const int i = line({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1, 1);
  // The hole goes straight into the line record as a ring of three points; its third side is
  // implied, as for a closed outer ring.
  items[i].line->cutouts.push_back({{{4, 4, 0}, {6, 4, 0}, {6, 6, 0}}});
  auto end = at(5.98, 5.97, END);
  ASSERT_TRUE(end);
  EXPECT_EQ(end->x, 6);
  EXPECT_EQ(end->y, 6);
  // End outranks Mid, but the nearest corner is about 1.4 away. A higher rank counts only among
  // candidates inside the aperture, so the midpoint wins.
  auto mid = at(4.99, 4.97, MID | END);  // the hole's closing segment runs (6,6)-(4,4)
  ASSERT_TRUE(mid);
  EXPECT_EQ(mid->kind, SnapKind::Mid);
  EXPECT_EQ(mid->x, 5);
  line({{20, 0}, {21, 0}}, 0, 0, 3);
  layers[3].locked = 1;
  EXPECT_TRUE(at(20.02, 0, END)) << "a locked layer takes part";
  // The layer stays locked here, so visibility alone accounts for the changed result.
  layers[3].visible = 0;
  EXPECT_FALSE(at(20.02, 0, END)) << "a hidden layer does not";
  EXPECT_FALSE(takes_part_in_snaps(items[static_cast<std::size_t>(itemscount() - 1)]));
}

TEST_F(OsnapTest, TheItemBeingBuiltOffersOnlyItsFixedPoints) {
  // Passing this index as the building item leaves out its last point and the segment leading to
  // it, since both follow the cursor and would make the line snap to itself. The same queries with
  // -1 treat it as finished.
  const int i = line({{0, 0}, {1, 0}, {1.5, 0.5}});  // the last point is the moving end
  EXPECT_FALSE(at(1.52, 0.5, END, 0.1, i));
  auto fixed = at(0.98, 0.01, END, 0.1, i);
  ASSERT_TRUE(fixed);
  EXPECT_EQ(fixed->x, 1);
  EXPECT_FALSE(at(1.25, 0.25, MID, 0.1, i)) << "nor the segment to the moving end";
  EXPECT_TRUE(at(1.52, 0.5, END, 0.1, -1)) << "once built, all of it";
  // A single point is still offered although it is also the last one, so the exclusion must not be
  // applied to a one-point item.
  const int first = line({{5, 5}});  // a line's first end, before the cursor has moved
  EXPECT_TRUE(at(5.02, 5, END, 0.1, first));
}

// The flag tells an arc from a segment and shows in the Mid name. No drawing is involved, so the
// test does without the fixture and its resets.
TEST(OsnapNames, TheStatusLineNames) {
  EXPECT_STREQ(snap_kind_name(SnapKind::Mid, false), "Mid of segment");
  EXPECT_STREQ(snap_kind_name(SnapKind::Mid, true), "Mid of arc");
  EXPECT_STREQ(snap_kind_name(SnapKind::End, false), "End");
}

}  // namespace
}  // namespace sketra
