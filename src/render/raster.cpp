// The program's own drawing of triangles into locked pixels (see the header).
#include "render/raster.h"

#include <allegro5/allegro.h>

#include <algorithm>
#if defined(__SSE__) && defined(__x86_64__)
#include <immintrin.h>
#endif
#include <bit>
#include <cmath>
#include <type_traits>
#include <utility>

namespace sketra {

bool raster_channels(int format, RasterPixels& px) {
  // Allegro names a format by its 32-bit word, high byte first; the bytes in memory of a
  // little-endian machine run the other way.
  struct Places {
    int format, r, g, b, a;
  };
  static constexpr Places places[] = {
      {ALLEGRO_PIXEL_FORMAT_ARGB_8888, 2, 1, 0, 3},
      {ALLEGRO_PIXEL_FORMAT_RGBA_8888, 3, 2, 1, 0},
      {ALLEGRO_PIXEL_FORMAT_ABGR_8888, 0, 1, 2, 3},
      {ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, 0, 1, 2, 3},
      {ALLEGRO_PIXEL_FORMAT_XBGR_8888, 0, 1, 2, -1},
      {ALLEGRO_PIXEL_FORMAT_RGBX_8888, 3, 2, 1, -1},
      {ALLEGRO_PIXEL_FORMAT_XRGB_8888, 2, 1, 0, -1},
  };
  if constexpr (std::endian::native != std::endian::little) return false;
  for (const Places& p : places)
    if (p.format == format) {
      px.r = p.r, px.g = p.g, px.b = p.b, px.a = p.a;
      return true;
    }
  return false;
}

RasterColour raster_premultiplied(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  return {static_cast<std::uint16_t>(r * a), static_cast<std::uint16_t>(g * a),
          static_cast<std::uint16_t>(b * a), a};
}

RasterColour raster_as_given(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  return {static_cast<std::uint16_t>(r * 255), static_cast<std::uint16_t>(g * 255),
          static_cast<std::uint16_t>(b * 255), a};
}

namespace {

// One channel: (colour + old * (255 - alpha)) / 255, with `half` 127 to round and 0 to cut,
// held at 255.
inline std::uint8_t mixed(unsigned colour, unsigned old, unsigned inv, unsigned half) {
  return static_cast<std::uint8_t>(std::min(255u, (colour + old * inv + half) / 255));
}

inline void blend(std::uint8_t* p, const RasterPixels& px, RasterColour c, unsigned inv,
                  unsigned half) {
  p[px.r] = mixed(c.r, p[px.r], inv, half);
  p[px.g] = mixed(c.g, p[px.g], inv, half);
  p[px.b] = mixed(c.b, p[px.b], inv, half);
  if (px.a >= 0) p[px.a] = mixed(c.a * 255u, p[px.a], inv, half);
}

// Positions are worked in 1/4096 of a pixel: finer than a driver's grid, so that a centre
// that lies just inside an edge is not made a tie by the rounding.
constexpr int SubBits = 12, Sub = 1 << SubBits;

// The nearest integer (ties to even), as the rounding the processor does by default.
inline long long round_to_int(float v) {
#if defined(__SSE__) && defined(__x86_64__)
  return _mm_cvtss_si64(_mm_set_ss(v));
#else
  return std::llrint(v);
#endif
}

// About how many steps of a size whose inverse is `inverse` make `length` (>= 0), held within
// any window; the caller allows a step either way.
inline long long about_steps(double length, double inverse) {
  return static_cast<long long>(std::min(length * inverse, 1e15));
}

// Positions in 1/Sub of a pixel; T is an integer type where they are small enough for its
// products, a floating type beyond.
template <typename T>
bool fill(const RasterPixels& px, const RasterClip& clip, T x0, T y0, T x1, T y1, T x2, T y2,
          RasterColour c) {
  T area = (x1 - x0) * (y2 - y0) - (y1 - y0) * (x2 - x0);
  if (area == 0) return false;
  if (area < 0) std::swap(x1, x2), std::swap(y1, y2);
  // A pixel's centre is at Sub x + Sub / 2; the pixels whose centres the box holds.
  const T minx = std::min({x0, x1, x2}), maxx = std::max({x0, x1, x2});
  const T miny = std::min({y0, y1, y2}), maxy = std::max({y0, y1, y2});
  // Pixel numbers far beyond any window are held within it before they become integers.
  auto pixel = [](double v) { return static_cast<long long>(std::clamp(v, -1e15, 1e15)); };
  auto first = [&](T v) -> long long {  // the smallest pixel whose centre is at v or after
    if constexpr (std::is_integral_v<T>) return (v - Sub / 2 + Sub - 1) >> SubBits;
    return pixel(std::ceil((static_cast<double>(v) - Sub / 2) / Sub));
  };
  auto last = [&](T v) -> long long {  // the largest pixel whose centre is at v or before
    if constexpr (std::is_integral_v<T>) return (v - Sub / 2) >> SubBits;
    return pixel(std::floor((static_cast<double>(v) - Sub / 2) / Sub));
  };
  const long long px1 = std::max<long long>(clip.x1, first(minx));
  const long long px2 = std::min<long long>(clip.x2 - 1, last(maxx));
  const long long py1 = std::max<long long>(clip.y1, first(miny));
  const long long py2 = std::min<long long>(clip.y2 - 1, last(maxy));
  if (px1 > px2 || py1 > py2) return false;

  // Edge i -> j: inside where (xj - xi)(y - yi) - (yj - yi)(x - xi) > 0, and on the edge
  // where it is a top or left edge; as integers, inside where e + bias - 1 >= 0.
  struct Edge {
    T dx, dy, at;  // `at`: the value at the box's first centre, bias folded in
  };
  auto edge = [&](T xi, T yi, T xj, T yj) {
    Edge e{xj - xi, yj - yi, 0};
    const T sx = static_cast<T>(px1 * Sub + Sub / 2), sy = static_cast<T>(py1 * Sub + Sub / 2);
    e.at = e.dx * (sy - yi) - e.dy * (sx - xi);
    const bool topleft = e.dy < 0 || (e.dy == 0 && e.dx > 0);
    if constexpr (std::is_integral_v<T>) {
      if (!topleft) e.at -= 1;
    } else if (!topleft) {
      e.at = std::nextafter(e.at, static_cast<T>(-INFINITY));
    }
    return e;
  };
  const Edge e0 = edge(x0, y0, x1, y1), e1 = edge(x1, y1, x2, y2), e2 = edge(x2, y2, x0, y0);
  const T step0 = -e0.dy * Sub, step1 = -e1.dy * Sub, step2 = -e2.dy * Sub;
  const unsigned inv = 255u - c.a, half = px.truncate ? 0 : 127;
  bool coloured = false;
  T row0 = e0.at, row1 = e1.at, row2 = e2.at;
  // A wide box (a fill's long thin triangles, a piece of a huge stroke) is walked row by row
  // over about the run of pixels inside all three edges, found by multiplying by the edges'
  // inverse steps and widened by a pixel each way (the test of each pixel below is exact); a
  // narrow box pixel by pixel.
  const bool wide = px2 - px1 >= 4;
  auto inverse = [](T step) { return step != 0 ? 1.0 / std::abs(static_cast<double>(step)) : 0.0; };
  const double inv0 = inverse(step0), inv1 = inverse(step1), inv2 = inverse(step2);
  for (long long y = py1; y <= py2; ++y) {
    long long from = px1, to = px2;
    if (wide) {
      // Edge value w + step (x - px1) >= 0.
      auto narrow = [&](T w, T step, double inv) {
        if (step > 0) {
          if (w < 0) from = std::max(from, px1 + about_steps(-static_cast<double>(w), inv) - 1);
        } else if (step < 0) {
          to = w < 0 ? from - 1 : std::min(to, px1 + about_steps(static_cast<double>(w), inv) + 1);
        } else if (w < 0) {
          to = from - 1;
        }
      };
      narrow(row0, step0, inv0), narrow(row1, step1, inv1), narrow(row2, step2, inv2);
    }
    if (from <= to) {
      T w0 = row0 + step0 * static_cast<T>(from - px1),
        w1 = row1 + step1 * static_cast<T>(from - px1),
        w2 = row2 + step2 * static_cast<T>(from - px1);
      std::uint8_t* line = px.data + (y - px.y0) * px.pitch + (from - px.x0) * 4;
      for (long long x = from; x <= to; ++x, line += 4) {
        if (w0 >= 0 && w1 >= 0 && w2 >= 0) {
          blend(line, px, c, inv, half);
          coloured = true;
        }
        w0 += step0, w1 += step1, w2 += step2;
      }
    }
    row0 += e0.dx * Sub, row1 += e1.dx * Sub, row2 += e2.dx * Sub;
  }
  return coloured;
}

}  // namespace

bool raster_triangle(const RasterPixels& px, const RasterClip& clip, float ax, float ay, float bx,
                     float by, float cx, float cy, RasterColour c) {
  // Most triangles of a band's chunks lie in other rows: those are left at once.
  const float top = std::min({ay, by, cy}), bottom = std::max({ay, by, cy});
  if (!(bottom >= static_cast<float>(clip.y1) - 1 && top <= static_cast<float>(clip.y2) + 1))
    return false;  // also when a value is not a number
  const float left = std::min({ax, bx, cx}), right = std::max({ax, bx, cx});
  if (!(right >= static_cast<float>(clip.x1) - 1 && left <= static_cast<float>(clip.x2) + 1))
    return false;
  if (!std::isfinite(ax + ay + bx + by + cx + cy)) return false;
  // Up to 2^17 pixels from the window the products of positions in 1/Sub of a pixel fit in
  // 64 bits; further out (a vertex of a fill far beyond the window when zoomed in) they are
  // worked in doubles.
  constexpr float Near = 131072.0f;
  if (std::max({-top, bottom, -left, right}) < Near) {
    auto fix = [](float v) { return static_cast<long long>(round_to_int(v * float{Sub})); };
    return fill<long long>(px, clip, fix(ax), fix(ay), fix(bx), fix(by), fix(cx), fix(cy), c);
  }
  // A triangle this large may hold the clip in its box and still miss it (a piece of a huge
  // stroke beside the window): one edge with every corner centre of the clip outside it.
  const double area = (double(bx) - ax) * (double(cy) - ay) - (double(by) - ay) * (double(cx) - ax);
  if (!std::isfinite(area) || area == 0) return false;
  const double s = area > 0 ? 1 : -1;
  const double x1 = clip.x1 + 0.5, x2 = clip.x2 - 0.5, y1 = clip.y1 + 0.5, y2 = clip.y2 - 0.5;
  auto outside = [&](double px, double py, double qx, double qy) {
    const double ex = qx - px, ey = qy - py;
    for (const double x : {x1, x2})
      for (const double y : {y1, y2})
        if (s * (ex * (y - py) - ey * (x - px)) >= 0) return false;
    return true;
  };
  if (outside(ax, ay, bx, by) || outside(bx, by, cx, cy) || outside(cx, cy, ax, ay)) return false;
  auto sub = [](float v) { return static_cast<double>(v) * Sub; };
  return fill<double>(px, clip, sub(ax), sub(ay), sub(bx), sub(by), sub(cx), sub(cy), c);
}

bool raster_covers_clip(const RasterClip& clip, float ax, float ay, float bx, float by, float cx,
                        float cy) {
  if (clip.x2 <= clip.x1 || clip.y2 <= clip.y1) return false;
  const double x1 = clip.x1 + 0.5, x2 = clip.x2 - 0.5, y1 = clip.y1 + 0.5, y2 = clip.y2 - 0.5;
  if (!(std::min({ax, bx, cx}) < x1 && std::max({ax, bx, cx}) > x2 && std::min({ay, by, cy}) < y1 &&
        std::max({ay, by, cy}) > y2))
    return false;  // also when a value is not a number
  const double area = (double(bx) - ax) * (double(cy) - ay) - (double(by) - ay) * (double(cx) - ax);
  if (!std::isfinite(area) || area == 0) return false;
  const double s = area > 0 ? 1 : -1;
  // Inside each edge by more than 1/1024 of a pixel, which no rounding of the corners moves.
  auto inside = [&](double px, double py, double qx, double qy, double x, double y) {
    const double ex = qx - px, ey = qy - py;
    return s * (ex * (y - py) - ey * (x - px)) > std::hypot(ex, ey) / 1024;
  };
  for (const double x : {x1, x2})
    for (const double y : {y1, y2})
      if (!inside(ax, ay, bx, by, x, y) || !inside(bx, by, cx, cy, x, y) ||
          !inside(cx, cy, ax, ay, x, y))
        return false;
  return true;
}

void raster_fill_clip(const RasterPixels& px, const RasterClip& clip, RasterColour c,
                      long long times) {
  if (times <= 0 || clip.x2 <= clip.x1 || clip.y2 <= clip.y1) return;
  // Each channel's blend is a function of its old byte; `times` blends are that function
  // composed `times` times, found by squaring in a few steps.
  const unsigned inv = 255u - c.a, half = px.truncate ? 0 : 127;
  const unsigned colour[4] = {c.r, c.g, c.b, c.a * 255u};
  std::uint8_t table[4][256];
  for (int ch = 0; ch < 4; ++ch) {
    std::uint8_t result[256], power[256], next[256];
    for (int v = 0; v < 256; ++v) {
      result[v] = static_cast<std::uint8_t>(v);
      power[v] = mixed(colour[ch], static_cast<unsigned>(v), inv, half);
    }
    for (long long k = times; k > 0; k >>= 1) {
      if (k & 1)
        for (int v = 0; v < 256; ++v) result[v] = power[result[v]];
      for (int v = 0; v < 256; ++v) next[v] = power[power[v]];
      std::copy(next, next + 256, power);
    }
    std::copy(result, result + 256, table[ch]);
  }
  for (int y = clip.y1; y < clip.y2; ++y) {
    std::uint8_t* p =
        px.data + static_cast<long long>(y - px.y0) * px.pitch + (clip.x1 - px.x0) * 4;
    for (int x = clip.x1; x < clip.x2; ++x, p += 4) {
      p[px.r] = table[0][p[px.r]];
      p[px.g] = table[1][p[px.g]];
      p[px.b] = table[2][p[px.b]];
      if (px.a >= 0) p[px.a] = table[3][p[px.a]];
    }
  }
}

}  // namespace sketra
