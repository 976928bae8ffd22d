// Object snaps.
#include "engine/osnap.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "model/extents.h"
#include "model/layers.h"
#include "model/spatial.h"
#include "model/text_geometry.h"
#include "model/text_item.h"
#include "render/render.h"

namespace sketra {

namespace {

// Finds the one point a pointer snaps to. The area query gives the items near the pointer, and a
// Search walks the geometry of each, turning every point worth snapping to into an offer that is
// kept or dropped at once. Segments and arcs met on the way are also stored, because crossings can
// only be paired after the last item is walked. All steps share the best candidate and the reach,
// so an early End makes the remaining work cheaper.
constexpr double PI = 3.14159265358979323846;
// Pairing grows with the square of the count: 256 primitives make 32640 pairs. Above the limit
// crossings are left out altogether, not cut short.
constexpr std::size_t INTERSECTMAX = 256;  // primitives near the pointer paired for crossings

struct Seg {
  double x1, y1, x2, y2;
};
struct Arc {
  double cx, cy, r;
  double a1, delta;  // bearing of the start, signed sweep (positive clockwise)
};

double rad(double d) {
  return d * PI / 180;
}

// The point of an arc's circle at compass bearing `b`.
void at_bearing(const Arc& a, double b, double& x, double& y) {
  // Sine goes with x and cosine with y because a bearing starts at north and turns clockwise: 0
  // gives the top of the circle, 90 its right side.
  x = a.cx + a.r * std::sin(rad(b));
  y = a.cy + a.r * std::cos(rad(b));
}

// The swapped atan2 arguments give a compass bearing, from -180 to 180; on_sweep wraps it, so
// negative values need no care here.
double bearing_of(const Arc& a, double x, double y) {
  return std::atan2(x - a.cx, y - a.cy) * 180 / PI;
}

// Measures how far b lies from the start in the direction of the sweep, wrapped into 0 to 360.
// With a start of 350 and a sweep of 20, bearing 10 gives -340, wrapped to 20, and is still on the
// arc. The small tolerance keeps the far end from being lost to rounding.
bool on_sweep(const Arc& a, double b) {
  if (std::abs(a.delta) >= 360) return true;
  double t = a.delta > 0 ? b - a.a1 : a.a1 - b;
  t = std::fmod(std::fmod(t, 360.0) + 360.0, 360.0);
  return t <= std::abs(a.delta) + 1e-9;
}

// Gathers the candidates and keeps the best.
struct Search {
  const SnapQuery& q;
  std::optional<SnapCandidate> best;
  std::vector<Seg> segs;
  std::vector<Arc> arcs;

  // How far a candidate may still lie: the aperture, or once an End is found (nothing can
  // outrank it) its distance.
  double reach = q.aperture;

  // A kind still worth looking for: chosen, and not ranked below the best found so far.
  bool wanted(SnapKind k) const {
    return (q.kinds & snap_bit(k)) != 0 && (!best || k <= best->kind);
  }
  bool near_box(double x1, double y1, double x2, double y2) const {
    return std::min(x1, x2) <= q.x + reach && std::max(x1, x2) >= q.x - reach &&
           std::min(y1, y2) <= q.y + reach && std::max(y1, y2) >= q.y - reach;
  }
  // Keeps the candidate if it is within reach and beats the best by rank, then by distance. On a
  // full tie the earlier one stays, so the order of walking decides. Only an End shrinks the
  // reach: after a Mid, a farther End could still win and must not be cut off.
  void offer(SnapKind k, double x, double y, bool onarc = false) {
    if (!wanted(k)) return;
    const double dx = x - q.x, dy = y - q.y, d2 = dx * dx + dy * dy;
    if (!(d2 <= reach * reach)) return;  // also what is not finite
    const double d = std::sqrt(d2);
    if (best && (best->kind < k || (best->kind == k && best->distance <= d))) return;
    best = SnapCandidate{k, x, y, d, onarc};
    if (k == SnapKind::End) reach = d;
  }

