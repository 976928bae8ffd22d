// The world cursor (snapping, angle lock), the wheel, and every way of moving the view, driven
// through the frame's input state and the three pointer steps.
#include "state/pointer.h"

#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <cmath>

#include "base/geometry.h"
#include "base/view.h"
#include "model/items.h"
#include "model/layers.h"
#include "state/input.h"
#include "state/requests.h"
#include "support/capture.h"
#include "support/reset.h"
#include "widgets/cmdline.h"

namespace sketra {
namespace {

// Drives the world cursor, wheel and view movement by writing the shared input globals and then
// calling a pointer step directly, with no window or event loop. pointer_step turns the pixel
// position and wheel count into the cursor and into wheel zoom, zoom_pan_step acts on the buttons,
// keys and command string, and arrow_pan_step reads the arrow keys. Old input has to be stored
// before new input is written, because the steps work on the difference. The view tests note the
// world point under a pixel, run frames, and check which pixel that point lands on afterwards.
// SetUp resets the state before each test, and table tests reset the view per case.
class PointerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::reset_all();
    set_viewport(0, 0, 800, 600);
  }
  void TearDown() override { reset_items(); }

  // Puts the pointer exactly on the world point (wx, wy): window (0, vph) with the view
  // shifted there, so no pixel rounding enters.
  void pointer_at_world(double wx, double wy) {
    xoffset = wx;
    yoffset = wy;
    // Old and new positions are equal, so the step sees a pointer at rest and the result depends
    // on the view offset alone.
    mx = mxold = 0;
    my = myold = static_cast<int>(vph);
    pointer_step();
  }

  // One frame's pointer input: the position, the wheel turned by `wheel` steps.
  void frame_at(int px, int py, int wheel = 0) {
    // The last position becomes the old one before the new one is written; in the other order
    // every movement would read as zero. The wheel is a running count, so a turn is the difference
    // between mz and mzold, and a call without a wheel argument leaves that difference at zero.
    mxold = mx;
    myold = my;
    mzold = mz;
    mx = px;
    my = py;
    mz += wheel;
    pointer_step();
  }

  int selected_item(int layer) {
    int i = -1;
    test::capture([&] {
      i = AddItem(layer, 0, 0, 0, 0, 255, 0);
      AddLine(i, 0.1, 0, 1, 0, 0, 0);
      AddPoint(i, 0, 0, 0);
    });
    items[i].selected = 1;
    return i;
  }
};

// The double nearest tan(degrees) whose arctangent converts back to exactly `degrees`, so
// that the bearing lands on a bound without rounding.
double exact_tan(double degrees) {
  // The plain tangent may be off by a rounding error, so each round tests it and its two
  // neighbouring doubles, then moves on by one double. The neighbours are taken towards 0 and 10,
  // which suits angles whose tangent lies between them, such as 22.5 (0.414) and 67.5 (2.414).
  double q = std::tan(radiansof(degrees));
  for (int i = 0; i < 64; ++i) {
    for (double c : {q, std::nextafter(q, 0.0), std::nextafter(q, 10.0)})
      if (degreesof(std::atan(c)) == degrees) return c;
    q = std::nextafter(q, degrees > 45 ? 10.0 : 0.0);
  }
  // No candidate converted back within 64 rounds; callers must check for NAN before building cases
  // on the result.
  return NAN;
}

