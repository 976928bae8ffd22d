// The program's own triangle drawing: it colours the pixels Allegro's own drawing colours for
// the same triangles, each pixel of a mesh once, far vertices as near ones, nothing outside
// its clip, and blends as the window does.
#include "render/raster.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "support/bitmap.h"

namespace sketra {
namespace {

constexpr int W = 96, H = 64;

// Pixels of W x H, all of one colour, drawn into by raster_triangle.
struct Canvas {
  std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(W * H * 4, 0);
  RasterPixels px;
  explicit Canvas(std::array<std::uint8_t, 4> fill = {64, 64, 64, 255}) {
    for (int i = 0; i < W * H; ++i)
      for (int c = 0; c < 4; ++c) bytes[4 * i + c] = fill[c];
    px.data = bytes.data();
    px.pitch = W * 4;
  }
  const std::uint8_t* at(int x, int y) const { return bytes.data() + (y * W + x) * 4; }
};

constexpr RasterClip Whole{0, 0, W, H};

struct Tri {
  float ax, ay, bx, by, cx, cy;
};

// Whether the pixel centre (x + 0.5, y + 0.5) lies strictly inside the triangle, worked in
// doubles (no centre lies on an edge in the cases that use it).
bool centre_inside(const Tri& t, int x, int y) {
  const double px = x + 0.5, py = y + 0.5;
  auto side = [&](double x1, double y1, double x2, double y2) {
    return (x2 - x1) * (py - y1) - (y2 - y1) * (px - x1);
  };
  const double a = side(t.ax, t.ay, t.bx, t.by), b = side(t.bx, t.by, t.cx, t.cy),
               c = side(t.cx, t.cy, t.ax, t.ay);
  return (a > 0 && b > 0 && c > 0) || (a < 0 && b < 0 && c < 0);
}

TEST(RasterTest, ColoursThePixelsAllegroColoursForTheSameTriangles) {
  // Small and thin triangles of both windings, as a zoomed-out drawing has them, and a few
  // large ones; drawn one at a time on a clear canvas by both.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> where(2, W - 12), d(-6, 6);
  ALLEGRO_BITMAP* bitmap = test::memory_bitmap(W, H);
  ASSERT_TRUE(bitmap);
  int coloured = 0, differ = 0;
  for (int k = 0; k < 400; ++k) {
    const float x = where(rng), y = where(rng) * (H - 12) / (W - 12), s = k % 10 == 0 ? 5 : 1;
    const Tri t{x, y, x + s * d(rng), y + s * d(rng), x + s * d(rng), y + s * d(rng)};
    Canvas mine({0, 0, 0, 255});
    raster_triangle(mine.px, Whole, t.ax, t.ay, t.bx, t.by, t.cx, t.cy,
                    raster_as_given(255, 255, 255, 255));
    al_set_target_bitmap(bitmap);
    al_clear_to_color(al_map_rgb(0, 0, 0));
    const ALLEGRO_COLOR white = al_map_rgb(255, 255, 255);
    ALLEGRO_VERTEX v[3] = {
        {t.ax, t.ay, 0, 0, 0, white}, {t.bx, t.by, 0, 0, 0, white}, {t.cx, t.cy, 0, 0, 0, white}};
    al_draw_prim(v, nullptr, nullptr, 0, 3, ALLEGRO_PRIM_TRIANGLE_LIST);
    for (int py = 0; py < H; ++py)
      for (int px = 0; px < W; ++px) {
        const bool a = mine.at(px, py)[0] > 128, b = test::pixel(bitmap, px, py).r > 128;
        coloured += a || b;
        differ += a != b;
      }
  }
  al_set_target_bitmap(nullptr);
  al_destroy_bitmap(bitmap);
  ASSERT_GT(coloured, 2000);
  // The two decide a centre that lies on an edge, to their own precision, differently.
  EXPECT_LE(differ, coloured / 100) << differ << " of " << coloured;
}

TEST(RasterTest, TrianglesOfAMeshColourEachPixelOnce) {
  // A 40 x 30 rectangle cut into triangles whose corners lie on pixel centres, on pixel
  // corners and between: translucent, each pixel inside shows one blend, the rest none.
  struct Case {
    const char* name;
    float x0, y0, step;
  };
  for (const Case c : {Case{"corners on pixel corners", 10, 10, 5},
                       Case{"corners on pixel centres", 10.5f, 10.5f, 5},
                       Case{"corners between", 10.3f, 10.7f, 2.5f}}) {
    SCOPED_TRACE(c.name);
    Canvas canvas({0, 0, 0, 255});
    const RasterColour half = raster_as_given(100, 50, 25, 128);
    std::vector<std::array<float, 2>> corners;
    const int nx = static_cast<int>(40 / c.step), ny = static_cast<int>(30 / c.step);
    auto corner = [&](int i, int j) {
      // The inner corners are moved about so that the edges run every way.
      const float wobble =
          (i > 0 && j > 0 && i < nx && j < ny) ? 0.37f * ((i * 7 + j * 3) % 5 - 2) : 0;
      return std::array<float, 2>{c.x0 + i * c.step + wobble, c.y0 + j * c.step - wobble};
    };
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        const auto p = corner(i, j), q = corner(i + 1, j), r = corner(i, j + 1),
                   s = corner(i + 1, j + 1);
        // Alternate diagonals and windings.
        if ((i + j) % 2) {
          raster_triangle(canvas.px, Whole, p[0], p[1], q[0], q[1], s[0], s[1], half);
          raster_triangle(canvas.px, Whole, p[0], p[1], r[0], r[1], s[0], s[1], half);
        } else {
          raster_triangle(canvas.px, Whole, p[0], p[1], r[0], r[1], q[0], q[1], half);
          raster_triangle(canvas.px, Whole, q[0], q[1], r[0], r[1], s[0], s[1], half);
        }
      }
    int twice = 0, once = 0, outside = 0;  // `outside`: coloured outside or left out inside
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const int r = canvas.at(x, y)[0];
        // A centre on the rectangle's top or left side is inside, on its right or bottom not.
        const bool in = x + 0.5f >= c.x0 && x + 0.5f < c.x0 + nx * c.step && y + 0.5f >= c.y0 &&
                        y + 0.5f < c.y0 + ny * c.step;
        if (r == 100) ++once;
        if (r > 100) ++twice;
        if (in != (r != 0)) ++outside;
      }
    EXPECT_EQ(twice, 0);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(once, 40 * 30);
  }
}

