// The view and the selection in the real window: the wheel zooms about the pointer, a middle
// drag pans, a click and a box select, and the saved drawing tells what was selected. The
// window is 640 x 480 in its first view: world (0, 0) is window (0, 480), one inch 100 px.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "support/capture.h"

namespace sketra::e2e {
namespace {

// One opaque line item in its own colour, 0.2 inch wide (20 pixels at the first view).
std::string line_item(double x1, double y1, double x2, double y2, const char* rgb) {
  return "!+item\n\tlayer=0\n\tcolor=" + std::string(rgb) +
         ",255\n\tuseowncolor=1\n\t!+line\n\t\twidth=0.2\n\t\t!+points\n\t\t\t" +
         std::to_string(x1) + "," + std::to_string(y1) + ",0\n\t\t\t" + std::to_string(x2) + "," +
         std::to_string(y2) + ",0\n\t\t!-points\n\t!-line\n!-item\n";
}

const Rgb kGrey{64, 64, 64}, kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0},
    kWhite{255, 255, 255};

class E2eView : public ::testing::Test {
 protected:
  // A red line from (1, 1) to (3, 1), a blue one from (1, 3) to (3, 3), a green one from
  // (4, 1) to (5, 1).
  App app{{.args = {"d.skt"},
           .settings = "window.w=640\nwindow.h=480\n",
           .files = {{"d.skt", line_item(1, 1, 3, 1, "255,0,0") + line_item(1, 3, 3, 3, "0,0,255") +
                                   line_item(4, 1, 5, 1, "0,255,0")}}}};

  void SetUp() override { ASSERT_TRUE(app.ready()) << app.text(Out) << app.text(Err); }

