// The print options as a user sets them: paper, orientation, scale mode and target chosen
// through the menu's typed paths, then "Print All" through the file chooser; the page that
// comes out is read back (pdfinfo where it is installed, the PNG's own size otherwise).
#include <gtest/gtest.h>

#include <string>

#include "app/dispatch.h"
#include "base/settings.h"
#include "base/view.h"
#include "commands/cmd_file.h"
#include "commands/cmd_settings.h"
#include "engine/readers/print_fixture.h"
#include "engine/spider.h"
#include "export/page.h"
#include "model/items.h"
#include "model/layers.h"
#include "shell/command_driver.h"
#include "state/pointer.h"
#include "state/requests.h"
#include "support/ask_script.h"
#include "support/capture.h"
#include "support/drawing.h"
#include "widgets/buttons.h"
#include "widgets/cmdline.h"
#include "widgets/menu.h"

namespace sketra {
namespace {

using test::typed;

class PrintOptionsTest : public test::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    test::capture([] { get(""); });
    test::install_ask_script(ask_);
    // A one-inch square, filled, in its own opaque black, at (2, 3).
    test::capture([] {
      const int i = AddItem(2, 0, 0, 0, 0, 255, 1);
      AddLine(i, 0, 0, 0, 1, 1, 0);
      for (auto [x, y] : {std::pair{2.0, 3.0}, {3.0, 3.0}, {3.0, 4.0}, {2.0, 4.0}})
        AddPoint(i, x, y, 0);
    });
  }
  void TearDown() override {
    test::uninstall_ask_script();
    DrawingTest::TearDown();
  }

  // "Print All" through the menu, answering the file chooser with `name`.
  test::Output print_all(const std::string& name) {
    ask_.choosers = {std::vector<std::string>{name}};
    return typed("FPA\n");
  }

  test::ScratchDir dir_;
  test::AskScript ask_;
};

// PDF on A4 landscape "To Scale": pdfinfo reads the turned A4 page, and the square prints one
// inch wide.
TEST_F(PrintOptionsTest, PdfOnA4LandscapeToScale) {
  typed("FPOTFA\n");
  typed("FPOPI4\n");
  typed("FPOOL\n");
  typed("FPOST\n");
  const test::Output o = print_all("out.pdf");
  EXPECT_NE(o.out.find("Exporting to \"out.pdf\""), std::string::npos) << o.out;
  EXPECT_EQ(test::read_file("out.pdf").substr(0, 5), "%PDF-");
  if (!test::have_program("pdfinfo")) GTEST_SKIP() << "poppler-utils is not installed";
  std::string info;
  ASSERT_EQ(test::run_command("pdfinfo out.pdf", &info), 0) << info;
  EXPECT_NE(info.find("Page size:       841.68 x 595.44 pts"), std::string::npos) << info;
  ASSERT_EQ(test::run_command("pdftoppm -r 50 -png -singlefile out.pdf page", &info), 0) << info;
  test::Picture pic("page.png");
  ASSERT_TRUE(pic.ok());
  EXPECT_EQ(pic.width(), 585);  // 11.69 inches
  int run = 0;
  for (int x = 0; x < pic.width(); ++x) run += pic.inked(x, pic.height() / 2) ? 1 : 0;
  EXPECT_NEAR(run, 50, 1.5);
}

// Image on Letter portrait, "Fit Paper", at the stored "Image DPI": the picture is the paper
// at that resolution and the square fills the width inside the margins.
TEST_F(PrintOptionsTest, ImageOnLetterFitPaper) {
  test::capture([] { set("Image DPI", "40"); });
  typed("FPOTFI\n");
  typed("FPOPLA\n");
  typed("FPOOP\n");
  typed("FPOSF\n");
  print_all("out.png");
  test::Picture pic("out.png");
  ASSERT_TRUE(pic.ok());
  EXPECT_EQ(pic.width(), 340);
  EXPECT_EQ(pic.height(), 440);
  int run = 0;
  for (int x = 0; x < pic.width(); ++x) run += pic.inked(x, pic.height() / 2) ? 1 : 0;
  EXPECT_NEAR(run, 8 * 40, 1.5);
}

// The options that move the page redraw the scene, so the preview frame follows them.
TEST_F(PrintOptionsTest, OptionsRedrawThePreviewFrame) {
  for (const char* path : {"FPOV\n", "FPOPI4\n", "FPOOL\n", "FPOST\n"}) {
    needtodrawscene = 0;
    typed(path);
    EXPECT_EQ(needtodrawscene, 1) << path;
  }
  EXPECT_EQ(get("Show Preview Frame"), "Show Preview Frame");
}

}  // namespace
}  // namespace sketra
