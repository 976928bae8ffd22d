// The printed page: the paper from its setting, where the drawing lands, and the print handed
// to the printer queue program.
#include "export/page.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "engine/readers/print_fixture.h"

namespace sketra::test {
namespace {

// The paper rule of the paper size commands, on the menu's labels and on damaged texts.
TEST(PaperSize, ReadFromTheCommandText) {
  const struct {
    const char* command;
    double w, h;
  } cases[] = {
      {"Set Paper Size A:Letter 8.5x11 (215.9x279.4)", 8.5, 11},
      {"Set Paper Size C:JrLegal 8.0x5.0 (203.2x127)", 8, 5},
      {"Set Paper Size A0 33.11x46.81 (841x1189)", 33.11, 46.81},
      {"Set Paper Size A4 8.27x11.69 (210x297)", 8.27, 11.69},
      {"Set Paper Size Custom   3x 4", 3, 4},
      {"Set Paper Size Odd 5", 5, 0},
      {"Set Paper Size ", 0, 0},
      {"Set Paper", 0, 0},
  };
  for (const auto& c : cases) {
    double w = -1, h = -1;
    read_paper_size(c.command, &w, &h);
    EXPECT_DOUBLE_EQ(w, c.w) << c.command;
    EXPECT_DOUBLE_EQ(h, c.h) << c.command;
  }
}

// At start-up the stored paper is the paper that prints; a setting that gives no positive size
// keeps Letter.
TEST(PaperSize, StartUpReadsTheSetting) {
  const struct {
    const char* value;
    double w, h;
  } cases[] = {{"Set Paper Size A4 8.27x11.69 (210x297)", 8.27, 11.69},
               {"Set Paper Size D:Ledger 17x11 (432x279)", 17, 11},
               {"", 8.5, 11},
               {"Set Paper Size Odd 5", 8.5, 11},
               {"junk", 8.5, 11}};
  ScratchDir dir;
  for (const auto& c : cases) {
    reset_settings();
    write_file("settings.txt", std::string("Paper Size=") + c.value + "\n");
    paperwidth = 8.5, paperheight = 11;
    capture([] { paper_from_setting(); });
    EXPECT_DOUBLE_EQ(paperwidth, c.w) << c.value;
    EXPECT_DOUBLE_EQ(paperheight, c.h) << c.value;
  }
  reset_settings();
  paperwidth = 8.5, paperheight = 11;
}

// Orientation turns the paper so that landscape has the longer side across; "To Scale" keeps
// one inch an inch and centres the extents, "Fit Paper" and no setting fill the margin.
TEST(PageLayout, OrientationAndScale) {
  ScratchDir dir;
  reset_settings();
  const PrintExtents square{1, 2, 1, 2}, wide{0, 10, 0, 1};
  const struct {
    double paperw, paperh;
    const char* orientation;
    const char* scale;
    PrintExtents ext;
    PageLayout want;
  } cases[] = {
      {8.5,
       11,
       "Set Print Orientation to Portrait",
       "Set Print Scale To Scale",
       square,
       {8.5, 11, 1, 2.75, 4}},
      {8.5,
       11,
       "Set Print Orientation to Landscape",
       "Set Print Scale To Scale",
       square,
       {11, 8.5, 1, 4, 2.75}},
      {17,
       11,
       "Set Print Orientation to Landscape",
       "Set Print Scale To Scale",
       square,
       {17, 11, 1, 7, 4}},
      {17, 11, "", "Set Print Scale To Scale", square, {17, 11, 1, 7, 4}},
      {8.5, 11, "", "Set Print Scale To Fit Paper", wide, {8.5, 11, 0.8, 0.25, 5.1}},
      {8.5, 11, "", "", wide, {8.5, 11, 0.8, 0.25, 5.1}},
      {8.5, 11, "", "", square, {8.5, 11, 8, -7.75, -6.5}},
      // A single point has no size to fit: one inch stays an inch.
      {8.5, 11, "", "", PrintExtents{3, 3, 4, 4}, {8.5, 11, 1, 1.25, 1.5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.paperw << "x" << c.paperh << " " << c.orientation << " " << c.scale);
    paperwidth = c.paperw, paperheight = c.paperh;
    capture([&] {
      set("Print Orientation", c.orientation);
      set("Print Scale", c.scale);
    });
    const PageLayout p = page_layout(c.ext);
    EXPECT_DOUBLE_EQ(p.width, c.want.width);
    EXPECT_DOUBLE_EQ(p.height, c.want.height);
    EXPECT_DOUBLE_EQ(p.scale, c.want.scale);
    EXPECT_NEAR(p.dx, c.want.dx, 1e-12);
    EXPECT_NEAR(p.dy, c.want.dy, 1e-12);
  }
  reset_settings();
  paperwidth = 8.5, paperheight = 11;
}

// The preview frame is the page mapped back into the drawing: under "To Scale" the paper's
// own size, centred on the drawing's extents.
TEST(PageLayout, FrameIsThePageInDrawingCoordinates) {
  PrintFixture f;
  capture([] { set("Print Scale", "Set Print Scale To Scale"); });
  double xs[4], ys[4];
  ASSERT_TRUE(page_frame(xs, ys));
  const double wantx[4] = {-1.25, 7.25, 7.25, -1.25}, wanty[4] = {-1.5, -1.5, 9.5, 9.5};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(xs[i], wantx[i], 1e-12) << i;
    EXPECT_NEAR(ys[i], wanty[i], 1e-12) << i;
  }
}

// An image larger than cairo can hold is refused and the pass fails; a print with nothing in
// it is a blank page of the paper's size.
TEST(PrintImage, TooLargeFailsAndNothingIsABlankPage) {
  PrintFixture f;
  f.d.target("Set Print Output Image");
  paperwidth = 33.11, paperheight = 46.81;
  capture([] { set("Image DPI", "1000"); });
  Output o;
  EXPECT_EQ(print_drawing(f.d.path("big.png"), "All", &o), -1);
  EXPECT_EQ(o.err, "ERROR: Unable to write \"" + f.d.path("big.png") +
                       "\": an image of 33110 x 46810 pixels is too large.\n");

  paperwidth = 8.5, paperheight = 11;
  capture([] { set("Image DPI", "20"); });
  EXPECT_EQ(print_drawing(f.d.path("blank.png"), "Selected", &o), 0) << o.err;
  Picture pic(f.d.path("blank.png"));
  ASSERT_TRUE(pic.ok());
  ASSERT_EQ(pic.width(), 170);
  ASSERT_EQ(pic.height(), 220);
  int inked = 0;
  for (int y = 0; y < pic.height(); ++y)
    for (int x = 0; x < pic.width(); ++x) inked += pic.inked(x, y) ? 1 : 0;
  EXPECT_EQ(inked, 0);
}

// With a printer queue program on the PATH, LPR hands it the PDF of the page on its standard
// input, with no arguments, and its exit status decides; no file is written.
TEST(PrintLpr, ThePdfGoesToTheQueueProgram) {
  PrintFixture f;
  const std::string bin = f.d.path("bin");
  std::filesystem::create_directory(bin);
  write_file(bin + "/lpr",
             "#!/bin/sh\necho $# > \"$LPR_DIR/args\"\ncat > \"$LPR_DIR/job\"\nexit "
             "$LPR_STATUS\n");
  chmod((bin + "/lpr").c_str(), 0755);
  const std::string path = getenv("PATH") ? getenv("PATH") : "";
  setenv("PATH", (bin + ":" + path).c_str(), 1);
  setenv("LPR_DIR", f.d.path("").c_str(), 1);
  f.d.target("Set Print Output LPR");

  setenv("LPR_STATUS", "0", 1);
  Output o;
  EXPECT_EQ(print_drawing(f.d.path("print.out"), "All", &o), 0) << o.err;
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.out, "Print Target: [Set Print Output LPR]\n");
  EXPECT_EQ(read_file(f.d.path("args")), "0\n");
  const std::string job = read_file(f.d.path("job"));
  EXPECT_EQ(job.substr(0, 5), "%PDF-");
  EXPECT_NE(job.find("%%EOF"), std::string::npos);
  bool exists = true;
  read_file(f.d.path("print.out"), &exists);
  EXPECT_FALSE(exists);
  if (have_program("pdfinfo")) {
    std::string info;
    EXPECT_EQ(run_command("pdfinfo " + quoted(f.d.path("job")), &info), 0) << info;
    EXPECT_NE(info.find("612 x 792 pts"), std::string::npos) << info;
  }

  setenv("LPR_STATUS", "3", 1);
  EXPECT_EQ(print_drawing(f.d.path("print.out"), "All", &o), -1);
  EXPECT_EQ(o.err, "ERROR: The printer queue program \"" + bin + "/lpr\" failed (status 3).\n");

  setenv("PATH", path.c_str(), 1);
  unsetenv("LPR_DIR");
  unsetenv("LPR_STATUS");
}

}  // namespace
}  // namespace sketra::test