TEST_F(PointerTest, SnapRoundsHalvesAwayFromZeroAndZeroSpacingLeavesAnAxis) {
  // Snapping picks the nearest multiple of the spacing, counted from the origin offset. With
  // spacing 0.1, 0.149 is 1.49 steps and gives 0.1, while -0.05 is half a step and goes out to
  // -0.1. With offset 0.05, 0.12 is 0.7 steps and gives 0.05 + 0.1 = 0.15.
  const struct {
    double xcs, ycs, xcso, ycso, x, y, xc, yc;
  } cases[] = {
      {0.1, 0.1, 0, 0, 0.149, -0.05, 0.1, -0.1}, {0, 0.1, 0, 0, 0.149, -0.05, 0.149, -0.1},
      {0.1, 0, 0, 0, 0.149, -0.05, 0.1, -0.05},  {0.5, 0.5, 0, 0, 0.25, -0.25, 0.5, -0.5},
      {0.5, 0.5, 0, 0, 0.2499, -0.2499, 0, 0},   {0.1, 0.1, 0.05, 0.02, 0.12, 0.13, 0.15, 0.12},
  };
  for (const auto& c : cases) {
    xcs = c.xcs, ycs = c.ycs, xcso = c.xcso, ycso = c.ycso;
    pointer_at_world(c.x, c.y);
    // x and y keep the unsnapped point; only xc and yc move to the grid.
    EXPECT_DOUBLE_EQ(x, c.x);
    EXPECT_DOUBLE_EQ(y, c.y);
    EXPECT_NEAR(xc, c.xc, 1e-12) << c.x << ", " << c.y << " spacing " << c.xcs;
    EXPECT_NEAR(yc, c.yc, 1e-12) << c.x << ", " << c.y << " spacing " << c.ycs;
  }
}

TEST_F(PointerTest, AngleLockTakesEightDirectionsWithInclusiveBounds) {
  const double q22 = exact_tan(22.5), q67 = exact_tan(67.5);
  ASSERT_FALSE(std::isnan(q22));
  ASSERT_FALSE(std::isnan(q67));
  // Bearings run clockwise from straight up, so the tangent is x over y: (0.3, 1.0) is about 16.7
  // degrees, under 22.5, and locks to vertical. On a diagonal both sides take the larger length:
  // (q67, 1) becomes (q67, q67), while (q22, 1) becomes (1, 1).
  const struct {
    double x, y;
    double bearing;  // checked first, NAN when the case does not depend on it exactly
    double xc, yc;
  } cases[] = {
      {0.3, 1.0, NAN, 0, 1.0},      // vertical
      {1.0, 0.2, NAN, 1.0, 0},      // horizontal
      {1.0, 0.8, NAN, 1.0, 1.0},    // rising diagonal, the larger side
      {1.0, -0.8, NAN, 1.0, -1.0},  // falling diagonal
      {-0.8, 1.0, NAN, -1.0, 1.0},
      {-1.0, -0.3, NAN, -1.0, 0},
      {0, -1.0, 180, 0, -1.0},
      {1.0, 1.0, 45, 1.0, 1.0},
      // Every bound, both signs: each ends on the diagonal.
      {q22, 1, 22.5, 1, 1},
      {q67, 1, 67.5, q67, q67},
      {q67, -1, 112.5, q67, -q67},
      {q22, -1, 157.5, 1, -1},
      {-q22, 1, -22.5, -1, 1},
      {-q67, 1, -67.5, -q67, q67},
      {-q67, -1, -112.5, -q67, -q67},
      {-q22, -1, -157.5, -1, -1},
  };
  // Snapping is off, since a grid would pull the exact tangents off their bounds. The last point
  // is still at the origin, so each case's coordinates are also its offset from it.
  xcs = ycs = 0;
  lastpointactive = 1;
  for (const auto& c : cases) {
    if (!std::isnan(c.bearing)) {
      // If the bearing missed the bound by one rounding step, the case would no longer show that
      // the bound itself belongs to the diagonal.
      ASSERT_EQ(angleof(0, 0, c.x, c.y), c.bearing) << c.x << ", " << c.y;
    }
    pointer_at_world(c.x, c.y);
    EXPECT_DOUBLE_EQ(xc, c.xc) << c.x << ", " << c.y;
    EXPECT_DOUBLE_EQ(yc, c.yc) << c.x << ", " << c.y;
  }
}

