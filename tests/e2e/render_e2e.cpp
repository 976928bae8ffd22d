// The drawing as the real program shows it: a drawing named on the command line, probed on
// the screen away from every shape edge.
#include <gtest/gtest.h>

#include <string>

#include "e2e/harness.h"

namespace sketra::e2e {
namespace {

TEST(E2eRender, DrawingFromTheCommandLine) {
  App app({.args = {std::string(SKETRA_TEST_DATA) + "/render_basic.skt"},
           .settings = "window.w=640\nwindow.h=480\n"});
  ASSERT_TRUE(app.ready()) << app.text(Out) << app.text(Err);
  ASSERT_EQ(app.window_size(), std::make_pair(640, 480));
  app.move(1000, 900);  // pointer off the window: no crosshair over the probes

  const Rgb grey{64, 64, 64}, green{0, 255, 0}, white{255, 255, 255}, blue{0, 0, 255};
  struct Probe {
    int x, y;
    Rgb expected;
    const char* what;
  } probes[] = {
      // One inch is 100 px; world (0, 0) is window (0, 480).
      {120, 280, green, "the filled square"},       {280, 200, green, "the filled square"},
      {200, 280, grey, "the hole in it"},           {450, 380, white, "the selected line"},
      {450, 100, blue, "the top of the circle"},    {370, 180, blue, "the left of the circle"},
      {450, 180, grey, "the middle of the circle"}, {600, 300, grey, "the background"},
  };
  for (const Probe& p : probes)
    EXPECT_EQ(app.pixel(p.x, p.y), p.expected)
        << p.what << " at " << p.x << "," << p.y << ": " << to_string(app.pixel(p.x, p.y));

  // Layer 3 is red at alpha 127: half red over the grey background.
  Rgb half = app.pixel(150, 100);
  EXPECT_NEAR(half.r, 159, 3) << to_string(half);
  EXPECT_NEAR(half.g, 32, 3) << to_string(half);
  EXPECT_NEAR(half.b, 32, 3) << to_string(half);

  app.hold("alt+x");
  EXPECT_TRUE(app.wait_line(Out, "Main loop exited normally.")) << app.text(Out);
  app.release("alt+x");
  EXPECT_EQ(app.exit_status(), 0);
}

}  // namespace
}  // namespace sketra::e2e