TEST(RasterTest, FarVerticesColourTheCentresInsideWithinTheClip) {
  // A fill seen zoomed in: corners hundreds of thousands of pixels away, edges across the
  // window; only the clip's pixels change, and exactly those whose centres lie inside.
  for (const Tri t : {Tri{-400000.3f, -7.1f, 700000.6f, 30.2f, 20.4f, 900000.7f},
                      Tri{50.2f, -3e6f, 3e6f, 60.3f, -3e6f, 40.1f}}) {
    Canvas canvas({0, 0, 0, 255});
    const RasterClip clip{8, 4, 80, 50};
    raster_triangle(canvas.px, clip, t.ax, t.ay, t.bx, t.by, t.cx, t.cy,
                    raster_as_given(200, 200, 200, 255));
    int wrong = 0, inside = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const bool inclip = x >= clip.x1 && x < clip.x2 && y >= clip.y1 && y < clip.y2;
        const bool want = inclip && centre_inside(t, x, y);
        inside += want;
        wrong += (canvas.at(x, y)[0] == 200) != want;
      }
    EXPECT_GT(inside, 100);
    EXPECT_EQ(wrong, 0);
  }
}

TEST(RasterTest, BlendsAsTheWindowDoesAndLeavesUnusableTrianglesOut) {
  // The colour as given plus the old value times (255 - alpha) / 255, rounded; a colour not
  // multiplied by its alpha (a marker's) is held at 255.
  struct Case {
    RasterColour c;
    std::array<std::uint8_t, 4> under, want;
  };
  for (const Case k :
       {Case{raster_as_given(128, 0, 0, 128), {64, 64, 64, 255}, {160, 32, 32, 255}},
        Case{raster_as_given(255, 255, 255, 255), {10, 20, 30, 40}, {255, 255, 255, 255}},
        Case{raster_as_given(0, 0, 0, 0), {10, 20, 30, 40}, {10, 20, 30, 40}},
        Case{raster_as_given(200, 100, 0, 64), {255, 255, 255, 255}, {255, 255, 191, 255}}}) {
    Canvas canvas(k.under);
    ASSERT_TRUE(raster_triangle(canvas.px, Whole, 0, 0, 20, 0, 0, 20, k.c));
    for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(canvas.at(2, 2)[ch], k.want[ch]) << "channel " << ch;
  }
  Canvas canvas;
  const float nan = std::nanf(""), inf = INFINITY;
  EXPECT_FALSE(
      raster_triangle(canvas.px, Whole, nan, 0, 20, 0, 0, 20, raster_as_given(255, 0, 0, 255)));
  EXPECT_FALSE(
      raster_triangle(canvas.px, Whole, 0, 0, inf, 0, 0, 20, raster_as_given(255, 0, 0, 255)));
  EXPECT_FALSE(
      raster_triangle(canvas.px, Whole, 0, 0, 10, 10, 20, 20, raster_as_given(255, 0, 0, 255)));
  EXPECT_EQ(canvas.bytes, Canvas().bytes);
}

