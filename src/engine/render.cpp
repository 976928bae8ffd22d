// Drawing of items by the "Draw" pass: colours, screen-vertex lists, lines, fills and arcs.
#include "engine/render.h"

#include <GL/glu.h>
#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

#include "geometry/geometry.h"
#include "geometry/view.h"
#include "model/fatal.h"
#include "model/layers.h"

namespace sketra {

std::vector<float> vertices;
std::vector<int> vertex_counts;
int next_vertex = 0, next_vertex_count = 0;
float minwidth = 1.0f;
DrawWindow drawwindow;

namespace {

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

// Triangulation of a filled ring with its holes by the GLU tessellator (a sweep line, n log n
// in the vertices), with the even-odd rule, into a triangle list. Allegro's own triangulator
// grows with the square of the hole count, every redraw. Its buffers are reused.
struct Tessellation {
  GLUtesselator* tess = nullptr;
  std::vector<GLdouble> coords;  // x, y, z of every ring vertex, as the tessellator reads them
  std::vector<float> extra;      // x, y of the vertices made where edges cross
  std::vector<ALLEGRO_VERTEX> triangles;
  ALLEGRO_COLOR colour;
  bool failed = false;
} fill;

// Vertex data handed to the tessellator: index + 1 into the ring vertices, then the extras.
void* vertex_tag(std::size_t index) {
  return reinterpret_cast<void*>(static_cast<std::uintptr_t>(index + 1));
}

void GLAPIENTRY tess_vertex(void* data, void* user) {
  auto& t = *static_cast<Tessellation*>(user);
  const std::size_t index = reinterpret_cast<std::uintptr_t>(data) - 1;
  const std::size_t rings = t.coords.size() / 3;
  float x, y;
  if (index < rings) {
    x = static_cast<float>(t.coords[3 * index]);
    y = static_cast<float>(t.coords[3 * index + 1]);
  } else {
    x = t.extra[2 * (index - rings)];
    y = t.extra[2 * (index - rings) + 1];
  }
  t.triangles.push_back(ALLEGRO_VERTEX{x, y, 0, 0, 0, t.colour});
}

void GLAPIENTRY tess_combine(GLdouble coords[3], void* [4], GLfloat[4], void** out, void* user) {
  auto& t = *static_cast<Tessellation*>(user);
  t.extra.push_back(static_cast<float>(coords[0]));
  t.extra.push_back(static_cast<float>(coords[1]));
  *out = vertex_tag(t.coords.size() / 3 + t.extra.size() / 2 - 1);
}

// With an edge-flag callback the tessellator hands out separate triangles only.
void GLAPIENTRY tess_edge_flag(GLboolean, void*) {}
void GLAPIENTRY tess_begin(GLenum, void*) {}
void GLAPIENTRY tess_end(void*) {}
void GLAPIENTRY tess_error(GLenum, void* user) {
  static_cast<Tessellation*>(user)->failed = true;
}

using TessCallback = void(GLAPIENTRY*)();

GLUtesselator* tessellator() {
  if (fill.tess) return fill.tess;
  fill.tess = gluNewTess();
  if (!fill.tess) fatal_alloc(__LINE__, "spider");
  gluTessCallback(fill.tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<TessCallback>(tess_begin));
  gluTessCallback(fill.tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<TessCallback>(tess_vertex));
  gluTessCallback(fill.tess, GLU_TESS_END_DATA, reinterpret_cast<TessCallback>(tess_end));
  gluTessCallback(fill.tess, GLU_TESS_EDGE_FLAG_DATA,
                  reinterpret_cast<TessCallback>(tess_edge_flag));
  gluTessCallback(fill.tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<TessCallback>(tess_combine));
  gluTessCallback(fill.tess, GLU_TESS_ERROR_DATA, reinterpret_cast<TessCallback>(tess_error));
  gluTessProperty(fill.tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
  gluTessNormal(fill.tess, 0, 0, 1);  // every ring lies in the screen's plane
  return fill.tess;
}

// Fills the rings of `vertices` (counts up to the 0 entry): the main ring minus the holes.
void draw_filled_rings(ALLEGRO_COLOR colour) {
  std::size_t total = 0;
  for (const int* n = vertex_counts.data(); *n != 0; ++n) total += static_cast<std::size_t>(*n);
  try {
    fill.coords.resize(3 * total);
    fill.extra.clear();
    fill.triangles.clear();
    fill.colour = colour;
    fill.failed = false;
    for (std::size_t i = 0; i < total; ++i) {
      fill.coords[3 * i] = vertices[2 * i];
      fill.coords[3 * i + 1] = vertices[2 * i + 1];
      fill.coords[3 * i + 2] = 0;
    }
    GLUtesselator* tess = tessellator();
    gluTessBeginPolygon(tess, &fill);
    std::size_t at = 0;
    for (const int* n = vertex_counts.data(); *n != 0; ++n) {
      gluTessBeginContour(tess);
      for (int i = 0; i < *n; ++i, ++at) gluTessVertex(tess, &fill.coords[3 * at], vertex_tag(at));
      gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
  } catch (const std::bad_alloc&) {
    fatal_alloc(__LINE__, "spider");
  }
  if (fill.failed || fill.triangles.size() < 3) return;
  al_draw_prim(fill.triangles.data(), nullptr, nullptr, 0, static_cast<int>(fill.triangles.size()),
               ALLEGRO_PRIM_TRIANGLE_LIST);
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

// Lines, fills and arcs take the colour premultiplied by its alpha.
ALLEGRO_COLOR premultiplied(DrawColour c) {
  float aa = c.a / 255.0f;
  return al_map_rgba_f(aa * c.r / 255.0f, aa * c.g / 255.0f, aa * c.b / 255.0f, aa);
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

// Pixels beyond half the stroke that a drawn item may still colour: antialiasing, the 2-px
// outline of a borderless fill, and the rounding of the 1-pixel floor.
constexpr double CullMargin = 3;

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
  const long chunks = static_cast<long>(e.chunks.size());
  if (chunks < 2 || line.filled || n < 3) return false;
  const float linewidth = stroke_width(line.width);
  if (!std::isfinite(linewidth)) return false;
  const double ox = displaced ? dx : 0, oy = displaced ? dy : 0;
  // A line within a few pixels may collapse to a dot, which the whole drawing decides; a
  // position out of single precision stops the whole line being drawn at all.
  {
    const float sx1 = static_cast<float>(real2screenx(e.linebox.x1 + ox));
    const float sx2 = static_cast<float>(real2screenx(e.linebox.x2 + ox));
    const float sy1 = static_cast<float>(real2screeny(e.linebox.y2 + oy));
    const float sy2 = static_cast<float>(real2screeny(e.linebox.y1 + oy));
    if (!std::isfinite(sx1) || !std::isfinite(sx2) || !std::isfinite(sy1) || !std::isfinite(sy2))
      return false;
    if (sx2 - sx1 < 4 && sy2 - sy1 < 4) return false;
  }
  const double grow = static_cast<double>(linewidth) / 2 + CullMargin;
  reach.resize(static_cast<std::size_t>(chunks));
  long reaching = 0;
  for (long k = 0; k < chunks; ++k) {
    const WorldBox& b = e.chunks[static_cast<std::size_t>(k)];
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
    const long lo = (k % chunks) * CHUNKPOINTS + (k / chunks) * n;
    // A chunk's points run to the next chunk's first; the last chunk's to the ring's end.
    const long lap = (last / chunks) * n;
    const long hi = last % chunks == chunks - 1 ? lap + (closed ? n : n - 1)
                                                : lap + (last % chunks + 1) * CHUNKPOINTS;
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
      const long lastpoint = std::min((k + 1) * CHUNKPOINTS, n - 1);
      for (long i = std::max(k * CHUNKPOINTS, drawnto + 1); i <= lastpoint; ++i) {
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
    al_draw_polyline(runvertices.data(), 2 * sizeof(float), count, ALLEGRO_LINE_JOIN_ROUND, cap,
                     colour, linewidth, 5.0f);
  }
  return true;
}

DrawColour resolve_colour(const Item& item) {
  DrawColour c{item.r, item.g, item.b, item.a};
  if (!item.useowncolor && item.layer >= 0 && item.layer < MAXLAYERS) {
    const Layer& l = layers[item.layer];
    c = {l.r, l.g, l.b, l.a};
  }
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
  al_draw_filled_circle(sx, sy, radius, al_map_rgba(c.r, c.g, c.b, c.a));
}

void draw_line_record(const ItemLine& line, DrawColour c) {
  if (vertex_counts.empty() || vertex_counts[0] <= 0) return;
  const float linewidth = stroke_width(line.width);
  if (vertex_unusable || !std::isfinite(linewidth)) return;
  const ALLEGRO_COLOR colour = premultiplied(c);
  const int main_count = vertex_counts[0];

  if (line.filled) {
    fix_polygon_winding_direction(vertices.data(), vertex_counts.data());
    draw_filled_rings(colour);
    if (!line.showlines)
      al_draw_polygon(vertices.data(), main_count, ALLEGRO_LINE_JOIN_ROUND, colour, 2.0f, 5.0f);
  }
  if (!line.showlines) return;

  const int cap = line.endcaps ? ALLEGRO_LINE_CAP_ROUND : ALLEGRO_LINE_CAP_NONE;
  if (main_count == 1) {
    al_draw_filled_circle(vertices[0], vertices[1], linewidth / 2, colour);
  } else if (line.closed) {
    al_draw_polygon(vertices.data(), main_count, ALLEGRO_LINE_JOIN_ROUND, colour, linewidth, 5.0f);
    if (line.filled) {
      const float* ring = vertices.data();
      for (const int* n = vertex_counts.data(); *n != 0; ++n) {
        al_draw_polygon(ring, *n, ALLEGRO_LINE_JOIN_ROUND, colour, linewidth, 5.0f);
        ring += 2 * *n;
      }
    }
  } else {
    al_draw_polyline(vertices.data(), 2 * sizeof(float), main_count, ALLEGRO_LINE_JOIN_ROUND, cap,
                     colour, linewidth, 5.0f);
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
  al_draw_arc(sx, sy, view.arcradius, start, delta, colour, linewidth);
  if (!arc.endcaps) return;
  // Half-discs beyond both ends, centred on the end points of the arc's centre line.
  auto cap = [&](double bearing, double start) {
    const double b = radiansof(bearing);
    al_draw_arc(static_cast<float>(sx + view.arcradius * std::sin(b)),
                static_cast<float>(sy - view.arcradius * std::cos(b)), linewidth / 4,
                static_cast<float>(radiansof(start)), static_cast<float>(radiansof(180)), colour,
                linewidth / 2);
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
  if (fill.tess) gluDeleteTess(fill.tess);
  fill = Tessellation{};
  std::vector<Run>().swap(runs);
  std::vector<float>().swap(runvertices);
  std::vector<char>().swap(reach);
}

}  // namespace sketra
