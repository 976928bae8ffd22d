// Primitives clipped to the target: the same picture as Allegro's own where both can draw
// it, and the right part of shapes that reach a million pixels beyond the bitmap.
#include "render/clipdraw.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>
#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "support/bitmap.h"
#include "support/reset.h"

namespace sketra {
namespace {

constexpr int kW = 120, kH = 90;
constexpr double kPi = std::numbers::pi;

class ClipDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::reset_all();
    for (auto*& b : bitmaps_) {
      b = test::memory_bitmap(kW, kH);
      ASSERT_NE(b, nullptr);
      al_set_target_bitmap(b);
      al_clear_to_color(al_map_rgb(0, 0, 0));
    }
  }
  void TearDown() override {
    al_set_target_bitmap(nullptr);
    for (auto* b : bitmaps_) al_destroy_bitmap(b);
  }

  // Draws one way on the first bitmap and the other on the second; the pixels lit by either.
  void draw_both(const std::function<void()>& allegro, const std::function<void()>& clipped) {
    al_set_target_bitmap(bitmaps_[0]);
    allegro();
    al_set_target_bitmap(bitmaps_[1]);
    clipped();
  }
  bool lit(int k, int x, int y) { return test::rgb(bitmaps_[k], x, y).r > 127; }
  int count_lit(int k) {
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) n += lit(k, x, y);
    return n;
  }
  int count_differing() {
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) n += lit(0, x, y) != lit(1, x, y);
    return n;
  }

  ALLEGRO_BITMAP* bitmaps_[2] = {};
  const ALLEGRO_COLOR white_ = al_map_rgba_f(1, 1, 1, 1);
};

// Shapes that reach beyond the bitmap, yet near enough for Allegro to draw them quickly:
// the clipped drawing lights the same pixels but for a few along the edges.
TEST_F(ClipDrawTest, ClippedShapesMatchThePrimitives) {
  const float vee[] = {-30, 20, 60, 80, 150, 10};
  const float zigzag[] = {10, 10, 50, 70, 70, 15, 110, 60};
  const float ring[] = {-20, -20, 140, 30, 40, 110};
  const ALLEGRO_COLOR w = white_;
  struct Case {
    std::string name;
    std::function<void()> allegro, clipped;
  } cases[] = {
      {"polyline, round caps",
       [&] {
         al_draw_polyline(vee, 2 * sizeof(float), 3, ALLEGRO_LINE_JOIN_ROUND,
                          ALLEGRO_LINE_CAP_ROUND, w, 30, 5);
       },
       [&] { clipped_polyline(vee, 3, false, true, w, 30); }},
      {"polyline, flat ends",
       [&] {
         al_draw_polyline(zigzag, 2 * sizeof(float), 4, ALLEGRO_LINE_JOIN_ROUND,
                          ALLEGRO_LINE_CAP_NONE, w, 14, 5);
       },
       [&] { clipped_polyline(zigzag, 4, false, false, w, 14); }},
      {"closed ring", [&] { al_draw_polygon(ring, 3, ALLEGRO_LINE_JOIN_ROUND, w, 25, 5); },
       [&] { clipped_polyline(ring, 3, true, false, w, 25); }},
      {"disc through the edge", [&] { al_draw_filled_circle(150, 40, 100, w); },
       [&] { clipped_filled_circle(150, 40, 100, w); }},
      {"disc inside", [&] { al_draw_filled_circle(50, 40, 30, w); },
       [&] { clipped_filled_circle(50, 40, 30, w); }},
      {"thin arc", [&] { al_draw_arc(100, 100, 80, 3.5f, 2.5f, w, 6); },
       [&] { clipped_arc(100, 100, 80, 3.5f, 2.5f, w, 6); }},
      {"thick arc", [&] { al_draw_arc(60, 45, 30, 0.3f, 1.7f, w, 50); },
       [&] { clipped_arc(60, 45, 30, 0.3f, 1.7f, w, 50); }},
      {"counter-clockwise arc", [&] { al_draw_arc(20, 80, 60, 0.2f, -2.0f, w, 12); },
       [&] { clipped_arc(20, 80, 60, 0.2f, -2.0f, w, 12); }},
  };
  for (const Case& c : cases) {
    SetUp();
    draw_both(c.allegro, c.clipped);
    const int reference = count_lit(0);
    EXPECT_GT(reference, 400) << c.name;
    EXPECT_LE(count_differing(), reference / 25) << c.name << ": " << reference << " lit";
    TearDown();
  }
  SetUp();  // the fixture's own bitmaps again, for its TearDown
}

