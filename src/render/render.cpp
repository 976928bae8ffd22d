// Drawing of items by the "Draw" pass: colours, screen-vertex lists, lines, fills and arcs.
#include "render/render.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

#include "base/fatal.h"
#include "base/geometry.h"
#include "base/view.h"
#include "model/layers.h"
#include "model/text_geometry.h"
#include "render/clipdraw.h"
#include "render/triangulate.h"

namespace sketra {

std::vector<float> vertices;
std::vector<int> vertex_counts;
int next_vertex = 0, next_vertex_count = 0;
float minwidth = 1.0f;
DrawWindow drawwindow;

namespace {

// Pixels beyond half the stroke that a drawn item may still colour: antialiasing, the 2-px
// outline of a borderless fill, and the rounding of the 1-pixel floor.
constexpr double CullMargin = 3;

// Pixels beyond a triangle's corners that drawing it may still colour (antialiasing).
constexpr float TriangleMargin = 2;

// Whole pixel of the last vertex kept in the ring being filled.
float kept_pixel_x = 0, kept_pixel_y = 0;

// A vertex of the current item fell outside what single precision holds (a file may hold any
// value); its line is then not drawn, as Allegro's primitives cannot take it.
bool vertex_unusable = false;

// Grows a vertex buffer to `size` elements; the room behind it grows at least twofold, so a
// ring with many holes, grown hole by hole, costs linear work. Running out of memory ends the
// program.
template <typename T>
void grow(std::vector<T>& buffer, std::size_t size, int line) {
  if (buffer.size() >= size) return;
  try {
    if (buffer.capacity() < size) buffer.reserve(std::max(size, 2 * buffer.capacity()));
    buffer.resize(size);
  } catch (const std::bad_alloc&) {
    fatal_alloc(line, "spider");
  }
}

// The rings of a fill in the triangulator's form, and its triangles, reused between fills.
std::vector<double> fillrings, fillcorners;
std::vector<ALLEGRO_VERTEX> filltriangles;

// Fills the rings of `vertices` (counts up to the 0 entry): the main ring minus the holes, by
// the even-odd rule, triangulated by the GLU tessellator (a sweep line, n log n in the
// vertices). Allegro's own triangulator grows with the square of the hole count, every redraw.
void draw_filled_rings(ALLEGRO_COLOR colour) {
  std::size_t total = 0;
  for (const int* n = vertex_counts.data(); *n != 0; ++n) total += static_cast<std::size_t>(*n);
  try {
    fillrings.assign(vertices.data(), vertices.data() + 2 * total);
    fillcorners.clear();
    filltriangles.clear();
    if (!triangulate_even_odd(fillrings.data(), vertex_counts.data(), fillcorners)) return;
    for (std::size_t i = 0; i + 1 < fillcorners.size(); i += 2)
      filltriangles.push_back(ALLEGRO_VERTEX{static_cast<float>(fillcorners[i]),
                                             static_cast<float>(fillcorners[i + 1]), 0, 0, 0,
                                             colour});
  } catch (const std::bad_alloc&) {
    fatal_alloc(__LINE__, "spider");
  }
  if (filltriangles.size() < 3) return;
  // Only the triangles that reach into the window being drawn, in their order.
  if (drawwindow.on) {
    std::size_t kept = 0;
    for (std::size_t t = 0; t + 2 < filltriangles.size(); t += 3) {
      const ALLEGRO_VERTEX* v = &filltriangles[t];
      const float x1 = std::min({v[0].x, v[1].x, v[2].x}), x2 = std::max({v[0].x, v[1].x, v[2].x});
      const float y1 = std::min({v[0].y, v[1].y, v[2].y}), y2 = std::max({v[0].y, v[1].y, v[2].y});
      if (!(x2 + TriangleMargin < drawwindow.x1 || x1 - TriangleMargin >= drawwindow.x2 ||
            y2 + TriangleMargin < drawwindow.y1 || y1 - TriangleMargin >= drawwindow.y2)) {
        if (kept != t) std::copy(v, v + 3, &filltriangles[kept]);
        kept += 3;
      }
    }
    filltriangles.resize(kept);
    if (kept == 0) return;
  }
  bounded_triangles(filltriangles.data(), static_cast<int>(filltriangles.size()));
}

// Strokes a ring of screen vertices (a closed one round to its first vertex) only in the runs
// of its segments that reach into `drawwindow`, each run with one segment more at either end,
// so that every pixel there comes out as the whole stroke leaves it. False, with nothing
// drawn, when the whole ring is to be stroked.
std::vector<char> segreach, segrun;
std::vector<float> segvertices;
bool stroke_in_window(const float* v, int count, bool closed, int cap, ALLEGRO_COLOR colour,
                      float thickness) {
  if (!drawwindow.on || count < 3) return false;
  {
    float x1 = v[0], x2 = v[0], y1 = v[1], y2 = v[1];
    for (int i = 1; i < count; ++i) {
      x1 = std::min(x1, v[2 * i]), x2 = std::max(x2, v[2 * i]);
      y1 = std::min(y1, v[2 * i + 1]), y2 = std::max(y2, v[2 * i + 1]);
    }
    if (drawn_clipped(x1, y1, x2, y2, thickness / 2)) return false;  // clipped whole
  }
  const int segs = closed ? count : count - 1;
  const double grow = static_cast<double>(thickness) / 2 + CullMargin;
  try {
    segreach.resize(static_cast<std::size_t>(segs));
    segrun.resize(static_cast<std::size_t>(segs));
  } catch (const std::bad_alloc&) {
    fatal_alloc(__LINE__, "spider");
  }
  int reaching = 0;
  for (int i = 0; i < segs; ++i) {
    const int j = (i + 1) % count;
    const double x1 = std::min(v[2 * i], v[2 * j]), x2 = std::max(v[2 * i], v[2 * j]);
    const double y1 = std::min(v[2 * i + 1], v[2 * j + 1]),
                 y2 = std::max(v[2 * i + 1], v[2 * j + 1]);
    const bool r = !(x2 + grow < drawwindow.x1 || x1 - grow >= drawwindow.x2 ||
                     y2 + grow < drawwindow.y1 || y1 - grow >= drawwindow.y2) ||
                   !std::isfinite(x1 + x2 + y1 + y2 + grow);
    segreach[static_cast<std::size_t>(i)] = r;
    reaching += r;
  }
  if (reaching == segs) return false;
  if (reaching == 0) return true;
  int inrun = 0;
  for (int i = 0; i < segs; ++i) {
    const bool prev = closed ? segreach[static_cast<std::size_t>((i + segs - 1) % segs)]
                             : i > 0 && segreach[static_cast<std::size_t>(i - 1)];
    const bool next = closed ? segreach[static_cast<std::size_t>((i + 1) % segs)]
                             : i + 1 < segs && segreach[static_cast<std::size_t>(i + 1)];
    segrun[static_cast<std::size_t>(i)] = segreach[static_cast<std::size_t>(i)] || prev || next;
    inrun += segrun[static_cast<std::size_t>(i)];
  }
  if (inrun == segs) return false;
  // A closed ring is walked from a segment left out, so that no run is cut in two.
  int first = 0;
  if (closed)
    while (segrun[static_cast<std::size_t>(first)]) ++first;
  for (int k = 0; k < segs; ++k) {
    const int i = (first + k) % segs;
    if (!segrun[static_cast<std::size_t>(i)]) continue;
    int len = 1;
    while (k + 1 < segs && segrun[static_cast<std::size_t>((first + k + 1) % segs)]) ++len, ++k;
    segvertices.clear();
    for (int m = 0; m <= len; ++m) {
      const int at = (i + m) % count;
      segvertices.push_back(v[2 * at]);
      segvertices.push_back(v[2 * at + 1]);
    }
    al_draw_polyline(segvertices.data(), 2 * sizeof(float), len + 1, ALLEGRO_LINE_JOIN_ROUND,
                     closed ? ALLEGRO_LINE_CAP_NONE : cap, colour, thickness, 5.0f);
  }
  return true;
}

// Makes sure a ring entry exists, even if a hook is reached before vertices_begin.
void counts_ready() {
  if (vertex_counts.size() <= static_cast<std::size_t>(next_vertex_count))
    grow(vertex_counts, static_cast<std::size_t>(next_vertex_count) + 2, __LINE__);
}

// Line width of a stroke in pixels, never thinner than `minwidth`.
float stroke_width(double width) {
  float w = static_cast<float>(xscale * width * xscreendpi);
  if (!(w >= minwidth)) w = minwidth;
  return w;
}

// Brings a bearing into [0, 360] as repeated adding or subtracting of 360 would, without
// looping, so that huge or infinite stored angles cannot stall a pass.
double normalise_bearing(double a) {
  if (a < 0) {
    a = std::fmod(a, 360.0);
    if (a < 0) a += 360.0;
    a += 0.0;  // -0 becomes 0
  } else if (a > 360) {
    a = std::fmod(a, 360.0);
    if (a == 0) a = 360.0;
  }
  return a;
}

// The screen box of world box (x1, y1)-(x2, y2) grown by `grow` pixels touches the window.
bool box_reaches_window(double x1, double y1, double x2, double y2, double grow) {
  const double sx1 = real2screenx(x1) - grow, sx2 = real2screenx(x2) + grow;
  const double sy1 = real2screeny(y2) - grow, sy2 = real2screeny(y1) + grow;
  if (!std::isfinite(sx1) || !std::isfinite(sx2) || !std::isfinite(sy1) || !std::isfinite(sy2))
    return true;
  return sx2 >= drawwindow.x1 && sx1 < drawwindow.x2 && sy2 >= drawwindow.y1 && sy1 < drawwindow.y2;
}

}  // namespace

bool extents_reach_window(const ItemExtents& e, double dx, double dy) {
  if (!drawwindow.on || e.unbounded) return true;
  if (e.hasline) {
    const WorldBox& b = e.linebox;
    const double grow = static_cast<double>(stroke_width(e.linewidth)) / 2 + CullMargin;
    if (box_reaches_window(b.x1 + dx, b.y1 + dy, b.x2 + dx, b.y2 + dy, grow)) return true;
  }
  if (e.hasarc) {
    const WorldBox& b = e.arcbox;
    const double grow = static_cast<double>(stroke_width(e.arcwidth)) / 2 + CullMargin;
    if (box_reaches_window(b.x1 + dx, b.y1 + dy, b.x2 + dx, b.y2 + dy, grow)) return true;
  }
  return false;
}

bool item_reaches_window(int index, double dx, double dy) {
  if (!drawwindow.on) return true;
  return extents_reach_window(item_extents(index), dx, dy);
}

namespace {

// A disc of `radius` pixels around (x, y) may colour a pixel of `drawwindow`.
bool disc_reaches_window(float x, float y, float radius) {
  if (!drawwindow.on) return true;
  const double r = static_cast<double>(radius) + TriangleMargin;
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(r)) return true;
  return x + r >= drawwindow.x1 && x - r < drawwindow.x2 && y + r >= drawwindow.y1 &&
         y - r < drawwindow.y2;
}

// The triangle strip of an arc, as Allegro's own arc builds it.
std::vector<ALLEGRO_VERTEX> arcstrip;

// A stroked arc reaching only partly into `drawwindow`: the strip Allegro's arc would draw,
// with the same segments, drawn only in the runs of segments that reach in, so that every
// pixel there comes out as the whole arc leaves it. False, with nothing drawn, when the whole
// arc is to be drawn (it lies within the window, or the current transform is not the plain
// one the segment count assumes).
bool draw_arc_in_window(float cx, float cy, float r, float start, float delta, ALLEGRO_COLOR colour,
                        float thickness) {
  if (!drawwindow.on || !(thickness > 0) || !(r >= 0)) return false;
  if (drawn_clipped(cx - r, cy - r, cx + r, cy + r, thickness / 2)) return false;
  const ALLEGRO_TRANSFORM* t = al_get_current_transform();
  if (!t || t->m[0][0] != 1 || t->m[1][1] != 1 || t->m[0][1] != 0 || t->m[1][0] != 0 ||
      t->m[3][0] != 0 || t->m[3][1] != 0)
    return false;
  const float outer = r + thickness / 2 + TriangleMargin;
  if (cx - outer >= drawwindow.x1 && cx + outer <= drawwindow.x2 && cy - outer >= drawwindow.y1 &&
      cy + outer <= drawwindow.y2)
    return false;
  int segments = static_cast<int>(
      std::fabs(delta / (2 * ALLEGRO_PI) * ALLEGRO_PRIM_QUALITY * 1.0f * std::sqrt(r)));
  if (segments < 2) segments = 2;
  if (2 * segments >= ALLEGRO_VERTEX_CACHE_SIZE) segments = (ALLEGRO_VERTEX_CACHE_SIZE - 1) / 2;
  try {
    arcstrip.resize(2 * static_cast<std::size_t>(segments));
  } catch (const std::bad_alloc&) {
    fatal_alloc(__LINE__, "spider");
  }
  al_calculate_arc(&arcstrip[0].x, sizeof(ALLEGRO_VERTEX), cx, cy, r, r, start, delta, thickness,
                   segments);
  for (ALLEGRO_VERTEX& v : arcstrip) {
    v.z = 0, v.u = 0, v.v = 0;
    v.color = colour;
  }
  // Segment i is the quad of vertices 2i .. 2i + 3: its two triangles of the strip.
  auto reaches = [&](int i) {
    float x1 = arcstrip[2 * i].x, x2 = x1, y1 = arcstrip[2 * i].y, y2 = y1;
    for (int k = 1; k < 4; ++k) {
      const ALLEGRO_VERTEX& v = arcstrip[2 * i + k];
      x1 = std::min(x1, v.x), x2 = std::max(x2, v.x), y1 = std::min(y1, v.y),
      y2 = std::max(y2, v.y);
    }
    if (!std::isfinite(x1) || !std::isfinite(x2) || !std::isfinite(y1) || !std::isfinite(y2))
      return true;
    return x2 + TriangleMargin >= drawwindow.x1 && x1 - TriangleMargin < drawwindow.x2 &&
           y2 + TriangleMargin >= drawwindow.y1 && y1 - TriangleMargin < drawwindow.y2;
  };
  const int count = segments - 1;
  int from = -1;
  for (int i = 0; i <= count; ++i) {
    const bool in = i < count && reaches(i);
    if (in && from < 0) from = i;
    if (!in && from >= 0) {
      if (from == 0 && i == count) return false;  // every segment reaches: the whole arc
      al_draw_prim(arcstrip.data(), nullptr, nullptr, 2 * from, 2 * i + 2,
                   ALLEGRO_PRIM_TRIANGLE_STRIP);
      from = -1;
    }
  }
  return true;
}

}  // namespace

