// A text takes part in hit tests, the select box, extents and object snaps as its box, not as
// the two points it is stored as.
#include <gtest/gtest.h>

#include <vector>

#include "engine/osnap.h"
#include "engine/select.h"
#include "model/extents.h"
#include "model/text_geometry.h"
#include "pass_fixture.h"
#include "support/text_drawing.h"

namespace sketra::test {
namespace {

// "H" at (10, 20), 2.1 high: 0.1 a font unit. Its cell is 22 units wide, its stems stand at
// 4 and 18 units and its bar at 11 units up (G] KFK[ RYFY[ RKPYP), so its box is
// 10..12.2 x 20..22.1 and the point (11.1, 21.5), between the stems above the bar, is inside
// the box and on no stroke. Its stored second point is (12.1, 20).
class TextBoxTest : public PassTest {
 protected:
  int h = -1;
  void SetUp() override {
    PassTest::SetUp();
    h = text(0, {10, 20, 0}, 2.1, 0, "H");
  }
};

TEST_F(TextBoxTest, BoxRunsOverTheAdvanceAndFromLowestToHighestStroke) {
  struct Case {
    const char* s;
    double degrees;
    double x1, y1, x2, y2;  // the box's extents
  } cases[] = {
      {"H", 0, 0, 0, 2.2, 2.1},
      // y's tail reaches 7 units below the baseline (JZ MMR[ RWMR[P_NaLbKb), 16 wide.
      {"y", 0, 0, -0.7, 1.6, 2.1},
      // Turned a quarter: along +y, the text's up is -x.
      {"H", 90, -2.1, 0, 0, 2.2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.s) + " at " + std::to_string(c.degrees));
    reset_items();
    const int t = text(0, {0, 0, 0}, 2.1, c.degrees, c.s);
    const WorldBox& e = item_extents(t).linebox;
    EXPECT_NEAR(e.x1, c.x1, 1e-9);
    EXPECT_NEAR(e.y1, c.y1, 1e-9);
    EXPECT_NEAR(e.x2, c.x2, 1e-9);
    EXPECT_NEAR(e.y2, c.y2, 1e-9);
    spider_find_extents();
    EXPECT_NEAR(globalxmin, c.x1, 1e-9);
    EXPECT_NEAR(globalymin, c.y1, 1e-9);
    EXPECT_NEAR(globalxmax, c.x2, 1e-9);
    EXPECT_NEAR(globalymax, c.y2, 1e-9);
  }
}

TEST_F(TextBoxTest, ExtentsGrowByHalfTheWidthAndFollowTheMovePreview) {
  items[h].line->width = 0.2;
  items[h].selected = 1;
  GlobalChars_DrawSelectedOffset = 1;
  GlobalDoubles_MX1 = 1, GlobalDoubles_MY1 = -1, GlobalDoubles_MZ1 = 0;
  spider_find_extents();
  EXPECT_NEAR(globalxmin, 10.9, 1e-9);
  EXPECT_NEAR(globalxmax, 13.3, 1e-9);
  EXPECT_NEAR(globalymin, 18.9, 1e-9);
  EXPECT_NEAR(globalymax, 21.2, 1e-9);
}

TEST_F(TextBoxTest, ClickDistanceIsToTheBoxAndZeroInside) {
  struct Case {
    double x, y, distance;
  } cases[] = {
      {11.1, 21.5, 0},          // inside, on no stroke
      {13.2, 21, 1},            // right of the box
      {11, 23.1, 1},            // above it
      {9, 19, std::sqrt(2.0)},  // off the lower left corner
  };
  for (const Case& c : cases)
    EXPECT_NEAR(spider_find_distance_to_nearest_item(c.x, c.y, 0, "All"), c.distance, 1e-9)
        << c.x << "," << c.y;
  // A click inside the box picks the text over a line that runs nearer its stored points.
  const int other = line(0, {{10, 19.5, 0}, {12, 19.5, 0}});
  spider_select_item_nearest(11.1, 21.5, 0);
  EXPECT_NE(items[h].selected, 0);
  EXPECT_EQ(items[other].selected, 0);
  // A turned text is hit where its letters stand, not along its stored points.
  reset_items();
  const int up = text(0, {0, 0, 0}, 2.1, 90, "H");
  EXPECT_NEAR(spider_find_distance_to_nearest_item(-1, 1.1, 0, "All"), 0, 1e-9);
  spider_select_item_nearest(-1, 1.1, 0);
  EXPECT_NE(items[up].selected, 0);
}

void box(double x1, double y1, double x2, double y2) {
  GlobalDoubles_MX1 = x1, GlobalDoubles_MY1 = y1;
  GlobalDoubles_MX2 = x2, GlobalDoubles_MY2 = y2;
  spider_select_box(0);
}

TEST_F(TextBoxTest, SelectBoxTakesTheTextByItsBox) {
  struct Case {
    const char* what;
    double x1, y1, x2, y2;
    bool takes;
  } cases[] = {
      {"left to right around the box", 9.9, 19.9, 12.3, 22.2, true},
      {"left to right around the stored points only", 9.9, 19.9, 12.15, 20.1, false},
      {"left to right missing the top of the letters", 9.9, 19.9, 12.3, 22, false},
      {"right to left across the top of the letters", 13, 21.5, 9, 23, true},
      {"right to left inside the box", 11, 21.4, 11.2, 21.6, false},
      {"right to left beside the box", 14, 21, 12.3, 23, false},
  };
  for (const Case& c : cases) {
    items[h].selected = 0;
    box(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(items[h].selected != 0, c.takes) << c.what;
  }
}

TEST_F(TextBoxTest, ObjectSnapsOfferTheInsertionPointAsEndAndTheBoxEdges) {
  auto snap = [](double x, double y, unsigned kinds) {
    SnapQuery q;
    q.x = x, q.y = y, q.aperture = 0.2, q.kinds = kinds;
    std::vector<int> scratch;
    return find_object_snap(q, scratch);
  };
  const unsigned end = snap_bit(SnapKind::End);
  auto s = snap(10.1, 20.05, end);
  ASSERT_TRUE(s);
  EXPECT_NEAR(s->x, 10, 1e-9);
  EXPECT_NEAR(s->y, 20, 1e-9);
  // Neither the stored second point nor a corner of the box is an End.
  EXPECT_FALSE(snap(12.1, 20, end));
  EXPECT_FALSE(snap(12.2, 22.1, end));
  // The box's edges: the middle of its top, the nearest point of its right side.
  s = snap(11.15, 22.05, snap_bit(SnapKind::Mid));
  ASSERT_TRUE(s);
  EXPECT_NEAR(s->x, 11.1, 1e-9);
  EXPECT_NEAR(s->y, 22.1, 1e-9);
  s = snap(12.3, 21, snap_bit(SnapKind::Nearest));
  ASSERT_TRUE(s);
  EXPECT_NEAR(s->x, 12.2, 1e-9);
  EXPECT_NEAR(s->y, 21, 1e-9);
  // Inside, away from every edge, there is nothing to snap to (the strokes are not edges).
  EXPECT_FALSE(snap(11.1, 21.5, ALLSNAPS));
}

}  // namespace
}  // namespace sketra::test
