// Triangles of one item, made once for a zoom and kept (see the header).
#include "render/tessellate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <span>

#include "base/fatal.h"
#include "base/geometry.h"
#include "model/text_geometry.h"
#include "model/text_item.h"
#include "render/render.h"
#include "render/triangulate.h"

namespace sketra {

namespace {

constexpr double Pi = 3.14159265358979323846;

// Largest distance in pixels between a round edge and its chords at the zoom the triangles
// were made for; a zoom step of up to 2x in doubles it.
constexpr double ChordError = 0.125;

// A join whose miter tip lies at most this many pixels beyond its round edge is mitred: no
// triangles of its own, and on thin strokes the same pixels as the pass's round join.
constexpr double MiterReach = 0.5;

// Angle of one fan or arc segment for a round edge of radius `r` pixels.
double segment_angle(double r) {
  if (!(r > ChordError)) return Pi / 2;
  return std::max(2 * std::acos(1 - ChordError / r), 2 * Pi / 4096);
}

int segments_for(double r, double sweep) {
  const double n = std::ceil(std::abs(sweep) / segment_angle(r));
  return static_cast<int>(std::clamp(n, 1.0, 4096.0));
}

// Grows `out` one triangle at a time into chunks of the current offset and colour rule. A
// chunk holds the corners its triangles use; a corner made before the chunk began is copied.
class Builder {
 public:
  explicit Builder(TessItem& out) : out_(out) {}

  void kind(bool fixedpx, bool marker) {
    fixedpx_ = fixedpx;
    marker_ = marker;
    open();
  }

  // Before the corners of the next `n` triangles are made: a full chunk is closed.
  void room(int n) {
    if (out_.chunks.empty() || out_.chunks.back().indexcount + 3 * n > 3 * TESSCHUNKTRIANGLES)
      open();
  }

  // A corner: the anchor in drawing units from the origin, the offset in pixels.
  std::uint32_t vertex(double x, double y, float ox, float oy) {
    if (out_.chunks.empty()) open();
    out_.vertices.push_back(TessVertex{static_cast<float>(x), static_cast<float>(y), ox, oy});
    return static_cast<std::uint32_t>(out_.vertices.size() - 1);
  }

  void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    if (out_.chunks.empty()) open();
    const std::uint32_t la = local(a), lb = local(b), lc = local(c);
    out_.indices.push_back(static_cast<std::uint16_t>(la));
    out_.indices.push_back(static_cast<std::uint16_t>(lb));
    out_.indices.push_back(static_cast<std::uint16_t>(lc));
    out_.chunks.back().indexcount += 3;
  }

  std::uint32_t serial() const { return serial_; }  // changes with every chunk

  // Closes the last chunk: vertex counts, boxes and reaches; empty chunks are dropped.
  void finish() {
    std::size_t kept = 0;  // chunks are closed in place, the empty ones left out
    for (std::size_t k = 0; k < out_.chunks.size(); ++k) {
      TessChunk c = out_.chunks[k];
      const std::size_t end =
          k + 1 < out_.chunks.size() ? out_.chunks[k + 1].first : out_.vertices.size();
      c.count = static_cast<std::uint32_t>(end - c.first);
      if (c.indexcount == 0) continue;
      c.x1 = c.y1 = INFINITY;
      c.x2 = c.y2 = -INFINITY;
      for (std::size_t i = c.first; i < end; ++i) {
        const TessVertex& v = out_.vertices[i];
        c.x1 = std::min(c.x1, v.ax), c.x2 = std::max(c.x2, v.ax);
        c.y1 = std::min(c.y1, v.ay), c.y2 = std::max(c.y2, v.ay);
        c.reach = std::max(c.reach, std::hypot(v.ox, v.oy));
      }
      out_.chunks[kept++] = c;
    }
    out_.chunks.resize(kept);
  }

