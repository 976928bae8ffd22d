// Kept triangles: a redraw through the cache must look like the "Draw" pass drawing every
// item by itself, at the zoom it was made for and after zoom steps that only move positions;
// fills with holes must have no gaps; past the memory bound items are drawn by the pass.
#include "render/tessellate.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "../../bench/drawing_gen.h"
#include "base/settings.h"
#include "base/view.h"
#include "engine/render_cache.h"
#include "engine/select.h"
#include "engine/spider.h"
#include "files/loader.h"
#include "model/items.h"
#include "render/render.h"
#include "support/bitmap.h"
#include "support/capture.h"
#include "support/drawing.h"

namespace sketra {
namespace {

using test::arc;
using test::line;

constexpr int W = 300, H = 220;

// One of every kind of item, at world 0..3 x 0..2.2: open polylines with and without caps,
// thin and wide, closed rings, fills with holes with and without their border, points with
// markers, arcs of every sweep with and without caps, translucent, selected and highlighted.
void build_every_kind() {
  line(1, {{0.1, 0.1}, {0.9, 0.3}, {0.4, 0.6}, {1.0, 0.9}}, {.width = 0.08, .endcaps = 1})
      .own_colour(255, 80, 0);
  line(2, {{1.1, 0.1}, {1.9, 0.5}, {1.2, 0.7}}, {.width = 0.05, .endcaps = 0})
      .own_colour(0, 200, 255, 120);
  line(3, {{2.0, 0.1}, {2.9, 0.9}}, {.width = 0.002});  // under a pixel: the floor
  line(4, {{0.1, 1.0}, {0.8, 1.0}, {0.8, 1.6}, {0.1, 1.6}}, {.width = 0.03, .closed = true})
      .own_colour(40, 255, 40);
  line(5, {{1.0, 1.0}, {1.9, 1.0}, {1.9, 1.9}, {1.0, 1.9}},
       {.width = 0.04, .closed = true, .filled = true})
      .hole({{1.2, 1.2}, {1.5, 1.2}, {1.5, 1.5}, {1.2, 1.5}})
      .hole({{1.6, 1.6}, {1.8, 1.6}, {1.7, 1.8}})
      .own_colour(200, 200, 0, 160);
  line(6, {{2.0, 1.0}, {2.9, 1.1}, {2.6, 1.9}, {2.1, 1.7}},
       {.width = 0.01, .closed = true, .filled = true, .showlines = false})
      .hole({{2.3, 1.3}, {2.6, 1.3}, {2.5, 1.6}})
      .own_colour(255, 0, 255);
  line(7, {{0.2, 1.9}, {0.5, 2.1}, {0.8, 1.8}},
       {.width = 0.06, .showlines = false, .showpoints = true})
      .own_colour(255, 255, 255, 127);
  line(8, {{0.9, 2.05}}, {.width = 0.1, .showpoints = true}).own_colour(0, 255, 128);
  arc(9, {0.5, 0.5}, 0.35, 30, 300, {.dir = 1, .width = 0.05, .endcaps = 1})
      .own_colour(255, 255, 255);
  arc(10, {2.45, 0.5}, 0.3, 350, 10, {.dir = -1, .width = 0.03, .endcaps = 0})
      .own_colour(128, 128, 255, 200);
  arc(11, {2.45, 0.5}, 0.15, 0, 360, {.dir = 1, .width = 0.001, .endcaps = 0});
  arc(12, {1.5, 1.45}, 0.6, 200, 90, {.dir = -1, .width = 0.12, .endcaps = 1})
      .own_colour(0, 0, 0, 90);
  line(13, {{0.15, 0.75}, {1.95, 0.8}}, {.width = 0.02}).selected(4);
  line(14, {{0.15, 0.85}, {1.95, 0.9}}, {.width = 0.02}).highlighted();
}

void view_at(double zoom, double cx, double cy) {
  xscale = yscale = zoom;
  xoffset = cx - W / 2.0 / (xscreendpi * zoom);
  yoffset = cy - H / 2.0 / (yscreendpi * zoom);
}

struct Comparison {
  int drawn = 0;   // pixels either picture coloured
  int differ = 0;  // of those, differing by more than 8 in a channel
  double share() const { return drawn ? double(differ) / drawn : 0; }
};

Comparison compare(ALLEGRO_BITMAP* a, ALLEGRO_BITMAP* b, test::Rgba background) {
  Comparison c;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const test::Rgba p = test::pixel(a, x, y), q = test::pixel(b, x, y);
      if (p == background && q == background) continue;
      ++c.drawn;
      if (std::abs(p.r - q.r) > 8 || std::abs(p.g - q.g) > 8 || std::abs(p.b - q.b) > 8 ||
          std::abs(p.a - q.a) > 8)
        ++c.differ;
    }
  return c;
}

class TessellateTest : public test::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    cached_ = test::memory_bitmap(W, H);
    passed_ = test::memory_bitmap(W, H);
    ASSERT_TRUE(cached_ && passed_);
    set_viewport(0, 0, W, H);
    al_set_target_bitmap(cached_);
  }
  void TearDown() override {
    al_set_target_bitmap(nullptr);
    al_destroy_bitmap(cached_);
    al_destroy_bitmap(passed_);
    DrawingTest::TearDown();
  }

  // The same items through the cache and through the pass, on the grey background.
  void draw_both(const std::string& filter = "All") {
    al_set_target_bitmap(cached_);
    al_clear_to_color(al_map_rgb(64, 64, 64));
    cache_draw(filter);
    al_set_target_bitmap(passed_);
    al_clear_to_color(al_map_rgb(64, 64, 64));
    spider("Draw", filter, nullptr);
  }
  Comparison compared() { return compare(cached_, passed_, kGrey); }

  static constexpr test::Rgba kGrey{64, 64, 64, 255};
  ALLEGRO_BITMAP* cached_ = nullptr;
  ALLEGRO_BITMAP* passed_ = nullptr;
};

