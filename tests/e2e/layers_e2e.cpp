// Layers from the window: named, recoloured, hidden and locked by typed commands and by the
// layers panel; what shows, what a click selects, the message area, and the saved file.
#include <gtest/gtest.h>

#include <string>

#include "e2e/harness.h"

namespace sketra::e2e {
namespace {

// Two filled squares at 100 pixels per inch from the origin of the start view: one on
// layer 5 (yellow), one on layer 6 (green), and a line on layer 0 below them.
const char* const kDrawing =
    "!+item\n\tlayer=5\n\t!+line\n\t\tclosed=1\n\t\tfilled=1\n\t\twidth=0.05\n\t\t!+points\n"
    "\t\t\t1,1,0\n\t\t\t2,1,0\n\t\t\t2,2,0\n\t\t\t1,2,0\n\t\t!-points\n\t!-line\n!-item\n"
    "!+item\n\tlayer=6\n\t!+line\n\t\tclosed=1\n\t\tfilled=1\n\t\twidth=0.05\n\t\t!+points\n"
    "\t\t\t3,1,0\n\t\t\t4,1,0\n\t\t\t4,2,0\n\t\t\t3,2,0\n\t\t!-points\n\t!-line\n!-item\n";

bool near_grey(const Rgb& c) {
  return c.r == c.g && c.g == c.b;
}

TEST(E2eLayers, TypedAndPanelCommandsHideLockNameAndAreSaved) {
  App app({.args = {"d.skt"},
           .settings = "window.w=800\nwindow.h=600\n",
           .files = {{"d.skt", kDrawing}}});
  ASSERT_TRUE(app.ready()) << app.text(Out) << app.text(Err);
  const int height = app.window_size().second;
  // World (1.5, 1.5) and (3.5, 1.5): the middles of the squares.
  const int yellowx = 150, greenx = 350, y = height - 150;
  ASSERT_TRUE(app.wait_for([&] { return !near_grey(app.pixel(yellowx, y)); }));
  const Rgb green = app.pixel(greenx, y);

  app.move(600, 500);
  app.type("l 5 hide\n");
  ASSERT_TRUE(app.wait_line(Out, "Layer 5 (Yellow) hidden.")) << app.text(Out);
  EXPECT_TRUE(app.wait_for([&] { return near_grey(app.pixel(yellowx, y)); }))
      << to_string(app.pixel(yellowx, y));
  app.type("l 6 lock\n");
  ASSERT_TRUE(app.wait_line(Out, "Layer 6 (Green) locked."));
  EXPECT_TRUE(app.wait_for([&] { return app.pixel(greenx, y).g < green.g; }))
      << "dimmed: " << to_string(app.pixel(greenx, y)) << " was " << to_string(green);
  app.type("l 6 name Walls\n");
  ASSERT_TRUE(app.wait_line(Out, "Layer 6 named Walls.")) << app.text(Out);
  app.type("l 40 hide\n");
  ASSERT_TRUE(app.wait_line(Err, "ERROR: Layer 40 has not been defined yet!"));
  // The error shows in red in the message area under the status panel.
  EXPECT_TRUE(app.wait_for([&] {
    for (int x = 105; x < 300; ++x) {
      const Rgb c = app.pixel(x, 52);
      if (c.r > 200 && c.g < 100) return true;
    }
    return false;
  }));
  app.screenshot(app.dir() + "/layers.png");

  // A click on the locked square selects nothing; the layers panel shows layer 5 again.
  app.move(greenx, y);
  app.click(Left);
  app.press("F2");
  // Row of layer 5 (the sixth layer), its visible marker 58 pixels left of the panel's edge;
  // the panel has come when the marker's frame shows there.
  const int panelright = app.window_size().first - 10;
  const int markerx = panelright - 58, markery = 44 + 16 * 6 + 8;
  ASSERT_TRUE(app.wait_for(
      [&] { return app.pixel(panelright - 66, markery) != app.pixel(markerx, markery); }));
  app.move(markerx, markery);
  app.click(Left);
  ASSERT_TRUE(app.wait_line(Out, "Layer 5 (Yellow) shown.")) << app.text(Out);
  EXPECT_TRUE(app.wait_for([&] { return !near_grey(app.pixel(yellowx, y)); }));
  app.screenshot(app.dir() + "/panel.png");

  app.move(600, 500);
  app.type("fs\n");
  ASSERT_TRUE(
      app.wait_for([&] { return app.file("d.skt").find("name=Walls") != std::string::npos; }));
  const std::string saved = app.file("d.skt");
  EXPECT_NE(saved.find("id=6\n\tname=Walls\n\tcolor=0,255,0,127\n\tlocked=1\n\tvisible=1"),
            std::string::npos)
      << saved;
  EXPECT_NE(saved.find("id=5\n\tname=Yellow\n\tcolor=255,255,0,127\n\tlocked=0\n\tvisible=1"),
            std::string::npos);
  EXPECT_EQ(saved.find("selected=1"), std::string::npos) << "the locked square was not selected";
  EXPECT_EQ(app.quit(), 0);
}

}  // namespace
}  // namespace sketra::e2e
