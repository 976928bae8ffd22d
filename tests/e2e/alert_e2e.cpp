// The alert box in the real window: where it stands, its answers by letter, click and
// Escape, the picture under it put back, and the quit question it asks when the window is
// closed with unsaved changes, also after a save that failed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/harness.h"
#include "support/capture.h"

namespace sketra::e2e {
namespace {

const Rgb red{255, 0, 0};

std::string drawing() {
  return test::read_file(std::string(SKETRA_TEST_DATA) + "/render_basic.skt");
}

// The quit question: "File->Quit: Unsaved changes!" with SAVE, CANCEL and DISCARD gives a box
// 328 pixels wide, buttons 86 wide at x 60, 156 and 252, y 230, and a region up to 388, 300.
struct Probe {
  int x, y;
};
const Probe under_box[] = {{20, 60},   {25, 65},   {30, 70},   {100, 100}, {200, 150},
                           {100, 245}, {300, 245}, {387, 299}, {388, 300}, {500, 200}};

std::vector<Rgb> picture(App& app) {
  std::vector<Rgb> p;
  for (const Probe& at : under_box) p.push_back(app.pixel(at.x, at.y));
  return p;
}

bool box_shown(App& app) {
  return app.pixel(30, 70) == red && app.pixel(387, 290) != red;
}

class E2eAlert : public ::testing::Test {
 protected:
  App app{{.args = {"d.skt"},
           .settings = "window.w=640\nwindow.h=480\n",
           .files = {{"d.skt", drawing()}}}};
};

TEST_F(E2eAlert, ClosingTheWindowAsksAndTheAnswersAreKept) {
  ASSERT_TRUE(app.ready()) << app.text(Out) << app.text(Err);
  app.move(1000, 900);  // no crosshair over the probes
  ASSERT_TRUE(app.wait_for([&] { return app.pixel(500, 200) != Rgb{}; }));
  const std::vector<Rgb> before = picture(app);

  app.close_window();
  ASSERT_TRUE(app.wait_for([&] { return box_shown(app); })) << app.text(Out);
  // Frame grey, the red ring, the black under the message box: where the layout puts them.
  const Rgb frame = app.pixel(22, 62);
  EXPECT_EQ(frame.r, frame.g);
  EXPECT_EQ(frame.g, frame.b);
  const Rgb corner = app.pixel(386, 298);  // the region's far corner, in the frame's grey
  EXPECT_TRUE(corner.r == corner.g && corner.g == corner.b) << to_string(corner);
  EXPECT_EQ(app.pixel(35, 75), red);
  EXPECT_EQ(app.pixel(376, 288), red);
  EXPECT_EQ(app.pixel(373, 250), red);
  EXPECT_NE(app.pixel(366, 250), red) << "the message box covers the black 20 pixels in";
  EXPECT_EQ(app.pixel(500, 200), before.back()) << "outside the box nothing changes";
  EXPECT_EQ(app.pixel(388, 300), before[8]);
  app.screenshot("/tmp/ui-cmd-alert.png");

  app.type("c");  // CANCEL
  ASSERT_TRUE(app.wait_for([&] { return picture(app) == before; })) << "restored";
  EXPECT_TRUE(app.running());

  app.close_window();
  ASSERT_TRUE(app.wait_for([&] { return box_shown(app); }));
  app.press("Escape");
  ASSERT_TRUE(app.wait_for([&] { return picture(app) == before; }));
  EXPECT_TRUE(app.running());
  EXPECT_FALSE(app.has_line(Out, "Quit!"));

  app.close_window();
  ASSERT_TRUE(app.wait_for([&] { return box_shown(app); }));
  app.move(252 + 43, 245);  // DISCARD
  app.click(Left);
  EXPECT_EQ(app.exit_status(), 0) << app.text(Out) << app.text(Err);
  EXPECT_TRUE(app.has_line(Out, "Quit!"));
  EXPECT_EQ(app.lines(Out).back(), "Quit!") << "nothing after it";
  EXPECT_EQ(app.file("d.skt"), drawing()) << "discarded, not saved";
}

TEST_F(E2eAlert, TypedTextOnTheSelectionIsSavedByTheQuitQuestion) {
  ASSERT_TRUE(app.ready()) << app.text(Out) << app.text(Err);
  app.type("name=door\n");
  ASSERT_TRUE(app.wait_line(Out, "set name to [DOOR]")) << app.text(Out);
  app.close_window();
  ASSERT_TRUE(app.wait_for([&] { return box_shown(app); }));
  app.type("s");  // SAVE to the drawing's own file, then quit
  EXPECT_EQ(app.exit_status(), 0) << app.text(Out) << app.text(Err);
  EXPECT_TRUE(app.has_line(Out, "Quit!"));
  const auto saved = test::lines(app.file("d.skt"));
  int doors = 0;
  for (const std::string& l : saved) doors += l == "\tname=DOOR" ? 1 : 0;
  EXPECT_EQ(doors, 1) << "the one selected item" << app.file("d.skt");
}

TEST(E2eAlertFailedSave, QuitAsksAgainAfterASaveThatFailed) {
  App app({.args = {"nodir/d.skt", "d.skt"},
           .settings = "window.w=640\nwindow.h=480\n",
           .files = {{"d.skt", drawing()}}});
  ASSERT_TRUE(app.ready()) << app.text(Out) << app.text(Err);
  app.move(1000, 900);
  app.close_window();
  ASSERT_TRUE(app.wait_for([&] { return box_shown(app); }));
  app.type("s");  // SAVE into a folder that does not exist
  ASSERT_TRUE(app.wait_for([&] { return !box_shown(app); }));
  ASSERT_TRUE(app.wait_for([&] {
    for (const std::string& l : app.lines(Out))
      if (l.rfind("ERROR: Unable to open \"nodir/d.skt\" for writing", 0) == 0) return true;
    return false;
  })) << app.text(Out);
  EXPECT_TRUE(app.running()) << "a failed save does not end the program";
  EXPECT_FALSE(app.has_line(Out, "Quit!"));

  app.close_window();
  ASSERT_TRUE(app.wait_for([&] { return box_shown(app); })) << "the question comes back";
  app.type("d");
  EXPECT_EQ(app.exit_status(), 0) << app.text(Out) << app.text(Err);
  EXPECT_TRUE(app.has_line(Out, "Quit!"));
}

}  // namespace
}  // namespace sketra::e2e