TEST_F(ClipDrawTest, ClippedTrianglesMatchThePrimitive) {
  const ALLEGRO_VERTEX tri[] = {{-50, 10, 0, 0, 0, white_}, {200, 40, 0, 0, 0, white_},
                                {30, 150, 0, 0, 0, white_}, {0, 0, 0, 0, 0, white_},
                                {20, 0, 0, 0, 0, white_},   {0, 20, 0, 0, 0, white_}};
  draw_both([&] { al_draw_prim(tri, nullptr, nullptr, 0, 6, ALLEGRO_PRIM_TRIANGLE_LIST); },
            [&] { clipped_triangles(tri, 6); });
  EXPECT_GT(count_lit(0), 2000);
  EXPECT_LE(count_differing(), count_lit(0) / 25);
}

// A million pixels beyond the bitmap: each bounded call lights what the shape covers there.
TEST_F(ClipDrawTest, FarReachingShapesLightWhatTheyCover) {
  al_set_target_bitmap(bitmaps_[0]);
  const float h = 5e5f;
  // A band a million pixels wide whose lower edge runs along y = 40.
  const float band[] = {-1e6f, 40 - h, 1e6f, 40 - h};
  bounded_polyline(band, 2, false, white_, 2 * h);
  EXPECT_TRUE(lit(0, 60, 36));
  EXPECT_TRUE(lit(0, 5, 0));
  EXPECT_FALSE(lit(0, 60, 44));
  EXPECT_FALSE(lit(0, 110, 80));

  al_set_target_bitmap(bitmaps_[1]);
  // A disc whose rim passes through (60, 45), its centre far to the right.
  bounded_filled_circle(60 + h, 45, h, white_);
  EXPECT_TRUE(lit(1, 64, 45));
  EXPECT_TRUE(lit(1, 119, 0));
  EXPECT_FALSE(lit(1, 56, 45));
  EXPECT_FALSE(lit(1, 0, 89));
}

TEST_F(ClipDrawTest, FarReachingArcsLightWhatTheyCover) {
  al_set_target_bitmap(bitmaps_[0]);
  // An arc of radius ten million through (60, 45), 10 pixels thick: a band along y = 45.
  const float r = 1e7f;
  bounded_arc(60, 45 + r, r, static_cast<float>(-kPi / 2 - 1e-4), 2e-4f, white_, 10);
  EXPECT_TRUE(lit(0, 60, 45));
  EXPECT_TRUE(lit(0, 5, 47));
  EXPECT_FALSE(lit(0, 60, 38));
  EXPECT_FALSE(lit(0, 60, 52));

  al_set_target_bitmap(bitmaps_[1]);
  // A quarter arc with a stroke two million pixels wide: the pen sweeps its own quarter
  // (down and right on screen) and, across the centre, the opposite one.
  bounded_arc(60, 45, 10, 0, static_cast<float>(kPi / 2), white_, 2e6f);
  EXPECT_TRUE(lit(1, 80, 65));
  EXPECT_TRUE(lit(1, 40, 25));
  EXPECT_FALSE(lit(1, 80, 25));
  EXPECT_FALSE(lit(1, 40, 65));
}

TEST_F(ClipDrawTest, FarReachingTrianglesAreDrawnWithinTheBitmap) {
  al_set_target_bitmap(bitmaps_[0]);
  const ALLEGRO_VERTEX huge[] = {
      {-1e8f, -1e8f, 0, 0, 0, white_}, {1e8f, 0, 0, 0, 0, white_}, {0, 1e8f, 0, 0, 0, white_}};
  bounded_triangles(huge, 3);
  EXPECT_EQ(count_lit(0), kW * kH);
  // The same through corners, after a near one: both drawn, in their order.
  al_clear_to_color(al_map_rgb(0, 0, 0));
  const ALLEGRO_COLOR black = al_map_rgba_f(0, 0, 0, 1);
  const ALLEGRO_VERTEX mixed[] = {huge[0],
                                  huge[1],
                                  huge[2],
                                  {10, 10, 0, 0, 0, black},
                                  {50, 10, 0, 0, 0, black},
                                  {10, 50, 0, 0, 0, black}};
  const int corners[] = {2, 1, 0, 3, 4, 5};
  bounded_indexed_triangles(mixed, corners, 6);
  EXPECT_TRUE(lit(0, 100, 80));
  EXPECT_FALSE(lit(0, 15, 15)) << "the near triangle drawn after the far one";

  al_set_target_bitmap(bitmaps_[1]);
  // Its edge from (-1e8, 0) to (1e8, 90) crosses the bitmap's diagonal-ish: below it is lit.
  const ALLEGRO_VERTEX edge[] = {
      {-1e8f, 45, 0, 0, 0, white_}, {1e8f, 45, 0, 0, 0, white_}, {0, 1e8f, 0, 0, 0, white_}};
  bounded_triangles(edge, 3);
  EXPECT_TRUE(lit(1, 60, 48));
  EXPECT_FALSE(lit(1, 60, 42));
}

}  // namespace
}  // namespace sketra
