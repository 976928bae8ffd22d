// What every repaint draws over the scene, drawn into a memory bitmap and probed: the item
// being built, the dragged selection, the crosshair in both forms, the select box with its
// measurements, and the status panel with its premultiplied translucent bands.
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/scene.h"
#include "base/settings.h"
#include "base/view.h"
#include "engine/pass.h"
#include "engine/spider.h"
#include "model/items.h"
#include "model/layers.h"
#include "render/render.h"
#include "state/editstate.h"
#include "state/input.h"
#include "state/osnap_mode.h"
#include "state/pointer.h"
#include "state/pointref.h"
#include "state/requests.h"
#include "state/window.h"
#include "support/bitmap.h"
#include "support/capture.h"
#include "support/drawing.h"
#include "support/text_target.h"
#include "widgets/buttons.h"
#include "widgets/cmdline.h"

namespace sketra {
namespace {

using test::Rgb;

constexpr Rgb kGrey{64, 64, 64}, kWhite{255, 255, 255}, kBlack{0, 0, 0}, kGreen{0, 255, 0};
// Premultiplied translucent colours over the grey scene.
constexpr Rgb kHalfBlack{32, 32, 32};      // (0, 0, 0, 0.5)
constexpr Rgb kFaintWhite{121, 121, 121};  // (0.3, 0.3, 0.3, 0.3)
constexpr Rgb kBand{83, 83, 83};           // (0.1, 0.1, 0.1, 0.1)

bool near(Rgb a, Rgb b, int tolerance = 2) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

class OverlayTest : public test::DrawingTest {
 protected:
  static constexpr int W = 640, H = 480;
  void SetUp() override {
    DrawingTest::SetUp();
    bitmap_ = test::text_target(W, H);
    ASSERT_TRUE(bitmap_);
    winw = W, winh = H;
  }
  void TearDown() override {
    test::release_text_target(bitmap_);
    DrawingTest::TearDown();
  }

  void draw() {
    al_clear_to_color(al_map_rgb(64, 64, 64));
    draw_overlays();
  }
  Rgb pixel(int x, int y) { return test::rgb(bitmap_, x, y); }
  // How many pixels of the rectangle [x1, x2) x [y1, y2) have exactly this colour.
  int count(int x1, int y1, int x2, int y2, Rgb c) {
    int n = 0;
    for (int y = y1; y < y2; ++y)
      for (int x = x1; x < x2; ++x) n += pixel(x, y) == c;
    return n;
  }
  // Whether some pixel within `r` of (x, y) has this colour (within 2 per channel), for
  // lines whose pixels depend on the rasteriser's rounding.
  bool around(int x, int y, Rgb c, int r = 1) {
    for (int py = y - r; py <= y + r; ++py)
      for (int px = x - r; px <= x + r; ++px)
        if (near(pixel(px, py), c)) return true;
    return false;
  }

  int bar(double x1, double y1, double x2, double y2) {
    int index = -1;
    test::capture([&] {
      index = AddItem(0, 0, 255, 0, 255, 255, 1);
      AddLine(index, 0.2, 0, 1, 0, 0, 0);
      AddPoint(index, x1, y1, 0);
      AddPoint(index, x2, y2, 0);
    });
    return index;
  }