TEST_F(PointerTest, AngleLockWorksOnTheSnappedCursorAndOnlyWhileActive) {
  lastpointx = 1, lastpointy = 1;
  pointer_at_world(1.33, 2.04);
  EXPECT_NEAR(xc, 1.3, 1e-12) << "no lock while inactive";
  EXPECT_NEAR(yc, 2.0, 1e-12);
  lastpointactive = 1;
  pointer_at_world(1.33, 2.04);  // snapped to (1.3, 2.0), then locked to vertical
  EXPECT_DOUBLE_EQ(xc, 1);
  EXPECT_NEAR(yc, 2.0, 1e-12);
  // On the last point itself the bearing is undefined: the cursor stays there.
  pointer_at_world(1.01, 0.98);
  // 1.01 and 0.98 both snap to 1.0, which leaves a zero offset from the last point.
  EXPECT_DOUBLE_EQ(xc, 1);
  EXPECT_DOUBLE_EQ(yc, 1);
}

TEST_F(PointerTest, MovementOrWheelMarksThePointerOverTheWindow) {
  // The position and wheel match the reset state, so this frame holds no input at all and the mark
  // must stay clear.
  frame_at(0, 0);
  EXPECT_EQ(mow, 0);
  frame_at(0, 0, 1);
  EXPECT_EQ(mow, 1);
  mow = 0;
  frame_at(5, 0);
  EXPECT_EQ(mow, 1);
  EXPECT_EQ(mxd, 5);
}

TEST_F(PointerTest, WheelZoomKeepsTheWorldPointUnderThePointer) {
  // Each wheel step multiplies the scale by 1 + ratio / 50 when turned up and 1 - ratio / 50 when
  // turned down. Ratio 5 gives 1.1 or 0.9, a negative ratio swaps the directions, and three steps
  // at 20 give 1.4 cubed.
  const struct {
    double ratio;
    int steps;
    double scale;
  } cases[] = {
      {5, 2, 1.1 * 1.1}, {5, -1, 0.9}, {-10, 1, 0.8}, {-10, -1, 1.2}, {20, 3, 1.4 * 1.4 * 1.4},
  };
  for (const auto& c : cases) {
    reset_view();
    xoffset = -1.5, yoffset = 2.25;
    zoomratio = c.ratio;
    // The pointer is placed without the wheel first, so that the world point is measured under its
    // final position before any zoom.
    frame_at(300, 200);
    const double wx = screen2realx(300), wy = screen2realy(200);
    needtodrawscene = 0;
    frame_at(300, 200, c.steps);
    EXPECT_NEAR(xscale, c.scale, 1e-12) << c.ratio << " x " << c.steps;
    EXPECT_EQ(yscale, xscale);
    EXPECT_NEAR(screen2realx(300), wx, 1e-12);
    EXPECT_NEAR(screen2realy(200), wy, 1e-12);
    EXPECT_EQ(needtodrawscene, 1);
  }
}

TEST_F(PointerTest, WheelStepWithAFactorOfZeroOrLessIsSkipped) {
  // Ratio 50 turned down gives a factor of 0, and 60 gives -0.2. Two steps of -0.2 multiply to a
  // positive 0.04, so the cases with two steps show that each step is judged by itself and not by
  // the product.
  const struct {
    double ratio;
    int steps;
    double scale;
  } cases[] = {
      {50, -1, 1}, {60, -2, 1}, {-50, 1, 1}, {-75, 2, 1}, {50, 1, 2}, {-60, -1, 2.2},
  };
  for (const auto& c : cases) {
    reset_view();
    zoomratio = c.ratio;
    needtodrawscene = 0;
    frame_at(300, 200, c.steps);
    EXPECT_NEAR(xscale, c.scale, 1e-12) << c.ratio << " x " << c.steps;
    EXPECT_GT(yscale, 0);
    EXPECT_EQ(needtodrawscene, c.scale != 1 ? 1 : 0) << c.ratio << " x " << c.steps;
    if (c.scale == 1) {
      EXPECT_EQ(xoffset, 0);
    }
  }
}

