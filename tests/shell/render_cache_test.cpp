// The scene through the kept triangles: every change to the drawing shows at the next redraw,
// exactly as triangles made afresh for the drawing as it is then would show it.
#include "engine/render_cache.h"

#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <string>

#include "app/scene.h"
#include "base/view.h"
#include "commands/cmd_edit.h"
#include "engine/spider.h"
#include "model/items.h"
#include "support/bitmap.h"
#include "support/capture.h"
#include "support/drawing.h"
#include "support/reset.h"

namespace sketra {
namespace {

// Checks that kept triangles follow the drawing by comparing two memory bitmaps pixel by pixel.
// The scene is drawn once to fill the cache, changed through an edit or command, and drawn again.
// The cache is then emptied and the same drawing goes to the second bitmap, which must match. The
// changes build on one another in a single drawing, so their order matters.
constexpr int W = 240, H = 180;

class RenderCacheTest : public test::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    scene_ = test::memory_bitmap(W, H);
    fresh_ = test::memory_bitmap(W, H);
    ASSERT_TRUE(scene_ && fresh_);
    set_viewport(0, 0, W, H);
    // These become items 0 to 3 in this order, and the changes below address them by that index.
    test::line(1, {{0.2, 0.2}, {1.0, 0.6}, {2.0, 0.3}}, {.width = 0.05}).own_colour(255, 0, 0);
    test::line(2, {{0.3, 1.0}, {1.2, 1.0}, {1.2, 1.6}, {0.3, 1.6}},
               {.width = 0.02, .closed = true, .filled = true})
        .hole({{0.5, 1.2}, {0.9, 1.2}, {0.7, 1.4}})
        .own_colour(0, 255, 0);
    test::arc(3, {1.8, 1.2}, 0.3, 0, 270, {.width = 0.04}).own_colour(0, 0, 255);
    test::line(4, {{2.1, 0.8}}, {.width = 0.1, .showpoints = true}).own_colour(255, 255, 0);
  }
  void TearDown() override {
    test::reset_all();
    // The target is released first, as it may still be one of the bitmaps about to be destroyed.
    al_set_target_bitmap(nullptr);
    al_destroy_bitmap(scene_);
    al_destroy_bitmap(fresh_);
    DrawingTest::TearDown();
  }

  // Pixels in which the scene differs from a redraw with every triangle made anew.
  int against_fresh_triangles() {
    // The scene must already be drawn, because emptying the cache here affects only the second
    // bitmap.
    reset_render_cache();
    drawscene(fresh_);
    int n = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) n += test::pixel(scene_, x, y) != test::pixel(fresh_, x, y);
    return n;
  }
  test::Rgb at(double x, double y) {
    return test::rgb(scene_, int(real2screenx(x)), int(real2screeny(y)));
  }

  ALLEGRO_BITMAP* scene_ = nullptr;
  ALLEGRO_BITMAP* fresh_ = nullptr;
};

TEST_F(RenderCacheTest, EveryChangeShowsAtTheNextRedraw) {
  test::ScratchDir dir;  // the clipboard file
  // Each probe point gains its colour through the change: moving point 2 to (2.0, 1.7) makes the
  // line from (1.0, 0.6) pass through 0.6 + 0.9 * 1.1 = 1.59 at x 1.9.
  struct Change {
    const char* name;
    void (*apply)();
    double x, y;  // where the change shows
    test::Rgb now;
  } changes[] = {
      {"edit a point", [] { EditPoint(0, 2, 2.0, 1.7, 0); }, 1.9, 1.59, {255, 0, 0}},
      {"move the selection",
       [] {
         // The right edge moves from 1.2 to 1.7, which brings x 1.55 inside the fill.
         SetItemSelected(1, 1);
         spider_offset_selected(0.5, 0, 0);
         UnselectAllItems();
       },
       1.55,
       1.1,
       {0, 255, 0}},
      {"delete",
       [] {
         SetItemSelected(2, 1);
         command_delete();
       },
       2.1,
       1.2,
       {64, 64, 64}},
      {"paste", [] { command_paste(); }, 2.1, 1.2, {255, 255, 255}},  // selected: white
      {"restyle the width",
       [] {
         SetItemSelected(3, 1);
         spider_set_width(0.4);
         UnselectAllItems();
       },
       2.25,
       0.8,
       {255, 255, 0}},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    drawscene(scene_);
    // Without this, a colour already present would let a change that never showed pass.
    EXPECT_NE(at(c.x, c.y), c.now) << "not so before";
    c.apply();
    drawscene(scene_);
    EXPECT_EQ(render_cache_stats().drawnperitem, 0);
    EXPECT_EQ(at(c.x, c.y), c.now);
    EXPECT_EQ(against_fresh_triangles(), 0);
  }
}

}  // namespace
}  // namespace sketra