 private:
  void open() {
    TessChunk c{};
    c.first = static_cast<std::uint32_t>(out_.vertices.size());
    c.firstindex = static_cast<std::uint32_t>(out_.indices.size());
    c.fixedpx = fixedpx_;
    c.marker = marker_;
    if (!out_.chunks.empty() && out_.chunks.back().first == c.first &&
        out_.chunks.back().indexcount == 0)
      out_.chunks.back() = c;  // an empty chunk is taken over
    else
      out_.chunks.push_back(c);
    copies_.clear();
    ++serial_;
  }

  // The corner's number within the current chunk, copying it in when it is older.
  std::uint32_t local(std::uint32_t v) {
    const std::uint32_t first = out_.chunks.back().first;
    if (v >= first) return v - first;
    for (const auto& [from, to] : copies_)
      if (from == v) return to;
    const TessVertex copy = out_.vertices[v];
    out_.vertices.push_back(copy);
    const std::uint32_t to = static_cast<std::uint32_t>(out_.vertices.size() - 1 - first);
    copies_.emplace_back(v, to);
    return to;
  }

  using Copies = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
  // Reused from item to item on each thread: most items are small and many are made at once.
  static Copies& copies_scratch() {
    thread_local Copies c;
    return c;
  }

  TessItem& out_;
  bool fixedpx_ = false, marker_ = false;
  std::uint32_t serial_ = 0;
  Copies& copies_ = copies_scratch();
};

// One ring vertex: the anchor in drawing units from the origin and its position in pixels
// from the origin's (y down) at the tessellation's zoom.
struct RingPoint {
  double x, y;    // anchor
  double px, py;  // pixels
};

// The tessellation's own geometry of an item, drawn as the "Draw" pass draws it.
class ItemShapes {
 public:
  explicit ItemShapes(TessItem& out) : b_(out) {}

  // A disc of radius `r` pixels at anchor (x, y).
  void disc(double x, double y, float r) {
    const int n = std::max(4, segments_for(r, 2 * Pi));
    fan(x, y, r, 0, 2 * Pi, n);
  }

