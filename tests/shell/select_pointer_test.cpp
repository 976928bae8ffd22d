// Selection by pointer, frame by frame: the pointer in window pixels through the pointer
// step, the buttons through the frame's input flags, then the tool step, which runs the
// pointer selection while no tool is active.
#include "tools/select_pointer.h"

#include <gtest/gtest.h>

#include "app/toolstep.h"
#include "base/view.h"
#include "engine/pass.h"
#include "engine/spider.h"
#include "model/items.h"
#include "model/layers.h"
#include "state/editstate.h"
#include "state/input.h"
#include "state/pointer.h"
#include "state/requests.h"
#include "support/capture.h"
#include "support/reset.h"
#include "widgets/cmdline.h"

namespace sketra {
namespace {

class PointerSelectionTest : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    test::reset_all();
    load_default_layers();
    set_viewport(0, 0, 800, 600);
  }

  // A thin horizontal line between two world points at height y.
  static int line(double x1, double x2, double y) {
    int i = -1;
    test::capture([&] {
      i = AddItem(0, 0, 0, 0, 0, 255, 0);
      AddLine(i, 0, 0, 1, 0, 0, 0);
      AddPoint(i, x1, y, 0);
      AddPoint(i, x2, y, 0);
    });
    return i;
  }

  static int point(double x, double y) {
    int i = -1;
    test::capture([&] {
      i = AddItem(0, 0, 0, 0, 0, 255, 0);
      AddLine(i, 0, 1, 0, 0, 0, 0);
      AddPoint(i, x, y, 0);
    });
    return i;
  }

  // One frame with the pointer at window (px, py); the button edges last that frame only.
  static void frame(int px, int py) {
    mxold = mx, myold = my, mzold = mz;
    mx = px, my = py;
    pointer_step();
    test::capture([] { tool_step(); });
    mouse_lb_downed = mouse_rb_downed = mouse_lb_upped = mouse_rb_upped = 0;
  }
  static void press(int button) {  // 1 left, 2 right, at the pointer
    (button == 1 ? mouse_lb_down : mouse_rb_down) = 1;
    (button == 1 ? mouse_lb_downed : mouse_rb_downed) = 1;
    if (button == 1) mouse_lb_downed_at_x_int = mx, mouse_lb_downed_at_y_int = my;
    mouse_lb_or_rb_downed_at_x_int = mx, mouse_lb_or_rb_downed_at_y_int = my;
  }
  static void release(int button) {
    (button == 1 ? mouse_lb_down : mouse_rb_down) = 0;
    (button == 1 ? mouse_lb_upped : mouse_rb_upped) = 1;
  }
  // Press at (x1, y1), hold while moving to (x2, y2), release there.
  static void drag(int button, int x1, int y1, int x2, int y2) {
    frame(x1, y1);
    press(button);
    frame(x1, y1);
    frame(x2, y2);
    frame(x2, y2);
    release(button);
    frame(x2, y2);
    frame(x2, y2);
  }
  static void click(int button, int px, int py) { drag(button, px, py, px, py); }
};

// World y 1 is window row 500, y 2 row 400; x 1 is column 100.
TEST_F(PointerSelectionTest, ClickSelectsAndRightClickUnselectsTheNearestItem) {
  const int a = line(1, 2, 1), b = line(1, 2, 2);
  click(1, 150, 490);
  EXPECT_NE(items[a].selected, 0);
  EXPECT_EQ(items[b].selected, 0);
  EXPECT_EQ(needtodrawscene, 1);
  click(1, 150, 410);
  EXPECT_NE(items[b].selected, 0);
  click(2, 150, 490);
  EXPECT_EQ(items[a].selected, 0);
  EXPECT_NE(items[b].selected, 0);
}

