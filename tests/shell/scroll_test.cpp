// A pan scrolls the scene and draws only the uncovered strips; a redraw leaves out the items
// off the window. Both must give the picture a full, unculled redraw of the same view gives.
// Drawn on memory bitmaps from a seeded drawing of every kind of item, spread wider than
// the window.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "app/frame.h"
#include "app/scene.h"
#include "base/view.h"
#include "engine/pass.h"
#include "engine/render_cache.h"
#include "engine/spider.h"
#include "model/items.h"
#include "render/render.h"
#include "state/requests.h"
#include "state/window.h"
#include "support/bitmap.h"
#include "support/drawing.h"
#include "support/reset.h"

namespace sketra {
namespace {

constexpr int W = 240, H = 180;

// Lines open, closed and filled (some with holes, some borderless), points, markers, arcs
// with and without end caps, opaque and translucent, thin and wide.
void build_mixed_drawing(unsigned seed) {
  std::mt19937 rng(seed);
  auto uni = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  for (int i = 0; i < 160; ++i) {
    const double cx = uni(-6, 8), cy = uni(-5, 7), size = uni(0.05, 1.5);
    const int alpha = pick(3) == 0 ? 120 : 255;
    const int r = pick(256), g = pick(256), b = pick(256);
    const double width = pick(4) == 0 ? 0 : uni(0.005, 0.15);
    switch (pick(5)) {
      case 0:  // open polyline
        test::line(pick(4), {{cx, cy}, {cx + size, cy + size / 3}, {cx + size / 2, cy - size}},
                   {.width = width, .showpoints = pick(2) == 0, .endcaps = pick(2)})
            .own_colour(r, g, b, alpha);
        break;
      case 1:  // closed ring
        test::line(pick(4), {{cx, cy}, {cx + size, cy}, {cx + size, cy + size}},
                   {.width = width, .closed = true})
            .own_colour(r, g, b, alpha);
        break;
      case 2:  // filled with a hole, with or without its border
        test::line(pick(4), {{cx, cy}, {cx + size, cy}, {cx + size, cy + size}, {cx, cy + size}},
                   {.width = width, .closed = true, .filled = true, .showlines = pick(2) == 0})
            .hole({{cx + size / 4, cy + size / 4},
                   {cx + size / 2, cy + size / 4},
                   {cx + size / 2, cy + size / 2}})
            .own_colour(r, g, b, alpha);
        break;
      case 3:  // a point
        test::line(pick(4), {{cx, cy}}, {.width = uni(0.01, 0.3)}).own_colour(r, g, b, alpha);
        break;
      default:  // an arc
        test::arc(pick(4), {cx, cy}, size, uni(0, 360), uni(0, 360),
                  {.dir = pick(2) ? 1 : -1, .width = width, .endcaps = pick(2)})
            .own_colour(r, g, b, alpha);
        break;
    }
  }
}

// Pixels whose colour differs by more than `tolerance` in any channel.
int differing_pixels(ALLEGRO_BITMAP* a, ALLEGRO_BITMAP* b, int tolerance = 0) {
  int n = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const test::Rgba p = test::pixel(a, x, y), q = test::pixel(b, x, y);
      if (std::abs(p.r - q.r) > tolerance || std::abs(p.g - q.g) > tolerance ||
          std::abs(p.b - q.b) > tolerance || std::abs(p.a - q.a) > tolerance)
        ++n;
    }
  return n;
}

class ScrollTest : public test::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    scene_ = test::memory_bitmap(W, H);
    full_ = test::memory_bitmap(W, H);
    ASSERT_TRUE(scene_ && full_);
    set_viewport(0, 0, W, H);
    build_mixed_drawing(14);
  }
  void TearDown() override {
    if (scene) scene_ = scene;  // the frame's pans swapped it with the spare bitmap
    scene = nullptr;
    test::reset_all();
    al_set_target_bitmap(nullptr);
    al_destroy_bitmap(scene_);
    al_destroy_bitmap(full_);
    DrawingTest::TearDown();
  }

  // The scene (the frame's, when a test runs frames) against a full redraw of the current
  // view into `full_`.
  int against_full_redraw(int tolerance = 0) {
    drawscene(full_);
    return differing_pixels(scene ? scene : scene_, full_, tolerance);
  }

  ALLEGRO_BITMAP* scene_ = nullptr;
  ALLEGRO_BITMAP* full_ = nullptr;
};