  // Straight segments along `ring` (pixels from the origin), closing it when `closed`, of
  // half-width `h` pixels, with mitred or round joins and, on an open one, round caps when
  // asked.
  void stroke(const std::vector<RingPoint>& ring, bool closed, float h, bool caps) {
    const std::size_t n = ring.size();
    if (n < 2) return;
    // The segments that have a direction, each from ring point i to the next.
    segs_.clear();
    const std::size_t last = closed ? n : n - 1;
    for (std::size_t i = 0; i < last; ++i) {
      const RingPoint &a = ring[i], &b = ring[(i + 1) % n];
      const double dx = b.px - a.px, dy = b.py - a.py, len = std::hypot(dx, dy);
      if (!(len > 0)) continue;
      segs_.push_back(Seg{i, (i + 1) % n, dx / len, dy / len, len});
    }
    if (segs_.empty()) return;
    // Each segment's corner offsets: +n side and -n side at its start and its end. At a join
    // the inner side meets in one point (where the two edges cross) unless that point lies
    // beyond either segment; the outer side meets in the miter point when that lies within
    // MiterReach of the round edge, and is closed by a round fan otherwise.
    const std::size_t m = segs_.size();
    ends_.assign(m, Ends{});
    for (std::size_t k = 0; k < m; ++k) {
      const Seg& g = segs_[k];
      const double nx = -g.dy * h, ny = g.dx * h;
      ends_[k] = Ends{nx, ny, -nx, -ny, nx, ny, -nx, -ny};
    }
    // Joins and caps show even on strokes at the floor: a translucent 1-pixel line colours
    // the pixels they reach, and a zoomed-out drawing is mostly such lines.
    const std::size_t joins = closed ? m : m - 1;
    for (std::size_t k = 0; k < joins; ++k) {
      const Seg &p = segs_[k], &q = segs_[(k + 1) % m];
      const double cross = p.dx * q.dy - p.dy * q.dx, dot = p.dx * q.dx + p.dy * q.dy;
      if (cross == 0 && dot > 0) continue;
      const double side = cross > 0 ? -1 : 1;  // the outer side is `side` times the normal
      const double half = std::sqrt(std::max(0.0, (1 - dot) / (1 + dot)));  // tan(turn / 2)
      // The miter vector on the +normal side, where the two +normal edges cross (dot > -1).
      auto miter = [&](double& mx, double& my) {
        mx = (-p.dy - q.dy) * h / (1 + dot), my = (p.dx + q.dx) * h / (1 + dot);
      };
      Ends &e = ends_[k], &f = ends_[(k + 1) % m];
      double mx, my;
      const bool innermitred = dot > -0.75 && h * half <= std::min(p.len, q.len);
      if (innermitred) {
        miter(mx, my);
        if (side > 0)
          e.emx = f.smx = -mx, e.emy = f.smy = -my;
        else
          e.epx = f.spx = mx, e.epy = f.spy = my;
      }
      // The tip lies h / cos(turn / 2) from the join point, the round edge h.
      if (dot > -1 && h / std::sqrt((1 + dot) / 2) - h <= MiterReach) {
        miter(mx, my);
        if (side > 0)
          e.epx = f.spx = mx, e.epy = f.spy = my;
        else
          e.emx = f.smx = -mx, e.emy = f.smy = -my;
        continue;
      }
      const double turn = std::atan2(cross, dot);
      const double from = std::atan2(side * p.dx, -side * p.dy);
      const RingPoint& at = ring[p.to];
      fan(at.x, at.y, h, from, turn, segments_for(h, turn));
      // A mitred inner side ends each segment on a slant from its outer offset to the miter
      // point, short of the join point; the fan starts at the join point. The two triangles
      // between them are filled.
      if (innermitred) {
        auto f32 = [](double v) { return static_cast<float>(v); };
        b_.room(2);
        const std::uint32_t centre = b_.vertex(at.x, at.y, 0, 0);
        const std::uint32_t inner = side > 0 ? b_.vertex(at.x, at.y, f32(e.emx), f32(e.emy))
                                             : b_.vertex(at.x, at.y, f32(e.epx), f32(e.epy));
        const std::uint32_t outp = side > 0 ? b_.vertex(at.x, at.y, f32(e.epx), f32(e.epy))
                                            : b_.vertex(at.x, at.y, f32(e.emx), f32(e.emy));
        const std::uint32_t outq = side > 0 ? b_.vertex(at.x, at.y, f32(f.spx), f32(f.spy))
                                            : b_.vertex(at.x, at.y, f32(f.smx), f32(f.smy));
        b_.triangle(centre, outp, inner);
        b_.triangle(centre, inner, outq);
      }
    }
    // A segment starts on the corners the one before it ended on where a mitred join made
    // them the same: the same triangles from fewer kept vertices.
    std::size_t lastto = n;
    std::uint32_t last1 = 0, last2 = 0;
    float last1x = 0, last1y = 0, last2x = 0, last2y = 0;
    for (std::size_t k = 0; k < m; ++k) {
      const Seg& g = segs_[k];
      const Ends& e = ends_[k];
      const RingPoint &a = ring[g.from], &c = ring[g.to];
      auto f = [](double v) { return static_cast<float>(v); };
      b_.room(2);
      const bool follows = g.from == lastto;
      const std::uint32_t a1 = follows && f(e.spx) == last1x && f(e.spy) == last1y
                                   ? last1
                                   : b_.vertex(a.x, a.y, f(e.spx), f(e.spy));
      const std::uint32_t a2 = follows && f(e.smx) == last2x && f(e.smy) == last2y
                                   ? last2
                                   : b_.vertex(a.x, a.y, f(e.smx), f(e.smy));
      const std::uint32_t c1 = b_.vertex(c.x, c.y, f(e.epx), f(e.epy));
      const std::uint32_t c2 = b_.vertex(c.x, c.y, f(e.emx), f(e.emy));
      b_.triangle(a1, a2, c1);
      b_.triangle(a2, c2, c1);
      lastto = g.to, last1 = c1, last2 = c2;
      last1x = f(e.epx), last1y = f(e.epy), last2x = f(e.emx), last2y = f(e.emy);
    }
    if (!closed && caps) {
      const Seg &s = segs_.front(), &e = segs_.back();
      const RingPoint &a = ring[s.from], &z = ring[e.to];
      const int n = segments_for(h, Pi);
      fan(a.x, a.y, h, std::atan2(s.dx, -s.dy), Pi, n);
      fan(z.x, z.y, h, std::atan2(-e.dx, e.dy), Pi, n);
    }
  }