TEST_F(PointerSelectionTest, FirstRightReleaseAfterAToolIsSwallowed) {
  const int a = line(1, 2, 1);
  items[a].selected = 1;
  kill_next_mouse_rb_up = 1;
  needtodrawscene = 0;
  click(2, 150, 500);
  EXPECT_EQ(items[a].selected, 1);
  EXPECT_EQ(kill_next_mouse_rb_up, 0);
  EXPECT_EQ(needtodrawscene, 1);
  click(2, 150, 500);
  EXPECT_EQ(items[a].selected, 0);
}

TEST_F(PointerSelectionTest, RightReleaseThatEndsAToolUnselectsNothing) {
  const int a = line(1, 2, 1);
  items[a].selected = 1;
  start_activity("Add Point");
  frame(150, 500);
  frame(150, 500);
  click(2, 150, 500);  // ends the point tool
  EXPECT_EQ(currentactivity, "");
  EXPECT_EQ(items[a].selected, 1);
  click(2, 150, 500);
  EXPECT_EQ(items[a].selected, 0);
}

TEST_F(PointerSelectionTest, TenPixelsAreStillAClickElevenStartAnOtherwiseEmptyBox) {
  const int a = line(1, 2, 1);
  // Press 10 pixels from where the release is: a click, taken at the release point.
  drag(1, 140, 494, 146, 502);  // 6 across, 8 down: exactly 10
  EXPECT_NE(items[a].selected, 0);
  EXPECT_EQ(GlobalChars_ShowSelectBox, 0);
  items[a].selected = 0;
  // 11 pixels: a box, from the press to the pointer, which takes nothing here.
  frame(140, 300);
  press(1);
  frame(140, 300);
  frame(151, 300);
  frame(151, 300);  // the box shows from the frame after the one that started it
  EXPECT_EQ(GlobalChars_ShowSelectBox, 1);
  EXPECT_DOUBLE_EQ(GlobalDoubles_MX1, 1.4);
  EXPECT_DOUBLE_EQ(GlobalDoubles_MX2, 1.51);
  release(1);
  frame(151, 300);
  EXPECT_EQ(GlobalChars_ShowSelectBox, 0);
  EXPECT_EQ(items[a].selected, 0) << "the release of a box is no click";
}

TEST_F(PointerSelectionTest, PressRecordsTheSnappedAndTheUnsnappedPoint) {
  frame(123, 456);
  press(1);
  frame(123, 456);
  EXPECT_DOUBLE_EQ(mouse_lb_downed_at_xc, xc);
  EXPECT_NEAR(mouse_lb_downed_at_xc, 1.2, 1e-12);
  EXPECT_NEAR(mouse_lb_downed_at_yc, 1.4, 1e-12);
  EXPECT_DOUBLE_EQ(GlobalDoubles_MX1, 1.23);
  EXPECT_DOUBLE_EQ(GlobalDoubles_MY1, 1.44);
}

TEST_F(PointerSelectionTest, DragStartingBelowFivePixelsFromTheSelectionMovesItFast) {
  // At 128 pixels per inch whole pixels are exact in world units: the point lies on row
  // 472 of column 150, and 5 pixels above it are exactly 5.
  const struct {
    int pressy;
    bool selected;
    const char* activity;
  } cases[] = {
      {468, true, "MoveFast"}, {476, true, "MoveFast"}, {467, true, ""},
      {477, true, ""},         {471, false, ""},
  };
  for (const auto& c : cases) {
    reset();
    xscreendpi = yscreendpi = 128;
    const int a = point(150 / 128.0, 1);
    line(1, 2, 1.02);  // an unselected item nearer still does not count
    items[a].selected = c.selected;
    frame(150, c.pressy);
    press(1);
    frame(150, c.pressy);
    frame(150, c.pressy - 20);
    EXPECT_EQ(currentactivity, c.activity) << c.pressy << (c.selected ? " selected" : "");
    if (currentactivity.empty()) {
      frame(150, c.pressy - 20);
      EXPECT_EQ(GlobalChars_ShowSelectBox, 1) << c.pressy << ": a box instead";
    }
  }
}

