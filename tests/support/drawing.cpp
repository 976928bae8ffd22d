// Small test drawings, built straight into the item array and the layers.
#include "support/drawing.h"

#include <memory>

#include "support/reset.h"

namespace sketra::test {

// Builds items and layers by writing their fields straight into the shared `items` and `layers`.
// `item` appends a record and returns a `Built`, whose record `line` and `arc` then fill in; the
// chained setters go on changing that same record through its index. `hole` adds to an existing
// line record, so it has to follow `line`, not a bare `item` or `arc`.
Built& Built::hole(std::vector<Point3> ring) {
  item().line->cutouts.push_back(Cutout{std::move(ring)});
  return *this;
}

Built& Built::with_arc(Point3 centre, double radius, double angle1, double angle2, ArcShape shape) {
  // A new record replaces any arc the item already had, so a second call does not add another arc.
  ItemArc& a = *(item().arc = std::make_unique<ItemArc>());
  a.center = centre;
  a.radius = radius;
  a.angle1 = angle1;
  a.angle2 = angle2;
  a.dir = static_cast<std::int8_t>(shape.dir);
  a.width = shape.width;
  a.endcaps = static_cast<std::uint8_t>(shape.endcaps);
  return *this;
}

Built& Built::own_colour(int r, int g, int b, int a) {
  Item& it = item();
  it.useowncolor = 1;
  it.r = static_cast<std::uint8_t>(r);
  it.g = static_cast<std::uint8_t>(g);
  it.b = static_cast<std::uint8_t>(b);
  it.a = static_cast<std::uint8_t>(a);
  return *this;
}

Built& Built::selected(int number) {
  item().selected = number;
  return *this;
}

Built& Built::highlighted() {
  item().highlighted = 1;
  return *this;
}

Built item(int layer) {
  Item& it = items.emplace_back();
  it.active = 1;
  it.layer = layer;
  it.r = 10, it.g = 20, it.b = 30, it.a = 40;
  // The handle holds an index instead of the reference `it`, so it still finds the record if later
  // appends move the items in memory.
  return Built(itemscount() - 1);
}

Built line(int layer, std::vector<Point3> points, LineShape shape) {
  Built b = item(layer);
  ItemLine& l = *(b.item().line = std::make_unique<ItemLine>());
  l.points = std::move(points);
  l.width = shape.width;
  l.closed = shape.closed;
  l.filled = shape.filled;
  l.showlines = shape.showlines;
  l.showpoints = shape.showpoints;
  l.endcaps = static_cast<std::uint8_t>(shape.endcaps);
  return b;
}

Built arc(int layer, Point3 centre, double radius, double angle1, double angle2, ArcShape shape) {
  Built b = item(layer);
  b.with_arc(centre, radius, angle1, angle2, shape);
  return b;
}

void layer(int id, const std::string& name, int r, int g, int b, int a) {
  Layer& l = layers[id];
  l.defined = 1;
  l.name = name;
  l.r = static_cast<std::uint8_t>(r);
  l.g = static_cast<std::uint8_t>(g);
  l.b = static_cast<std::uint8_t>(b);
  l.a = static_cast<std::uint8_t>(a);
  l.locked = 0;
  l.visible = 1;
}

// The reset has to come first, because it also clears the layers that the second call defines.
void DrawingTest::SetUp() {
  reset_all();
  load_default_layers();
}

void DrawingTest::TearDown() {
  reset_all();
}

}  // namespace sketra::test