  // Triangles around anchor (x, y) from angle `from` (radians, screen: x right, y down) over
  // `sweep`, radius `r` pixels, in `n` steps.
  void fan(double x, double y, float r, double from, double sweep, int n) {
    b_.room(1);
    const std::uint32_t centre = b_.vertex(x, y, 0, 0);
    std::uint32_t p = b_.vertex(x, y, static_cast<float>(r * std::cos(from)),
                                static_cast<float>(r * std::sin(from)));
    for (int i = 1; i <= n; ++i) {
      const double a = from + sweep * i / n;
      b_.room(1);
      const std::uint32_t q =
          b_.vertex(x, y, static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a)));
      b_.triangle(centre, p, q);
      p = q;
    }
  }

  Builder& builder() { return b_; }

 private:
  struct Seg {
    std::size_t from, to;
    double dx, dy;  // unit direction in pixels
    double len;     // pixels
  };
  struct Ends {
    double spx, spy, smx, smy;  // offsets at the start, +normal side and -normal side
    double epx, epy, emx, emy;  // and at the end
  };
  // Reused from item to item on each thread.
  static std::vector<Ends>& ends_scratch() {
    thread_local std::vector<Ends> e;
    return e;
  }
  static std::vector<Seg>& segs_scratch() {
    thread_local std::vector<Seg> g;
    return g;
  }
  std::vector<Ends>& ends_ = ends_scratch();
  Builder b_;
  std::vector<Seg>& segs_ = segs_scratch();
};

// The stroke is at the 1-pixel floor at the zoom that decides it, as the pass has it.
bool floored(double width, const TessView& v) {
  const double k = v.floorkx > 0 ? v.floorkx : v.kx;
  return !(static_cast<float>(k * width) >= v.minwidth);
}

// Stroke width in pixels at the tessellation's zoom: the floor where it is floored.
float stroke_px(double width, const TessView& v) {
  if (floored(width, v)) return v.minwidth;
  return static_cast<float>(v.kx * width);
}

// Narrows the zoom range to the side of the floor `width` is on.
void keep_floor_side(double width, const TessView& v, TessItem& out) {
  if (!(width > 0) || !std::isfinite(width)) return;  // floored at every zoom
  const double edge = v.minwidth / width;             // kx where the stroke reaches the floor
  if (floored(width, v))
    out.hi = std::min(out.hi, edge);
  else
    out.lo = std::max(out.lo, edge);
}

// A ring's points as anchors and pixels; a point on the half pixel of the last one kept adds
// nothing visible at this zoom and is dropped (the first is always kept). False when a
// position is out of range.
bool ring_points(const std::vector<Point3>& pts, const TessView& v, const TessItem& out,
                 std::vector<RingPoint>& ring) {
  ring.clear();
  double lastx = 0, lasty = 0;
  for (const Point3& p : pts) {
    const double x = p.x - out.originx, y = p.y - out.originy;
    const double px = x * v.kx, py = -y * v.ky;
    if (!std::isfinite(px) || !std::isfinite(py) || !std::isfinite(static_cast<float>(x)) ||
        !std::isfinite(static_cast<float>(y)))
      return false;
    const double hx = std::floor(2 * px), hy = std::floor(2 * py);
    if (!ring.empty() && hx == lastx && hy == lasty) continue;
    ring.push_back(RingPoint{x, y, px, py});
    lastx = hx, lasty = hy;
  }
  return true;
}

}  // namespace

