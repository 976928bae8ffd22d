// Texts and dimensions made in the real window and read back from the saved drawing. The
// window is 640 x 480 in its first view: world (0, 0) is window (0, 480), one inch is 100
// pixels, the snap is 0.1 inch.
#include <gtest/gtest.h>

#include <string>

#include "e2e/harness.h"

namespace sketra::e2e {
namespace {

class E2eAnnotate : public ::testing::Test {
 protected:
  App app{{.args = {"out.skt"}, .settings = "window.w=640\nwindow.h=480\n"}};

  void SetUp() override { ASSERT_TRUE(app.ready()) << app.text(Out) << app.text(Err); }

  void click(int x, int y, MouseButton b = Left) { app.click_at(x, y, b); }
  // A menu path and Enter, waiting until its command has run: keys typed on before that
  // would join its command string.
  void command(const std::string& keys) {
    const int before = app.count_lines(Out, "callback=[]");
    app.type(keys);
    EXPECT_TRUE(app.wait_for([&] { return app.count_lines(Out, "callback=[]") > before; }))
        << keys << " never ran; the program's output:\n"
        << app.text(Out);
  }
  // Saves into out.skt; its text once the save has written it.
  std::string save() {
    EXPECT_TRUE(app.save_into("out.skt")) << app.text(Out);
    return app.file("out.skt");
  }
  // Some pixel of the box (x0, y0)-(x1, y1) is not the background: something is drawn there.
  bool drawn_in(int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        if (app.pixel(x, y) != Rgb{64, 64, 64}) return true;
    return false;
  }
};

TEST_F(E2eAnnotate, ATextKeepsTheCaseItWasTypedInWhenSaved) {
  command("w0\n");  // thin strokes, for the screenshot
  app.type("at\n");
  ASSERT_TRUE(app.wait_line(Out, "Text: type it, Enter to place")) << app.text(Out);
  // Letters that are menu hotkeys too (a, l, f, s), in both cases.
  app.type("Small caps, Fl 2\n");
  app.move(150, 300);
  click(100, 280);  // the snapped point (1, 2)
  ASSERT_TRUE(app.wait_line(Out, "Text [Small caps, Fl 2] placed at X=1.000000, Y=2.000000"))
      << app.text(Out);
  ASSERT_TRUE(app.wait_line(Out, "Text: type it, Enter to place")) << "the prompt again";
  app.press("Escape");
  // The default height 0.125 in is 12.5 pixels: the strokes stand above the baseline.
  EXPECT_TRUE(app.wait_for([&] { return drawn_in(102, 268, 140, 279); }));
  app.screenshot(app.dir() + "/text.png");
  const std::string saved = save();
  EXPECT_NE(saved.find("\tshowname=1\n\tname=Small caps, Fl 2\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\t\tshowpoints=0\n\t\tshowlines=0\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\t\t\t1.000000,2.000000,0.000000\n\t\t\t1.125000,2.000000,0.000000\n"),
            std::string::npos)
      << saved;
}

TEST_F(E2eAnnotate, AHorizontalDimensionOfATwoInchLineReadsInMillimetres) {
  command("w0\n");
  command("al\n");
  click(100, 380);  // (1, 1)
  click(300, 380);  // (3, 1)
  click(300, 380, Right);
  app.type("DIMUNITS=MM\n");
  ASSERT_TRUE(app.wait_line(Out, "set Dimension Units to [MM]")) << app.text(Out);
  app.type("DIMDECIMALS=1\n");
  ASSERT_TRUE(app.wait_line(Out, "set Dimension Decimals to [1]")) << app.text(Out);
  command("adh\n");
  click(100, 380);
  click(300, 380);
  click(200, 300);  // the dimension line at y = 1.8
  ASSERT_TRUE(app.wait_line(Out, "Dimension [50.8] placed as group G1")) << app.text(Out);
  app.press("Escape");
  // The text sits centred above the line's middle (x 200, y 300 in the window).
  EXPECT_TRUE(app.wait_for([&] { return drawn_in(185, 282, 215, 292); }));
  app.screenshot(app.dir() + "/dimension.png");
  const std::string saved = save();
  EXPECT_NE(saved.find("\tname=50.8\n\tgroup=G1\n\tsubgroup=\n\tcategory=DIMENSION\n"),
            std::string::npos)
      << saved;
  std::size_t parts = 0;
  for (std::size_t p = saved.find("group=G1\n"); p != std::string::npos;
       p = saved.find("group=G1\n", p + 1))
    ++parts;
  EXPECT_EQ(parts, 6u) << "extension lines, dimension line, arrowheads and text";
}

}  // namespace
}  // namespace sketra::e2e
