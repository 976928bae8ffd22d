// Rotate, Scale and Mirror in the real window, from the menu keys, with clicks and typed
// values; each case ends with the saved drawing. The window is 640 x 480 in its first view:
// world (0, 0) is window (0, 480), one inch is 100 pixels, the snap is 0.1 inch.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "support/capture.h"

namespace sketra::e2e {
namespace {

// One selected line from (2, 1) to (3, 1), 0.08 wide.
const char* const drawing =
    "!+item\n\tlayer=0\n\tselected=1\n\t!+line\n\t\tshowlines=1\n\t\twidth=0.08\n"
    "\t\t!+points\n\t\t\t2,1,0\n\t\t\t3,1,0\n\t\t!-points\n\t!-line\n!-item\n";

class E2eTransform : public ::testing::Test {
 protected:
  App app{{.args = {"out.skt"},
           .settings = "window.w=640\nwindow.h=480\n",
           .files = {{"out.skt", drawing}}}};

  void SetUp() override { ASSERT_TRUE(app.ready()) << app.text(Out) << app.text(Err); }

  void keys(const std::string& text) { app.type(text); }
  void click(int x, int y) { app.click_at(x, y); }
  // "File Save" into out.skt; the point and width lines of its lines.
  std::vector<std::string> saved() {
    EXPECT_TRUE(app.save_into("out.skt")) << app.text(Out);
    std::vector<std::string> v;
    for (const std::string& l : test::lines(app.file("out.skt")))
      if (l.starts_with("\t\t\t") || l.starts_with("\t\twidth=")) v.push_back(l);
    return v;
  }
};

// The line turned a quarter about (1, 1) ends at (1, 2) and (1, 3).
const std::vector<std::string> quarter = {"\t\twidth=0.080000", "\t\t\t1.000000,2.000000,0.000000",
                                          "\t\t\t1.000000,3.000000,0.000000"};

TEST_F(E2eTransform, RotateByATypedAngle) {
  keys("mr\n");
  click(100, 380);  // base (1, 1)
  keys("90\n");
  ASSERT_TRUE(app.wait_line(Out, "Rotate: 1 item(s) changed")) << app.text(Out);
  EXPECT_EQ(saved(), quarter) << app.file("out.skt");
}

// While the angle waits, the line is drawn turned towards the pointer and not where it is;
// a click turns it towards the point clicked.
TEST_F(E2eTransform, RotateByASecondPointWithItsPreview) {
  const Rgb grey{64, 64, 64};
  ASSERT_NE(app.pixel(250, 380), grey) << "the line at (2.5, 1)";
  keys("mr\n");
  click(100, 380);     // base (1, 1)
  app.move(400, 280);  // towards (4, 2): the line's middle goes to (2.42, 1.47)
  // Probed off the crosshair's lines through the pointer (across, up and both diagonals).
  // A screen read may catch a frame half copied to the screen: the whole picture is waited
  // for, the turned line drawn and the line gone from where it was.
  EXPECT_TRUE(app.wait_for([&] {
    return app.pixel(242, 333) != grey && app.pixel(250, 380) == grey;
  })) << "turned, and not where it was";
  click(100, 100);  // straight up: a quarter turn
  ASSERT_TRUE(app.wait_line(Out, "Rotate: 1 item(s) changed")) << app.text(Out);
  EXPECT_EQ(saved(), quarter) << app.file("out.skt");
}

TEST_F(E2eTransform, ScaleByTwoScalesTheWidthToo) {
  keys("ms\n");
  click(100, 380);  // base (1, 1)
  keys("0\n");
  ASSERT_TRUE(app.wait_line(Out, "Scale refused: the factor is 0")) << app.text(Out);
  keys("2\n");
  ASSERT_TRUE(app.wait_line(Out, "Scale: 1 item(s) changed")) << app.text(Out);
  EXPECT_EQ(saved(),
            (std::vector<std::string>{"\t\twidth=0.160000", "\t\t\t3.000000,1.000000,0.000000",
                                      "\t\t\t5.000000,1.000000,0.000000"}))
      << app.file("out.skt");
}

// Mirrored in x = 4, keeping the original: the copy follows it in the file.
TEST_F(E2eTransform, MirrorKeepingTheOriginal) {
  keys("mi\n");
  click(400, 380);
  click(400, 180);
  ASSERT_TRUE(app.wait_line(Out, "Mirror: Keep originals? Y/N")) << app.text(Out);
  keys("y");
  ASSERT_TRUE(app.wait_line(Out, "Mirror: 1 item(s) changed, originals kept")) << app.text(Out);
  EXPECT_EQ(saved(), (std::vector<std::string>{
                         "\t\twidth=0.080000", "\t\t\t2.000000,1.000000,0.000000",
                         "\t\t\t3.000000,1.000000,0.000000", "\t\twidth=0.080000",
                         "\t\t\t6.000000,1.000000,0.000000", "\t\t\t5.000000,1.000000,0.000000"}))
      << app.file("out.skt");
}

}  // namespace
}  // namespace sketra::e2e