bool drawwindow_area(WorldBox& area) {
  const double ppx = xscreendpi * xscale, ppy = yscreendpi * yscale;
  if (!drawwindow.on || !std::isfinite(ppx) || !(ppx > 0) || ppx != ppy) return false;
  // Half the thinnest stroke, the margin, and a pixel for the rounding to single precision.
  const double grow = minwidth / 2.0 + CullMargin + 1;
  area = {screen2realx(drawwindow.x1 - grow), screen2realy(drawwindow.y2 + grow),
          screen2realx(drawwindow.x2 + grow), screen2realy(drawwindow.y1 - grow)};
  return std::isfinite(area.x1) && std::isfinite(area.x2) && std::isfinite(area.y1) &&
         std::isfinite(area.y2) && area.x1 <= area.x2 && area.y1 <= area.y2;
}

namespace {

// The screen position of one point of a line as the vertex lists map it.
struct ScreenPoint {
  float x, y;
};
ScreenPoint screen_point(const Point3& p, bool displaced, double dx, double dy) {
  const double x = displaced ? p.x + dx : p.x, y = displaced ? p.y + dy : p.y;
  return {static_cast<float>(real2screenx(x)), static_cast<float>(real2screeny(y))};
}

// A stretch of the main ring to be stroked: kept points from position `from` to `to`, both
// kept; positions count on past the last point into the ring again (closed rings).
struct Run {
  long from, to;
};
std::vector<Run> runs;
std::vector<float> runvertices;
std::vector<char> reach;  // per chunk of the line being drawn

}  // namespace

