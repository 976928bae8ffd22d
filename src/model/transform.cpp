// Turning, scaling and mirroring one item.
#include "model/transform.h"

#include <cmath>
#include <memory>

#include "model/text_item.h"

namespace sketra {

namespace {

constexpr double PI = 3.14159265358979323846;

// Cosine and sine of degrees, with the multiples of 90 exact so that a quarter turn of a
// drawing on the grid stays on it.
double cos_deg(double a) {
  const double r = std::fmod(a, 360.0);
  if (r == 0) return 1;
  if (r == 90 || r == -270 || r == 270 || r == -90) return 0;
  if (r == 180 || r == -180) return -1;
  return std::cos(a * PI / 180);
}
double sin_deg(double a) {
  return cos_deg(a - 90);
}

// A bearing in [0, 360).
double bearing(double a) {
  a = std::fmod(a, 360.0);
  if (a < 0) a += 360.0;
  if (a >= 360.0) a = 0;
  return a + 0.0;  // -0 becomes 0
}

// The arc is drawn as a whole circle: its bearings say nothing then, and are kept. The drawing
// takes bearings 0 and 360, or equal bearings clockwise, as the whole circle.
bool whole_circle(const ItemArc& arc) {
  auto drawn = [](double a) {  // the bearing as the drawing reads it, in [0, 360]
    if (a < 0) return bearing(a);
    if (a > 360) {
      a = std::fmod(a, 360.0);
      return a == 0 ? 360.0 : a;
    }
    return a;
  };
  const double a1 = drawn(arc.angle1), a2 = drawn(arc.angle2);
  if ((a1 == 0 && a2 == 360) || (a1 == 360 && a2 == 0)) return true;
  return a1 == a2 && arc.dir > 0;
}

template <typename F>
void each_point(ItemLine& line, F f) {
  for (Point3& p : line.points) f(p);
  for (Cutout& c : line.cutouts)
    for (Point3& p : c.points) f(p);
}

// Mirrors (x, y) in the line through a along (dx, dy).
void reflect(double& x, double& y, double ax, double ay, double dx, double dy) {
  const double t = ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy);
  const double fx = ax + t * dx, fy = ay + t * dy;
  x = 2 * fx - x;
  y = 2 * fy - y;
}

}  // namespace

void rotate_item(Item& it, double cx, double cy, double degrees) {
  const double c = cos_deg(degrees), s = sin_deg(degrees);
  auto turn = [&](Point3& p) {
    const double dx = p.x - cx, dy = p.y - cy;
    p.x = cx + dx * c - dy * s;
    p.y = cy + dx * s + dy * c;
  };
  if (it.line) each_point(*it.line, turn);
  if (it.arc) {
    ItemArc& arc = *it.arc;
    turn(arc.center);
    // Bearings run clockwise from up: a counter-clockwise turn takes them back.
    if (!whole_circle(arc)) {
      arc.angle1 = bearing(arc.angle1 - degrees);
      arc.angle2 = bearing(arc.angle2 - degrees);
    }
  }
}

std::optional<std::string> scale_factor_refusal(double factor) {
  if (!std::isfinite(factor)) return "the factor is not a finite number";
  if (factor == 0) return "the factor is 0";
  if (factor < 0) return "the factor is negative";
  return std::nullopt;
}

void scale_item(Item& it, double cx, double cy, double factor) {
  auto scale = [&](Point3& p) {
    p.x = cx + (p.x - cx) * factor;
    p.y = cy + (p.y - cy) * factor;
  };
  if (it.line) {
    each_point(*it.line, scale);
    it.line->width *= factor;
  }
  if (it.arc) {
    scale(it.arc->center);
    it.arc->radius *= factor;
    it.arc->width *= factor;
  }
}

void mirror_item(Item& it, double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1, dy = y2 - y1;
  auto mirror = [&](Point3& p) { reflect(p.x, p.y, x1, y1, dx, dy); };
  if (it.line && is_text_item(it)) {
    // The insertion point moves; the baseline's direction and length stay.
    Point3& a = it.line->points[0];
    Point3& b = it.line->points[1];
    const double bx = b.x - a.x, by = b.y - a.y;
    mirror(a);
    b.x = a.x + bx;
    b.y = a.y + by;
  } else if (it.line) {
    each_point(*it.line, mirror);
  }
  if (it.arc) {
    ItemArc& arc = *it.arc;
    mirror(arc.center);
    if (!whole_circle(arc)) {
      // A bearing b mirrors to 2m - b about the line's bearing m, and the sense of turning
      // reverses: the arc now runs the other way between the mirrored bearings.
      const double m = dx == 0 ? 0 : dy == 0 ? 90 : std::atan2(dx, dy) * 180 / PI;
      const bool empty = bearing(arc.angle1) == bearing(arc.angle2);
      arc.angle1 = bearing(2 * m - arc.angle1);
      arc.angle2 = bearing(2 * m - arc.angle2);
      if (!empty) arc.dir = static_cast<std::int8_t>(arc.dir > 0 ? -1 : 1);
    }
  }
}

Item copy_of_item(const Item& it) {
  Item c;
  c.selected = it.selected;
  c.layer = it.layer;
  c.r = it.r, c.g = it.g, c.b = it.b, c.a = it.a;
  c.active = it.active;
  c.highlighted = it.highlighted;
  c.useowncolor = it.useowncolor;
  c.name = it.name, c.group = it.group, c.subgroup = it.subgroup, c.category = it.category;
  c.net = it.net, c.description = it.description, c.id = it.id;
  if (it.line) c.line = std::make_unique<ItemLine>(*it.line);
  if (it.arc) c.arc = std::make_unique<ItemArc>(*it.arc);
  c.showname = it.showname;
  return c;
}

}  // namespace sketra