  void segment(double x1, double y1, double x2, double y2) {
    if (!near_box(x1, y1, x2, y2)) return;
    offer(SnapKind::Mid, (x1 + x2) / 2, (y1 + y2) / 2);
    const double dx = x2 - x1, dy = y2 - y1, len2 = dx * dx + dy * dy;
    if (len2 > 0) {
      if (wanted(SnapKind::Nearest)) {
        // The clamp turns a foot beyond the segment into its nearer end, so a segment of nonzero
        // length always has a nearest point.
        const double t = std::clamp(((q.x - x1) * dx + (q.y - y1) * dy) / len2, 0.0, 1.0);
        offer(SnapKind::Nearest, x1 + t * dx, y1 + t * dy);
      }
      if (q.hasfrom && wanted(SnapKind::Perpendicular)) {
        const double t = ((q.fromx - x1) * dx + (q.fromy - y1) * dy) / len2;
        // Unlike Nearest, the foot is not clamped: from (12, 5) the segment (0, 0)-(10, 0) gives t
        // = 1.2 and no candidate.
        if (t >= 0 && t <= 1) offer(SnapKind::Perpendicular, x1 + t * dx, y1 + t * dy);
      }
    }
    segs.push_back({x1, y1, x2, y2});
  }

  bool meets(const WorldBox& b) const {
    return b.x1 <= q.x + reach && b.x2 >= q.x - reach && b.y1 <= q.y + reach && b.y2 >= q.y - reach;
  }

  // The vertices from..to and the segments between them.
  void run(const std::vector<Point3>& pts, std::size_t from, std::size_t to) {
    // Ends go first, so that a hit has already shrunk the reach when the segments are tested.
    for (std::size_t i = from; i <= to; ++i) offer(SnapKind::End, pts[i].x, pts[i].y);
    for (std::size_t i = from; i < to; ++i) segment(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y);
  }

  // A long main ring through its kept chunks: only those near the pointer are walked.
  void chunked_ring(const std::vector<Point3>& pts, const std::vector<WorldBox>& chunks,
                    bool closed) {
    const std::size_t n = pts.size(), per = CHUNKPOINTS;
    for (std::size_t c = 0; c < chunks.size(); ++c) {
      if (!meets(chunks[c])) continue;
      // Each chunk runs on to the first point of the next, so the segment joining two chunks is
      // not lost. The closing segment hangs on the last chunk's box, which therefore has to cover
      // it too.
      const std::size_t from = c * per, to = std::min(from + per, n - 1);
      if (from < n) run(pts, from, to);
      if (closed && c + 1 == chunks.size()) segment(pts[n - 1].x, pts[n - 1].y, pts[0].x, pts[0].y);
    }
  }

  // Walks only the first n points, which may be fewer than the vector holds. Two points get no
  // closing segment, as it would retrace the one between them.
  void ring(const std::vector<Point3>& pts, std::size_t n, bool closed) {
    for (std::size_t i = 0; i < n; ++i) offer(SnapKind::End, pts[i].x, pts[i].y);
    for (std::size_t i = 0; i + 1 < n; ++i) segment(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y);
    if (closed && n > 2) segment(pts[n - 1].x, pts[n - 1].y, pts[0].x, pts[0].y);
  }

  void text_box(const Item& it) {
    offer(SnapKind::End, it.line->points[0].x, it.line->points[0].y);
    const std::array<Point3, 4> b = text_item_box(it);
    for (int k = 0; k < 4; ++k) segment(b[k].x, b[k].y, b[(k + 1) % 4].x, b[(k + 1) % 4].y);
  }