TEST_F(PointerTest, WheelOverTheSwatchChangesTheLayerWithItsEdgesIncluded) {
  // The swatch covers x 75 to 100 and y 12 to 37, both ends included; the false cases lie one
  // pixel outside each side.
  const struct {
    int px, py;
    bool over;
  } cases[] = {
      {75, 12, true},  {100, 37, true},  {75, 37, true},  {100, 12, true}, {88, 25, true},
      {74, 25, false}, {101, 25, false}, {88, 11, false}, {88, 38, false},
  };
  for (const auto& c : cases) {
    reset_view();
    style.layer = 3;
    style.changed = 0;
    // frame_at copies this position into the old one, so the frame holds a wheel turn and no
    // movement.
    mx = c.px, my = c.py;
    frame_at(c.px, c.py, 1);
    EXPECT_EQ(style.layer, c.over ? 4 : 3) << c.px << ", " << c.py;
    EXPECT_EQ(style.changed, c.over ? 1 : 0);
    EXPECT_EQ(xscale == 1, c.over) << "zoom only off the swatch";
  }
}

TEST_F(PointerTest, SwatchStepsMoveTheSelectionAndStopAtTheLayerLimits) {
  const int a = selected_item(3), b = selected_item(3), unselected = selected_item(3);
  items[unselected].selected = 0;
  // Read after the items are made, so that only the wheel steps are counted.
  const int before = modified;
  frame_at(80, 20);
  style.layer = 3;
  frame_at(80, 20, 2);
  EXPECT_EQ(style.layer, 5);
  EXPECT_EQ(items[a].layer, 5);
  EXPECT_EQ(items[b].layer, 5);
  EXPECT_EQ(items[unselected].layer, 3);
  EXPECT_EQ(modified, before + 2) << "one unsaved change per step that moved items";

  // Layers stop at 0 and 255, and a refused step counts as no change. From 254 by 3, the first
  // step reaches 255 and the other two do nothing, which leaves one change.
  const struct {
    int layer, steps, result, changes;
  } limits[] = {{255, 1, 255, 0}, {0, -1, 0, 0}, {254, 3, 255, 1}, {1, -4, 0, 1}};
  for (const auto& l : limits) {
    style.layer = l.layer;
    style.changed = 0;
    items[a].layer = items[b].layer = l.layer;
    const int m = modified;
    frame_at(80, 20, l.steps);
    EXPECT_EQ(style.layer, l.result) << l.layer << " by " << l.steps;
    EXPECT_EQ(items[a].layer, l.result);
    EXPECT_EQ(modified, m + l.changes);
    EXPECT_EQ(style.changed, l.changes ? 1 : 0);
  }

  // Without a selection the layer still changes but nothing counts as an unsaved change.
  items[a].selected = items[b].selected = 0;
  style.layer = 7;
  const int m = modified;
  frame_at(80, 20, 1);
  EXPECT_EQ(style.layer, 8);
  EXPECT_EQ(modified, m);
}

// Adds the zoom and pan step after the pointer step, in that order because dragging needs the
// current frame's movement. The press and release flags last one frame and are cleared at the end,
// while the held flags stay until a test changes them.
class ZoomPanTest : public PointerTest {
 protected:
  // One frame of steps 3 and 6 with the pointer at (px, py).
  void frame(int px, int py) {
    frame_at(px, py);
    zoom_pan_step();
    mouse_lb_downed = mouse_lb_upped = mouse_mb_downed = mouse_mb_upped = 0;
  }
};

TEST_F(ZoomPanTest, KeysZoomAboutTheCentreOnlyWhileAModeIsActive) {
  const struct {
    const char* cmd;
    int key;
    double scale;
  } cases[] = {
      {"Z", ALLEGRO_KEY_I, 1.02},    {"ZP", ALLEGRO_KEY_O, 0.98}, {"", ALLEGRO_KEY_PGUP, 1.02},
      {"F", ALLEGRO_KEY_PGDN, 0.98}, {"", ALLEGRO_KEY_I, 1},      {"FS", ALLEGRO_KEY_O, 1},
  };
  for (const auto& c : cases) {
    reset_view();
    cmdstr = c.cmd;
    keystate.fill(0);
    keystate[c.key] = 1;
    const double wx = screen2realx(400), wy = screen2realy(300);
    // The pointer is far from the centre, so a zoom about the pointer would move the point
    // measured at (400, 300).
    frame(10, 10);
    EXPECT_NEAR(xscale, c.scale, 1e-12) << '"' << c.cmd << "\" key " << c.key;
    EXPECT_NEAR(screen2realx(400), wx, 1e-12) << "the viewport's centre stays";
    EXPECT_NEAR(screen2realy(300), wy, 1e-12);
  }
}

