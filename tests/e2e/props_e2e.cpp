// Set Group and the properties panel from the window: a grouped selection that one click
// selects again whole, and the panel's figures for a ring with a hole, on screen.
#include <gtest/gtest.h>

#include <string>

#include "e2e/harness.h"
#include "support/capture.h"

namespace sketra::e2e {
namespace {

// 100 pixels per inch from the start view's origin at the window's lower left.
const char* const kSettings = "window.w=800\nwindow.h=600\n";

// Two lines apart, (1, 1)-(2, 1) and (3, 1)-(4, 1).
const char* const kTwoLines =
    "!+item\n\tlayer=0\n\t!+line\n\t\twidth=0.02\n\t\t!+points\n\t\t\t1,1,0\n\t\t\t2,1,0\n"
    "\t\t!-points\n\t!-line\n!-item\n"
    "!+item\n\tlayer=0\n\t!+line\n\t\twidth=0.02\n\t\t!+points\n\t\t\t3,1,0\n\t\t\t4,1,0\n"
    "\t\t!-points\n\t!-line\n!-item\n";

// A filled 2 x 3 rectangle from (1, 1) with a 1 x 1 hole at (1.5, 1.5).
const char* const kHoled =
    "!+item\n\tlayer=5\n\t!+line\n\t\tclosed=1\n\t\tfilled=1\n\t\twidth=0.02\n\t\t!+points\n"
    "\t\t\t1,1,0\n\t\t\t3,1,0\n\t\t\t3,4,0\n\t\t\t1,4,0\n\t\t!-points\n\t\t!+cutouts\n"
    "\t\t\t!+points\n\t\t\t\t1.5,1.5,0\n\t\t\t\t2.5,1.5,0\n\t\t\t\t2.5,2.5,0\n\t\t\t\t1.5,2.5,0\n"
    "\t\t\t!-points\n\t\t!-cutouts\n\t!-line\n!-item\n";

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// Types `keys` (or presses them, for a named key) and waits for the frame that ran the
// command they make: each such frame prints one "callback=" line.
bool command(App& app, const std::string& keys, bool press = false) {
  auto dispatched = [&] {
    int n = 0;
    for (const std::string& l : app.lines(Out)) n += l.rfind("callback=[", 0) == 0;
    return n;
  };
  const int before = dispatched();
  press ? app.press(keys) : app.type(keys);
  return app.wait_for([&] { return dispatched() > before; });
}

TEST(E2eProps, SetGroupThenOneClickSelectsTheWholeGroup) {
  App app({.args = {"d.skt"}, .settings = kSettings, .files = {{"d.skt", kTwoLines}}});
  ASSERT_TRUE(app.ready()) << app.text(Out) << app.text(Err);
  const int h = app.window_size().second;
  app.move(600, 500);
  ASSERT_TRUE(command(app, "sa\n"));
  app.type("mg\n");
  ASSERT_TRUE(app.wait_line(Out, "Group G1 set on 2 of 2 selected items.")) << app.text(Out);
  ASSERT_TRUE(command(app, "Escape", true));  // Select None

  app.move(350, h - 100);  // on the second line only
  app.click(Left);
  ASSERT_TRUE(app.wait_line(Out, "Selecting all of group G1")) << app.text(Out);
  app.move(600, 500);
  app.type("fs\n");
  ASSERT_TRUE(
      app.wait_for([&] { return app.file("d.skt").find("group=G1") != std::string::npos; }));
  const std::string saved = app.file("d.skt");
  EXPECT_EQ(count(saved, "\tgroup=G1\n"), 2) << saved;
  EXPECT_EQ(count(saved, "\tselected=0\n"), 0) << "both lines selected by one click:\n" << saved;

  EXPECT_EQ(app.quit(), 0);
}

TEST(E2eProps, PropertiesShowsTheAreaOfARingLessItsHoleOnScreen) {
  App app({.args = {"h.skt"}, .settings = kSettings, .files = {{"h.skt", kHoled}}});
  ASSERT_TRUE(app.ready()) << app.text(Out) << app.text(Err);
  const auto [w, h] = app.window_size();
  app.move(270, h - 350);  // inside the ring, beside the hole
  app.click(Left);
  app.move(200, h - 50);
  app.type("mp\n");
  const std::string area = "Properties: Area: 5 sq in (3225.8 sq mm)";
  ASSERT_TRUE(app.wait_line(Out, area)) << app.text(Out);
  // The panel's lines come one write each: the later ones may still be on their way.
  EXPECT_TRUE(app.wait_line(Out, "Properties: Items: 1 (1 filled linestring)"));
  EXPECT_TRUE(app.wait_line(Out, "Properties: Holes: 1"));
  // The panel's green text at the window's right, under the status panel.
  auto panel_shown = [&, w = w] {
    for (int y = 46; y < 70; ++y)
      for (int x = w - 250; x < w - 10; ++x)
        if (app.pixel(x, y) == (Rgb{0, 255, 0})) return true;
    return false;
  };
  ASSERT_TRUE(app.wait_for(panel_shown));
  app.screenshot(app.dir() + "/properties.png");

  app.press("Escape");  // hides the panel and keeps the selection
  EXPECT_TRUE(app.wait_for([&] { return !panel_shown(); }));
  app.type("mp\n");
  EXPECT_TRUE(app.wait_for([&] { return app.count_lines(Out, area) == 2; }))
      << "shown again for the ring still selected";
  EXPECT_TRUE(app.wait_for(panel_shown));
  EXPECT_EQ(app.quit(), 0);
}

}  // namespace
}  // namespace sketra::e2e
