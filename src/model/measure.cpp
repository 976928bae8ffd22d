// Measurements of items.
#include "model/measure.h"

#include <algorithm>
#include <cmath>

namespace sketra {

namespace {

// Measures items in the x-y plane, ignoring z. Line areas are built from ring areas, and arc
// lengths and boxes both rest on the same sweep, so a change to the sweep rules alters both.
// Nothing here changes an item.
constexpr double PI = 3.14159265358979323846;

// A bearing brought into [0, 360], keeping 360 apart from 0 as the drawing does.
double bearing(double a) {
  if (a < 0) {
    a = std::fmod(a, 360.0);
    if (a < 0) a += 360.0;
    // Turns the -0.0 that fmod gives for -360 into plain 0.
    a += 0.0;
  } else if (a > 360) {
    a = std::fmod(a, 360.0);
    // 720 becomes 360, not 0, so a full turn stays distinct.
    if (a == 0) a = 360.0;
  }
  return a;
}

void grow(std::optional<WorldBox>& box, double x, double y) {
  if (!box) {
    // Starting from the first point keeps the origin out of the box.
    box = WorldBox{x, y, x, y};
    return;
  }
  box->x1 = std::min(box->x1, x);
  box->y1 = std::min(box->y1, y);
  box->x2 = std::max(box->x2, x);
  box->y2 = std::max(box->y2, y);
}

}  // namespace

double path_length(const std::vector<Point3>& points, bool closed) {
  double sum = 0;
  for (std::size_t i = 1; i < points.size(); ++i)
    sum += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
  // With two points the way back would count the same segment twice.
  if (closed && points.size() > 2)
    sum += std::hypot(points.front().x - points.back().x, points.front().y - points.back().y);
  return sum;
}

double ring_area(const std::vector<Point3>& points) {
  if (points.size() < 3) return 0;
  // The shoelace sum about the first point, which keeps far-off rings precise.
  const double ox = points[0].x, oy = points[0].y;
  double twice = 0;
  for (std::size_t i = 1; i + 1 < points.size(); ++i)
    twice +=
        (points[i].x - ox) * (points[i + 1].y - oy) - (points[i + 1].x - ox) * (points[i].y - oy);
  return std::abs(twice) / 2;
}

double line_area(const ItemLine& line) {
  if (!encloses(line)) return 0;
  double area = ring_area(line.points);
  for (const Cutout& c : line.cutouts) area -= ring_area(c.points);
  // Overlapping holes are each subtracted in full, which could take the sum below zero.
  return std::max(0.0, area);
}

double arc_sweep(const ItemArc& arc) {
  const double a1 = bearing(arc.angle1), a2 = bearing(arc.angle2);
  if ((a1 == 360 && a2 == 0) || (a1 == 0 && a2 == 360)) return 360;
  // From 350 to 10 this gives 360 - 340 = 20; anticlockwise the same bearings sweep 340.
  const double forward = a2 >= a1 ? a2 - a1 : 360 - (a1 - a2);  // clockwise from a1 to a2
  if (arc.dir > 0) return forward == 0 ? 360 : forward;
  return forward == 0 ? 0 : 360 - forward;
}

double arc_length(const ItemArc& arc) {
  return std::abs(arc.radius) * arc_sweep(arc) * PI / 180;
}

std::optional<WorldBox> geometry_box(const Item& item) {
  std::optional<WorldBox> box;
  if (item.line) {
    for (const Point3& p : item.line->points) grow(box, p.x, p.y);
    for (const Cutout& c : item.line->cutouts)
      for (const Point3& p : c.points) grow(box, p.x, p.y);
  }
  if (item.arc) {
    const ItemArc& a = *item.arc;
    const double r = std::abs(a.radius), sweep = arc_sweep(a);
    auto at = [&](double b) {
      grow(box, a.center.x + r * std::sin(b * PI / 180), a.center.y + r * std::cos(b * PI / 180));
    };
    // Both ends, and each compass point the sweep passes.
    const double start = a.dir > 0 ? bearing(a.angle1) : bearing(a.angle2);
    at(start);
    at(start + sweep);
    for (double compass = 0; compass < 360; compass += 90) {
      // Degrees clockwise from the start; 720 keeps the value positive. With start 350 and sweep
      // 20, compass 0 gives 10 and counts, while 90 gives 100 and does not.
      const double t = std::fmod(compass - start + 720, 360.0);
      if (t <= sweep) at(compass);
    }
  }
  return box;
}

}  // namespace sketra