TEST_F(ScrollTest, TheFixtureReachesBeyondTheWindowOnEverySide) {
  // Otherwise the strips would have nothing to draw and the tests below could not fail.
  xoffset = -1, yoffset = -1;
  drawscene(scene_);
  int coloured = 0;
  for (int x = 0; x < W; ++x)
    if (test::rgb(scene_, x, 0) != test::Rgb{64, 64, 64}) ++coloured;
  EXPECT_GT(coloured, 10);
  EXPECT_GT(itemscount(), 100);
}

// 50 steps of whole-pixel pans (middle drag), pans by fractions of a pixel (arrow keys),
// zooms and pans of more than a window, each shown the way the frame shows it. At the end a
// last pan brings the view onto the pixel grid the picture holds, so that its view is the
// real one, and the picture is compared with a full redraw of it.
TEST_F(ScrollTest, RandomPansAndZoomsEndAsAFullRedrawOfTheSameView) {
  std::mt19937 rng(7);
  auto pixels = [&](int a) { return static_cast<int>(rng() % (2 * a + 1)) - a; };
  xoffset = -1, yoffset = -1;
  drawscene(scene_);
  int scrolls = 0;
  double fraction = 0;  // pixels of x pan since the last full redraw, modulo whole ones
  for (int step = 0; step < 50; ++step) {
    const double ppi = xscreendpi * xscale;
    const int kind = static_cast<int>(rng() % 10);
    if (kind < 6) {  // a drag by whole pixels
      xoffset += pixels(40) / ppi;
      yoffset += pixels(40) / ppi;
    } else if (kind < 8) {  // an arrow step: a hundredth of the window
      const double d = (rng() % 2 ? 1 : -1) * W / 100.0;
      xoffset += d / ppi;
      fraction += d - std::floor(d);
    } else if (kind == 8) {  // a zoom about the centre
      const double f = rng() % 2 ? 1.25 : 0.8;
      xoffset += (f - 1) * (W / 2.0) / ppi / f;
      yoffset += (f - 1) * (H / 2.0) / ppi / f;
      xscale *= f, yscale *= f;
    } else {  // further than the window
      xoffset += 1.5 * W / ppi;
    }
    if (scrollscene(scene_)) {
      ++scrolls;
      EXPECT_LT(kind, 8) << "step " << step << ": a zoom or a long jump is redrawn in full";
    } else {
      EXPECT_GE(kind, 8) << "step " << step << ": a pan within the window scrolls";
      drawscene(scene_);
      fraction = 0;
    }
  }
  EXPECT_GT(scrolls, 25);
  fraction -= std::floor(fraction);
  xoffset += (fraction > 0 ? 1 - fraction : 0) / (xscreendpi * xscale);
  ASSERT_TRUE(scrollscene(scene_));
  EXPECT_LE(against_full_redraw(8), W * H * 5 / 10000) << "within 0.05 % of the pixels";
  drawscene(scene_);  // the settling redraw
  EXPECT_EQ(against_full_redraw(), 0);
}

// Whole-pixel pans in a row, each drawn as strips on the last: the picture stays the full
// redraw's within 0.05 % of its pixels, and the settling redraw makes it exact.
TEST_F(ScrollTest, ChainedStripsStayTheFullRedrawAndSettleExactly) {
  std::mt19937 rng(3);
  auto pixels = [&](int a) { return static_cast<int>(rng() % (2 * a + 1)) - a; };
  for (double zoom : {1.0, 4.0, 0.125}) {
    SCOPED_TRACE("zoom " + std::to_string(zoom));
    xscale = yscale = zoom;
    xoffset = -1, yoffset = -1;
    drawscene(scene_);
    const double ppi = xscreendpi * xscale;
    for (int step = 0; step < 50; ++step) {
      xoffset += pixels(30) / ppi;
      yoffset += pixels(30) / ppi;
      ASSERT_TRUE(scrollscene(scene_));
    }
    EXPECT_TRUE(scene_unsettled());
    EXPECT_LE(against_full_redraw(8), W * H * 5 / 10000);
    drawscene(scene_);
    EXPECT_FALSE(scene_unsettled());
    EXPECT_EQ(against_full_redraw(), 0);
  }
}