  void arc(const ItemArc& item) {
    // Every candidate of an arc lies on its circle or at its centre: far from both, none.
    const double d = std::hypot(q.x - item.center.x, q.y - item.center.y);
    // Written as a negation so that a distance that is not a number is turned away as well.
    if (!(std::abs(d - item.radius) <= reach || d <= reach)) return;
    const ArcView v = arc_view(item);
    const Arc a{item.center.x, item.center.y, item.radius, v.angle1, v.angledelta};
    if (!near_box(a.cx - a.r, a.cy - a.r, a.cx + a.r, a.cy + a.r)) return;
    offer(SnapKind::Centre, a.cx, a.cy);
    double x, y;
    // A full circle has no ends and no middle. Elsewhere the signed sweep leads to the right side:
    // start 350 with sweep -40 has its middle at 330.
    if (std::abs(a.delta) < 360) {
      at_bearing(a, a.a1, x, y);
      offer(SnapKind::End, x, y);
      at_bearing(a, a.a1 + a.delta, x, y);
      offer(SnapKind::End, x, y);
      at_bearing(a, a.a1 + a.delta / 2, x, y);
      offer(SnapKind::Mid, x, y, true);
    }
    for (double b : {0.0, 90.0, 180.0, 270.0}) {
      if (!on_sweep(a, b)) continue;
      at_bearing(a, b, x, y);
      offer(SnapKind::Quadrant, x, y);
    }
    if (a.r > 0) {
      // Projects a point onto the circle along the ray from the centre. The centre itself has no
      // direction, and a projection off the sweep gives nothing.
      auto radial = [&](SnapKind k, double px, double py) {
        if (px == a.cx && py == a.cy) return;
        const double b = bearing_of(a, px, py);
        if (!on_sweep(a, b)) return;
        at_bearing(a, b, x, y);
        offer(k, x, y);
      };
      if (wanted(SnapKind::Nearest)) radial(SnapKind::Nearest, q.x, q.y);
      if (q.hasfrom && wanted(SnapKind::Perpendicular))
        radial(SnapKind::Perpendicular, q.fromx, q.fromy);
    }
    arcs.push_back(a);
  }

  void crossings() {
    if (!wanted(SnapKind::Intersection) || segs.size() + arcs.size() > INTERSECTMAX) return;
    for (std::size_t i = 0; i < segs.size(); ++i)
      for (std::size_t j = i + 1; j < segs.size(); ++j) seg_seg(segs[i], segs[j]);
    for (const Seg& s : segs)
      for (const Arc& a : arcs) seg_arc(s, a);
    for (std::size_t i = 0; i < arcs.size(); ++i)
      for (std::size_t j = i + 1; j < arcs.size(); ++j) arc_arc(arcs[i], arcs[j]);
  }

  void seg_seg(const Seg& a, const Seg& b) {
    const double rx = a.x2 - a.x1, ry = a.y2 - a.y1, sx = b.x2 - b.x1, sy = b.y2 - b.y1;
    const double den = rx * sy - ry * sx;
    if (den == 0) return;  // parallel: no single crossing
    // Solves for the position along both segments, each 0 to 1. For (0, 0)-(10, 0) and (5, -5)-(5,
    // 5), den is 100 and t and u are both 0.5, giving (5, 0).
    const double t = ((b.x1 - a.x1) * sy - (b.y1 - a.y1) * sx) / den;
    const double u = ((b.x1 - a.x1) * ry - (b.y1 - a.y1) * rx) / den;
    if (t < 0 || t > 1 || u < 0 || u > 1) return;
    offer(SnapKind::Intersection, a.x1 + t * rx, a.y1 + t * ry);
  }

  void seg_arc(const Seg& s, const Arc& a) {
    const double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
    const double fx = s.x1 - a.cx, fy = s.y1 - a.cy;
    const double A = dx * dx + dy * dy, B = 2 * (fx * dx + fy * dy),
                 C = fx * fx + fy * fy - a.r * a.r;
    // Puts the segment into the circle's equation and solves for t. From (-10, 0) to (10, 0) with
    // radius 5 about the origin, A = 400, B = -400 and C = 75, so t is 0.25 and 0.75, at x = -5
    // and 5.
    const double disc = B * B - 4 * A * C;
    if (A == 0 || disc < 0) return;
    const double root = std::sqrt(disc);
    for (double t : {(-B - root) / (2 * A), (-B + root) / (2 * A)}) {
      if (t < 0 || t > 1) continue;
      const double x = s.x1 + t * dx, y = s.y1 + t * dy;
      if (on_sweep(a, bearing_of(a, x, y))) offer(SnapKind::Intersection, x, y);
    }
  }