TEST(RasterTest, ManyFaintLayersBlendAsTheTargetDoes) {
  // A dense drawing seen whole blends dozens of faint items into one pixel, and a rounding
  // that leans one way adds up. Allegro's memory bitmaps cut each blend to a byte (the
  // picture tests' reference); the window rounds it, as the model in doubles here does.
  std::mt19937 rng(3);
  ALLEGRO_BITMAP* bitmap = test::memory_bitmap(W, H);
  ASSERT_TRUE(bitmap);
  al_set_target_bitmap(bitmap);
  al_clear_to_color(al_map_rgb(64, 64, 64));
  Canvas cut({64, 64, 64, 255}), rounded({64, 64, 64, 255});
  cut.px.truncate = true;
  std::array<int, 3> model{64, 64, 64};
  for (int k = 0; k < 80; ++k) {
    const unsigned char r = rng() % 256, g = rng() % 256, b = rng() % 256,
                        a = static_cast<unsigned char>(k % 5 == 0 ? 127 : 10 + rng() % 30);
    const float fa = a / 255.0f;
    const ALLEGRO_COLOR c = al_map_rgba_f(fa * r / 255.0f, fa * g / 255.0f, fa * b / 255.0f, fa);
    ALLEGRO_VERTEX v[3] = {{0, 0, 0, 0, 0, c}, {40, 0, 0, 0, 0, c}, {0, 40, 0, 0, 0, c}};
    al_draw_prim(v, nullptr, nullptr, 0, 3, ALLEGRO_PRIM_TRIANGLE_LIST);
    for (Canvas* canvas : {&cut, &rounded})
      raster_triangle(canvas->px, Whole, 0, 0, 40, 0, 0, 40, raster_premultiplied(r, g, b, a));
    const std::array<int, 3> src{r, g, b};
    for (int ch = 0; ch < 3; ++ch)
      model[ch] =
          static_cast<int>(std::lround(a * src[ch] / 255.0 + model[ch] * (255 - a) / 255.0));
  }
  const test::Rgba allegro = test::pixel(bitmap, 5, 5);
  al_set_target_bitmap(nullptr);
  al_destroy_bitmap(bitmap);
  const std::array<int, 3> want{allegro.r, allegro.g, allegro.b};
  for (int ch = 0; ch < 3; ++ch) {
    EXPECT_NEAR(cut.at(5, 5)[ch], want[ch], 1) << "channel " << ch;
    EXPECT_NEAR(rounded.at(5, 5)[ch], model[ch], 1) << "channel " << ch;
  }
}

TEST(RasterTest, ARunOfTrianglesOverTheWholeClipBlendsAsEachOneWould) {
  // Thousands of triangles of a huge stroke over every pixel: one run, the same pixels.
  const RasterClip clip{10, 5, 70, 40};
  const Tri big{-5e5f, -4e5f, 9e5f, 1.3f, 2.5f, 7e5f};
  EXPECT_TRUE(raster_covers_clip(clip, big.ax, big.ay, big.bx, big.by, big.cx, big.cy));
  EXPECT_FALSE(raster_covers_clip(clip, 0, 0, 100, 0, 0, 100)) << "an edge across the clip";
  EXPECT_FALSE(raster_covers_clip(clip, 10.5f, -1e4f, 10.5f, 1e4f, 1e4f, 0))
      << "a corner centre on an edge";
  EXPECT_FALSE(raster_covers_clip(clip, std::nanf(""), 0, 1e5f, 0, 0, 1e5f));
  for (const bool truncate : {false, true})
    for (const int times : {1, 2, 7, 300}) {
      SCOPED_TRACE(std::to_string(times) + (truncate ? " cut" : " rounded"));
      Canvas one({200, 90, 30, 255}), run({200, 90, 30, 255});
      one.px.truncate = run.px.truncate = truncate;
      const RasterColour faint = raster_premultiplied(20, 240, 130, 11);
      for (int k = 0; k < times; ++k)
        raster_triangle(one.px, clip, big.ax, big.ay, big.bx, big.by, big.cx, big.cy, faint);
      raster_fill_clip(run.px, clip, faint, times);
      EXPECT_EQ(run.bytes, one.bytes);
    }
}

TEST(RasterTest, ChannelPlacesFollowThePixelFormat) {
  RasterPixels px;
  ASSERT_TRUE(raster_channels(ALLEGRO_PIXEL_FORMAT_ARGB_8888, px));
  EXPECT_EQ((std::array{px.r, px.g, px.b, px.a}), (std::array{2, 1, 0, 3}));
  ASSERT_TRUE(raster_channels(ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, px));
  EXPECT_EQ((std::array{px.r, px.g, px.b, px.a}), (std::array{0, 1, 2, 3}));
  ASSERT_TRUE(raster_channels(ALLEGRO_PIXEL_FORMAT_XRGB_8888, px));
  EXPECT_LT(px.a, 0);
  EXPECT_FALSE(raster_channels(ALLEGRO_PIXEL_FORMAT_RGB_565, px));
  // What Allegro itself writes for a colour lands where the places say.
  ALLEGRO_BITMAP* b = test::memory_bitmap(4, 4);
  ASSERT_TRUE(b);
  al_set_target_bitmap(b);
  al_clear_to_color(al_map_rgba(10, 20, 30, 255));
  ALLEGRO_LOCKED_REGION* r = al_lock_bitmap(b, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READONLY);
  ASSERT_TRUE(r);
  ASSERT_TRUE(raster_channels(r->format, px));
  const auto* p = static_cast<const std::uint8_t*>(r->data);
  EXPECT_EQ(p[px.r], 10);
  EXPECT_EQ(p[px.g], 20);
  EXPECT_EQ(p[px.b], 30);
  al_unlock_bitmap(b);
  al_set_target_bitmap(nullptr);
  al_destroy_bitmap(b);
}

}  // namespace
}  // namespace sketra