// Two arrow steps of 10.5 pixels: the first shifts by 11 and carries -0.5, the second by 10,
// so the picture is the full redraw at 21 pixels.
TEST_F(ScrollTest, ARemainderUnderAPixelIsCarriedToTheNextPan) {
  xoffset = -1, yoffset = -1;
  drawscene(scene_);
  const double ppi = xscreendpi * xscale;
  xoffset += 10.5 / ppi;
  ASSERT_TRUE(scrollscene(scene_));
  EXPECT_TRUE(scene_unsettled());
  xoffset += 10.5 / ppi;
  ASSERT_TRUE(scrollscene(scene_));
  EXPECT_LE(against_full_redraw(8), W * H * 5 / 10000);
  // A pan of less than half a pixel shows nothing new but is still owed a settling redraw.
  drawscene(scene_);
  xoffset += 0.3 / ppi;
  ASSERT_TRUE(scrollscene(scene_));
  EXPECT_TRUE(scene_unsettled());
}

TEST_F(ScrollTest, AnyOtherViewChangeNeedsAFullRedraw) {
  EXPECT_FALSE(scrollscene(scene_)) << "nothing drawn yet";
  drawscene(scene_);
  xscale = yscale = 1.02;
  EXPECT_FALSE(scrollscene(scene_)) << "zoom";
  drawscene(scene_);
  set_viewport(0, 0, W - 10, H);
  EXPECT_FALSE(scrollscene(scene_)) << "viewport";
  drawscene(scene_);
  xoffset += (W + 1) / (xscreendpi * xscale);
  EXPECT_FALSE(scrollscene(scene_)) << "a window or more";
  EXPECT_FALSE(scrollscene(full_)) << "another bitmap size";
}