TEST_F(TessellateTest, TheCacheDrawsWhatThePassDrawsAtEveryZoom) {
  build_every_kind();
  for (double zoom : {1.0, 4.0, 0.125}) {
    SCOPED_TRACE("zoom " + std::to_string(zoom));
    reset_render_cache();
    view_at(zoom, zoom == 4.0 ? 1.0 : 1.5, zoom == 4.0 ? 0.95 : 1.1);
    draw_both();
    const Comparison c = compared();
    EXPECT_GT(c.drawn, zoom < 1 ? 50 : 5000) << "the fixture shows";
    // Far out a translucent stroke's overlapping segments blend twice in the pass, once here.
    EXPECT_LE(c.share(), zoom < 1 ? 0.05 : 0.025)
        << c.differ << " of " << c.drawn << " drawn pixels differ";
    EXPECT_EQ(render_cache_stats().drawnperitem, 0);
  }
}

// A triangle is left out of a redraw only when no pixel centre (x + 0.5, y + 0.5) lies in it
// or on its edge.
TEST(CoverTest, OnlyTrianglesThatCoverNoPixelCentreAreLeftOut) {
  auto v = [](float x, float y) {
    ALLEGRO_VERTEX p{};
    p.x = x, p.y = y;
    return p;
  };
  struct Case {
    const char* what;
    ALLEGRO_VERTEX a, b, c;
    bool kept;
  } cases[] = {
      {"between four centres", v(10.6, 10.6), v(11.4, 10.6), v(11.0, 11.4), false},
      {"around one centre", v(10.2, 10.2), v(11.0, 10.3), v(10.4, 11.0), true},
      {"a centre on its edge", v(10.5, 10.0), v(10.5, 11.0), v(9.9, 10.5), true},
      {"a sliver past a centre", v(10.0, 10.52), v(14.0, 10.53), v(14.0, 10.54), false},
      {"a sliver through centres", v(10.0, 10.49), v(14.0, 10.51), v(14.0, 10.52), true},
      {"no area", v(10.1, 10.1), v(10.9, 10.1), v(10.5, 10.1), false},
      {"large", v(0, 0), v(300, 0), v(0, 200), true},
      {"not finite", v(NAN, 10), v(11, 10), v(10, 11), true},
      {"reaching infinity", v(10, 10), v(INFINITY, 10), v(10, 11), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(may_cover_a_pixel(c.a, c.b, c.c), c.kept) << c.what;
    EXPECT_EQ(may_cover_a_pixel(c.c, c.b, c.a), c.kept) << c.what << ", turned the other way";
  }
}

// The benchmarks' drawings of 10 000 and 100 000 items, fitted to a 1024 x 768 window, 4x in
// and 16x in (there the strokes are up to 11 pixels wide).
class PerformanceDrawingTest : public TessellateTest, public ::testing::WithParamInterface<int> {};

TEST_P(PerformanceDrawingTest, LooksTheSame) {
  constexpr int PW = 1024, PH = 768;
  ALLEGRO_BITMAP* cached = test::memory_bitmap(PW, PH);
  ALLEGRO_BITMAP* passed = test::memory_bitmap(PW, PH);
  ASSERT_TRUE(cached && passed);
  {
    test::Output quiet = test::capture(
        [] { loadcadfile(bench::write_generated_drawing(GetParam(), false).c_str()); });
  }
  set_viewport(0, 0, PW, PH);
  spider_find_extents();
  const double fit =
      std::min(PW / (globalxmax - globalxmin), PH / (globalymax - globalymin)) / xscreendpi;
  for (double zoom : {1.0, 4.0, 16.0}) {
    SCOPED_TRACE("zoom " + std::to_string(zoom));
    xscale = yscale = fit * zoom;
    xoffset = (globalxmin + globalxmax) / 2 - PW / 2.0 / (xscreendpi * xscale);
    yoffset = (globalymin + globalymax) / 2 - PH / 2.0 / (yscreendpi * yscale);
    al_set_target_bitmap(cached);
    al_clear_to_color(al_map_rgb(64, 64, 64));
    cache_draw("All");
    al_set_target_bitmap(passed);
    al_clear_to_color(al_map_rgb(64, 64, 64));
    spider_draw();
    int drawn = 0, differ = 0;
    for (int y = 0; y < PH; ++y)
      for (int x = 0; x < PW; ++x) {
        const test::Rgba p = test::pixel(cached, x, y), q = test::pixel(passed, x, y);
        if (p == kGrey && q == kGrey) continue;
        ++drawn;
        differ += std::abs(p.r - q.r) > 8 || std::abs(p.g - q.g) > 8 || std::abs(p.b - q.b) > 8;
      }
    EXPECT_GT(drawn, PW * PH / 4);
    // At fit every stroke is at the 1-pixel floor and translucent: there the joins and caps
    // decide which pixels a line colours.
    EXPECT_LE(differ, drawn * 0.025) << differ << " of " << drawn;
  }
  al_set_target_bitmap(nullptr);
  al_destroy_bitmap(cached);
  al_destroy_bitmap(passed);
}

INSTANTIATE_TEST_SUITE_P(Items, PerformanceDrawingTest, ::testing::Values(10000, 100000));

// Every item drawn alone: each shows through the cache where and only where it shows
// through the pass (the masks of its pixels overlap by far the most part).
TEST_F(TessellateTest, NoItemIsMissingOrExtra) {
  build_every_kind();
  view_at(1.0, 1.5, 1.1);
  const int n = itemscount();
  for (int only = 0; only < n; ++only) {
    SCOPED_TRACE("item " + std::to_string(only));
    for (int i = 0; i < n; ++i) items[i].active = i == only;
    draw_both();
    int both = 0, either = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const bool a = test::pixel(cached_, x, y) != kGrey, b = test::pixel(passed_, x, y) != kGrey;
        both += a && b;
        either += a || b;
      }
    EXPECT_GT(either, 0);
    EXPECT_GE(both, either * 8 / 10) << both << " of " << either;
  }
}

