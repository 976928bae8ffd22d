// The spatial index answers which items may reach into an area: never missing one, however the
// drawing changed since it was built (edits, moves, new and deleted items, undo), each once.
#include "model/spatial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/spider.h"
#include "model/extents.h"
#include "model/items.h"
#include "support/capture.h"
#include "support/drawing.h"

namespace sketra {
namespace {

bool meets(const WorldBox& b, double width, const WorldBox& a) {
  const double h = std::abs(width) / 2;
  return b.x1 - h <= a.x2 && b.x2 + h >= a.x1 && b.y1 - h <= a.y2 && b.y2 + h >= a.y1;
}

// What the index must give for `area`: every active item with a box there. A long stroke is
// asked by its chunks, which hold everything it draws.
bool must_give(int slot, const WorldBox& area) {
  const Item& it = items[slot];
  if (!it.active) return false;
  const ItemExtents e = compute_item_extents(it);
  if (e.unbounded) return true;
  if (!e.chunks.empty() && !e.hasarc) {
    for (const WorldBox& c : e.chunks)
      if (meets(c, e.linewidth, area)) return true;
    return false;
  }
  return (e.hasline && meets(e.linebox, e.linewidth, area)) ||
         (e.hasarc && meets(e.arcbox, e.arcwidth, area));
}

class SpatialTest : public test::DrawingTest {
 protected:
  std::mt19937 rng{21};
  double uni(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); }

  void add_random_item() {
    const double x = uni(-20, 20), y = uni(-15, 15);
    switch (rng() % 4) {
      case 0:
        test::line(1, {{x, y}, {x + uni(-1, 1), y + uni(-1, 1)}}, {.width = uni(0, 0.3)});
        break;
      case 1: {  // a long walk, indexed by its chunks
        std::vector<Point3> pts;
        double px = x, py = y;
        for (int i = 0; i < 150; ++i) pts.push_back({px += uni(-0.3, 0.3), py += uni(-0.3, 0.3)});
        test::line(2, pts, {.width = 0.05, .closed = rng() % 2 == 0});
        break;
      }
      case 2:
        test::arc(3, {x, y}, uni(0.1, 3), 0, 90, {.width = uni(0, 0.2)});
        break;
      default:
        test::line(4, {{x, y}}, {.width = uni(0, 1)});
        break;
    }
  }

  // Checks a few areas, from a point to more than the whole drawing, some far outside it.
  void check_areas(const std::string& where) {
    for (int k = 0; k < 6; ++k) {
      const double cx = uni(-30, 30), cy = uni(-25, 25);
      const double w = k == 0 ? 0 : k == 5 ? 100 : uni(0, 8), h = k == 0 ? 0 : uni(0, 8);
      const WorldBox area{cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2};
      std::vector<int> got;
      items_in_area(area, got);
      const std::set<int> given(got.begin(), got.end());
      EXPECT_EQ(given.size(), got.size()) << where << ": each slot once";
      for (int s = 0; s < itemscount(); ++s)
        if (must_give(s, area)) {
          ASSERT_TRUE(given.count(s)) << where << ": area " << k << " slot " << s;
        }
      // An area said to hold every item meets every item.
      if (area_holds_every_item(area)) {
        for (int s = 0; s < itemscount(); ++s) {
          ASSERT_TRUE(!items[s].active || must_give(s, area)) << where << ": slot " << s;
        }
      }
    }
    constexpr double Inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(area_holds_every_item({-Inf, -Inf, Inf, Inf})) << where;
  }
};

TEST_F(SpatialTest, NoItemInAnAreaIsMissedWhateverChangedSinceTheGridWasBuilt) {
  for (int i = 0; i < 600; ++i) add_random_item();
  test::line(1, {{1e6, 1e6}, {1e6 + 1, 1e6}});  // far from the rest
  test::line(1, {{0, 0}, {std::numeric_limits<double>::infinity(), 1}});
  test::line(1, {{-25, 0}, {25, 0}}, {.width = 0.1});  // across the whole drawing
  check_areas("built");
  for (int round = 0; round < 40; ++round) {
    const std::string where = "round " + std::to_string(round);
    test::capture([&] {
      const int s = static_cast<int>(rng() % itemscount());
      switch (round % 6) {
        case 0:  // a point moved far
          if (items[s].line) EditPoint(s, 0, uni(-40, 40), uni(-40, 40), 0);
          break;
        case 1:  // new items, in a free slot or a new one
          DelItem(s);
          for (int k = 0; k < 3; ++k) add_random_item();
          break;
        case 2:  // the last slots given up and taken again
          DelItem(itemscount() - 1);
          DelItem(itemscount() - 1);
          add_random_item();
          break;
        case 3:  // a wide stroke
          if (items[s].line) SetLineWidth(s, uni(0, 4));
          break;
        case 4:  // everything moved: more changes than the short list holds
          for (Item& it : items) it.selected = it.active ? 1 : 0;
          spider_offset_selected(uni(-3, 3), uni(-3, 3), 0);
          UnselectAllItems();
          break;
        default:
          if (items[s].arc)
            UpdateArc(s, uni(-20, 20), uni(-20, 20), 0, uni(0, 5), 0, 90, 0.1, 1, 0);
          break;
      }
    });
    check_areas(where);
  }
}

// Finite but huge coordinates, alone or beside an ordinary drawing: the grid's size once came
// out as not a number (an area product beyond the largest double, or a side of 1e300 + 1 that
// equals 1e300), and the build asked for billions of billions of cells.
TEST_F(SpatialTest, HugeFiniteCoordinatesNeitherBreakTheGridNorHideAnItem) {
  const double big = std::numeric_limits<double>::max();
  const std::vector<std::function<void()>> huge = {
      [] {
        test::arc(1, {1e300, 1e300}, 1e300, 0, 270);
      },
      [] {
        test::line(1, {{1e300, 1e300}, {-1e300, -1e300}});
      },
      [] {
        test::line(1, {{1e300, 1e300}});
        test::line(1, {{-1e300, -1e300}});
      },
      [&] {
        test::arc(1, {big, big}, big, 0, 90);
      },  // its box reaches infinity
      [&] {
        test::line(1, {{-big, -big}});
        test::line(1, {{big, big}});
        test::line(1, {{big, -big}}, {.width = big});
      },
      [] {  // many far apart, so that they make the grid's range
        for (int k = 0; k < 50; ++k) test::line(1, {{k * 1e298, -k * 1e298}});
      },
  };
  for (std::size_t h = 0; h < huge.size(); ++h)
    for (int ordinary : {0, 200}) {
      reset_items();
      reset_spatial();
      for (int i = 0; i < ordinary; ++i) add_random_item();
      huge[h]();
      const std::string where = "set " + std::to_string(h) + " beside " + std::to_string(ordinary);
      check_areas(where);
      for (const WorldBox& far : {WorldBox{1e300, 1e300, 1e300, 1e300},
                                  WorldBox{-big, -big, big, big}, WorldBox{-1, -1e300, 1, 0}}) {
        std::vector<int> got;
        items_in_area(far, got);
        for (int s = 0; s < itemscount(); ++s)
          if (must_give(s, far)) {
            EXPECT_NE(std::find(got.begin(), got.end(), s), got.end()) << where << " slot " << s;
          }
      }
    }
}

}  // namespace
}  // namespace sketra