  // Every input reaches the program in a frame of its own, as a person's would.
  bool shows(int x, int y, Rgb c) {
    return app.wait_for([&] { return app.pixel(x, y) == c; }, 5s);
  }
  // The selection numbers of the saved items, in file order.
  std::vector<int> saved_selection() {
    std::vector<int> v;
    app.type("fs\n");
    EXPECT_TRUE(app.wait_for([&] {
      v.clear();
      for (const std::string& l : test::lines(app.file("d.skt")))
        if (l.rfind("\tselected=", 0) == 0) v.push_back(std::stoi(l.substr(10)));
      return v.size() == 3;
    })) << app.text(Out).substr(app.text(Out).size() > 3000 ? app.text(Out).size() - 3000 : 0);
    return v;
  }
};

// A room 5 m by 3.8 m drawn in millimetres (196.85 by 150 inches) with a red table in its
// middle: the first frame shows the whole room, not the corner at the origin. (The fixture's
// drawing above lies in the start view, which the other cases show is left as it was.)
TEST(E2eStartView, ADrawingBeyondTheStartViewOpensWhole) {
  const std::string walls =
      "!+item\n\tlayer=0\n\tcolor=0,0,255,255\n\tuseowncolor=1\n\t!+line\n\t\tclosed=1\n"
      "\t\twidth=2\n\t\t!+points\n\t\t\t0,0,0\n\t\t\t196.85,0,0\n\t\t\t196.85,150,0\n"
      "\t\t\t0,150,0\n\t\t!-points\n\t!-line\n!-item\n";
  const std::string table =
      "!+item\n\tlayer=0\n\tcolor=255,0,0,255\n\tuseowncolor=1\n\t!+line\n\t\tshowlines=0\n"
      "\t\tclosed=1\n\t\tfilled=1\n\t\t!+points\n\t\t\t90,65,0\n\t\t\t110,65,0\n"
      "\t\t\t110,85,0\n\t\t\t90,85,0\n\t\t!-points\n\t!-line\n!-item\n";
  App app{{.args = {"room.skt"},
           .settings = "window.w=640\nwindow.h=480\n",
           .files = {{"room.skt", walls + table}},
           .env = {{"SKETRA_LAUNCH_TIMES", "1"}}}};
  ASSERT_TRUE(app.ready()) << app.text(Out) << app.text(Err);
  // The first frame after the load has been presented; nothing has moved the view since.
  ASSERT_TRUE(app.wait_for([&] {
    for (const std::string& l : app.lines(Err))
      if (l.rfind("Launch times (s):", 0) == 0) return true;
    return false;
  })) << app.text(Err);
  // At Zoom To Extents the room's 150 inches fill the 480 pixels: the table's centre
  // (100, 75) is at the window's centre.
  EXPECT_EQ(app.pixel(320, 240), kRed);
  EXPECT_EQ(app.pixel(320, 1), kBlue) << "the far wall";
}

TEST_F(E2eView, WheelZoomsAboutThePointer) {
  // The pointer on the red line's left end, world (1, 1) = window (100, 380).
  app.move(100, 380);
  ASSERT_TRUE(shows(305, 385, kRed)) << "the red line ends at 300, its square end at 310";
  EXPECT_EQ(app.pixel(320, 385), kGrey);
  app.wheel(2);  // zoom ratio 5: the scale grows by 1.1 twice, to 1.21
  // The line's end at world 3 moves to 100 + 2 x 121 = 342 (its square end reaching half
  // the 24-pixel width further); its start stays under the pointer.
  EXPECT_TRUE(shows(348, 385, kRed)) << to_string(app.pixel(348, 385));
  EXPECT_EQ(app.pixel(360, 385), kGrey);
  EXPECT_EQ(app.pixel(110, 385), kRed);
  // The blue line at world y 3 moves up to 380 - 2 x 121 = 138.
  EXPECT_EQ(app.pixel(200, 138), kBlue);
  EXPECT_EQ(app.pixel(200, 180), kGrey);
  app.wheel(-2);
  EXPECT_TRUE(shows(200, 180, kBlue)) << "back to the first view";
  EXPECT_EQ(app.pixel(348, 385), kGrey);
}

TEST_F(E2eView, MiddleDragPansFiveTimesThePointersWay) {
  ASSERT_TRUE(shows(200, 380, kRed));
  app.move(500, 250);
  app.down(Middle);
  app.move(510, 254);
  app.up(Middle);
  // Pan ratio 5: the drawing moves 50 pixels right and 20 down.
  EXPECT_TRUE(shows(340, 400, kRed)) << to_string(app.pixel(340, 400));
  EXPECT_EQ(app.pixel(120, 380), kGrey) << "the red line's old start";
  EXPECT_EQ(app.pixel(200, 200), kBlue);
}

TEST_F(E2eView, ClickAndBoxSelect) {
  app.move(200, 383);
  app.click(Left);
  EXPECT_TRUE(shows(250, 385, kWhite)) << "the red line is selected: drawn white";
  EXPECT_EQ(app.pixel(450, 385), kGreen);
  // A box from right to left only touching the blue line takes it; the green line lies
  // wholly in a left-to-right box.
  app.move(350, 190);
  app.down(Left);
  app.move(330, 160);
  app.move(250, 160);
  app.up(Left);
  EXPECT_TRUE(shows(150, 180, kWhite)) << "the blue line, touched by the greedy box";
  app.move(380, 350);
  app.down(Left);
  app.move(400, 360);
  app.move(560, 420);
  app.up(Left);
  EXPECT_TRUE(shows(450, 380, kWhite)) << "the green line, inside the box";
  // The blue one, once more in a right-button box: unselected.
  app.move(90, 150);
  app.down(Right);
  app.move(110, 160);
  app.move(320, 210);
  app.up(Right);
  EXPECT_TRUE(shows(150, 180, kBlue)) << to_string(app.pixel(150, 180));
  const std::vector<int> sel = saved_selection();
  ASSERT_EQ(sel.size(), 3u) << app.file("d.skt");
  EXPECT_NE(sel[0], 0) << "red, by the click";
  EXPECT_EQ(sel[1], 0) << "blue, boxed and unboxed";
  EXPECT_EQ(sel[2], 1) << "green, by the box";
}

}  // namespace
}  // namespace sketra::e2e