  ALLEGRO_BITMAP* bitmap_ = nullptr;
};

TEST_F(OverlayTest, StatusPanelBandsAreHalfBlackWithGreenTextAndTheSwatchInLayerColour) {
  layers[4].r = 200, layers[4].g = 100, layers[4].b = 0, layers[4].a = 255;
  style.layer = 4;
  cmdstr = "FS";
  style.message = "Saved";
  draw();
  // Each band's right end, where no text reaches: black at half opacity over the grey.
  EXPECT_EQ(pixel(W - 12, 5), kHalfBlack);
  EXPECT_EQ(pixel(W - 12, 18), kHalfBlack);
  EXPECT_EQ(pixel(W - 10, 10), kGrey) << "the band ends 10 pixels before the viewport's edge";
  EXPECT_EQ(pixel(104, 10), kGrey);
  EXPECT_EQ(pixel(200, 25), kHalfBlack) << "command band";
  EXPECT_EQ(pixel(207, 30), kGrey) << "the gap between command and message";
  EXPECT_EQ(pixel(W - 12, 38), kHalfBlack) << "message band";
  EXPECT_EQ(pixel(300, 21), kGrey) << "between the rows";
  // Green text on each band, starting 5 pixels in.
  EXPECT_GT(count(110, 8, W - 10, 16, kGreen), 200) << "status line";
  EXPECT_EQ(count(105, 4, 110, 19, kGreen), 0);
  EXPECT_GT(count(110, 28, 205, 36, kGreen), 30) << "CMD:>[FS]";
  EXPECT_GT(count(215, 28, 260, 36, kGreen), 20) << "the message";
  // The swatch in the current layer's colour, all four corners included.
  for (auto [x, y] : {std::pair{75, 12}, {99, 12}, {75, 36}, {99, 36}, {88, 25}})
    EXPECT_EQ(pixel(x, y), (Rgb{200, 100, 0})) << x << ", " << y;
  EXPECT_EQ(pixel(74, 25), kGrey);
  EXPECT_EQ(pixel(88, 37), kGrey);
}

TEST_F(OverlayTest, SwatchColourIsPremultipliedByTheLayersAlpha) {
  layers[0].r = 255, layers[0].g = 0, layers[0].b = 0, layers[0].a = 127;  // half red
  draw();
  EXPECT_TRUE(near(pixel(88, 25), {159, 32, 32})) << pixel(88, 25);
  style.message.clear();
  cmdstr.clear();
  style.layer = 300;  // a layer outside the table shows no swatch and does not fail
  draw();
  EXPECT_EQ(pixel(88, 25), kGrey);
}

TEST_F(OverlayTest, StatusLineShowsTheCursorInInchesAndMillimetresAndTheStyle) {
  xc = 1.5, yc = -0.25;
  xcs = 0.1, ycs = 0.05;
  style.layer = 1;
  layers[1].name = "Top";
  style.width = 0.08;
  style.widthtext = "2MM";
  style.snaptext = "0.1,0.05";
  EXPECT_EQ(status_line(),
            "X=+1.500000, Y=-0.250000, (+38.100,-6.350), Layer=1 (Top), Width=0.080000(2MM), "
            "Snap=0.100000,0.050000(0.1,0.05)");
  style.layer = -1;
  EXPECT_EQ(status_line().substr(0, 60),
            "X=+1.500000, Y=-0.250000, (+38.100,-6.350), Layer=-1 (), Wid");
}

TEST_F(OverlayTest, StatusMessageNamesTheSnapTheModeAndTheOverride) {
  test::ScratchDir dir;  // the settings file goes here
  style.message = "Point: click";
  EXPECT_EQ(status_message(),
            "Point: click  [Angle Orthogonal And Diagonal | Object snaps: Options, Object Snap, "
            "or F3]");
  set("Angle Mode", "Set Angle Any");
  set("Snap End", "Snap End");
  set_angle_override(30);
  EXPECT_EQ(status_message(),
            "[OSNAP] Point: click  [Angle Any | Angle <30: the next point lies on that ray (Esc "
            "cancels)]");
  snap_off_on();
  EXPECT_EQ(status_message().substr(0, 12), "[OSNAP off] ");
  reset_settings();
}

TEST_F(OverlayTest, StatusLineFollowsTheSnappedCursorNotThePointer) {
  mx = 123, my = 321;
  pointer_step();  // snap 0.1: the cursor is (1.2, 1.6), the pointer (1.23, 1.59)
  EXPECT_EQ(status_line().substr(0, 24), "X=+1.200000, Y=+1.600000");
}

TEST_F(OverlayTest, CrosshairWithoutAToolFollowsThePointerFaintly) {
  mow = 1;
  mx = 300, my = 250;
  xc = 5, yc = 1;  // elsewhere: the faint cross ignores the cursor
  draw();
  EXPECT_TRUE(around(300, 400, kFaintWhite));
  EXPECT_TRUE(around(500, 250, kFaintWhite));
  EXPECT_FALSE(around(300, 400, kWhite)) << "30 % white only";
  EXPECT_EQ(pixel(302, 400), kGrey);
  EXPECT_EQ(pixel(500, 252), kGrey);
  EXPECT_EQ(pixel(500, 480 - 100), kGrey) << "nothing at the cursor";
}

TEST_F(OverlayTest, CrosshairHidesOverButtonsOutsideTheWindowAndWhileTheMiddleButtonIsHeld) {
  const struct {
    int mow, mob, middle;
    bool shown;
  } cases[] = {{1, 0, 0, true}, {0, 0, 0, false}, {1, 1, 0, false}, {1, 0, 1, false}};
  for (const auto& c : cases) {
    mow = c.mow, mob = c.mob, mouse_mb_down = c.middle;
    mx = 300, my = 250;
    draw();
    EXPECT_EQ(around(300, 400, kFaintWhite), c.shown) << c.mow << c.mob << c.middle;
  }
}

TEST_F(OverlayTest, CrosshairOfAToolMarksTheCursorWithTheWidthBandAndCircle) {
  mow = 1;
  currentactivity = "Add Line";
  style.width = 1.0;  // 100 pixels at zoom 1: a band 50 pixels to each side
  xc = 2, yc = 2.4;   // window (200, 240)
  mx = 500, my = 100;
  draw();
  EXPECT_TRUE(around(200, 400, kWhite)) << "vertical line through the cursor";
  EXPECT_TRUE(around(560, 240, kWhite)) << "horizontal line";
  EXPECT_TRUE(around(300, 340, kWhite)) << "falling diagonal";
  EXPECT_TRUE(around(100, 340, kWhite)) << "rising diagonal";
  EXPECT_TRUE(around(20, 60, kWhite)) << "the diagonals run past the window";
  EXPECT_TRUE(near(pixel(230, 420), kBand)) << "width band beside the vertical line";
  EXPECT_EQ(pixel(260, 420), kGrey) << "past the band";
  EXPECT_EQ(pixel(500, 400), kGrey) << "nothing at the raw pointer";
  // The circle of the width, radius 50, between the lines at bearing 22.5 degrees.
  EXPECT_TRUE(around(200 + 19, 240 - 46, kWhite, 1));
  EXPECT_FALSE(around(200 + 15, 240 - 35, kWhite, 1)) << "inside the circle";

  // Zoomed in until the width covers the whole window: no band, no circle.
  xscale = yscale = 10;
  xoffset = 2 - 200 / 1000.0, yoffset = 2.4 - 240 / 1000.0;
  draw();
  EXPECT_TRUE(around(200, 400, kWhite));
  EXPECT_EQ(pixel(230, 420), kGrey);
}

TEST_F(OverlayTest, SelectBoxDrawsFiveLinesInItsColourAndWidth) {
  // Dragged up and right from world (1, 1) to (3, 2): window (100, 380) to (300, 280).
  GlobalDoubles_MX1 = 1.005, GlobalDoubles_MY1 = 0.995;  // half pixels: exact rows
  GlobalDoubles_MX2 = 3.005, GlobalDoubles_MY2 = 1.995;
  const struct {
    char mode;
    Rgb colour;
    int width;
  } cases[] = {{1, kWhite, 1}, {2, kBlack, 1}, {1 | 8, kWhite, 4}, {2 | 8, kBlack, 4}};
  for (const auto& c : cases) {
    GlobalChars_ShowSelectBox = c.mode;
    draw();
    const int mode = c.mode;
    // The top edge, the right edge and the diagonal, away from the labels and marks.
    EXPECT_EQ(pixel(250, 280), c.colour) << mode;
    EXPECT_EQ(pixel(300, 330), c.colour) << mode;
    EXPECT_EQ(pixel(250, 305), c.colour) << mode << " diagonal";
    EXPECT_EQ(pixel(250, 279) == c.colour, c.width == 4) << mode << " 4 pixels wide";
    EXPECT_EQ(pixel(250, 281) == c.colour, c.width == 4) << mode;
    EXPECT_EQ(pixel(250, 283), kGrey) << mode;
  }
  GlobalChars_ShowSelectBox = 0;
  draw();
  EXPECT_EQ(pixel(250, 280), kGrey) << "no box";
}

TEST_F(OverlayTest, SelectBoxMeasuresTheBearingWithArcNorthLineAndRightAngleMark) {
  // Dragged down and right from window (100.5, 200.5) to (300.5, 300.5): bearing 116.57
  // degrees, d = 223.6 pixels, so the arc has radius 74.5 and the mark side 22.4.
  GlobalDoubles_MX1 = 1.005, GlobalDoubles_MY1 = 2.795;
  GlobalDoubles_MX2 = 3.005, GlobalDoubles_MY2 = 1.795;
  GlobalChars_ShowSelectBox = 1;
  draw();
  const double r = std::sqrt(200.0 * 200 + 100 * 100) / 3;
  auto on_arc = [&](double bearing) {
    const double b = bearing * M_PI / 180;
    return around(static_cast<int>(100.5 + r * std::sin(b)),
                  static_cast<int>(200.5 - r * std::cos(b)), kWhite);
  };
  EXPECT_TRUE(on_arc(30));
  EXPECT_TRUE(on_arc(80));
  EXPECT_FALSE(on_arc(-30)) << "the arc sweeps clockwise from north only";
  EXPECT_FALSE(on_arc(150));
  EXPECT_TRUE(around(100, 160, kWhite)) << "north line, above the box";
  EXPECT_FALSE(around(100, 115, kWhite)) << "north line ends at a third of the drag";
  // Right-angle mark above P1 on P2's side.
  EXPECT_TRUE(around(112, 178, kWhite)) << "its top";
  EXPECT_TRUE(around(123, 190, kWhite)) << "its right side";
  EXPECT_FALSE(around(88, 178, kWhite)) << "not on the west side";
}

TEST_F(OverlayTest, SelectBoxLabelsSitOutsideTheBoxOnBlack) {
  // Up and right, window (100, 380) to (300, 280): angle 63.434949 below left of P1, dx 2
  // above the top edge, dy 1 left of the left edge, the distance right of the centre.
  GlobalDoubles_MX1 = 1, GlobalDoubles_MY1 = 1;
  GlobalDoubles_MX2 = 3, GlobalDoubles_MY2 = 2;
  GlobalChars_ShowSelectBox = 1;
  draw();
  const struct {
    const char* what;
    int left, top, chars;
  } labels[] = {
      {"angle, SW of P1", 100 - 36 - 36 - 7, 380 - 4 + 7, 9},
      {"dx, N of the top edge", 200 - 32, 280 - 4 - 7, 8},
      {"dy, W of the left edge", 100 - 32 - 39, 330 - 4, 8},
      {"distance, E of the centre", 200 + 7, 330 - 4, 8},
  };
  for (const auto& l : labels) {
    const int w = 8 * l.chars;
    const int black = count(l.left, l.top, l.left + w, l.top + 8, kBlack);
    const int green = count(l.left, l.top, l.left + w, l.top + 8, kGreen);
    EXPECT_GT(green, 5 * l.chars) << l.what;
    EXPECT_EQ(black + green, w * 8) << l.what << ": the rectangle is wholly black and green";
    EXPECT_EQ(count(l.left - 1, l.top + 1, l.left, l.top + 7, kBlack), 0) << l.what;
  }

  // Dragged right to left and down, the angle label moves right of P1 (N, E) and the
  // distance label left of the centre.
  GlobalDoubles_MX1 = 3, GlobalDoubles_MY1 = 2;
  GlobalDoubles_MX2 = 1, GlobalDoubles_MY2 = 1;
  GlobalChars_ShowSelectBox = 1 | 8;
  draw();
  const int w = 8 * 11;  // "-116.565051"
  EXPECT_EQ(count(307, 280 - 4 - 7, 307 + w, 280 + 4 - 7, kBlack) +
                count(307, 280 - 4 - 7, 307 + w, 280 + 4 - 7, kGreen),
            w * 8)
      << "angle label N, E of P1";
  EXPECT_EQ(count(200 - 7 - 64, 326, 200 - 7, 334, kBlack) +
                count(200 - 7 - 64, 326, 200 - 7, 334, kGreen),
            64 * 8)
      << "distance label W of the centre";
}

TEST_F(OverlayTest, ItemBeingBuiltAndTheDraggedSelectionAreDrawnOverTheScene) {
  const int built = bar(1, 1, 2, 1);
  const int other = bar(1, 3, 2, 3);
  const int moving = bar(4, 2, 5, 2);
  items[moving].selected = 1;
  const Rgb magenta{255, 0, 255};
  draw();
  EXPECT_EQ(pixel(150, 380), kGrey) << "no item but the built one and the moved ones";
  singleitem = built;
  draw();
  EXPECT_EQ(pixel(150, 380), magenta);
  EXPECT_EQ(pixel(150, 180), kGrey) << "only that item";
  (void)other;
  singleitem = -1;
  GlobalChars_DrawSelectedOffset = 1;
  GlobalDoubles_MX1 = -1, GlobalDoubles_MY1 = -1;
  draw();
  EXPECT_EQ(pixel(350, 380), kWhite) << "the selection, drawn at its offset";
  EXPECT_EQ(pixel(450, 280), kGrey) << "not at its place";
}

}  // namespace
}  // namespace sketra