TEST_F(ZoomPanTest, ZoomModesZoomAboutThePointerWhileTheLeftButtonIsHeld) {
  const struct {
    const char* cmd;
    int held, mob;
    double scale;
  } cases[] = {
      {"ZI", 1, 0, 1.05}, {"ZO", 1, 0, 0.95}, {"ZI", 0, 0, 1}, {"ZI", 1, 1, 1}, {"I", 1, 0, 1},
  };
  for (const auto& c : cases) {
    reset_view();
    cmdstr = c.cmd;
    mouse_lb_down = c.held;
    mob = c.mob;
    // Only the pointer step runs here. Placing the pointer with frame() would zoom once already
    // with the button held, giving 1.05 squared instead of 1.05.
    frame_at(250, 100);
    const double wx = screen2realx(250), wy = screen2realy(100);
    frame(250, 100);
    EXPECT_NEAR(xscale, c.scale, 1e-12) << c.cmd << " held " << c.held << " mob " << c.mob;
    EXPECT_NEAR(screen2realx(250), wx, 1e-12);
    EXPECT_NEAR(screen2realy(100), wy, 1e-12);
  }
}

TEST_F(ZoomPanTest, DragPanMovesTheDrawingWithThePointerOrTenTimesAsFar) {
  for (const char* mode : {"ZP", "ZX"}) {
    const double times = mode[1] == 'X' ? 10 : 1;
    reset_view();
    xscale = yscale = 2;
    cmdstr = mode;
    frame(100, 100);
    mouse_lb_down = mouse_lb_downed = 1;
    const double wx = screen2realx(100), wy = screen2realy(100);
    needtoscrollscene = 0;
    frame(100, 100);
    EXPECT_EQ(needtoscrollscene, 1) << "the press";
    frame(130, 80);
    // The grabbed world point is now `times` as far from the press as the pointer moved.
    EXPECT_NEAR(screen2realx(100 + 30 * times), wx, 1e-12) << mode;
    EXPECT_NEAR(screen2realy(100 - 20 * times), wy, 1e-12) << mode;
    // The distance counts from the press, not from the last frame: 60 pixels in all, or 600 in the
    // ZX mode.
    frame(160, 100);
    EXPECT_NEAR(screen2realx(100 + 60 * times), wx, 1e-12) << mode;
    mouse_lb_down = 0;
    const double xo = xoffset;
    frame(200, 200);
    EXPECT_EQ(xoffset, xo) << "released: the drag is over";
  }
}

TEST_F(ZoomPanTest, NoPanModeActsOverAButton) {
  cmdstr = "ZP";
  mob = 1;
  // Press and hold are both set, so mob alone is what keeps the 50 pixel drag from panning.
  mouse_lb_down = mouse_lb_downed = 1;
  frame(100, 100);
  frame(150, 100);
  EXPECT_EQ(xoffset, 0);
}

TEST_F(ZoomPanTest, FlyDriftsATenthOfThePointersDistanceFromThePressPerFrame) {
  cmdstr = "ZF";
  xscale = yscale = 0.5;
  mouse_lb_down = mouse_lb_downed = 1;
  // The press position is set by hand, as the drift is measured from it: 50 pixels right and 20
  // up. At scale 0.5 a world unit is 50 pixels, so each frame adds 0.1 to x and 0.04 to y.
  mouse_lb_downed_at_x_int = 100, mouse_lb_downed_at_y_int = 100;
  frame(150, 80);
  frame(150, 80);  // no movement: it still drifts
  EXPECT_NEAR(xoffset, 2 * 50 / 50.0 / 10, 1e-12);
  EXPECT_NEAR(yoffset, 2 * 20 / 50.0 / 10, 1e-12);
  EXPECT_EQ(needanotherframe, 1);
}