bool draw_line_chunks(const ItemLine& line, const ItemExtents& e, bool displaced, double dx,
                      double dy, DrawColour c) {
  const std::vector<Point3>& pts = line.points;
  const long n = static_cast<long>(pts.size());
  if (line.filled || n < 3) return false;
  // A line without kept chunks is taken segment by segment.
  const bool kept_chunks = !e.chunks.empty();
  const long per = kept_chunks ? CHUNKPOINTS : 1;
  const long chunks = kept_chunks ? static_cast<long>(e.chunks.size()) : n - 1;
  const float linewidth = stroke_width(line.width);
  if (!std::isfinite(linewidth)) return false;
  const double ox = displaced ? dx : 0, oy = displaced ? dy : 0;
  const double grow = static_cast<double>(linewidth) / 2 + CullMargin;
  // A line within a few pixels may collapse to a dot, which the whole drawing decides; a
  // position out of single precision stops the whole line being drawn at all; a line within
  // the window is drawn whole.
  {
    const float sx1 = static_cast<float>(real2screenx(e.linebox.x1 + ox));
    const float sx2 = static_cast<float>(real2screenx(e.linebox.x2 + ox));
    const float sy1 = static_cast<float>(real2screeny(e.linebox.y2 + oy));
    const float sy2 = static_cast<float>(real2screeny(e.linebox.y1 + oy));
    if (!std::isfinite(sx1) || !std::isfinite(sx2) || !std::isfinite(sy1) || !std::isfinite(sy2))
      return false;
    if (sx2 - sx1 < 4 && sy2 - sy1 < 4) return false;
    if (drawn_clipped(sx1, sy1, sx2, sy2, linewidth / 2)) return false;  // whole, clipped
    if (sx1 - grow >= drawwindow.x1 && sx2 + grow < drawwindow.x2 && sy1 - grow >= drawwindow.y1 &&
        sy2 + grow < drawwindow.y2)
      return false;
  }
  reach.resize(static_cast<std::size_t>(chunks));
  long reaching = 0;
  for (long k = 0; k < chunks; ++k) {
    WorldBox b;
    if (kept_chunks) {
      b = e.chunks[static_cast<std::size_t>(k)];
    } else {  // the segment from point k, and for a closed ring's last also the closing one
      const Point3 &p = pts[static_cast<std::size_t>(k)], &q = pts[static_cast<std::size_t>(k + 1)];
      b = {std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
      if (line.closed && k == chunks - 1) {
        b.x1 = std::min(b.x1, pts[0].x), b.x2 = std::max(b.x2, pts[0].x);
        b.y1 = std::min(b.y1, pts[0].y), b.y2 = std::max(b.y2, pts[0].y);
      }
    }
    const bool r = box_reaches_window(b.x1 + ox, b.y1 + oy, b.x2 + ox, b.y2 + oy, grow);
    reach[static_cast<std::size_t>(k)] = r;
    reaching += r;
  }
  if (reaching == chunks) return false;
  if (reaching == 0) return true;

  // The runs of reaching chunks, as positions along the ring (a closed ring's positions go on
  // past its last point into the next lap). Each run reaches back to the kept point at or
  // before its first point and on to the one at or after its last, so that it holds every
  // segment of the whole stroke that crosses its chunks, and one kept point further each way,
  // so that the joins at those points are drawn too; runs that then meet become one.
  const bool closed = line.closed != 0;
  auto point_at = [&](long pos) -> const Point3& {
    return pts[static_cast<std::size_t>(((pos % n) + n) % n)];
  };
  auto kept = [&](long pos) {
    const long i = ((pos % n) + n) % n;
    if (i == 0) return true;
    const ScreenPoint a = screen_point(pts[static_cast<std::size_t>(i - 1)], displaced, dx, dy);
    const ScreenPoint b = screen_point(pts[static_cast<std::size_t>(i)], displaced, dx, dy);
    return std::floor(a.x) != std::floor(b.x) || std::floor(a.y) != std::floor(b.y);
  };
  auto back = [&](long pos) {  // the kept position at or before pos
    const long floor = closed ? pos - n : 0;
    while (pos > floor && !kept(pos)) --pos;
    return pos;
  };
  auto ahead = [&](long pos) {  // the kept position at or after pos; an open line's last
    const long ceiling = closed ? pos + n : n - 1;
    while (pos < ceiling && !kept(pos)) ++pos;
    return !closed && !kept(pos) ? back(pos) : pos;
  };
  runs.clear();
  // A closed ring is walked from a chunk that does not reach, so that no run is cut in two.
  long first = 0;
  if (closed)
    while (reach[static_cast<std::size_t>(first)]) ++first;
  for (long j = 0; j < chunks; ++j) {
    const long k = first + j;
    if (!reach[static_cast<std::size_t>(k % chunks)]) continue;
    long last = k;
    while (j + 1 < chunks && reach[static_cast<std::size_t>((last + 1) % chunks)]) ++last, ++j;
    const long lo = (k % chunks) * per + (k / chunks) * n;
    // A chunk's points run to the next chunk's first; the last chunk's to the ring's end.
    const long lap = (last / chunks) * n;
    const long hi =
        last % chunks == chunks - 1 ? lap + (closed ? n : n - 1) : lap + (last % chunks + 1) * per;
    long from = back(lo), to = ahead(hi);
    if (closed || from > 0) from = back(from - 1);
    if (closed || to < n - 1) to = ahead(to + 1);
    if (!runs.empty() && from <= runs.back().to)
      runs.back().to = std::max(runs.back().to, to);
    else
      runs.push_back({from, to});
  }
  if (closed && runs.size() > 1 && runs.back().to >= runs.front().from + n) {
    runs.front().from = runs.back().from - n;
    runs.pop_back();
  }
  for (const Run& r : runs)
    if (closed && r.to - r.from >= n) return false;  // the runs went all round after all

  // Markers first, as the walk draws them before the stroke: every point of a reaching chunk,
  // once (neighbouring chunks share their end point).
  if (line.showpoints) {
    long drawnto = -1;
    for (long k = 0; k < chunks; ++k) {
      if (!reach[static_cast<std::size_t>(k)]) continue;
      const long lastpoint = std::min((k + 1) * per, n - 1);
      for (long i = std::max(k * per, drawnto + 1); i <= lastpoint; ++i) {
        const Point3& p = pts[static_cast<std::size_t>(i)];
        draw_point_marker(displaced ? p.x + dx : p.x, displaced ? p.y + dy : p.y, line, c);
      }
      drawnto = lastpoint;
    }
  }
  if (!line.showlines) return true;

  const ALLEGRO_COLOR colour = premultiplied(c);
  const int cap = !closed && line.endcaps ? ALLEGRO_LINE_CAP_ROUND : ALLEGRO_LINE_CAP_NONE;
  for (const Run& r : runs) {
    runvertices.clear();
    for (long pos = r.from; pos <= r.to; ++pos) {
      if (!kept(pos)) continue;
      const ScreenPoint p = screen_point(point_at(pos), displaced, dx, dy);
      runvertices.push_back(p.x);
      runvertices.push_back(p.y);
    }
    const int count = static_cast<int>(runvertices.size() / 2);
    if (count < 2) continue;
    bounded_polyline(runvertices.data(), count, cap == ALLEGRO_LINE_CAP_ROUND, colour, linewidth);
  }
  return true;
}

ALLEGRO_COLOR premultiplied(DrawColour c) {
  const float aa = c.a / 255.0f;
  return al_map_rgba_f(aa * c.r / 255.0f, aa * c.g / 255.0f, aa * c.b / 255.0f, aa);
}

DrawColour resolve_colour(const Item& item) {
  DrawColour c{item.r, item.g, item.b, item.a};
  if (!item.useowncolor && item.layer >= 0 && item.layer < MAXLAYERS) {
    const Layer& l = layers[item.layer];
    c = {l.r, l.g, l.b, l.a};
  }
  // A locked layer's items show at half their alpha.
  if (item.layer >= 0 && item.layer < MAXLAYERS && layers[item.layer].locked) c.a /= 2;
  if (item.highlighted) c = {255, 255, 0, 255};
  if (item.selected != 0) c = {255, 255, 255, 255};
  return c;
}

void vertices_begin(const ItemLine& line) {
  grow(vertices, 2 * static_cast<std::size_t>(line.points.size()), __LINE__);
  grow(vertex_counts, line.cutouts.size() + 2, __LINE__);
  next_vertex = 0;
  next_vertex_count = 0;
  vertex_counts[0] = 0;
  vertex_unusable = false;
}

void vertex_add(double x, double y) {
  float sx = static_cast<float>(real2screenx(x));
  float sy = static_cast<float>(real2screeny(y));
  float px = std::floor(sx), py = std::floor(sy);
  if (!std::isfinite(sx) || !std::isfinite(sy)) vertex_unusable = true;
  counts_ready();
  int& count = vertex_counts[next_vertex_count];
  // A point on the pixel of the last kept point adds nothing visible; the first point of a
  // ring is always kept, so every ring starts where its data starts.
  if (count > 0 && px == kept_pixel_x && py == kept_pixel_y) return;
  grow(vertices, static_cast<std::size_t>(next_vertex) + 2, __LINE__);  // only if miscounted
  vertices[next_vertex++] = sx;
  vertices[next_vertex++] = sy;
  ++count;
  kept_pixel_x = px;
  kept_pixel_y = py;
}

void vertices_ring_end() {
  // A ring that received no point (a cutout without points) adds no ring.
  counts_ready();
  if (vertex_counts[next_vertex_count] == 0) return;
  ++next_vertex_count;
  grow(vertex_counts, static_cast<std::size_t>(next_vertex_count) + 1, __LINE__);
  vertex_counts[next_vertex_count] = 0;
}

void vertices_cutout_begin(int pointscount) {
  if (pointscount < 0) pointscount = 0;
  grow(vertices, 2 * static_cast<std::size_t>(pointscount) + next_vertex, __LINE__);
  counts_ready();
  vertex_counts[next_vertex_count] = 0;
}

void vertices_end() {
  counts_ready();
  vertex_counts[next_vertex_count] = 0;
}

void draw_point_marker(double x, double y, const ItemLine& line, DrawColour c) {
  const float sx = static_cast<float>(real2screenx(x)), sy = static_cast<float>(real2screeny(y));
  const float radius = stroke_width(line.width) / 2;
  if (!std::isfinite(sx) || !std::isfinite(sy) || !std::isfinite(radius)) return;
  bounded_filled_circle(sx, sy, radius, al_map_rgba(c.r, c.g, c.b, c.a));
}

void draw_line_record(const ItemLine& line, DrawColour c) {
  if (vertex_counts.empty() || vertex_counts[0] <= 0) return;
  const float linewidth = stroke_width(line.width);
  if (vertex_unusable || !std::isfinite(linewidth)) return;
  const ALLEGRO_COLOR colour = premultiplied(c);
  const int main_count = vertex_counts[0];

  // A closed ring, stroked only where it reaches into the window when it does not all.
  auto polygon = [&](const float* ring, int count, float thickness) {
    if (!stroke_in_window(ring, count, true, ALLEGRO_LINE_CAP_NONE, colour, thickness))
      bounded_polygon(ring, count, colour, thickness);
  };
  if (line.filled) {
    fix_polygon_winding_direction(vertices.data(), vertex_counts.data());
    draw_filled_rings(colour);
    if (!line.showlines) polygon(vertices.data(), main_count, 2.0f);
  }
  if (!line.showlines) return;

  const int cap = line.endcaps ? ALLEGRO_LINE_CAP_ROUND : ALLEGRO_LINE_CAP_NONE;
  if (main_count == 1) {
    bounded_filled_circle(vertices[0], vertices[1], linewidth / 2, colour);
  } else if (line.closed) {
    polygon(vertices.data(), main_count, linewidth);
    if (line.filled) {
      const float* ring = vertices.data();
      for (const int* n = vertex_counts.data(); *n != 0; ++n) {
        polygon(ring, *n, linewidth);
        ring += 2 * *n;
      }
    }
  } else if (!stroke_in_window(vertices.data(), main_count, false, cap, colour, linewidth)) {
    bounded_polyline(vertices.data(), main_count, cap == ALLEGRO_LINE_CAP_ROUND, colour, linewidth);
  }
}

void draw_text_item(const Item& item, double dx, double dy, DrawColour c) {
  const float linewidth = stroke_width(item.line->width);
  if (!std::isfinite(linewidth)) return;
  const ALLEGRO_COLOR colour = premultiplied(c);
  std::vector<float> v;
  for (const std::vector<Point3>& s : text_item_strokes(item, dx, dy)) {
    v.clear();
    bool finite = true;
    for (const Point3& p : s) {
      const float sx = static_cast<float>(real2screenx(p.x)),
                  sy = static_cast<float>(real2screeny(p.y));
      finite = finite && std::isfinite(sx) && std::isfinite(sy);
      v.push_back(sx);
      v.push_back(sy);
    }
    if (!finite || v.empty()) continue;
    if (v.size() == 2)
      bounded_filled_circle(v[0], v[1], linewidth / 2, colour);
    else
      bounded_polyline(v.data(), static_cast<int>(v.size() / 2), true, colour, linewidth);
  }
}

ArcView arc_view(const ItemArc& arc) {
  ArcView v;
  v.linewidth = static_cast<float>(xscale * arc.width * xscreendpi);
  v.arcradius = static_cast<float>(xscale * arc.radius * xscreendpi);
  v.dir = arc.dir > 0 ? 1 : -1;
  v.angle1 = normalise_bearing(arc.angle1);
  v.angle2 = normalise_bearing(arc.angle2);
  float delta;
  if (v.angle2 > v.angle1) {
    delta = static_cast<float>(v.angle2 - v.angle1);
    if (v.dir == -1 && delta != 360.0f) delta = 360.0f - delta;
  } else {
    delta = static_cast<float>(v.angle1 - v.angle2);
    if (v.dir == 1 && delta != 360.0f) delta = 360.0f - delta;
  }
  if (v.dir == -1) delta = -delta;
  if ((v.angle1 == 360 && v.angle2 == 0) || (v.angle1 == 0 && v.angle2 == 360)) delta = 360.0f;
  v.angledelta = delta;
  return v;
}

void draw_arc(double cx, double cy, const ArcView& view, const ItemArc& arc, DrawColour c) {
  float linewidth = view.linewidth;
  if (!(linewidth >= minwidth)) linewidth = minwidth;
  const ALLEGRO_COLOR colour = premultiplied(c);
  const float sx = static_cast<float>(real2screenx(cx));
  const float sy = static_cast<float>(real2screeny(cy));
  const float start = static_cast<float>(radiansof(view.angle1 - 90));
  const float delta = static_cast<float>(radiansof(view.angledelta));
  // Allegro asserts on a negative radius and cannot take values that are not finite: such an
  // arc (which a file may hold) is not drawn.
  if (!(view.arcradius >= 0) || !std::isfinite(view.arcradius) || !std::isfinite(linewidth) ||
      !std::isfinite(sx) || !std::isfinite(sy) || !std::isfinite(start) || !std::isfinite(delta))
    return;
  if (!draw_arc_in_window(sx, sy, view.arcradius, start, delta, colour, linewidth))
    bounded_arc(sx, sy, view.arcradius, start, delta, colour, linewidth);
  if (!arc.endcaps) return;
  // Half-discs beyond both ends, centred on the end points of the arc's centre line.
  auto cap = [&](double bearing, double start) {
    const double b = radiansof(bearing);
    const float x = static_cast<float>(sx + view.arcradius * std::sin(b));
    const float y = static_cast<float>(sy - view.arcradius * std::cos(b));
    if (!disc_reaches_window(x, y, linewidth / 2)) return;
    bounded_arc(x, y, linewidth / 4, static_cast<float>(radiansof(start)),
                static_cast<float>(radiansof(180)), colour, linewidth / 2);
  };
  cap(view.angle1, view.angle1 + view.dir * 90.0);
  cap(view.angle2, view.angle2 - view.dir * 90.0);
}

void fix_polygon_winding_direction(float* vertices, int* vertex_counts) {
  if (vertices == nullptr || vertex_counts == nullptr) return;
  float* ring = vertices;
  for (int k = 0; vertex_counts[k] != 0; ++k) {
    const int n = vertex_counts[k];
    float s = 0;
    for (int i = 0; i < n; ++i) {
      const int j = (i + 1) % n;
      s += ring[2 * i] * ring[2 * j + 1] - ring[2 * i + 1] * ring[2 * j];
    }
    if (k == 0) s = -s;
    if (s < 0) {
      for (int i = 0; i < n / 2; ++i) {
        std::swap(ring[2 * i], ring[2 * (n - 1 - i)]);
        std::swap(ring[2 * i + 1], ring[2 * (n - 1 - i) + 1]);
      }
    }
    ring += 2 * n;
  }
}

void reset_render() {
  std::vector<float>().swap(vertices);
  std::vector<int>().swap(vertex_counts);
  next_vertex = 0;
  next_vertex_count = 0;
  kept_pixel_x = kept_pixel_y = 0;
  vertex_unusable = false;
  minwidth = 1.0f;
  drawwindow = DrawWindow{};
  std::vector<double>().swap(fillrings);
  std::vector<double>().swap(fillcorners);
  std::vector<ALLEGRO_VERTEX>().swap(filltriangles);
  reset_triangulator();
  std::vector<Run>().swap(runs);
  std::vector<float>().swap(runvertices);
  std::vector<char>().swap(reach);
  std::vector<ALLEGRO_VERTEX>().swap(arcstrip);
  std::vector<char>().swap(segreach);
  std::vector<char>().swap(segrun);
  std::vector<float>().swap(segvertices);
}

}  // namespace sketra
