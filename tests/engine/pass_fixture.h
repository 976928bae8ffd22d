// Small drawings built straight into the item array for the pass, selection and save tests.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "engine/export.h"
#include "engine/render.h"
#include "engine/spider.h"
#include "geometry/view.h"
#include "model/items.h"
#include "model/layers.h"

namespace sketra::test {

// Width and flags of a fixture line.
struct LineShape {
  double width = 0;
  bool closed = false, filled = false, showlines = true, showpoints = false;
};

// Every test starts from the built-in layers, an empty drawing and an idle engine.
class PassTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_all(); }
  void TearDown() override { reset_all(); }

  static void reset_all() {
    reset_items();
    reset_layers();
    load_default_layers();
    reset_engine();
    reset_render();
    print_reset();
    reset_view();
    style = Style{};
  }

  // A new active item on `layer` with its own colour 10, 20, 30, 40.
  static Item& add_item(int layer, int* index = nullptr) {
    items.emplace_back();
    Item& it = items.back();
    it.active = 1;
    it.layer = layer;
    it.r = 10, it.g = 20, it.b = 30, it.a = 40;
    if (index) *index = itemscount() - 1;
    return it;
  }

  // A line item; returns its index.
  static int line(int layer, std::initializer_list<Point3> points, LineShape s = {}) {
    int index;
    Item& it = add_item(layer, &index);
    it.line = std::make_unique<ItemLine>();
    it.line->width = s.width;
    it.line->points = points;
    it.line->closed = s.closed;
    it.line->filled = s.filled;
    it.line->showlines = s.showlines;
    it.line->showpoints = s.showpoints;
    it.line->endcaps = 1;
    return index;
  }

  // An arc item; returns its index.
  static int arc(int layer, double cx, double cy, double radius, double a1, double a2, int dir,
                 double width = 0) {
    int index;
    Item& it = add_item(layer, &index);
    it.arc = std::make_unique<ItemArc>();
    it.arc->center = {cx, cy, 0};
    it.arc->radius = radius;
    it.arc->angle1 = a1;
    it.arc->angle2 = a2;
    it.arc->dir = static_cast<std::int8_t>(dir);
    it.arc->width = width;
    it.arc->endcaps = 1;
    return index;
  }

  static void add_cutout(int index, std::initializer_list<Point3> points) {
    items[index].line->cutouts.push_back(Cutout{points});
  }
};

}  // namespace sketra::test