TEST_F(ZoomPanTest, CentreModeMovesTheClickedPointToTheViewportCentre) {
  cmdstr = "ZC";
  // The viewport starts away from the window's corner, so its centre is (320, 210); leaving out
  // the origin would give (300, 200) and fail.
  set_viewport(20, 10, 600, 400);
  xoffset = 1, yoffset = -2;
  frame(500, 90);
  const double wx = screen2realx(500), wy = screen2realy(90);
  mouse_lb_down = 1;
  frame(500, 90);
  EXPECT_EQ(xoffset, 1) << "nothing at the press";
  mouse_lb_down = 0;
  mouse_lb_upped = 1;
  frame(500, 90);
  EXPECT_NEAR(screen2realx(20 + 300), wx, 1e-12);
  EXPECT_NEAR(screen2realy(10 + 200), wy, 1e-12);
}

TEST_F(ZoomPanTest, MiddleDragPansByThePanRatioWhateverTheCommandString) {
  // The drawing moves by the pointer's movement times the ratio: 10 pixels at 5.5 move it 55, and
  // -2 moves it 20 the other way.
  const struct {
    const char* cmd;
    double ratio;
  } cases[] = {{"", 5}, {"FS", 5.5}, {"ZI", 1}, {"ZP", -2}};
  for (const auto& c : cases) {
    reset_view();
    panratio = c.ratio;
    cmdstr = c.cmd;
    frame(100, 100);
    mouse_mb_down = mouse_mb_downed = 1;
    const double wx = screen2realx(100), wy = screen2realy(100);
    frame(100, 100);
    frame(110, 96);
    EXPECT_NEAR(screen2realx(100 + 10 * c.ratio), wx, 1e-12) << c.cmd << " " << c.ratio;
    EXPECT_NEAR(screen2realy(100 - 4 * c.ratio), wy, 1e-12);
    // The release frame still takes the movement that came before it.
    mouse_mb_down = 0;
    mouse_mb_upped = 1;
    frame(112, 96);
    EXPECT_NEAR(screen2realx(100 + 12 * c.ratio), wx, 1e-12);
    const double xo = xoffset;
    frame(140, 96);
    EXPECT_EQ(xoffset, xo);
  }
}

TEST_F(PointerTest, ArrowKeysPanAHundredthOfTheViewportOrByThe141DivisorDiagonally) {
  // At scale 4 a world unit is 400 pixels, so a straight pan of 800 / 100 = 8 pixels is 0.02
  // units. A diagonal divides each axis by 141, about 100 times the square root of 2. Opposite
  // keys cancel out but still ask for a scroll.
  const struct {
    int key1, key2;
    double factor, dx, dy;
  } cases[] = {
      {ALLEGRO_KEY_LEFT, 0, 100, -1, 0},
      {ALLEGRO_KEY_RIGHT, 0, 100, 1, 0},
      {ALLEGRO_KEY_UP, 0, 100, 0, 1},
      {ALLEGRO_KEY_DOWN, 0, 100, 0, -1},
      {ALLEGRO_KEY_LEFT, ALLEGRO_KEY_UP, 141, -1, 1},
      {ALLEGRO_KEY_RIGHT, ALLEGRO_KEY_DOWN, 141, 1, -1},
      {ALLEGRO_KEY_LEFT, ALLEGRO_KEY_RIGHT, 100, 0, 0},
  };
  for (const auto& c : cases) {
    reset_view();
    xscale = yscale = 4;
    keystate.fill(0);
    keystate[c.key1] = 1;
    if (c.key2) keystate[c.key2] = 1;
    needtoscrollscene = 0;
    arrow_pan_step();
    EXPECT_EQ(panspeedfactor, c.factor);
    EXPECT_NEAR(xoffset, c.dx * 800 / c.factor / 400, 1e-12) << c.key1 << "+" << c.key2;
    EXPECT_NEAR(yoffset, c.dy * 600 / c.factor / 400, 1e-12) << c.key1 << "+" << c.key2;
    EXPECT_EQ(needtoscrollscene, 1);
  }
  keystate.fill(0);
  needtoscrollscene = 0;
  arrow_pan_step();
  EXPECT_EQ(needtoscrollscene, 0);
  EXPECT_EQ(panspeedfactor, 100);
}

}  // namespace
}  // namespace sketra