// The frame's redraw step: a pan alone scrolls; a pan in the same frame as an edit, a
// selection move, a delete or a paste (which ask for a full redraw) shows the drawing as it
// is now; a still view is settled with a full redraw after a while.
TEST_F(ScrollTest, TheFrameScrollsAPanAndRedrawsAChangeAtTheNextFrame) {
  scene = scene_;
  xoffset = -1, yoffset = -1;
  needtodrawscene = 1;
  frame_scene_redraw();
  ASSERT_FALSE(scene_unsettled());

  struct Change {
    const char* name;
    void (*apply)();
  } changes[] = {
      {"edit a point", [] { EditPoint(5, 0, 1.0, 1.0, 0); }},
      {"move the selection",
       [] {
         items[6].selected = 1;
         spider_offset_selected(0.5, -0.25, 0);
         items[6].selected = 0;
       }},
      {"delete",
       [] {
         items[7].selected = 1;
         spider_delete_selected();
       }},
      {"paste",
       [] {
         test::line(0, {{0, 0}, {1.2, 1}}, {.width = 0.1}).own_colour(255, 0, 0);
       }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    xoffset += 12 / (xscreendpi * xscale);
    needtoscrollscene = 1;
    frame_scene_redraw();
    EXPECT_EQ(needtodrawscene, 0) << "a pan alone is a scroll";
    EXPECT_TRUE(scene_unsettled());

    xoffset += 7 / (xscreendpi * xscale);
    c.apply();
    needtoscrollscene = needtodrawscene = 1;
    frame_scene_redraw();
    EXPECT_FALSE(scene_unsettled());
    EXPECT_EQ(against_full_redraw(), 0);
  }

  xoffset -= 5 / (xscreendpi * xscale);
  needtoscrollscene = 1;
  frame_scene_redraw();
  ASSERT_TRUE(scene_unsettled());
  frame_scene_redraw();
  EXPECT_TRUE(scene_unsettled()) << "not yet settled right after the pan";
  al_rest(SCENESETTLESECONDS + 0.05);
  frame_scene_redraw();
  EXPECT_FALSE(scene_unsettled()) << "settled once the view was still";
  EXPECT_EQ(against_full_redraw(), 0);
}

// Long lines across the window and past it, which a redraw draws by their chunks: a random
// walk with markers and round ends, translucent and crossing itself; a closed ring larger than
// the window; a dense line whose points share pixels at most zooms; a wide closed zigzag. And
// large arcs and fills.
void add_long_lines() {
  std::mt19937 rng(5);
  auto uni = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
  std::vector<Point3> walk, ring, dense, zigzag;
  double x = -1, y = 1;
  for (int i = 0; i < 400; ++i) {
    x += uni(-0.1, 0.14), y += uni(-0.12, 0.12);
    walk.push_back({x, y, 0});
  }
  for (int i = 0; i < 300; ++i) {
    const double a = 6.283185307179586 * i / 300, r = uni(1.3, 1.5);
    ring.push_back({1.5 + r * std::sin(a), 1 + r * std::cos(a), 0});
  }
  for (int i = 0; i < 600; ++i)
    dense.push_back({-0.5 + i * 0.006, 0.4 + 0.2 * std::sin(i * 0.05), 0});
  for (int i = 0; i < 200; ++i)
    zigzag.push_back({0.2 + i * 0.013, i % 2 ? 0.3 : 1.7 + uni(-0.3, 0.3), 0});
  test::line(2, walk, {.width = 0.04, .showpoints = true, .endcaps = 1})
      .own_colour(200, 50, 9, 120);
  test::line(1, ring, {.width = 0.08, .closed = true}).own_colour(20, 250, 90);
  test::line(3, dense, {.width = 0, .endcaps = 0}).own_colour(255, 255, 255, 200);
  test::line(0, zigzag, {.width = 0.12, .closed = true}).own_colour(90, 90, 255, 150);
  // Arcs larger than the window, drawn only where their segments reach in: a full circle, a
  // wide translucent one the other way round with end caps, one thicker than its radius.
  test::arc(1, {1.5, 1}, 1.4, 0, 360, {.width = 0.05}).own_colour(255, 120, 0);
  test::arc(2, {1.2, 0.8}, 1.1, 20, 330, {.dir = -1, .width = 0.25, .endcaps = 1})
      .own_colour(0, 200, 255, 110);
  test::arc(3, {2.6, 0.2}, 0.3, 90, 300, {.width = 0.9, .endcaps = 1}).own_colour(250, 250, 0, 160);
  // Fills larger than the window, with holes: outlined at their width, and borderless.
  std::vector<Point3> star;
  for (int i = 0; i < 40; ++i) {
    const double a = 6.283185307179586 * i / 40, r = i % 2 ? 1.6 : 1.1;
    star.push_back({1.5 + r * std::sin(a), 1 + r * std::cos(a), 0});
  }
  test::line(2, star, {.width = 0.06, .closed = true, .filled = true})
      .hole({{1.0, 0.6}, {2.0, 0.7}, {1.4, 1.5}})
      .own_colour(120, 0, 200, 100);
  test::line(1, {{-0.5, -0.5}, {3.5, -0.3}, {3.2, 2.4}, {0.1, 2.2}},
             {.width = 0.02, .closed = true, .filled = true, .showlines = false})
      .hole({{0.2, 0.2}, {0.6, 0.2}, {0.4, 0.7}})
      .own_colour(0, 90, 40, 90);
}

// Leaving out the items that cannot reach the window changes nothing drawn, at any zoom,
// for the whole window and for a strip of it (with the clipping the strip is drawn with);
// nor does drawing only the chunks of a long line that reach in.
TEST_F(ScrollTest, CulledRedrawEqualsTheUnculledPicture) {
  struct Rect {
    int x, y, w, h;
  } rects[] = {{0, 0, W, H}, {0, 0, 13, H}, {W - 9, 0, 9, H}, {0, H - 21, W, 21}, {0, 0, W, 1}};
  // At zoom 1 the window shows x 0.3 to 2.7 and y 0.1 to 1.9: wide strokes whose centre
  // lines stay 10 pixels outside it reach 5 pixels in by their half width.
  const test::LineShape wide{.width = 0.3};
  test::line(1, {{0.2, 0.5}, {0.2, 1.5}}, wide).own_colour(255, 0, 0);            // left
  test::line(2, {{2.8, 1.0}}, wide).own_colour(0, 255, 0);                        // right
  test::line(3, {{1.0, 2.0}, {2.0, 2.0}}, {.width = 0, .showpoints = true});      // markers
  test::arc(1, {1.5, -0.4}, 0.4, 270, 90, {.width = 0.3}).own_colour(0, 0, 255);  // bottom
  add_long_lines();
  for (double zoom : {1.0, 4.0, 0.125, 30.0}) {
    for (const Rect& r : rects) {
      SCOPED_TRACE("zoom " + std::to_string(zoom) + " rect " + std::to_string(r.x) + "," +
                   std::to_string(r.y) + " " + std::to_string(r.w) + "x" + std::to_string(r.h));
      xscale = yscale = zoom;
      xoffset = 1.5 - W / 2.0 / (xscreendpi * zoom);
      yoffset = 1 - H / 2.0 / (xscreendpi * zoom);
      for (int culled = 0; culled < 2; ++culled) {
        al_set_target_bitmap(culled ? scene_ : full_);
        al_clear_to_color(al_map_rgb(64, 64, 64));
        al_set_clipping_rectangle(r.x, r.y, r.w, r.h);
        drawwindow =
            DrawWindow{culled == 1, double(r.x), double(r.y), double(r.x + r.w), double(r.y + r.h)};
        spider_draw();
        drawwindow = DrawWindow{};
        al_reset_clipping_rectangle();
      }
      EXPECT_EQ(differing_pixels(scene_, full_), 0);
    }
  }
  // And the culling does leave items out: a window of one pixel far off every item.
  drawwindow = DrawWindow{true, -1e6, -1e6, -1e6 + 1, -1e6 + 1};
  int reached = 0;
  for (int i = 0; i < itemscount(); ++i) reached += item_reaches_window(i, 0, 0) ? 1 : 0;
  drawwindow = DrawWindow{};
  EXPECT_EQ(reached, 0);
}

// The scene's own way of drawing (the kept triangles): a strip, which takes only the chunks
// and triangles that reach into it, is exactly the same rectangle of a redraw of the whole.
TEST_F(ScrollTest, AStripThroughTheKeptTrianglesEqualsThatPartOfTheWholeRedraw) {
  add_long_lines();
  struct Rect {
    int x, y, w, h;
  } rects[] = {{0, 0, 13, H}, {W - 9, 0, 9, H}, {0, H - 21, W, 21}, {0, 0, W, 1}, {100, 50, 7, 9}};
  auto draw = [](ALLEGRO_BITMAP* b, const Rect& r) {
    al_set_target_bitmap(b);
    al_set_clipping_rectangle(r.x, r.y, r.w, r.h);
    drawwindow = DrawWindow{true, double(r.x), double(r.y), double(r.x + r.w), double(r.y + r.h)};
    al_clear_to_color(al_map_rgb(64, 64, 64));
    cache_draw("All");
    drawwindow = DrawWindow{};
    al_reset_clipping_rectangle();
  };
  for (double zoom : {1.0, 4.0, 0.125, 30.0}) {
    xscale = yscale = zoom;
    xoffset = 1.5 - W / 2.0 / (xscreendpi * zoom);
    yoffset = 1 - H / 2.0 / (xscreendpi * zoom);
    draw(full_, {0, 0, W, H});
    for (const Rect& r : rects) {
      SCOPED_TRACE("zoom " + std::to_string(zoom) + " rect " + std::to_string(r.x) + "," +
                   std::to_string(r.y) + " " + std::to_string(r.w) + "x" + std::to_string(r.h));
      draw(scene_, r);
      int differing = 0;
      for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
          differing += test::pixel(scene_, x, y) != test::pixel(full_, x, y) ? 1 : 0;
      EXPECT_EQ(differing, 0);
    }
  }
}

}  // namespace
}  // namespace sketra