// Allegro's own triangulator leaves triangle-shaped gaps in this ring with three holes
// (pixel positions on a 200 x 200 bitmap); the kept triangles cover all of it.
TEST_F(TessellateTest, ARingWithHolesThatAllegroLeavesGapsInHasNone) {
  const std::vector<std::vector<Point3>> rings = {
      {{100.00, 186.87},
       {161.20, 161.20},
       {175.67, 100.00},
       {159.11, 40.89},
       {100.00, 19.73},
       {47.94, 47.94},
       {27.93, 100.00},
       {46.11, 153.89}},
      {{64.00, 112.63}, {76.77, 100.00}, {64.00, 87.96}, {51.21, 100.00}},
      {{100.00, 113.28},
       {109.39, 109.39},
       {112.74, 100.00},
       {108.10, 91.90},
       {100.00, 87.67},
       {92.00, 92.00},
       {87.34, 100.00},
       {91.71, 108.29}},
  };
  // Pixels well inside the fill: inside by the even-odd rule, 2 pixels from every edge.
  auto inside = [&](double x, double y) {
    bool in = false;
    double nearest = 1e9;
    for (const auto& r : rings)
      for (std::size_t i = 0, j = r.size() - 1; i < r.size(); j = i++) {
        const Point3 &a = r[i], &b = r[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double t =
            std::clamp(((x - a.x) * dx + (y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        nearest = std::min(nearest, std::hypot(a.x + t * dx - x, a.y + t * dy - y));
      }
    return in && nearest > 2;
  };
  auto gaps = [&](ALLEGRO_BITMAP* b) {
    int n = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 200; ++x)
        if (inside(x + 0.5, y + 0.5) && test::rgb(b, x, y) != test::Rgb{0, 255, 0}) ++n;
    return n;
  };

  // Allegro's own, with the rings oriented as it wants them: the fixture does show gaps.
  std::vector<float> xy;
  std::vector<int> counts;
  for (const auto& r : rings) {
    for (const Point3& p : r) xy.push_back(float(p.x)), xy.push_back(float(p.y));
    counts.push_back(int(r.size()));
  }
  counts.push_back(0);
  fix_polygon_winding_direction(xy.data(), counts.data());
  al_set_target_bitmap(cached_);
  al_clear_to_color(al_map_rgb(0, 0, 0));
  al_draw_filled_polygon_with_holes(xy.data(), counts.data(), al_map_rgb(0, 255, 0));
  ASSERT_GT(gaps(cached_), 20);

  // The same ring as an item, in world units at zoom 1 on a 200-pixel-high viewport.
  set_viewport(0, 0, 200, 200);
  auto world = [](const std::vector<Point3>& r) {
    std::vector<Point3> w;
    for (const Point3& p : r) w.push_back({p.x / 100, (200 - p.y) / 100, 0});
    return w;
  };
  test::Built ring = line(0, world(rings[0]), {.width = 0, .filled = true, .showlines = false});
  for (std::size_t k = 1; k < rings.size(); ++k) ring.hole(world(rings[k]));
  ring.own_colour(0, 255, 0);
  al_clear_to_color(al_map_rgb(0, 0, 0));
  cache_draw("All");
  EXPECT_EQ(render_cache_stats().kept, 1);
  EXPECT_EQ(gaps(cached_), 0);
}

// The triangles are made for the level of the zoom (the power of 2 above it, 128 pixels an
// inch at zoom 1, down to 64): zoom steps within a level only place them anew; a step into
// another level, or where a stroke crosses the 1-pixel floor, makes them again.
TEST_F(TessellateTest, ZoomStepsWithinALevelKeepTheTriangles) {
  line(1, {{0.5, 0.5}, {2.5, 0.7}, {1.0, 1.8}}, {.width = 0.1}).own_colour(255, 0, 0);
  arc(2, {1.5, 1.1}, 0.5, 10, 200, {.width = 0.05}).own_colour(0, 255, 0, 128);
  line(3, {{0.2, 1.0}, {2.8, 1.2}, {2.0, 2.0}, {0.4, 1.9}},
       {.width = 0.03, .closed = true, .filled = true})
      .hole({{1.0, 1.3}, {2.0, 1.4}, {1.4, 1.8}})
      .own_colour(0, 0, 255, 200);
  view_at(1.0, 1.5, 1.1);
  cache_draw("All");
  ASSERT_EQ(render_cache_stats().tessellated, 3);
  for (double zoom : {1.25, 0.7, 0.64}) {
    SCOPED_TRACE("zoom " + std::to_string(zoom));
    view_at(zoom, 1.5, 1.1);
    draw_both();
    EXPECT_EQ(render_cache_stats().tessellated, 0);
    EXPECT_LE(compared().share(), 0.025);
  }
  for (double zoom : {1.3, 0.6}) {
    SCOPED_TRACE("zoom " + std::to_string(zoom));
    view_at(zoom, 1.5, 1.1);
    draw_both();
    EXPECT_EQ(render_cache_stats().tessellated, 3);
    EXPECT_LE(compared().share(), 0.025);
  }

  // A stroke of 0.9 pixels at zoom 1 is drawn one pixel wide; at zoom 1.2 it is 1.08 wide.
  reset_items();
  reset_render_cache();
  line(1, {{0.5, 0.5}, {2.5, 0.9}}, {.width = 0.009}).own_colour(255, 255, 255);
  view_at(1.0, 1.5, 1.1);
  cache_draw("All");
  view_at(1.05, 1.5, 1.1);
  cache_draw("All");
  EXPECT_EQ(render_cache_stats().tessellated, 0) << "still under the floor";
  view_at(1.2, 1.5, 1.1);
  draw_both();
  EXPECT_EQ(render_cache_stats().tessellated, 1) << "over the floor";
  EXPECT_LE(compared().share(), 0.025);
}

// Whatever views came before, a redraw through the kept triangles is the picture a redraw
// with nothing kept gives at the same view: zoom steps within a level and across levels, a
// stroke crossing the floor, a pan.
TEST_F(TessellateTest, ARedrawAfterAViewChangeIsTheRedrawFromScratch) {
  build_every_kind();
  struct Change {
    double from, to;  // zooms
    double dx;        // pan, inches
  } changes[] = {{1.0, 1.02, 0},  {1.02, 1.0, 0}, {1.0, 1.3, 0},    {1.3, 0.9, 0},
                 {1.0, 0.125, 0}, {4.0, 5.5, 0},  {1.0, 1.0, 0.37}, {16.0, 15.0, 0.01}};
  auto scratch = test::memory_bitmap(W, H);
  ASSERT_TRUE(scratch);
  for (const Change& c : changes) {
    SCOPED_TRACE("zoom " + std::to_string(c.from) + " to " + std::to_string(c.to));
    reset_render_cache();
    view_at(c.from, 1.5, 1.1);
    al_set_target_bitmap(cached_);
    cache_draw("All");
    view_at(c.to, 1.5 + c.dx, 1.1);
    al_clear_to_color(al_map_rgb(64, 64, 64));
    cache_draw("All");
    reset_render_cache();
    al_set_target_bitmap(scratch);
    al_clear_to_color(al_map_rgb(64, 64, 64));
    cache_draw("All");
    int differ = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        differ += test::pixel(cached_, x, y) != test::pixel(scratch, x, y);
    EXPECT_EQ(differ, 0);
    EXPECT_GT(compare(cached_, scratch, kGrey).drawn, 50) << "the fixture shows";
  }
  al_set_target_bitmap(nullptr);
  al_destroy_bitmap(scratch);
}

// Round joins fill the outer corner of a turn and round caps reach beyond the ends, where
// the stroke is wide enough for them to show; without caps the stroke ends at its points.
TEST_F(TessellateTest, JoinsAndCapsAreRoundWhereTheyShow) {
  view_at(1.0, 1.5, 1.1);
  // 20 pixels wide: down from (0.5, 1.6) to (0.5, 0.6), then right to (1.2, 0.6).
  line(1, {{0.5, 1.6}, {0.5, 0.6}, {1.2, 0.6}}, {.width = 0.2, .endcaps = 1})
      .own_colour(255, 255, 255);
  line(1, {{2.0, 1.6}, {2.0, 0.6}}, {.width = 0.2, .endcaps = 0}).own_colour(255, 255, 255);
  draw_both();
  auto px = [&](double x, double y) {
    return test::rgb(cached_, int(real2screenx(x)), int(real2screeny(y)));
  };
  const test::Rgb white{255, 255, 255}, grey{64, 64, 64};
  EXPECT_EQ(px(0.44, 0.54), white) << "the outer corner of the join";
  EXPECT_EQ(px(0.41, 0.51), grey) << "the join is round, not square";
  EXPECT_EQ(px(0.5, 1.67), white) << "the cap beyond the first point";
  EXPECT_EQ(px(1.27, 0.6), white) << "the cap beyond the last point";
  EXPECT_EQ(px(0.42, 1.68), grey) << "the cap is round";
  EXPECT_EQ(px(2.0, 1.64), grey) << "no cap";
  EXPECT_EQ(px(2.0, 1.58), white);
  EXPECT_LE(compared().share(), 0.025);
}

// Lines at the 1-pixel floor: a cap and the outer corner of a join colour pixels that no
// segment reaches, as the pass's do.
TEST_F(TessellateTest, ThinLinesColourThePixelsOfTheirJoinsAndCaps) {
  view_at(1.0, 1.5, 1.1);
  auto at = [](double x, double y) { return Point3{screen2realx(x), screen2realy(y), 0}; };
  // A cap 0.4 px before the first point covers the centre of pixel (99, 50).
  line(1, {at(99.9, 50.5), at(140.3, 50.5)}, {.width = 0.004, .endcaps = 1})
      .own_colour(255, 255, 255);
  // Right, then down: the corner's outer edge covers the centre of pixel (200, 80).
  line(1, {at(160.5, 80.7), at(200.3, 80.7), at(200.3, 120.5)}, {.width = 0.004, .endcaps = 0})
      .own_colour(255, 255, 255);
  draw_both();
  const test::Rgb white{255, 255, 255}, grey{64, 64, 64};
  for (const auto& [x, y, want] : {std::tuple{99, 50, white},
                                   {98, 50, grey},
                                   {200, 80, white},
                                   {201, 80, grey},
                                   {200, 79, grey}}) {
    SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
    EXPECT_EQ(test::rgb(passed_, x, y), want) << "the pass";
    EXPECT_EQ(test::rgb(cached_, x, y), want) << "the kept triangles";
  }
  EXPECT_LE(compared().share(), 0.025);
}

// Wide and thin strokes alone, one at a time: polylines turning by 10 to 170 degrees either
// way, open with and without caps, and closed rhombi whose corners turn both ways; the kept
// triangles colour the pixels the pass colours, stroke by stroke, up to a few on their round
// edges (where the two make their chords differently).
TEST_F(TessellateTest, WideStrokesColourThePixelsOfThePassAtEveryJoin) {
  view_at(1.0, 1.5, 1.1);
  auto at = [](double x, double y) { return Point3{screen2realx(x), screen2realy(y), 0}; };
  const double Deg = 3.14159265358979323846 / 180;
  // The points lie off pixel centres: an edge along a row of pixel centres is a tie that the
  // two round apart in their last bit.
  for (double px : {0.4, 2.0, 2.6, 3.0, 5.0, 8.0, 13.0, 21.0, 40.0}) {
    for (int turn = 10; turn <= 170; turn += 20) {
      for (int way : {1, -1}) {
        const double c = std::cos(way * turn * Deg), s = std::sin(way * turn * Deg);
        for (int kind = 0; kind < 3; ++kind) {  // open without caps, open with caps, closed
          SCOPED_TRACE(std::to_string(px) + " px, turn " + std::to_string(way * turn) +
                       (kind == 0   ? ", open"
                        : kind == 1 ? ", caps"
                                    : ", closed"));
          reset_items();
          reset_render_cache();
          // In from the left to about (150, 110), then on, turned (y down); or a rhombus of
          // 60-pixel sides whose corners turn by `turn` and by 180 - `turn`.
          const std::vector<Point3> pts =
              kind < 2 ? std::vector<Point3>{at(80.3, 110.4), at(150.3, 110.4),
                                             at(150.3 + 70 * c, 110.4 + 70 * s)}
                       : std::vector<Point3>{at(120.3, 80.4), at(180.3, 80.4),
                                             at(180.3 + 60 * c, 80.4 + 60 * s),
                                             at(120.3 + 60 * c, 80.4 + 60 * s)};
          line(1, pts,
               {.width = px / (xscreendpi * xscale), .closed = kind == 2, .endcaps = kind == 1})
              .own_colour(255, 255, 255);
          draw_both();
          const Comparison got = compared();
          EXPECT_GT(got.drawn, 0);
          // Where the two make the chords of a round edge differently, a pixel whose centre
          // lies between them may differ; a notch at a join is hundreds of pixels at 40 px
          // and several at 2 px.
          EXPECT_LE(got.differ, 1 + 0.8 * px) << got.differ << " of " << got.drawn << " differ";
        }
      }
    }
  }
}

// A colour change (selection, highlight, the layer's colour) needs no new triangles.
TEST_F(TessellateTest, ColoursAreResolvedAtEveryRedraw) {
  build_every_kind();
  view_at(1.0, 1.5, 1.1);
  cache_draw("All");
  items[0].selected = 1;
  items[1].highlighted = 1;
  layers[3].r = 0, layers[3].g = 0, layers[3].b = 255, layers[3].a = 255;
  draw_both();
  EXPECT_EQ(render_cache_stats().tessellated, 0);
  EXPECT_LE(compared().share(), 0.025);
  EXPECT_EQ(test::rgb(cached_, int(real2screenx(0.5)), int(real2screeny(0.2))),
            (test::Rgb{255, 255, 255}));
}

// The redraw draws the triangles itself only where it blends as the window does; with another
// blender set the triangles go to Allegro, which applies it.
TEST_F(TessellateTest, AnotherBlenderIsApplied) {
  line(1, {{0.2, 1.0}, {2.8, 1.0}}, {.width = 0.3}).own_colour(255, 0, 0, 128);
  view_at(1.0, 1.5, 1.1);
  const int x = int(real2screenx(1.5)), y = int(real2screeny(1.0));
  struct Case {
    int src, dst;
    test::Rgb want;
  };
  for (const Case c : {Case{ALLEGRO_ONE, ALLEGRO_INVERSE_ALPHA, {160, 32, 32}},
                       Case{ALLEGRO_ONE, ALLEGRO_ZERO, {128, 0, 0}}}) {
    al_set_target_bitmap(cached_);
    al_clear_to_color(al_map_rgb(64, 64, 64));
    al_set_blender(ALLEGRO_ADD, c.src, c.dst);
    cache_draw("All");
    al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_INVERSE_ALPHA);
    const test::Rgb got = test::rgb(cached_, x, y);
    EXPECT_NEAR(got.r, c.want.r, 1);
    EXPECT_NEAR(got.g, c.want.g, 1);
    EXPECT_NEAR(got.b, c.want.b, 1);
  }
}

// Past the bound, items' triangles are made again at every redraw and drawn in their place in
// the walk order, the same picture as when every item is kept; a bound of 0 draws every item
// by the pass; unset, the bound follows the drawing's own memory.
TEST_F(TessellateTest, PastTheMemoryBoundTrianglesAreMadeAtEachRedraw) {
  test::ScratchDir dir;  // the settings file
  build_every_kind();
  view_at(1.0, 1.5, 1.1);
  auto everykept = test::memory_bitmap(W, H);
  ASSERT_TRUE(everykept);
  al_set_target_bitmap(everykept);
  al_clear_to_color(al_map_rgb(64, 64, 64));
  cache_draw("All");
  ASSERT_EQ(render_cache_stats().kept, itemscount());

  set("Render Cache MB", "0");
  draw_both();
  EXPECT_EQ(render_cache_stats().kept, 0);
  EXPECT_EQ(render_cache_stats().drawnperitem, itemscount());
  EXPECT_EQ(compared().differ, 0) << "exactly the pass's picture";

  // A bound that holds some: never more memory than it allows, the rest made at each redraw.
  set("Render Cache MB", "0.01");
  for (int redraw = 0; redraw < 2; ++redraw) {
    SCOPED_TRACE("redraw " + std::to_string(redraw));
    draw_both();
    const RenderCacheStats s = render_cache_stats();
    EXPECT_GT(s.kept, 0);
    EXPECT_GT(s.madeperredraw, 0);
    EXPECT_EQ(s.kept + s.madeperredraw, itemscount());
    EXPECT_EQ(s.drawnperitem, 0);
    EXPECT_LE(s.bytes, s.bound);
    EXPECT_EQ(s.bound, std::size_t(0.01 * 1024 * 1024));
    EXPECT_EQ(compare(cached_, everykept, kGrey).differ, 0) << "the picture of every item kept";
  }

  set("Render Cache MB", "");
  al_set_target_bitmap(cached_);
  cache_draw("All");
  EXPECT_EQ(render_cache_stats().bound, std::size_t(192) * 1024 * 1024) << "a small drawing";
  EXPECT_EQ(render_cache_stats().kept, itemscount());
  al_set_target_bitmap(nullptr);
  al_destroy_bitmap(everykept);
}

// The triangles of deleted items are let go at the next redraw of the whole target; a strip
// keeps them.
TEST_F(TessellateTest, DeletedItemsGiveBackTheirMemory) {
  build_every_kind();
  view_at(1.0, 1.5, 1.1);
  cache_draw("All");
  const RenderCacheStats before = render_cache_stats();
  ASSERT_EQ(before.kept, itemscount());
  UnselectAllItems();
  SetItemSelected(4, 1);
  SetItemSelected(11, 1);
  spider_delete_selected();
  drawwindow = DrawWindow{true, 0, 0, 10, 10};
  cache_draw("All");
  drawwindow = DrawWindow{};
  EXPECT_EQ(render_cache_stats().kept, before.kept);
  cache_draw("All");
  EXPECT_EQ(render_cache_stats().kept, before.kept - 2);
  EXPECT_LT(render_cache_stats().bytes, before.bytes);
}

// Along a stroke whose joins are all mitred, each segment starts on the corners the last one
// ended on: about two kept vertices a segment, not four.
TEST_F(TessellateTest, MitredSegmentsShareTheirCorners) {
  std::vector<Point3> pts;
  for (int i = 0; i < 300; ++i) pts.push_back({0.01 * i, 0.1 * std::sin(i * 0.05), 0});
  line(0, pts, {.width = 0.05, .endcaps = 0});
  TessItem t;
  tessellate_item(items[0], current_tess_view(), t);
  const std::size_t segments = 299, triangles = t.indices.size() / 3;
  EXPECT_EQ(triangles, 2 * segments) << "no join of its own: all mitred";
  // A chunk that starts mid-stroke copies in the two corners it starts on.
  EXPECT_LE(t.vertices.size(), 2 * segments + 2 + 2 * t.chunks.size());
}

TEST_F(TessellateTest, VerticesAreSmallAndChunksHoldAbout128Triangles) {
  EXPECT_LE(sizeof(TessVertex), 24u);
  // A long wide polyline: many chunks, each at most 128 triangles, boxes around their anchors.
  std::vector<Point3> pts;
  for (int i = 0; i < 400; ++i) pts.push_back({0.01 * i, std::sin(i * 0.1), 0});
  line(0, pts, {.width = 0.05});
  TessItem t;
  tessellate_item(items[0], current_tess_view(), t);
  ASSERT_GT(t.chunks.size(), 4u);
  std::size_t vertices = 0, corners = 0;
  for (const TessChunk& c : t.chunks) {
    EXPECT_LE(c.indexcount, 3u * TESSCHUNKTRIANGLES);
    EXPECT_GT(c.indexcount, 0u);
    EXPECT_EQ(c.first, vertices);
    EXPECT_EQ(c.firstindex, corners);
    vertices += c.count;
    corners += c.indexcount;
    for (std::uint32_t i = c.firstindex; i < c.firstindex + c.indexcount; ++i)
      EXPECT_LT(t.indices[i], c.count) << "a corner of the chunk's own";
    for (std::uint32_t i = c.first; i < c.first + c.count; ++i) {
      const TessVertex& v = t.vertices[i];
      EXPECT_TRUE(v.ax >= c.x1 && v.ax <= c.x2 && v.ay >= c.y1 && v.ay <= c.y2);
      EXPECT_LE(std::hypot(v.ox, v.oy), c.reach * 1.0001f);
    }
  }
  EXPECT_EQ(vertices, t.vertices.size());
  EXPECT_EQ(corners, t.indices.size());
  EXPECT_LT(t.vertices.size(), t.indices.size()) << "corners are shared";
  // A chunk off the window is left out of a redraw.
  auto cached = test::memory_bitmap(W, H);
  al_set_target_bitmap(cached);
  view_at(8.0, 0.1, 0.0);  // only the first few segments show
  cache_draw("All");
  EXPECT_LT(render_cache_stats().triangles, static_cast<long long>(t.indices.size() / 3 / 2));
  EXPECT_GT(render_cache_stats().triangles, 0);
  al_set_target_bitmap(nullptr);
  al_destroy_bitmap(cached);
}

}  // namespace
}  // namespace sketra
