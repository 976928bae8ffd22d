// Add Hole in the real window: a filled square drawn, selected and given a hole, then a ring
// that crosses its outline refused. The window is 640 x 480 in its first view: world (0, 0)
// is window (0, 480), one inch is 100 pixels, the snap is 0.1 inch.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "support/capture.h"

namespace sketra::e2e {
namespace {

// The lines between the first "!+cutouts" and its "!-cutouts".
std::vector<std::string> cutout_lines(const std::string& file) {
  const std::vector<std::string> all = test::lines(file);
  const auto from = std::find(all.begin(), all.end(), "\t\t!+cutouts");
  const auto to = std::find(from, all.end(), "\t\t!-cutouts");
  if (from == all.end() || to == all.end()) return {};
  return {from + 1, to};
}

TEST(E2eHole, AHoleDrawnIntoAFilledSquareIsSavedAndACrossingRingIsRefused) {
  App app({.args = {"out.skt"}, .settings = "window.w=640\nwindow.h=480\n"});
  ASSERT_TRUE(app.ready()) << app.text(Out) << app.text(Err);
  const Rgb grey{64, 64, 64}, white{255, 255, 255};
  // The square (1, 1)-(4, 4), filled, finished with both buttons; a right click ends the tool.
  app.type("asf\n");
  for (auto [x, y] : {std::pair{100, 380}, {400, 380}, {400, 80}, {100, 80}}) app.click_at(x, y);
  app.down(Left);
  app.down(Right);
  app.up(Left);
  app.up(Right);
  app.click_at(550, 300, Right);
  ASSERT_TRUE(app.wait_for([&] { return app.pixel(250, 230) != grey; })) << "the square's fill";
  app.click_at(250, 380);  // on the square's lower edge: selects it, drawn white
  ASSERT_TRUE(app.wait_for([&] { return app.pixel(150, 130) == white; })) << app.text(Out);
  app.type("ah\n");
  for (auto [x, y] : {std::pair{200, 280}, {300, 280}, {300, 180}, {200, 180}}) app.click_at(x, y);
  app.click_at(201, 279);  // on the first point: the ring closes
  ASSERT_TRUE(app.wait_line(Out, "Hole added: 4 points")) << app.text(Out);
  app.move(600, 450);
  ASSERT_TRUE(app.wait_for([&] { return app.pixel(250, 230) == grey; }))
      << "the background shows through the hole";
  EXPECT_EQ(app.pixel(150, 130), white) << "the fill around it stays";
  app.screenshot("/tmp/hole-e2e-hole.png");
  // A ring reaching out of the square, closed by Enter.
  for (auto [x, y] : {std::pair{350, 280}, {500, 280}, {500, 180}}) app.click_at(x, y);
  app.type("\n");
  ASSERT_TRUE(app.wait_line(Out, "Hole refused: it crosses the outline or another hole"))
      << app.text(Out);
  app.press("Escape");  // ends the tool; the square stays selected
  ASSERT_TRUE(app.save_into("out.skt")) << app.text(Out);
  const std::string saved = app.file("out.skt");
  EXPECT_EQ(cutout_lines(saved),
            (std::vector<std::string>{"\t\t\t!+points", "\t\t\t\t2.000000,2.000000,0.000000",
                                      "\t\t\t\t3.000000,2.000000,0.000000",
                                      "\t\t\t\t3.000000,3.000000,0.000000",
                                      "\t\t\t\t2.000000,3.000000,0.000000", "\t\t\t!-points"}))
      << saved;
  const std::vector<std::string> lines = test::lines(saved);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "!+item"), 1) << saved;
  EXPECT_NE(saved.find("\tselected=1"), std::string::npos) << "Escape kept the selection\n"
                                                           << saved;
}

}  // namespace
}  // namespace sketra::e2e
