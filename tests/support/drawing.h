// Small test drawings, built straight into the item array and the layers.
//
// How to use it: derive the fixture from DrawingTest (every module reset, then the built-in
// layers 0..18, as a new drawing has them), then build what the test needs:
//
//   int a = line(3, {{0, 0}, {2, 0}, {2, 2}}, {.width = 0.1, .closed = true, .filled = true})
//               .hole({{0.5, 0.5}, {1, 0.5}, {1, 1}})
//               .selected(7);
//   int b = arc(5, {1, 1}, 0.5, 0, 90, {.dir = -1});    // centre, radius, bearings
//   line(0, {{4, 4}}).own_colour(0, 255, 0).with_arc({4, 4}, 1, 0, 360);
//   layer(40, "Forty", 1, 2, 3, 4);
//
// Items are appended (free slots are not reused), active, with absent texts and the own
// colour 10, 20, 30, 40 (not used unless `own_colour` is called); a line or arc record takes
// the reader's defaults but where its shape says otherwise. Nothing is printed and
// `modified` is left alone. Each call returns the item's index, which can be kept as an int.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/items.h"
#include "model/layers.h"

namespace sketra::test {

// Width and flags of a line record.
struct LineShape {
  double width = 0;
  bool closed = false, filled = false, showlines = true, showpoints = false;
  int endcaps = 1;
};

// Direction, width and end caps of an arc record.
struct ArcShape {
  int dir = 1;
  double width = 0;
  int endcaps = 1;
};

// The item just built; every setter returns it again, and it converts to the item's index.
class Built {
 public:
  explicit Built(int index) : index_(index) {}
  operator int() const { return index_; }
  Item& item() const { return items[index_]; }

  Built& hole(std::vector<Point3> ring);  // a cutout ring of the item's line
  Built& with_arc(Point3 centre, double radius, double angle1, double angle2,
                  ArcShape shape = {});                 // an arc record beside the line
  Built& own_colour(int r, int g, int b, int a = 255);  // and `useowncolor` on
  Built& selected(int number = 1);                      // the selection number
  Built& highlighted();

 private:
  int index_;
};

Built item(int layer);  // an item without line or arc
Built line(int layer, std::vector<Point3> points, LineShape shape = {});
Built arc(int layer, Point3 centre, double radius, double angle1, double angle2,
          ArcShape shape = {});

// Defines layer `id`, visible and unlocked.
void layer(int id, const std::string& name, int r, int g, int b, int a);

// Every test starts and ends with every module at its start values; it starts with the
// built-in layers.
class DrawingTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace sketra::test
