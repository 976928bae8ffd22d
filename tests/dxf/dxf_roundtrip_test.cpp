// A drawing exported by the DXF print target and imported again: what comes back, and what
// the export leaves out by design.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "dxf/dxf_import.h"
#include "engine/readers/export_drawing.h"
#include "model/items.h"
#include "model/layers.h"
#include "support/capture.h"
#include "support/drawing.h"

namespace sketra::test {
namespace {

class DxfRoundTrip : public DrawingTest {};

// The end points of an arc, as bearings clockwise from north give them.
Point3 at(const ItemArc& a, double bearing) {
  const double t = bearing * M_PI / 180;
  return {a.center.x + a.radius * std::sin(t), a.center.y + a.radius * std::cos(t), 0};
}

TEST_F(DxfRoundTrip, GeometryLayersAndLayerColoursComeBack) {
  layer(40, "Forty", 1, 2, 3, 255);
  // Coordinates the writer's six decimals hold exactly.
  line(1, {{0, 0, 0}, {1.5, 2.25, 0}, {-3.125, 4, 0}}, {.width = 0.05});
  line(40, {{10, 10, 0}, {12, 10, 0}, {12, 11, 0}}, {.closed = true});
  line(5, {{0, 0, 0}, {8, 0, 0}, {8, 8, 0}, {0, 8, 0}}, {.closed = true, .filled = true})
      .hole({{2, 2, 0}, {4, 2, 0}, {4, 4, 0}});
  arc(3, {1, 2, 0}, 0.75, 30, 120, {.dir = 1, .width = 0.1});  // clockwise
  arc(3, {-1, -2, 0}, 2.5, 200, 10, {.dir = -1});              // counter-clockwise
  arc(40, {5, 5, 0}, 1, 0, 360);                               // a full circle
  line(2, {{20, 20, 0}, {21, 21, 0}}).own_colour(0, 255, 0);
  const std::vector<Item> before = [] {
    std::vector<Item> copy;
    for (const Item& it : items) {
      Item c;
      c.layer = it.layer;
      c.useowncolor = it.useowncolor;
      c.r = it.r;
      c.g = it.g;
      c.b = it.b;
      if (it.line) c.line = std::make_unique<ItemLine>(*it.line);
      if (it.arc) c.arc = std::make_unique<ItemArc>(*it.arc);
      copy.push_back(std::move(c));
    }
    return copy;
  }();
  const std::array<Layer, MAXLAYERS> layers_before = layers;

  ExportFiles files;
  files.target("Set Print Output DXF");
  const std::string path = files.path("drawing.dxf");
  ASSERT_EQ(print_drawing(path), 0);
  // Today's writer leaves the items' own colours out and writes a fill as its outline; a
  // writer that puts them in (groups 62 or 420 on the entities, HATCH) must get them back.
  const std::string file = read_file(path);
  const std::string entities = file.substr(file.find("ENTITIES"));
  const bool own_colours = entities.find("\n420\n") != std::string::npos ||
                           entities.find("\n 62\n") != std::string::npos;
  const bool hatches = entities.find("\nHATCH\n") != std::string::npos;

  reset_items();
  reset_layers();
  load_default_layers();
  // Today's writer gives no $INSUNITS: its inches are read as such only by the setting.
  dxf::ImportOptions inches;
  inches.default_units = 1;
  dxf::ImportResult r;
  capture([&] { r = dxf::import_file(path.c_str(), inches); });
  ASSERT_TRUE(r.ok) << r.message;
  if (hatches)  // the outline of a fill may come as well
    ASSERT_GE(itemscount(), static_cast<int>(before.size())) << r.message;
  else
    ASSERT_EQ(itemscount(), static_cast<int>(before.size())) << r.message;

  // The export goes layer by layer: each item is found by its layer's name and first point.
  std::vector<bool> taken(items.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE("item " + std::to_string(i));
    const Item& was = before[i];
    const auto first = [](const Item& it) { return it.line ? it.line->points[0] : it.arc->center; };
    std::size_t found = items.size();
    for (std::size_t j = 0; j < items.size() && found == items.size(); ++j)
      if (!taken[j] && layers[items[j].layer].name == layers_before[was.layer].name &&
          !items[j].line == !was.line &&
          (!hatches || !was.line || !was.line->filled || items[j].line->filled) &&
          first(items[j]).x == first(was).x && first(items[j]).y == first(was).y)
        found = j;
    ASSERT_LT(found, items.size()) << "not imported";
    taken[found] = true;
    const Item& now = items[found];
    // The same layer by name, with its colour: a built-in one keeps its number, "Forty"
    // takes the first free one from 19 up.
    EXPECT_EQ(now.layer, was.layer == 40 ? 19 : was.layer);
    EXPECT_EQ(layers[now.layer].r, layers_before[was.layer].r);
    EXPECT_EQ(layers[now.layer].g, layers_before[was.layer].g);
    EXPECT_EQ(layers[now.layer].b, layers_before[was.layer].b);
    if (own_colours) {
      EXPECT_EQ(now.useowncolor, was.useowncolor);
      if (was.useowncolor) {
        EXPECT_EQ(now.r, was.r);
        EXPECT_EQ(now.g, was.g);
        EXPECT_EQ(now.b, was.b);
      }
    } else {
      EXPECT_EQ(now.useowncolor, 0);  // it comes back in its layer's colour
    }
    if (was.line) {
      ASSERT_TRUE(now.line);
      ASSERT_EQ(now.line->points.size(), was.line->points.size());
      for (std::size_t p = 0; p < was.line->points.size(); ++p) {
        EXPECT_EQ(now.line->points[p].x, was.line->points[p].x);
        EXPECT_EQ(now.line->points[p].y, was.line->points[p].y);
      }
      EXPECT_EQ(now.line->closed, was.line->closed || was.line->filled);
      if (hatches && was.line->filled) {
        EXPECT_EQ(now.line->filled, 1);
        EXPECT_EQ(now.line->cutoutscount(), was.line->cutoutscount());
      } else {
        EXPECT_EQ(now.line->width, was.line->width);
        EXPECT_EQ(now.line->filled, 0);  // written as its outline: no fill, no holes
        EXPECT_EQ(now.line->cutoutscount(), 0);
      }
    }
    if (was.arc) {
      ASSERT_TRUE(now.arc);
      const ItemArc &a = *was.arc, &b = *now.arc;
      EXPECT_EQ(b.center.x, a.center.x);
      EXPECT_EQ(b.center.y, a.center.y);
      EXPECT_EQ(b.radius, a.radius);
      EXPECT_EQ(b.width, 0);  // an arc's width is written as the thickness, which is 3-D
      // Every arc comes back counter-clockwise: a clockwise one from its other end.
      EXPECT_EQ(b.dir, -1);
      if (a.angle1 == 0 && a.angle2 == 360) {
        EXPECT_EQ(b.angle1, 0);
        EXPECT_EQ(b.angle2, 360);
        continue;
      }
      const Point3 s = at(a, a.dir > 0 ? a.angle2 : a.angle1);
      const Point3 e = at(a, a.dir > 0 ? a.angle1 : a.angle2);
      EXPECT_NEAR(at(b, b.angle1).x, s.x, 1e-6);
      EXPECT_NEAR(at(b, b.angle1).y, s.y, 1e-6);
      EXPECT_NEAR(at(b, b.angle2).x, e.x, 1e-6);
      EXPECT_NEAR(at(b, b.angle2).y, e.y, 1e-6);
    }
  }
}

}  // namespace
}  // namespace sketra::test
