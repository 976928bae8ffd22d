// The scene redraw: background, which items the cached picture holds, the origin marker, and
// the drawing target handed back. Probed on memory bitmaps, away from shape edges.
#include "app/scene.h"

#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include "base/settings.h"
#include "base/view.h"
#include "engine/pass.h"
#include "export/page.h"
#include "model/items.h"
#include "support/bitmap.h"
#include "support/capture.h"
#include "support/drawing.h"

namespace sketra {
namespace {

using test::Rgb;

constexpr Rgb kGrey{64, 64, 64}, kWhite{255, 255, 255};

// A 20-px-wide bar; drawn in the item's own colour, opaque.
constexpr test::LineShape kBar{.width = 0.2, .endcaps = 0};

class SceneTest : public test::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    scene_ = test::memory_bitmap(200, 200);
    other_ = test::memory_bitmap(8, 8);
    ASSERT_TRUE(scene_ && other_);
    al_set_target_bitmap(other_);
    set_viewport(0, 0, 200, 200);
  }
  void TearDown() override {
    al_set_target_bitmap(nullptr);
    al_destroy_bitmap(scene_);
    al_destroy_bitmap(other_);
    DrawingTest::TearDown();
  }

  Rgb pixel(int x, int y) { return test::rgb(scene_, x, y); }

  ALLEGRO_BITMAP* scene_ = nullptr;
  ALLEGRO_BITMAP* other_ = nullptr;
};

TEST_F(SceneTest, EmptyDrawingShowsGreyAndTheOriginMarker) {
  // Origin at the middle of pixel (50, 149) so each 1-px axis covers one column or row.
  xoffset = -0.505;
  yoffset = -0.505;
  al_set_target_bitmap(scene_);
  al_clear_to_color(al_map_rgb(200, 0, 0));  // stale picture: must be cleared
  al_set_target_bitmap(other_);
  drawscene(scene_);
  EXPECT_EQ(al_get_target_bitmap(), other_);  // the previous target is current again

  EXPECT_EQ(pixel(150, 50), kGrey);
  EXPECT_EQ(pixel(10, 10), kGrey);
  EXPECT_EQ(pixel(50, 100), kWhite);   // y axis
  EXPECT_EQ(pixel(50, 155), kWhite);   // its overshoot behind the origin
  EXPECT_EQ(pixel(50, 165), kGrey);    // but only a tenth of an inch
  EXPECT_EQ(pixel(50, 45), kGrey);     // one inch long
  EXPECT_EQ(pixel(100, 149), kWhite);  // x axis
  EXPECT_EQ(pixel(45, 149), kWhite);
  EXPECT_EQ(pixel(155, 149), kGrey);
  EXPECT_EQ(pixel(45, 54), kWhite);    // half arrowhead at the tip of y: down to the left
  EXPECT_EQ(pixel(55, 54), kGrey);     // none on the right
  EXPECT_EQ(pixel(145, 154), kWhite);  // half arrowhead at the tip of x: down to the left
  EXPECT_EQ(pixel(145, 144), kGrey);
}

TEST_F(SceneTest, MarkerScalesWithTheZoom) {
  xoffset = yoffset = -0.2525;  // origin at the middle of pixel (50, 149)
  xscale = yscale = 2;
  drawscene(scene_);
  EXPECT_EQ(pixel(50, 100), kWhite);
  EXPECT_EQ(pixel(50, 40), kWhite);  // 0.55 inch up: inside the longer axis
  EXPECT_EQ(pixel(150, 149), kWhite);
  EXPECT_EQ(pixel(195, 149), kWhite);  // 0.98 inch along x
}

TEST_F(SceneTest, SceneLeavesOutTheEditedItemAndTheDraggedSelection) {
  int red = test::line(0, {{0.2, 1.5}, {1.8, 1.5}}, kBar).own_colour(255, 0, 0);
  int green = test::line(0, {{0.2, 1.0}, {1.8, 1.0}}, kBar).own_colour(0, 255, 0);
  int blue = test::line(0, {{0.2, 0.5}, {1.8, 0.5}}, kBar).own_colour(0, 0, 255);
  items[blue].selected = 2;
  const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0};
  struct Case {
    int singleitem;
    char dragging;
    Rgb at_red, at_green, at_blue;
  } cases[] = {
      {-1, 0, kRed, kGreen, kWhite},    // everything; the selection in white
      {-1, 1, kRed, kGreen, kGrey},     // the selection follows the pointer in the overlay
      {red, 0, kGrey, kGreen, kWhite},  // the tool's item is drawn by the overlay
      {green, 1, kRed, kGrey, kWhite},  // a tool's item wins over the drag flag
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("singleitem " + std::to_string(c.singleitem) + " dragging " +
                 std::to_string(c.dragging));
    singleitem = c.singleitem;
    GlobalChars_DrawSelectedOffset = c.dragging;
    drawscene(scene_);
    EXPECT_EQ(pixel(100, 50), c.at_red);
    EXPECT_EQ(pixel(100, 100), c.at_green);
    EXPECT_EQ(pixel(100, 150), c.at_blue);
  }
}

TEST_F(SceneTest, MarkerIsDrawnOverTheItems) {
  xoffset = yoffset = -0.505;
  test::line(0, {{0.0, 0.5}, {0.0, 0.9}}, kBar).own_colour(255, 0, 0);  // along the y axis
  drawscene(scene_);
  EXPECT_EQ(pixel(50, 80), kWhite);
  EXPECT_EQ(pixel(56, 80), (Rgb{255, 0, 0}));
}

// "Show Preview Frame" outlines the page where a print would put it: a 1 x 1.5 inch paper
// "To Scale" around a drawing that is one point at (1, 1), in dashes of 6 pixels with gaps
// of 4 counted from each edge's start; without the setting there is no frame.
TEST_F(SceneTest, PreviewFrameOutlinesThePage) {
  test::ScratchDir dir;
  reset_settings();
  paperwidth = 1, paperheight = 1.5;
  test::line(0, {{1, 1}, {1, 1}}, kBar).own_colour(255, 0, 0);
  const Rgb kFrame{192, 192, 192};
  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "on" : "off");
    test::capture([&] {
      set("Print Scale", "Set Print Scale To Scale");
      set("Show Preview Frame", on ? "Show Preview Frame" : "");
    });
    drawscene(scene_);
    // Bottom edge y = 0.25 on row 175 from x = 50, left edge x = 0.5 on column 50 from y = 25.
    EXPECT_EQ(pixel(52, 175), on ? kFrame : kGrey);
    EXPECT_EQ(pixel(58, 175), kGrey);
    EXPECT_EQ(pixel(62, 175), on ? kFrame : kGrey);
    EXPECT_EQ(pixel(50, 27), on ? kFrame : kGrey);
    EXPECT_EQ(pixel(50, 33), kGrey);
    EXPECT_EQ(pixel(150, 100), on ? kFrame : kGrey);  // right edge x = 1.5, a dash from y = 95
    EXPECT_EQ(pixel(100, 25), on ? kFrame : kGrey);   // top edge y = 1.75, a dash from x = 100
    EXPECT_EQ(pixel(100, 100), (Rgb{255, 0, 0}));
    EXPECT_EQ(pixel(100, 60), kGrey);  // inside the page
  }
  paperwidth = 8.5, paperheight = 11;
  reset_settings();
}

TEST_F(SceneTest, NoTargetIsIgnored) {
  al_set_target_bitmap(other_);
  drawscene(nullptr);
  EXPECT_EQ(al_get_target_bitmap(), other_);
}

}  // namespace
}  // namespace sketra
