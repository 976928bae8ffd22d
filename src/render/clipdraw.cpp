// Primitives drawn whole when they stay near the target, clipped to it when they reach far.
#include "render/clipdraw.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace sketra {

namespace {

struct Pt {
  double x, y;
};

struct Box {
  double x1, y1, x2, y2;
};

// Pixels around the target that clipped pieces still reach, so their edges stay off it.
constexpr double ClipGrow = 2;

// Greatest chord sag of a curve made of straight pieces, in pixels.
constexpr double Sag = 0.25;

// Most pieces one curve is made of.
constexpr int MaxPieces = 8192;

// The target bitmap grown by `grow` pixels. Pieces are cut to the bitmap, not to its clipping
// rectangle, so that a strip redrawn under a clipping rectangle gets the very same pixels.
Box target_box(double grow) {
  ALLEGRO_BITMAP* t = al_get_target_bitmap();
  const double w = t ? al_get_bitmap_width(t) : 0, h = t ? al_get_bitmap_height(t) : 0;
  return {-grow, -grow, w + grow, h + grow};
}

// A stroke, disc or band half as wide as this or narrower goes to the primitives: the target's
// larger side and a little more.
double wide_limit() {
  const Box t = target_box(0);
  return std::max(t.x2, t.y2) + 64;
}

// Whether `b` leaves the target grown by `grow`; values that are not finite leave it.
bool leaves(const Box& b, double grow) {
  const Box z = target_box(grow);
  return !(b.x1 >= z.x1) || !(b.x2 <= z.x2) || !(b.y1 >= z.y1) || !(b.y2 <= z.y2);
}

// Points this far beyond the target (zoomed far in) make the primitives' triangles span
// millions of rows: such a shape is clipped whatever its width.
constexpr double FarPoints = 1 << 20;

// Whether a shape spanning `b` with strokes `half` pixels either side of its lines is drawn
// clipped. The width decides alone unless points lie very far, so that a stroke and the runs
// of it that a culled redraw draws are drawn the same way.
bool far_beyond_target(const Box& b, double half) {
  return !(half <= wide_limit()) || leaves(b, FarPoints);
}

bool overlaps(const Box& a, const Box& b) {
  return a.x2 >= b.x1 && a.x1 <= b.x2 && a.y2 >= b.y1 && a.y1 <= b.y2;
}

Box bounds(const std::vector<Pt>& poly) {
  Box b{poly[0].x, poly[0].y, poly[0].x, poly[0].y};
  for (const Pt& p : poly) {
    b.x1 = std::min(b.x1, p.x), b.x2 = std::max(b.x2, p.x);
    b.y1 = std::min(b.y1, p.y), b.y2 = std::max(b.y2, p.y);
  }
  return b;
}

std::vector<Pt> piece, spare;  // reused for every piece
std::vector<ALLEGRO_VERTEX> fan;

// Cuts the convex polygon `piece` to the half plane where `inside` holds (Sutherland-Hodgman).
template <typename Inside, typename Cross>
void cut(Inside inside, Cross cross) {
  spare.clear();
  for (std::size_t i = 0; i < piece.size(); ++i) {
    const Pt& a = piece[i];
    const Pt& b = piece[(i + 1) % piece.size()];
    const bool ina = inside(a), inb = inside(b);
    if (ina) spare.push_back(a);
    if (ina != inb) spare.push_back(cross(a, b));
  }
  piece.swap(spare);
}

void clip_piece(const Box& r) {
  auto at_x = [](const Pt& a, const Pt& b, double x) {
    return Pt{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)};
  };
  auto at_y = [](const Pt& a, const Pt& b, double y) {
    return Pt{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y};
  };
  cut([&](const Pt& p) { return p.x >= r.x1; }, [&](Pt a, Pt b) { return at_x(a, b, r.x1); });
  if (piece.empty()) return;
  cut([&](const Pt& p) { return p.x <= r.x2; }, [&](Pt a, Pt b) { return at_x(a, b, r.x2); });
  if (piece.empty()) return;
  cut([&](const Pt& p) { return p.y >= r.y1; }, [&](Pt a, Pt b) { return at_y(a, b, r.y1); });
  if (piece.empty()) return;
  cut([&](const Pt& p) { return p.y <= r.y2; }, [&](Pt a, Pt b) { return at_y(a, b, r.y2); });
}

