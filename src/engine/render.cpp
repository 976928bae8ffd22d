// Drawing of items by the "Draw" pass: colours, screen-vertex lists, lines, fills and arcs.
#include "engine/render.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>

#include <cmath>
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

namespace {

// Whole pixel of the last vertex kept in the ring being filled.
float kept_pixel_x = 0, kept_pixel_y = 0;

// Grows a vertex buffer to exactly `size` elements; running out of memory ends the program.
template <typename T>
void grow(std::vector<T>& buffer, std::size_t size, int line) {
  if (buffer.size() >= size) return;
  try {
    buffer.reserve(size);
    buffer.resize(size);
  } catch (const std::bad_alloc&) {
    fatal_alloc(line, "spider");
  }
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

}  // namespace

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
}

void vertex_add(double x, double y) {
  float sx = static_cast<float>(real2screenx(x));
  float sy = static_cast<float>(real2screeny(y));
  float px = std::floor(sx), py = std::floor(sy);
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
  al_draw_filled_circle(static_cast<float>(real2screenx(x)), static_cast<float>(real2screeny(y)),
                        stroke_width(line.width) / 2, al_map_rgba(c.r, c.g, c.b, c.a));
}

void draw_line_record(const ItemLine& line, DrawColour c) {
  if (vertex_counts.empty() || vertex_counts[0] <= 0) return;
  const float linewidth = stroke_width(line.width);
  const ALLEGRO_COLOR colour = premultiplied(c);
  const int main_count = vertex_counts[0];

  if (line.filled) {
    fix_polygon_winding_direction(vertices.data(), vertex_counts.data());
    al_draw_filled_polygon_with_holes(vertices.data(), vertex_counts.data(), colour);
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
  al_draw_arc(sx, sy, view.arcradius, static_cast<float>(radiansof(view.angle1 - 90)),
              static_cast<float>(radiansof(view.angledelta)), colour, linewidth);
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
  minwidth = 1.0f;
}

}  // namespace sketra
