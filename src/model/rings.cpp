// Ring geometry for holes. Touching counts as crossing: a hole that meets the outline or
// another hole at a single point would leave a fill of zero width there.
#include "model/rings.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace sketra {

namespace {

// The sign of the turn a -> b -> c: 1 counter-clockwise, -1 clockwise, 0 collinear within
// a tolerance relative to the lengths involved.
int turn(const Point3& a, const Point3& b, const Point3& c) {
  const double ux = b.x - a.x, uy = b.y - a.y, vx = c.x - a.x, vy = c.y - a.y;
  const double cross = ux * vy - uy * vx;
  const double scale = (std::fabs(ux) + std::fabs(uy)) * (std::fabs(vx) + std::fabs(vy));
  if (std::fabs(cross) <= 1e-12 * scale) return 0;
  return cross > 0 ? 1 : -1;
}

// c, collinear with a-b, lies within the box of a-b.
bool within(const Point3& a, const Point3& b, const Point3& c) {
  return std::min(a.x, b.x) <= c.x && c.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= c.y &&
         c.y <= std::max(a.y, b.y);
}

const Point3& at(const std::vector<Point3>& ring, std::size_t i) {
  return ring[i % ring.size()];
}

}  // namespace

bool segments_touch(const Point3& a, const Point3& b, const Point3& c, const Point3& d) {
  const int t1 = turn(a, b, c), t2 = turn(a, b, d), t3 = turn(c, d, a), t4 = turn(c, d, b);
  if (t1 * t2 < 0 && t3 * t4 < 0) return true;
  return (t1 == 0 && within(a, b, c)) || (t2 == 0 && within(a, b, d)) ||
         (t3 == 0 && within(c, d, a)) || (t4 == 0 && within(c, d, b));
}

bool rings_touch(const std::vector<Point3>& a, const std::vector<Point3>& b) {
  if (a.empty() || b.empty()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t j = 0; j < b.size(); ++j)
      if (segments_touch(a[i], at(a, i + 1), b[j], at(b, j + 1))) return true;
  return false;
}

bool ring_crosses_itself(const std::vector<Point3>& ring) {
  const std::size_t n = ring.size();
  if (n < 3) return false;
  for (std::size_t i = 0; i < n; ++i) {
    // Neighbours share a point; they cross only by folding back along each other.
    const Point3 &a = ring[i], &b = at(ring, i + 1), &c = at(ring, i + 2);
    if (turn(a, b, c) == 0 && ((b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y)) <= 0)
      return true;
    for (std::size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;  // the last edge neighbours the first
      if (segments_touch(a, b, ring[j], at(ring, j + 1))) return true;
    }
  }
  return false;
}

bool point_in_ring(const Point3& p, const std::vector<Point3>& ring) {
  bool inside = false;
  for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const Point3 &a = ring[i], &b = ring[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
      inside = !inside;
  }
  return inside;
}

HoleFit hole_fit(const ItemLine& line, const std::vector<Point3>& ring) {
  if (ring.size() < 3 || line.points.size() < 3) return HoleFit::NoArea;
  // All points on one line: measured from the point farthest from the first.
  std::size_t far = 0;
  double farthest = 0;
  for (std::size_t i = 1; i < ring.size(); ++i) {
    const double d = std::hypot(ring[i].x - ring[0].x, ring[i].y - ring[0].y);
    if (d > farthest) farthest = d, far = i;
  }
  if (far == 0 || std::all_of(ring.begin(), ring.end(),
                              [&](const Point3& p) { return turn(ring[0], ring[far], p) == 0; }))
    return HoleFit::NoArea;
  if (ring_crosses_itself(ring)) return HoleFit::CrossesItself;
  // With no edges touching, one point of a ring tells on which side of another it lies.
  if (rings_touch(ring, line.points) || !point_in_ring(ring[0], line.points))
    return HoleFit::Crosses;
  for (const Cutout& c : line.cutouts) {
    if (c.points.size() < 3) continue;
    if (rings_touch(ring, c.points) || point_in_ring(ring[0], c.points) ||
        point_in_ring(c.points[0], ring))
      return HoleFit::Crosses;
  }
  return HoleFit::Fits;
}

}  // namespace sketra