void fill_piece(ALLEGRO_COLOR colour) {
  if (piece.size() < 3) return;
  fan.clear();
  for (const Pt& p : piece)
    fan.push_back(
        ALLEGRO_VERTEX{static_cast<float>(p.x), static_cast<float>(p.y), 0, 0, 0, colour});
  al_draw_prim(fan.data(), nullptr, nullptr, 0, static_cast<int>(fan.size()),
               ALLEGRO_PRIM_TRIANGLE_FAN);
}

// Whether the convex polygon `piece` (either winding) holds every corner of `r`.
bool piece_covers(const Box& r) {
  const Pt corners[] = {{r.x1, r.y1}, {r.x2, r.y1}, {r.x2, r.y2}, {r.x1, r.y2}};
  for (const Pt& c : corners) {
    int sign = 0;
    for (std::size_t i = 0; i < piece.size(); ++i) {
      const Pt& a = piece[i];
      const Pt& b = piece[(i + 1) % piece.size()];
      const double s = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
      if (s == 0) continue;
      const int k = s > 0 ? 1 : -1;
      if (sign == 0) sign = k;
      if (k != sign) return false;
    }
  }
  return true;
}

void fill_box(const Box& r, ALLEGRO_COLOR colour) {
  piece = {{r.x1, r.y1}, {r.x2, r.y1}, {r.x2, r.y2}, {r.x1, r.y2}};
  fill_piece(colour);
}

// Draws the convex polygon `piece` within `r`; true when it covered all of `r`, so that
// nothing drawn after it in the same colour could show.
bool draw_piece(const Box& r, ALLEGRO_COLOR colour) {
  if (piece.size() < 3 || !overlaps(bounds(piece), r)) return false;
  if (piece_covers(r)) {
    fill_box(r, colour);
    return true;
  }
  clip_piece(r);
  fill_piece(colour);
  return false;
}

// Pieces of a curve of radius `radius` over `sweep` radians, each within the sag.
int pieces_for(double radius, double sweep) {
  const double step = radius > Sag ? 2 * std::acos(1 - Sag / radius) : std::numbers::pi / 2;
  const double n = std::ceil(std::abs(sweep) / step);
  return static_cast<int>(std::clamp(n, 1.0, static_cast<double>(MaxPieces)));
}

// A disc within `r`; true when it covered all of `r`.
bool draw_disc(Pt c, double radius, const Box& r, ALLEGRO_COLOR colour) {
  if (!(radius > 0)) return false;
  const double nx = std::clamp(c.x, r.x1, r.x2), ny = std::clamp(c.y, r.y1, r.y2);
  if (std::hypot(nx - c.x, ny - c.y) > radius) return false;
  const double fx = std::max(std::abs(r.x1 - c.x), std::abs(r.x2 - c.x));
  const double fy = std::max(std::abs(r.y1 - c.y), std::abs(r.y2 - c.y));
  if (std::hypot(fx, fy) <= radius) {
    fill_box(r, colour);
    return true;
  }
  piece.clear();
  if (c.x >= r.x1 && c.x <= r.x2 && c.y >= r.y1 && c.y <= r.y2) {
    const int n = std::max(8, pieces_for(radius, 2 * std::numbers::pi));
    for (int i = 0; i < n; ++i) {
      const double a = 2 * std::numbers::pi * i / n;
      piece.push_back({c.x + radius * std::cos(a), c.y + radius * std::sin(a)});
    }
  } else {
    // Seen from outside, the target spans less than half a turn: only that sector matters.
    const double towards = std::atan2((r.y1 + r.y2) / 2 - c.y, (r.x1 + r.x2) / 2 - c.x);
    double a0 = 0, a1 = 0;
    const Pt corners[] = {{r.x1, r.y1}, {r.x2, r.y1}, {r.x2, r.y2}, {r.x1, r.y2}};
    for (const Pt& k : corners) {
      double a = std::atan2(k.y - c.y, k.x - c.x) - towards;
      a = std::remainder(a, 2 * std::numbers::pi);
      a0 = std::min(a0, a), a1 = std::max(a1, a);
    }
    const int n = pieces_for(radius, a1 - a0);
    piece.push_back(c);
    for (int i = 0; i <= n; ++i) {
      const double a = towards + a0 + (a1 - a0) * i / n;
      piece.push_back({c.x + radius * std::cos(a), c.y + radius * std::sin(a)});
    }
  }
  return draw_piece(r, colour);
}

}  // namespace

