// Hit testing, click selection with the group rule, the select box and the extents.
#include "engine/select.h"

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "pass_fixture.h"
#include "support/capture.h"

namespace sketra::test {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(DistanceToLine, SegmentRules) {
  struct Case {
    double px, py, x1, y1, x2, y2, expected;
  } cases[] = {
      {1, 1, 0, 0, 2, 0, 1},                // foot of the perpendicular on the segment
      {3, 0, 0, 0, 2, 0, 1},                // beyond B on the line
      {-1, 1, 0, 0, 2, 0, std::sqrt(2.0)},  // beyond A
      {5, 4, 1, 1, 1, 1, 5},                // a segment without length
      {0, 0, 0, 0, 2, 0, 0},                // on an end point
      {1, 0, 0, 0, 2, 0, 0},                // on the segment
      {0.3, 0.9, 0.2, 0.6, 0.4, 1.2, 0},    // on a slanted segment, despite rounding
      {0.35, 1.05, 0.1, 0.3, 0.6, 1.8, 0},
      {2, 3, 0, 0, 4, 4, std::sqrt(0.5)},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(find_distance_to_line(c.px, c.py, c.x1, c.y1, c.x2, c.y2), c.expected, 1e-9)
        << c.px << "," << c.py << " to " << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
}

TEST(DistanceToLine, ThreeDimensional) {
  EXPECT_NEAR(find_distance_to_line3d(0, 1, 1, 0, 0, 0, 0, 0, 2), 1, 1e-9);
  EXPECT_NEAR(find_distance_to_line3d(0, 0, 5, 0, 0, 0, 0, 0, 2), 3, 1e-9);
  EXPECT_NEAR(find_distance_to_line3d(1, 2, 2, 0, 0, 0, 0, 0, 0), 3, 1e-9);
}

class SelectTest : public PassTest {};

double nearest(double x, double y, const std::string& filter = "All") {
  return spider_find_distance_to_nearest_item(x, y, 0, filter);
}

// One arc of radius 1 at the origin against pointers inside and outside its sweep.
TEST_F(SelectTest, ArcSweepDecidesBetweenRadialAndEndDistance) {
  const double r45 = std::sqrt(2.0);
  struct Case {
    double a1, a2;
    int dir;
    double width, mx, my, expected;
  } cases[] = {
      {0, 90, 1, 0, r45, r45, 1},                          // inside the quarter
      {0, 90, 1, 0, 0, -2, std::sqrt(5.0)},                // outside: nearer end (1, 0)
      {0, 90, -1, 0, 0, -2, 1},                            // the other three quarters
      {0, 90, -1, 0, r45, r45, std::hypot(r45, r45 - 1)},  // ... which leave this one out
      {350, 10, 1, 0, 0, 2, 1},                            // through north
      {350, 10, 1, 0, 0, -2, std::hypot(std::sin(10 * M_PI / 180), 2 + std::cos(10 * M_PI / 180))},
      {350, 10, -1, 0, 0, -2, 1},
      {0, 360, 1, 0, 0, -3, 2},  // a full circle either way
      {0, 360, -1, 0, -3, 0, 2},
      {-90, 450, 1, 0, 0, 2, 1},  // 270 to 90 clockwise
      {-90, 450, 1, 0, 0.5, -2, std::hypot(0.5 - 1, 2)},
      {0, 90, 1, 0.4, 0, 1, -0.2},  // inside the stroke
  };
  for (const Case& c : cases) {
    reset_items();
    arc(0, {0, 0}, 1, c.a1, c.a2, {.dir = c.dir, .width = c.width});
    EXPECT_NEAR(nearest(c.mx, c.my), c.expected, 1e-6)
        << c.a1 << ".." << c.a2 << " dir " << c.dir << " at " << c.mx << "," << c.my;
  }
}

TEST_F(SelectTest, LineDistanceRules) {
  struct Case {
    const char* what;
    LineShape shape;
    bool borderonfilled;
    double mx, my, expected;
  } cases[] = {
      {"points only measure to the points",
       {.showlines = false, .showpoints = true},
       false,
       1,
       0.5,
       std::sqrt(1.25)},
      {"open ring has no closing segment", {}, false, -0.5, 1, std::sqrt(1.25)},
      {"closed ring", {.closed = true}, false, -0.5, 1, 0.5},
      {"width is taken off", {.width = 0.4, .closed = true}, false, -0.5, 1, 0.3},
      {"filled without border counts from its edge",
       {.width = 0.4, .closed = true, .filled = true, .showlines = false},
       false,
       -0.5,
       1,
       0.5},
      {"... unless borders are on",
       {.width = 0.4, .closed = true, .filled = true, .showlines = false},
       true,
       -0.5,
       1,
       0.3},
      {"inside a wide stroke", {.width = 1, .closed = true}, false, 0.1, 1, -0.4},
  };
  for (const Case& c : cases) {
    reset_items();
    style.borderonfilled = c.borderonfilled;
    line(0, {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, c.shape);
    if (c.shape.showpoints) items[0].line->points.resize(2);
    EXPECT_NEAR(nearest(c.mx, c.my), c.expected, 1e-9) << c.what;
  }
  // A single point loses half its width; a one-point cutout of a filled area only with a border.
  reset_items();
  style.borderonfilled = 0;
  int a = line(0, {{0, 0, 0}}, {.width = 0.2});
  EXPECT_NEAR(nearest(1, 0), 0.9, 1e-9);
  items[a].line->points = {{10, 10, 0}, {20, 10, 0}, {20, 20, 0}};
  items[a].line->filled = 1;
  items[a].line->closed = 1;
  items[a].line->showlines = 0;
  Built(a).hole({{0, 0, 0}});
  EXPECT_NEAR(nearest(1, 0), 1, 1e-9);
  style.borderonfilled = 1;
  EXPECT_NEAR(nearest(1, 0), 0.9, 1e-9);
}

TEST_F(SelectTest, NoCandidateLeavesInfinity) {
  EXPECT_EQ(nearest(0, 0), kInf);
  EXPECT_EQ(closestitem, -1);
  line(0, {{0, 0, 0}});
  EXPECT_EQ(nearest(0, 0, "Selected"), kInf);
  line(100, {{0, 0, 0}});  // undefined layer
  items[1].selected = 1;
  EXPECT_EQ(nearest(0, 0, "Selected"), kInf);
  Output o = capture([] { spider_select_item_nearest(0, 0, 0); });
  EXPECT_EQ(items[0].selected, 2);  // the only candidate; the hidden item's number counts
  EXPECT_EQ(o.out, "");
}

TEST_F(SelectTest, TiesGoToTheHigherLayerThenTheLowerIndex) {
  line(3, {{0, 0, 0}});
  line(7, {{0, 0, 0}});
  line(7, {{0, 0, 0}});
  nearest(1, 0);
  EXPECT_EQ(closestitem, 1);
  EXPECT_EQ(mindist, 1);
  // A negative distance inside a wide stroke beats an edge that merely touches.
  reset_items();
  line(7, {{0, 0, 0}, {2, 0, 0}}, {.width = 0.2});    // edge at y = 0.1
  line(3, {{0, 0.1, 0}, {2, 0.1, 0}}, {.width = 1});  // centre line through the pointer
  nearest(1, 0.1);
  EXPECT_EQ(closestitem, 1);
  EXPECT_NEAR(mindist, -0.5, 1e-9);
}

TEST_F(SelectTest, ClickSelectionTakesTheNearestEligibleItem) {
  int near = line(0, {{0, 0, 0}});
  int mid = line(0, {{1, 0, 0}});
  int far = line(0, {{3, 0, 0}});
  items[near].selected = 5;
  spider_select_item_nearest(0, 0, 0);  // the selected one is skipped
  EXPECT_EQ(items[mid].selected, 6);
  EXPECT_EQ(items[far].selected, 0);

  // A highlighted item's main ring is no candidate for selecting, but is for unselecting.
  items[mid].selected = 0;
  items[mid].highlighted = 1;
  spider_select_item_nearest(0, 0, 0);
  EXPECT_EQ(items[far].selected, 6);
  spider_unselect_item_nearest(1, 0, 0);
  EXPECT_EQ(closestitem, mid);
  items[mid].highlighted = 0;
  spider_unselect_item_nearest(1, 0, 0);
  EXPECT_EQ(closestitem, near);
  EXPECT_EQ(items[near].selected, 0);
  EXPECT_EQ(items[far].selected, 6);
}

TEST_F(SelectTest, UnselectLastSelectedTakesTheFirstHighestNumber) {
  int a = line(0, {{0, 0, 0}});
  int b = line(0, {{0, 0, 0}});
  int c = line(0, {{0, 0, 0}});
  int d = line(100, {{0, 0, 0}});  // undefined layer: still counts
  items[a].selected = 3, items[b].selected = 7, items[c].selected = 7, items[d].selected = 2;
  spider_unselect_last_selected_item();
  EXPECT_EQ(lastselected, b);
  EXPECT_EQ(nextselectsequence, 8);
  EXPECT_EQ(items[b].selected, 0);
  EXPECT_EQ(items[c].selected, 7);

  items[d].selected = INT_MAX;  // the next number cannot run past the largest int
  spider_unselect_last_selected_item();
  EXPECT_EQ(lastselected, d);
  EXPECT_EQ(nextselectsequence, INT_MAX);
}

// Clicking one member selects the group on every layer, narrowed by subgroup and category,
// and highlights the group's items of other categories.
TEST_F(SelectTest, GroupRuleSelectsAndHighlights) {
  struct Member {
    int layer;
    const char *group, *subgroup, *category;
    int selected, highlighted;  // expected after clicking item 0
  };
  struct Case {
    const char* what;
    Member m[5];
    const char* output;
  } cases[] = {
      {"group only",
       {{0, "G", nullptr, nullptr, 1, 0},
        {5, "G", nullptr, nullptr, 1, 0},
        {100, "G", nullptr, nullptr, 1, 0},  // on an undefined layer too
        {0, "H", nullptr, nullptr, 0, 0},
        {0, "G", "s", "c", 1, 0}},
       "Selecting all of group G\nname=\"k\"\n"},
      {"category",
       {{0, "G", nullptr, "A", 1, 0},
        {5, "G", nullptr, "A", 1, 0},
        {5, "G", nullptr, "B", 0, 1},
        {5, "G", nullptr, nullptr, 0, 0},
        {5, "H", nullptr, "B", 0, 0}},
       "Selecting all of group G\nname=\"k\"\ncategory=A\n"},
      {"subgroup",
       {{0, "G", "s1", "A", 1, 0},
        {5, "G", "s1", "A", 1, 0},
        {5, "G", "s2", "A", 0, 0},
        {5, "G", "s1", "B", 0, 1},
        {5, "G", nullptr, "A", 0, 0}},
       "Selecting all of group G\nname=\"k\"\nsubgroup=s1\ncategory=A\n"},
  };
  for (const Case& c : cases) {
    reset_items();
    for (const Member& m : c.m) {
      const double x = itemscount() == 0 ? 0.0 : 10.0;  // the first one is clicked
      int i = line(m.layer, {{x, 0, 0}});
      items[i].group = m.group;
      if (m.subgroup) items[i].subgroup = m.subgroup;
      if (m.category) items[i].category = m.category;
    }
    items[0].name = "k";
    int spare = line(0, {{20, 0, 0}});
    items[spare].selected = 4;  // the group gets number 5
    Output o = capture([] { spider_select_item_nearest(0, 0, 0); });
    EXPECT_EQ(o.out, c.output) << c.what;
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(items[i].selected, c.m[i].selected ? 5 : 0) << c.what << " item " << i;
      EXPECT_EQ(items[i].highlighted, c.m[i].highlighted) << c.what << " item " << i;
    }
    // Unselecting the clicked item releases the same members and clears the highlights.
    o = capture([] { spider_unselect_item_nearest(0, 0, 0); });
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(items[i].selected, 0) << c.what << " item " << i;
      EXPECT_EQ(items[i].highlighted, 0) << c.what << " item " << i;
    }
    EXPECT_EQ(items[spare].selected, 4);
  }
}

TEST_F(SelectTest, GroupWithIdOnlyHighlightsTheMembersWithThatId) {
  int k = line(0, {{0, 0, 0}});
  int same = line(5, {{10, 0, 0}});
  int other = line(5, {{10, 0, 0}});
  for (int i : {k, same, other}) items[i].group = "G";
  items[k].id = "7";
  items[same].id = "7";
  items[other].id = "8";
  items[k].net = "N1";
  items[other].selected = 2;
  Output o = capture([] { spider_select_item_nearest(0, 0, 0); });
  EXPECT_EQ(o.out, "Selecting all of group G\nid=7\nnet=N1\nSkipping select/unselect\n");
  EXPECT_EQ(items[k].selected, 0);
  EXPECT_EQ(items[k].highlighted, 1);
  EXPECT_EQ(items[same].highlighted, 1);
  EXPECT_EQ(items[other].highlighted, 0);
  EXPECT_EQ(items[other].selected, 2);

  items[k].selected = 1;  // unselecting clears the highlights and changes no number
  o = capture([] { spider_unselect_item_nearest(0, 0, 0); });
  EXPECT_EQ(o.out, "Selecting all of group G\nid=7\nnet=N1\nSkipping select/unselect\n");
  EXPECT_EQ(items[k].selected, 1);
  EXPECT_EQ(items[same].highlighted, 0);
}

TEST_F(SelectTest, ItemWithEmptyGroupIsSelectedAlone) {
  int a = line(0, {{0, 0, 0}});
  int b = line(0, {{5, 0, 0}});
  items[a].group = "";
  items[b].group = "";
  items[b].selected = 41;
  Output o = capture([] { spider_select_item_nearest(0, 0, 0); });
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(items[a].selected, 42);
  EXPECT_EQ(items[b].selected, 41);
}

// --- The select box ---

void box(double x1, double y1, double x2, double y2, char flag = 0) {
  GlobalDoubles_MX1 = x1, GlobalDoubles_MY1 = y1;
  GlobalDoubles_MX2 = x2, GlobalDoubles_MY2 = y2;
  spider_select_box(flag);
}

TEST_F(SelectTest, BoxModesAndWhatEachTakes) {
  struct Case {
    const char* what;
    double x1, y1, x2, y2;
    bool takesline, takessquare, takesarc;
  } cases[] = {
      // linestring (0,0)-(2,0)-(4,0); closed square (-10,-10)..(10,10); arc r 1 at (20,0)
      {"left to right around half a linestring", -1, -1, 2.5, 1, false, false, false},
      {"right to left around half a linestring", 2.5, -1, -1, 1, true, false, false},
      {"right to left inside the square", 5, 5, 6, 6, false, false, false},
      {"right to left across a side of the square", 11, 5, 9, 6, false, true, false},
      {"left to right around everything", -11, -11, 22, 11, true, true, true},
      {"left to right around the arc's circle", 18.9, -1.1, 21.1, 1.1, false, false, true},
      {"left to right inside the arc's circle", 19.5, -0.5, 20.5, 0.5, false, false, false},
      {"left to right around the quarter it sweeps", 19.9, -0.1, 21.1, 1.1, false, false, true},
      {"left to right missing the quarter's end", 19.9, 0.1, 21.1, 1.1, false, false, false},
      {"right to left overlapping the arc's square", 23, 0.5, 20.9, 0.9, false, false, true},
      {"right to left beside the arc's square", 23, 0.5, 21.1, 0.9, false, false, false},
  };
  for (const Case& c : cases) {
    reset_items();
    int l = line(0, {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}});
    int s = line(0, {{-10, -10, 0}, {10, -10, 0}, {10, 10, 0}, {-10, 10, 0}}, {.closed = true});
    int a = arc(0, {20, 0}, 1, 0, 90, {.width = 0.5});
    box(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(items[l].selected, c.takesline ? 1 : 0) << c.what;
    EXPECT_EQ(items[s].selected, c.takessquare ? 1 : 0) << c.what;
    EXPECT_EQ(items[a].selected, c.takesarc ? 1 : 0) << c.what;
  }
}

TEST_F(SelectTest, BoxFlagMakesTheToggleOneWay) {
  int in1 = line(0, {{0, 0, 0}});
  int in2 = line(0, {{1, 1, 0}});
  int out = line(0, {{9, 9, 0}});
  items[in2].selected = 5;
  items[out].selected = 3;
  box(-1, -1, 2, 2, 0);  // selects unselected items inside
  EXPECT_EQ(items[in1].selected, 1);
  EXPECT_EQ(items[in2].selected, 5);
  box(-1, -1, 2, 2, 1);  // unselects selected items inside
  EXPECT_EQ(items[in1].selected, 0);
  EXPECT_EQ(items[in2].selected, 0);
  EXPECT_EQ(items[out].selected, 3);
  // Equal x corners are a left-to-right box; the edges belong to the box.
  box(9, 8, 9, 10, 1);
  EXPECT_FALSE(greedyselect);
  EXPECT_EQ(items[out].selected, 0);
}

// Items of several layers in mixed slots: each item that takes part is looked at once, and
// free slots, undefined layers and items the filter leaves out are not.
TEST_F(SelectTest, BoxOverMixedLayersTakesEachItemOnce) {
  int a = line(5, {{0, 0, 0}});
  int b = line(0, {{1, 0, 0}, {1, 1, 0}});
  int c = line(100, {{0, 1, 0}});  // layer 100 is not defined
  int d = line(5, {{0.5, 0.5, 0}});
  int e = line(0, {{0.2, 0.2, 0}});
  int f = line(7, {{9, 9, 0}});  // outside
  int g = arc(0, {0.5, 0.5}, 0.1, 0, 90);
  items[d].active = 0;
  items[e].selected = 4;  // left out by the filter, stays as it is
  box(-1, -1, 2, 2, 0);
  EXPECT_EQ(items[a].selected, 1);
  EXPECT_EQ(items[b].selected, 1);
  EXPECT_EQ(items[c].selected, 0);
  EXPECT_EQ(items[d].selected, 0);
  EXPECT_EQ(items[e].selected, 4);
  EXPECT_EQ(items[f].selected, 0);
  EXPECT_EQ(items[g].selected, 1);
  box(-1, -1, 2, 2, 1);  // and back
  for (int i : {a, b, g, e}) EXPECT_EQ(items[i].selected, 0) << i;
}

// The counters end as the last slot on the lowest defined layer left them.
TEST_F(SelectTest, BoxCountersEndWithTheLastExaminedSlot) {
  line(5, {{0, 0, 0}});
  line(0, {{9, 9, 0}, {0, 0, 0}});
  box(-1, -1, 1, 1);
  EXPECT_EQ(pointsinsidebox, 1);
  EXPECT_EQ(pointsoutsidebox, 1);
  reset_items();
  line(0, {{9, 9, 0}, {0, 0, 0}});
  line(5, {{0, 0, 0}});
  box(-1, -1, 1, 1);
  EXPECT_EQ(pointsinsidebox, 0);
  EXPECT_EQ(pointsoutsidebox, 0);
}

// --- Extents ---

void expect_extents(double x0, double x1, double y0, double y1, double z0, double z1) {
  EXPECT_NEAR(globalxmin, x0, 1e-12);
  EXPECT_NEAR(globalxmax, x1, 1e-12);
  EXPECT_NEAR(globalymin, y0, 1e-12);
  EXPECT_NEAR(globalymax, y1, 1e-12);
  EXPECT_NEAR(globalzmin, z0, 1e-12);
  EXPECT_NEAR(globalzmax, z1, 1e-12);
}

TEST_F(SelectTest, ExtentsOfPointsAndArcs) {
  spider_find_extents();
  EXPECT_EQ(globalxmin, kInf);
  EXPECT_EQ(globalxmax, -kInf);

  line(0, {{1, 2, 0}}, {.width = 0.2}).hole({{100, 100, 100}});  // cutouts add nothing
  line(100, {{-50, -50, -50}});                                  // nor do items on undefined layers
  spider_find_extents();
  expect_extents(0.9, 1.1, 1.9, 2.1, -0.1, 0.1);

  // Only the swept quarter counts (south to west), grown by half the width; z keeps the circle.
  int a = arc(0, {5, 5}, 1, 180, 270, {.width = 0.5});
  items[a].arc->center.z = 1;
  items[a].selected = 1;
  GlobalChars_DrawSelectedOffset = 1;  // the move preview shows in the extents
  GlobalDoubles_MX1 = 1, GlobalDoubles_MY1 = 0, GlobalDoubles_MZ1 = 0;
  spider_find_extents();
  expect_extents(0.9, 6.25, 1.9, 5.25, -0.25, 2.25);

  nearest(0, 0);  // other passes leave the extents alone
  expect_extents(0.9, 6.25, 1.9, 5.25, -0.25, 2.25);
}

TEST_F(SelectTest, ArcExtentsFollowTheSweep) {
  const double s10 = std::sin(10 * M_PI / 180), c10 = std::cos(10 * M_PI / 180);
  struct Case {
    const char* what;
    double a1, a2;
    int dir;
    double x1, x2, y1, y2;
  } cases[] = {
      {"north to east", 0, 90, 1, 0, 1, 0, 1},
      {"east to south", 90, 180, 1, 0, 1, -1, 0},
      {"south to west", 180, 270, 1, -1, 0, -1, 0},
      {"west to north", 270, 360, 1, -1, 0, 0, 1},
      {"across north, clockwise", 350, 10, 1, -s10, s10, c10, 1},
      {"across north, counter-clockwise", 10, 350, -1, -s10, s10, c10, 1},
      {"the long way round", 10, 350, 1, -1, 1, -1, c10},
      {"west through south to east", 270, 90, -1, -1, 1, -1, 0},
      {"whole turn", 0, 360, 1, -1, 1, -1, 1},
  };
  for (const Case& c : cases) {
    reset_items();
    arc(0, {0, 0}, 1, c.a1, c.a2, {.dir = c.dir});
    spider_find_extents();
    EXPECT_NEAR(globalxmin, c.x1, 1e-9) << c.what;
    EXPECT_NEAR(globalxmax, c.x2, 1e-9) << c.what;
    EXPECT_NEAR(globalymin, c.y1, 1e-9) << c.what;
    EXPECT_NEAR(globalymax, c.y2, 1e-9) << c.what;
  }
}

}  // namespace
}  // namespace sketra::test