TEST_F(PointerSelectionTest, BoxModeFollowsTheButtonAndTheDirection) {
  const struct {
    int button, x2;
    char mode;
  } cases[] = {{1, 300, 1}, {1, 100, 1 | 8}, {2, 300, 2}, {2, 100, 2 | 8}};
  for (const auto& c : cases) {
    reset();
    frame(200, 300);
    press(c.button);
    frame(200, 300);
    frame(c.x2, 350);
    frame(c.x2, 350);
    EXPECT_EQ(GlobalChars_ShowSelectBox, c.mode) << c.button << " to " << c.x2;
    EXPECT_DOUBLE_EQ(GlobalDoubles_MY2, 2.5);
    release(c.button);
    frame(c.x2, 350);
    EXPECT_EQ(GlobalChars_ShowSelectBox, 0);
  }
  // The right button joining a left box turns it into an unselecting one.
  reset();
  frame(200, 300);
  press(1);
  frame(200, 300);
  frame(300, 350);
  frame(300, 350);
  press(2);
  frame(300, 350);
  EXPECT_EQ(GlobalChars_ShowSelectBox, 2);
}

TEST_F(PointerSelectionTest, LeftBoxSelectsWhatItHoldsAndRightBoxUnselects) {
  const int inside = line(2, 3, 3), crossing = line(2, 6, 3), outside = line(6, 7, 3);
  drag(1, 150, 250, 450, 350);  // world (1.5, 3.5) to (4.5, 2.5), left to right
  EXPECT_NE(items[inside].selected, 0);
  EXPECT_EQ(items[crossing].selected, 0) << "wholly inside only, dragged to the right";
  EXPECT_EQ(items[outside].selected, 0);
  drag(1, 450, 350, 150, 250);  // right to left: greedy
  EXPECT_NE(items[crossing].selected, 0);
  EXPECT_EQ(items[outside].selected, 0);
  drag(2, 150, 250, 450, 350);
  EXPECT_EQ(items[inside].selected, 0);
  EXPECT_NE(items[crossing].selected, 0);
  EXPECT_EQ(needtodrawscene, 1);
}

// A quick drag: the press, one move and the release in three frames, so the box is never
// shown while held. It still reaches from the press to the release, in its button's mode.
TEST_F(PointerSelectionTest, ABoxReleasedBeforeItWasShownStillTakesItsItems) {
  const struct {
    int button, x1, x2;
    bool inside, crossing;
  } cases[] = {{1, 150, 450, true, false}, {1, 450, 150, true, true}};
  for (const auto& c : cases) {
    reset();
    const int inside = line(2, 3, 3), crossing = line(2, 6, 3);
    frame(c.x1, 250);
    press(c.button);
    frame(c.x1, 250);
    frame(c.x2, 350);  // far enough: the drag begins
    release(c.button);
    frame(c.x2, 350);
    EXPECT_EQ(items[inside].selected != 0, c.inside) << c.x1 << " to " << c.x2;
    EXPECT_EQ(items[crossing].selected != 0, c.crossing) << c.x1 << " to " << c.x2;
    EXPECT_EQ(GlobalChars_ShowSelectBox, 0);
  }
}

TEST_F(PointerSelectionTest, BothButtonsStartTheMoveAndTheirReleaseIsNoClick) {
  const int a = line(1, 2, 1);
  frame(150, 500);
  press(1);
  frame(150, 500);
  press(2);
  frame(150, 500);
  EXPECT_EQ(currentactivity, "Move");
  currentactivity.clear();  // the tool has ended before the buttons are released
  release(1);
  release(2);
  frame(150, 500);
  frame(150, 500);
  EXPECT_EQ(items[a].selected, 0) << "the release was not taken as a click";
  click(1, 150, 500);
  EXPECT_NE(items[a].selected, 0) << "back to idle";
}

}  // namespace
}  // namespace sketra