void clipped_polyline(const float* v, int n, bool closed, bool roundcaps, ALLEGRO_COLOR colour,
                      float thickness) {
  if (n <= 0) return;
  const Box r = target_box(ClipGrow);
  const double h = thickness / 2.0;
  auto vertex = [&](int i) { return Pt{v[2 * i], v[2 * i + 1]}; };
  const int segments = closed ? n : n - 1;
  for (int i = 0; i < segments; ++i) {
    const Pt a = vertex(i), b = vertex((i + 1) % n);
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    if (!(len > 0)) continue;
    const double ox = -(b.y - a.y) / len * h, oy = (b.x - a.x) / len * h;
    piece = {
        {a.x + ox, a.y + oy}, {b.x + ox, b.y + oy}, {b.x - ox, b.y - oy}, {a.x - ox, a.y - oy}};
    if (draw_piece(r, colour)) return;
  }
  // Round joins at the inner vertices (every vertex of a closed ring), round caps at the ends.
  for (int i = 0; i < n; ++i) {
    const bool end = !closed && (i == 0 || i == n - 1);
    if (end && !roundcaps) continue;
    if (draw_disc(vertex(i), h, r, colour)) return;
  }
}

void clipped_filled_circle(float cx, float cy, float r, ALLEGRO_COLOR colour) {
  draw_disc({cx, cy}, r, target_box(ClipGrow), colour);
}

void clipped_arc(float cx, float cy, float r, float start, float delta, ALLEGRO_COLOR colour,
                 float thickness) {
  const Box box = target_box(ClipGrow);
  const double outer = r + thickness / 2.0, inner = r - thickness / 2.0;
  const int n = pieces_for(std::max(std::abs(outer), std::abs(inner)), delta);
  auto at = [&](double radius, int i) {
    const double a = start + static_cast<double>(delta) * i / n;
    return Pt{cx + radius * std::cos(a), cy + radius * std::sin(a)};
  };
  // Where the stroke is wider than the arc's diameter the pen reaches across the centre: its
  // inner edge sweeps the opposite sector, out to the overhang. Pieces fan out from the centre.
  const Pt c{cx, cy};
  Pt o0 = at(outer, 0), i0 = at(inner, 0);
  for (int k = 1; k <= n; ++k) {
    const Pt o1 = at(outer, k), i1 = at(inner, k);
    if (inner >= 0) {
      piece = {o0, o1, i1, i0};
      if (draw_piece(box, colour)) return;
    } else {
      piece = {c, o0, o1};
      if (draw_piece(box, colour)) return;
      piece = {c, i0, i1};
      if (draw_piece(box, colour)) return;
    }
    o0 = o1, i0 = i1;
  }
}

void clipped_triangles(const ALLEGRO_VERTEX* v, int n) {
  const Box r = target_box(ClipGrow);
  for (int i = 0; i + 2 < n; i += 3) {
    piece = {{v[i].x, v[i].y}, {v[i + 1].x, v[i + 1].y}, {v[i + 2].x, v[i + 2].y}};
    draw_piece(r, v[i].color);
  }
}

bool drawn_clipped(float x1, float y1, float x2, float y2, float half) {
  return far_beyond_target({x1, y1, x2, y2}, half);
}

