// Printing in the real window: the target and the paper chosen through the menu's hotkeys,
// the print started from the menu and the file named in the native file dialog; the page of
// the PDF that comes out is read with pdfinfo.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "e2e/harness.h"
#include "support/capture.h"

namespace sketra::e2e {
namespace {

using test::run_command;

// A chosen option leaves its menu column open; BackSpace takes the path back to nothing.
bool back_to_empty(App& app, int chars) {
  const std::string empty = "cmdstr=[], cmdparam=[]       ";
  const int before = app.count_lines(Out, empty);
  for (int i = 0; i < chars; ++i) app.press("BackSpace");
  return app.wait_for([&] { return app.count_lines(Out, empty) > before; });
}

TEST(E2ePrint, PdfOnA4LandscapeThroughTheMenuAndTheDialog) {
  std::string info;
  if (run_command("command -v pdfinfo", &info) != 0)
    GTEST_SKIP() << "poppler-utils is not installed";
  App app(
      {.args = {"d.skt"},
       .settings = "window.w=640\nwindow.h=480\n",
       .files = {{"d.skt", test::read_file(std::string(SKETRA_TEST_DATA) + "/render_basic.skt")}}});
  ASSERT_TRUE(app.ready()) << app.text(Out) << app.text(Err);
  app.type("fpotfa\n");  // File, Print, Options, Target, File formats, Adobe PDF
  ASSERT_TRUE(app.wait_line(Out, "Set PrintFileType=\"PDF\"")) << app.text(Out);
  ASSERT_TRUE(back_to_empty(app, 5)) << app.text(Out);
  app.type("fpopi4\n");  // ... Paper Size, ISO A Series, A4
  ASSERT_TRUE(app.wait_line(Out, "PAPER: 8.270000 x 11.690000")) << app.text(Out);
  ASSERT_TRUE(back_to_empty(app, 5)) << app.text(Out);
  app.type("fpool\n");  // ... Orientation, Landscape
  ASSERT_TRUE(app.wait_for([&] {
    return app.file("settings.txt").find("Print Orientation=Set Print Orientation to Landscape") !=
           std::string::npos;
  })) << app.file("settings.txt");
  ASSERT_TRUE(back_to_empty(app, 4)) << app.text(Out);

  app.type("fpa\n");  // File, Print, All: the dialog offers export.pdf
  ASSERT_TRUE(app.wait_line(Out, "filenameexport=[export.pdf]")) << app.text(Out);
  ASSERT_TRUE(app.focus_window_named("Print to File / Export")) << app.text(Err);
  app.press("Return");
  ASSERT_TRUE(app.wait_for([&] { return app.exists("export.pdf"); }, 20s))
      << app.text(Out) << app.text(Err);
  ASSERT_TRUE(app.wait_line(Out, "Print Target: [Set Print Output PDF]")) << app.text(Out);
  ASSERT_EQ(run_command("pdfinfo '" + app.dir() + "/export.pdf'", &info), 0) << info;
  EXPECT_NE(info.find("Page size:       841.68 x 595.44 pts"), std::string::npos) << info;
  ASSERT_TRUE(app.focus_window_named("d.skt"));  // the dialog has gone; the window takes keys
  EXPECT_EQ(app.quit(), 0) << app.text(Out);
}

// The paper stored by an earlier run is the paper that prints after a restart.
TEST(E2ePrint, StoredPaperPrintsAfterARestart) {
  std::string info;
  if (run_command("command -v pdfinfo", &info) != 0)
    GTEST_SKIP() << "poppler-utils is not installed";
  App app(
      {.args = {"d.skt"},
       .settings = "window.w=640\nwindow.h=480\n"
                   "Paper Size=Set Paper Size D:Ledger 17x11 (432x279)\n"
                   "Print Target=Set Print Output PDF\n",
       .files = {{"d.skt", test::read_file(std::string(SKETRA_TEST_DATA) + "/render_basic.skt")}}});
  ASSERT_TRUE(app.ready()) << app.text(Out) << app.text(Err);
  app.type("fpa\n");
  ASSERT_TRUE(app.wait_line(Out, "filenameexport=[export.pdf]")) << app.text(Out);
  ASSERT_TRUE(app.focus_window_named("Print to File / Export")) << app.text(Err);
  app.press("Return");
  ASSERT_TRUE(app.wait_for([&] { return app.exists("export.pdf"); }, 20s))
      << app.text(Out) << app.text(Err);
  ASSERT_EQ(run_command("pdfinfo '" + app.dir() + "/export.pdf'", &info), 0) << info;
  // Portrait (no orientation chosen): Ledger's shorter side across.
  EXPECT_NE(info.find("Page size:       792 x 1224 pts"), std::string::npos) << info;
  ASSERT_TRUE(app.focus_window_named("d.skt"));
  EXPECT_EQ(app.quit(), 0) << app.text(Out);
}

}  // namespace
}  // namespace sketra::e2e