  void arc_arc(const Arc& a, const Arc& b) {
    const double dx = b.cx - a.cx, dy = b.cy - a.cy, d = std::hypot(dx, dy);
    // Circles with a common centre, too far apart, or one inside the other do not cross.
    if (d == 0 || d > a.r + b.r || d < std::abs(a.r - b.r)) return;
    // The crossings lie on a line square to the one joining the centres, `along` from the first
    // centre and h to either side. Radii of 5 with centres 6 apart give 3 and 4. The max keeps
    // rounding at touching circles from putting a negative under the root.
    const double along = (a.r * a.r - b.r * b.r + d * d) / (2 * d);
    const double h = std::sqrt(std::max(0.0, a.r * a.r - along * along));
    const double mx = a.cx + along * dx / d, my = a.cy + along * dy / d;
    for (double sgn : {-1.0, 1.0}) {
      const double x = mx - sgn * h * dy / d, y = my + sgn * h * dx / d;
      if (on_sweep(a, bearing_of(a, x, y)) && on_sweep(b, bearing_of(b, x, y)))
        offer(SnapKind::Intersection, x, y);
    }
  }
};

}  // namespace

bool takes_part_in_snaps(const Item& item) {
  // What is drawn can be snapped to: locked layers too, hidden and undefined ones not.
  return item.active && layer_shown(item.layer);
}

std::optional<SnapCandidate> find_object_snap(const SnapQuery& q, std::vector<int>& scratch) {
  if (q.kinds == 0 || !(q.aperture > 0)) return std::nullopt;
  scratch.clear();
  items_in_area({q.x - q.aperture, q.y - q.aperture, q.x + q.aperture, q.y + q.aperture}, scratch);
  // The item being built is added whatever the query returned; sorting and removing duplicates
  // then keeps it from being walked twice, and makes ties go to the lower index.
  if (q.building >= 0 && q.building < itemscount()) scratch.push_back(q.building);
  std::sort(scratch.begin(), scratch.end());
  scratch.erase(std::unique(scratch.begin(), scratch.end()), scratch.end());
  // The reach is left out here and takes its default, the aperture, so it must stay behind the
  // listed members.
  Search s{q, std::nullopt, {}, {}};
  for (int i : scratch) {
    if (i < 0 || i >= itemscount()) continue;
    const Item& it = items[static_cast<std::size_t>(i)];
    if (!takes_part_in_snaps(it)) continue;
    const bool building = i == q.building;
    const ItemExtents& e = item_extents(i);
    if (is_text_item(it)) {
      // A text snaps as its box, with its insertion point as its one End; a text being
      // placed follows the pointer and offers nothing.
      if (!building && !e.unbounded && s.meets(e.linebox)) s.text_box(it);
      continue;
    }
    // Unbounded extents cannot rule an item out, so its whole geometry is walked.
    if (it.line && (building || e.unbounded || (e.hasline && s.meets(e.linebox)))) {
      const ItemLine& l = *it.line;
      std::size_t n = l.points.size();
      const bool closed = l.closed || l.filled;
      // While building, the ring stays open, since a closing segment would hang on the moving end.
      if (building) {
        if (n >= 2) --n;  // the moving end follows the cursor (a lone first end stays)
        s.ring(l.points, n, false);
      } else if (!e.unbounded && !e.chunks.empty()) {
        s.chunked_ring(l.points, e.chunks, closed);
      } else {
        s.ring(l.points, n, closed);
      }
      if (!building)
        for (const Cutout& c : l.cutouts) s.ring(c.points, c.points.size(), true);
    }
    if (it.arc && !building && (e.unbounded || (e.hasarc && s.meets(e.arcbox)))) s.arc(*it.arc);
  }
  s.crossings();
  return s.best;
}

const char* snap_kind_name(SnapKind k, bool onarc) {
  switch (k) {
    case SnapKind::End:
      return "End";
    case SnapKind::Intersection:
      return "Intersection";
    case SnapKind::Centre:
      return "Centre";
    case SnapKind::Quadrant:
      return "Quadrant";
    case SnapKind::Mid:
      return onarc ? "Mid of arc" : "Mid of segment";
    case SnapKind::Perpendicular:
      return "Perpendicular";
    case SnapKind::Nearest:
      return "Nearest";
  }
  // Reached only by a value outside the enumeration.
  return "";
}

}  // namespace sketra
