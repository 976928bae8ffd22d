// Texts in the real window: a drawing with texts drawn as their glyphs, a character without
// a glyph named, and a click inside a text's box selecting it.
#include <gtest/gtest.h>

#include <string>

#include "e2e/harness.h"

namespace sketra::e2e {
namespace {

// A yellow "H" 2.1 high at (1, 1): stems at x 1.4 and 2.8 up to y 3.1, the bar at y 2.1.
// Then a euro sign 1 high at (4, 1), which the font lacks: a box from x 4.1 to 4.7.
std::string text_item(const std::string& s, double x, double y, double height) {
  return "!+item\n\tlayer=0\n\tcolor=255,255,0,255\n\tuseowncolor=1\n\tshowname=1\n\tname=" + s +
         "\n\t!+line\n\t\tshowpoints=0\n\t\tshowlines=0\n\t\twidth=0.05\n\t\t!+points\n\t\t\t" +
         std::to_string(x) + "," + std::to_string(y) + ",0\n\t\t\t" + std::to_string(x + height) +
         "," + std::to_string(y) + ",0\n\t\t!-points\n\t!-line\n!-item\n";
}

TEST(E2eText, TextsAreDrawnAsGlyphsAndSelectedByTheirBox) {
  App app(
      {.args = {"texts.skt"},
       .settings = "window.w=640\nwindow.h=480\n",
       .files = {{"texts.skt", text_item("H", 1, 1, 2.1) + text_item("\xe2\x82\xac", 4, 1, 1)}}});
  ASSERT_TRUE(app.ready()) << app.text(Out) << app.text(Err);
  EXPECT_TRUE(app.wait_line(Out, "Text: no glyph for U+20AC")) << app.text(Out);
  app.move(1000, 900);  // no crosshair over the probes

  // One inch is 100 px; world (0, 0) is window (0, 480).
  const Rgb grey{64, 64, 64}, yellow{255, 255, 0}, white{255, 255, 255};
  struct Probe {
    int x, y;
    const char* what;
    bool ink;
  } probes[] = {
      {140, 250, "the left stem", true},
      {280, 300, "the right stem", true},
      {210, 270, "the bar", true},
      {210, 220, "between the stems above the bar", false},
      {210, 380, "the baseline between the stems", false},
      {410, 330, "the left side of the euro's box", true},
      {440, 330, "inside the euro's box", false},
  };
  auto expect_probes = [&](const Rgb& ink) {
    for (const Probe& p : probes)
      EXPECT_EQ(app.pixel(p.x, p.y), p.ink ? ink : grey)
          << p.what << " at " << p.x << "," << p.y << ": " << to_string(app.pixel(p.x, p.y));
  };
  expect_probes(yellow);

  // A click between the stems, on no stroke but inside the box, selects the H: it turns white.
  // The crosshair stays where the pointer left the window: the probes avoid its lines.
  app.move(230, 200);
  app.click(Left);
  app.move(1000, 900);
  EXPECT_TRUE(app.wait_for([&] { return app.pixel(140, 250) == white; }))
      << to_string(app.pixel(140, 250));
  EXPECT_EQ(app.pixel(280, 300), white);
  EXPECT_EQ(app.pixel(250, 240), grey);
  EXPECT_EQ(app.pixel(410, 330), yellow);  // the euro stays unselected
  app.screenshot(app.dir() + "/texts.png");
  EXPECT_EQ(app.quit(), 0);
}

}  // namespace
}  // namespace sketra::e2e
