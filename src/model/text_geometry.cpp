// A text item's strokes and box on the drawing.
#include "model/text_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "base/text_font.h"
#include "model/text_item.h"

namespace sketra {

namespace {

std::set<char32_t> named;  // characters without a glyph already reported

// The text's frame: its insertion point and the unit vectors along and across its baseline,
// each as long as the text's height.
struct Frame {
  double x, y;    // insertion point
  double ux, uy;  // along the baseline, the height long
  double vx() const { return -uy; }
  double vy() const { return ux; }
};

Frame frame_of(const Item& it) {
  const Point3& a = it.line->points[0];
  const Point3& b = it.line->points[1];
  return {a.x, a.y, b.x - a.x, b.y - a.y};
}

Point3 place(const Frame& f, double u, double v) {
  return {f.x + u * f.ux + v * f.vx(), f.y + u * f.uy + v * f.vy(), 0};
}

}  // namespace

std::vector<std::vector<Point3>> text_item_strokes(const Item& it, double dx, double dy) {
  std::vector<std::vector<Point3>> out;
  if (!is_text_item(it)) return out;
  const TextLayout l = layout_text(*it.name);
  for (char32_t c : l.missing)
    if (named.insert(c).second) {
      std::printf("Text: no glyph for U+%04X\n", static_cast<unsigned>(c));
      std::fflush(stdout);
    }
  Frame f = frame_of(it);
  f.x += dx, f.y += dy;
  out.reserve(l.strokes.size());
  for (const auto& s : l.strokes) {
    std::vector<Point3> p;
    p.reserve(s.size());
    for (auto [u, v] : s) p.push_back(place(f, u, v));
    out.push_back(std::move(p));
  }
  return out;
}

std::array<Point3, 4> text_item_box(const Item& it) {
  const TextLayout l = layout_text(*it.name);
  double lo = 0, hi = 1;
  for (const auto& s : l.strokes)
    for (auto [u, v] : s) lo = std::min(lo, v), hi = std::max(hi, v);
  const Frame f = frame_of(it);
  return {place(f, 0, lo), place(f, l.width, lo), place(f, l.width, hi), place(f, 0, hi)};
}

double text_box_distance(const std::array<Point3, 4>& box, double px, double py) {
  // Inside a convex ring wound counter-clockwise: left of every edge. A box without area (a
  // text of no height) has no inside.
  const double area =
      (box[1].x - box[0].x) * (box[3].y - box[0].y) - (box[1].y - box[0].y) * (box[3].x - box[0].x);
  bool inside = area > 0;
  double best = INFINITY;
  for (int i = 0; i < 4; ++i) {
    const Point3 &a = box[i], &b = box[(i + 1) % 4];
    const double ex = b.x - a.x, ey = b.y - a.y;
    if (ex * (py - a.y) - ey * (px - a.x) < 0) inside = false;
    const double len2 = ex * ex + ey * ey;
    const double t =
        len2 > 0 ? std::clamp(((px - a.x) * ex + (py - a.y) * ey) / len2, 0.0, 1.0) : 0;
    best = std::min(best, std::hypot(px - (a.x + t * ex), py - (a.y + t * ey)));
  }
  return inside ? 0 : best;
}

void reset_text_geometry() {
  named.clear();
}

}  // namespace sketra