namespace {
// The box of n points (x, y pairs); n > 0.
Box points_box(const float* v, int n) {
  Box b{v[0], v[1], v[0], v[1]};
  for (int i = 1; i < n; ++i) {
    b.x1 = std::min<double>(b.x1, v[2 * i]), b.x2 = std::max<double>(b.x2, v[2 * i]);
    b.y1 = std::min<double>(b.y1, v[2 * i + 1]), b.y2 = std::max<double>(b.y2, v[2 * i + 1]);
  }
  return b;
}
}  // namespace

void bounded_polyline(const float* v, int n, bool roundcaps, ALLEGRO_COLOR colour,
                      float thickness) {
  if (n <= 0) return;
  const Box b = points_box(v, n);
  if (far_beyond_target(b, thickness / 2.0))
    clipped_polyline(v, n, false, roundcaps, colour, thickness);
  else
    al_draw_polyline(v, 2 * sizeof(float), n, ALLEGRO_LINE_JOIN_ROUND,
                     roundcaps ? ALLEGRO_LINE_CAP_ROUND : ALLEGRO_LINE_CAP_NONE, colour, thickness,
                     5.0f);
}

void bounded_polygon(const float* v, int n, ALLEGRO_COLOR colour, float thickness) {
  if (n <= 0) return;
  const Box b = points_box(v, n);
  if (far_beyond_target(b, thickness / 2.0))
    clipped_polyline(v, n, true, false, colour, thickness);
  else
    al_draw_polygon(v, n, ALLEGRO_LINE_JOIN_ROUND, colour, thickness, 5.0f);
}

void bounded_filled_circle(float cx, float cy, float r, ALLEGRO_COLOR colour) {
  if (far_beyond_target({cx, cy, cx, cy}, r))
    clipped_filled_circle(cx, cy, r, colour);
  else
    al_draw_filled_circle(cx, cy, r, colour);
}

void bounded_arc(float cx, float cy, float r, float start, float delta, ALLEGRO_COLOR colour,
                 float thickness) {
  const double reach = std::abs(static_cast<double>(r));
  if (far_beyond_target({cx - reach, cy - reach, cx + reach, cy + reach}, thickness / 2.0))
    clipped_arc(cx, cy, r, start, delta, colour, thickness);
  else
    al_draw_arc(cx, cy, r, start, delta, colour, thickness);
}

// Runs of near triangles go to the primitive as they are, in their order; far ones are clipped
// one by one in between. `corner(i)` is the vertex of corner i.
template <typename Corner, typename DrawRun>
void bounded_run(int n, Corner corner, DrawRun draw_run) {
  const Box z = target_box(wide_limit());
  int run = 0;  // first corner of the current run of near ones
  const int whole = n - n % 3;
  for (int i = 0; i < whole; i += 3) {
    const ALLEGRO_VERTEX &a = corner(i), &b = corner(i + 1), &c = corner(i + 2);
    const float x1 = std::min({a.x, b.x, c.x}), x2 = std::max({a.x, b.x, c.x});
    const float y1 = std::min({a.y, b.y, c.y}), y2 = std::max({a.y, b.y, c.y});
    if (x1 >= z.x1 && x2 <= z.x2 && y1 >= z.y1 && y2 <= z.y2) continue;
    if (i > run) draw_run(run, i);
    const ALLEGRO_VERTEX one[] = {a, b, c};
    clipped_triangles(one, 3);
    run = i + 3;
  }
  if (whole > run) draw_run(run, whole);
}

void bounded_triangles(const ALLEGRO_VERTEX* v, int n) {
  bounded_run(
      n, [&](int i) -> const ALLEGRO_VERTEX& { return v[i]; },
      [&](int from, int to) {
        al_draw_prim(v, nullptr, nullptr, from, to, ALLEGRO_PRIM_TRIANGLE_LIST);
      });
}

void bounded_indexed_triangles(const ALLEGRO_VERTEX* v, const int* corners, int n) {
  bounded_run(
      n, [&](int i) -> const ALLEGRO_VERTEX& { return v[corners[i]]; },
      [&](int from, int to) {
        al_draw_indexed_prim(v, nullptr, nullptr, corners + from, to - from,
                             ALLEGRO_PRIM_TRIANGLE_LIST);
      });
}

}  // namespace sketra