std::size_t TessItem::bytes() const {
  return sizeof(TessItem) + vertices.capacity() * sizeof(TessVertex) +
         indices.capacity() * sizeof(std::uint16_t) + chunks.capacity() * sizeof(TessChunk);
}

void tessellate_item(const Item& item, const TessView& v, TessItem& out, bool exact) {
  TessItem fresh;
  TessItem& made = exact ? fresh : out;
  if (!exact) {
    made.originx = made.originy = 0;
    made.vertices.clear();
    made.indices.clear();
    made.chunks.clear();
  }
  made.kx = v.kx;
  made.lo = v.kx / 2;
  made.hi = v.kx;
  if (item.line && !item.line->points.empty()) {
    made.originx = item.line->points[0].x;
    made.originy = item.line->points[0].y;
  } else if (item.arc) {
    made.originx = item.arc->center.x;
    made.originy = item.arc->center.y;
  }
  if (!std::isfinite(made.originx) || !std::isfinite(made.originy)) made.originx = made.originy = 0;

  try {
    ItemShapes shapes(made);
    Builder& b = shapes.builder();
    if (item.line && !item.line->points.empty()) {
      const ItemLine& line = *item.line;
      const float lw = stroke_px(line.width, v), h = lw / 2;
      const bool thin = floored(line.width, v);
      keep_floor_side(line.width, v, made);

      // Markers come first, on every main-ring point, duplicates included.
      if (line.showpoints && std::isfinite(h)) {
        b.kind(thin, true);
        for (const Point3& p : line.points) {
          const double x = p.x - made.originx, y = p.y - made.originy;
          if (std::isfinite(x * v.kx) && std::isfinite(y * v.ky)) shapes.disc(x, y, h);
        }
      }

      // The rings' points, in buffers each thread reuses from item to item.
      thread_local std::vector<std::vector<RingPoint>> ringbuffers;
      std::size_t ringcount = 0;
      auto next_ring = [&]() -> std::vector<RingPoint>& {
        if (ringbuffers.size() <= ringcount) ringbuffers.emplace_back();
        return ringbuffers[ringcount++];
      };
      bool usable = std::isfinite(lw);
      usable = ring_points(line.points, v, made, next_ring()) && usable;
      for (const Cutout& c : line.cutouts) {
        if (c.points.empty()) continue;
        usable = ring_points(c.points, v, made, next_ring()) && usable;
      }
      const std::span<const std::vector<RingPoint>> rings(ringbuffers.data(), ringcount);
      if (usable && !rings[0].empty()) {
        const std::vector<RingPoint>& main = rings[0];
        if (line.filled) {
          thread_local std::vector<double> xy, extra;
          thread_local std::vector<int> counts;
          thread_local std::vector<std::size_t> ids;
          xy.clear(), extra.clear(), counts.clear(), ids.clear();
          for (const auto& r : rings) {
            for (const RingPoint& p : r) xy.push_back(p.x), xy.push_back(p.y);
            counts.push_back(static_cast<int>(r.size()));
          }
          counts.push_back(0);
          if (triangulate_ids(xy.data(), counts.data(), ids, extra) && ids.size() >= 3) {
            // Each corner made once per chunk, where a triangle first needs it.
            const std::size_t total = xy.size() / 2;
            thread_local std::vector<std::uint32_t> made, in;
            made.assign(total + extra.size() / 2, 0);
            in.assign(made.size(), 0);
            auto corner = [&](std::size_t id) {
              if (in[id] != b.serial()) {
                const double* p = id < total ? &xy[2 * id] : &extra[2 * (id - total)];
                made[id] = b.vertex(p[0], p[1], 0, 0);
                in[id] = b.serial();
              }
              return made[id];
            };
            b.kind(false, false);
            for (std::size_t i = 0; i + 2 < ids.size(); i += 3) {
              b.room(1);
              const std::uint32_t p = corner(ids[i]), q = corner(ids[i + 1]),
                                  r = corner(ids[i + 2]);
              b.triangle(p, q, r);
            }
          }
          if (!line.showlines) {  // a 2-pixel border of the main ring, whatever the zoom
            b.kind(true, false);
            shapes.stroke(main, true, 1.0f, false);
          }
        }
        if (line.showlines) {
          b.kind(thin, false);
          if (main.size() == 1) {
            shapes.disc(main[0].x, main[0].y, h);
          } else if (line.closed) {
            shapes.stroke(main, true, h, false);
            if (line.filled)
              for (const auto& r : rings) shapes.stroke(r, true, h, false);
          } else {
            shapes.stroke(main, false, h, line.endcaps != 0);
          }
        }
      }
      // A text: its glyphs' strokes at the line's width, with round ends as a pen leaves them.
      if (is_text_item(item) && std::isfinite(h)) {
        b.kind(thin, false);
        std::vector<RingPoint> ring;
        for (const std::vector<Point3>& s : text_item_strokes(item)) {
          if (!ring_points(s, v, made, ring) || ring.empty()) continue;
          if (ring.size() == 1)
            shapes.disc(ring[0].x, ring[0].y, h);
          else
            shapes.stroke(ring, false, h, true);
        }
      }
    }

    if (item.arc) {
      const ItemArc& arc = *item.arc;
      const ArcView view = arc_view(arc);
      const float lw = stroke_px(arc.width, v), h = lw / 2;
      const double r = static_cast<float>(v.kx * arc.radius);  // as the pass computes it
      const double start = radiansof(view.angle1 - 90);
      const double delta = radiansof(view.angledelta);
      const double cx = arc.center.x - made.originx, cy = arc.center.y - made.originy;
      keep_floor_side(arc.width, v, made);
      if (r >= 0 && std::isfinite(r) && std::isfinite(lw) && std::isfinite(cx * v.kx) &&
          std::isfinite(cy * v.ky) && std::isfinite(start) && std::isfinite(delta)) {
        b.kind(floored(arc.width, v), false);
        // The centre line's point at screen angle a, as an anchor.
        auto ax = [&](double a) { return cx + r * std::cos(a) / v.kx; };
        auto ay = [&](double a) { return cy - r * std::sin(a) / v.ky; };
        // As many segments as the pass's own arcs have (so the two pictures agree), or more
        // where that would leave the chord further than ChordError from the circle.
        // The count is clamped before it becomes an int: a huge radius gives more than one.
        const int n = std::max(static_cast<int>(std::clamp(
                                   std::abs(delta) / (2 * Pi) * 10 * std::sqrt(r), 2.0, 127.0)),
                               segments_for(std::max(r, 1.0), delta));
        auto edge = [&](double a, float side) {
          return b.vertex(ax(a), ay(a), static_cast<float>(side * h * std::cos(a)),
                          static_cast<float>(side * h * std::sin(a)));
        };
        b.room(2);
        std::uint32_t out0 = edge(start, 1), in0 = edge(start, -1);
        for (int i = 1; i <= n; ++i) {
          const double a1 = start + delta * i / n;
          b.room(2);
          const std::uint32_t out1 = edge(a1, 1), in1 = edge(a1, -1);
          b.triangle(out0, in0, out1);
          b.triangle(in0, in1, out1);
          out0 = out1, in0 = in1;
        }
        if (arc.endcaps) {
          // Half-discs beyond both ends, centred on the direction of travel.
          auto cap = [&](double bearing, double from) {
            const double e = radiansof(bearing - 90);
            shapes.fan(ax(e), ay(e), h, radiansof(from), Pi, segments_for(h, Pi));
          };
          cap(view.angle1, view.angle1 + view.dir * 90.0);
          cap(view.angle2, view.angle2 - view.dir * 90.0);
        }
      }
    }
    b.finish();
    if (exact) {
      made.vertices.shrink_to_fit();
      made.indices.shrink_to_fit();
      made.chunks.shrink_to_fit();
    }
  } catch (const std::bad_alloc&) {
    fatal_alloc(__LINE__, "spider");
  }
  if (exact) out = std::move(fresh);
}

void reset_tessellate() {
  reset_triangulator();
}

}  // namespace sketra
