// Print files read back by third-party readers: the PDF, SVG, PostScript and PNG pages, the
// plotter file and the board files, each rendered by a real reader and probed at known places
// of the fixture drawing. A reader that is not installed skips its test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "engine/page.h"
#include "engine/readers/print_fixture.h"

namespace sketra::test {
namespace {

const std::string Readers =
    (std::filesystem::path(__FILE__).parent_path() / "readers").string() + "/";

constexpr double Dpi = 50;  // of the readers' pictures: 0.02 inch a pixel

// Where a drawing point lands in a picture of the page at `Dpi`.
struct PageMap {
  double scale, dx, dy, height;  // the page layout
  double px(double x) const { return (x * scale + dx) * Dpi; }
  double py(double y) const { return (height - (y * scale + dy)) * Dpi; }
};

// The fixture printed "To Scale" on portrait Letter: its 6 x 8 inches centred on 8.5 x 11.
const PageMap LetterToScale{1, 1.25, 1.5, 11};

void expect_probes(const Picture& pic, const std::function<int(double)>& px,
                   const std::function<int(double)>& py, bool colours) {
  for (const Probe& p : fixture_probes()) {
    Seen want = p.seen;
    if (!colours && want != Seen::Paper) want = Seen::Ink;
    std::string got;
    EXPECT_TRUE(pic.shows(px(p.x), py(p.y), want, &got))
        << p.what << " at " << p.x << "," << p.y << " should be " << seen_name(want) << ", is "
        << got;
  }
}

// The length in pixels of the inked run through (x, y) along the row.
int ink_run(const Picture& pic, int x, int y) {
  int a = x, b = x;
  while (pic.inked(a - 1, y)) --a;
  while (pic.inked(b + 1, y)) ++b;
  return pic.inked(x, y) ? b - a + 1 : 0;
}

class PrintReadersTest : public ::testing::Test {
 protected:
  PrintFixture f;

  void SetUp() override {
    paperwidth = 8.5, paperheight = 11;
    capture([] { set("Image DPI", "50"); });
  }
  void TearDown() override { paperwidth = 8.5, paperheight = 11; }

  std::string print(const std::string& target, const std::string& name) {
    f.d.target(target);
    std::string path = f.d.path(name);
    Output o;
    EXPECT_EQ(print_drawing(path, "All", &o), 0) << o.err;
    EXPECT_EQ(o.err, "");
    return path;
  }
  void setting(const char* key, const char* value) {
    capture([&] { set(key, value); });
  }
  std::string run(const std::string& command) {
    std::string out;
    EXPECT_EQ(run_command("cd " + quoted(f.d.path("")) + " && " + command, &out), 0)
        << command << "\n"
        << out;
    return out;
  }
};

struct PageCase {
  const char* target;
  const char* file;
  const char* reader;   // program that must be installed
  const char* convert;  // shell command from the file to page.png, at 50 dpi
};

const PageCase PageCases[] = {
    {"Set Print Output PDF", "print.pdf", "pdftoppm",
     "pdftoppm -r 50 -png -singlefile print.pdf page"},
    {"Set Print Output SVG", "print.svg", "rsvg-convert",
     "rsvg-convert --dpi-x 50 --dpi-y 50 -f png -o page.png print.svg"},
    {"Set Print Output Postscript", "print.ps", "gs",
     "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r50 -sOutputFile=page.png print.ps"},
    {"Set Print Output Image", "page.png", "true", "true"},
};

// Each page format, rendered by its reader, shows the same picture: the paper's size, fills
// with their holes clear whichever way the hole winds, lines, arcs on the side they sweep,
// colours with their alpha, white printed black; and one drawing inch is one inch of paper.
TEST_F(PrintReadersTest, PageFormatsShowTheDrawingToScale) {
  setting("Print Scale", "Set Print Scale To Scale");
  for (const PageCase& c : PageCases) {
    SCOPED_TRACE(c.target);
    if (!have_program(c.reader)) {
      std::printf("skipped: %s is not installed\n", c.reader);
      continue;
    }
    print(c.target, c.file);
    run(c.convert);
    Picture pic(f.d.path("page.png"));
    ASSERT_TRUE(pic.ok());
    EXPECT_EQ(pic.width(), 425);
    EXPECT_EQ(pic.height(), 550);
    const PageMap& m = LetterToScale;
    expect_probes(
        pic, [&](double x) { return int(m.px(x)); }, [&](double y) { return int(m.py(y)); }, true);
    // The one-inch square (a 0.2 mm border included) across its middle.
    EXPECT_NEAR(ink_run(pic, int(m.px(5.3)), int(m.py(1.0))), Dpi, 1.5);
  }
}

// "Fit Paper" (and no scale setting) fills the page inside the quarter-inch margin on the
// axis that runs out first: 8 inches of drawing on 10.5 inches of Letter, so the top corner
// dot touches the top margin and the drawing is 10.5 inches tall.
TEST_F(PrintReadersTest, FitPaperTouchesTheMargin) {
  for (const char* scale : {"Set Print Scale To Fit Paper", ""}) {
    SCOPED_TRACE(scale);
    setting("Print Scale", scale);
    for (const PageCase& c : {PageCases[0], PageCases[3]}) {
      SCOPED_TRACE(c.target);
      if (!have_program(c.reader)) continue;
      print(c.target, c.file);
      run(c.convert);
      Picture pic(f.d.path("page.png"));
      ASSERT_TRUE(pic.ok());
      const double s = 10.5 / 8;
      const PageMap m{s, 4.25 - 3 * s, 0.25, 11};
      int top = 0;
      while (top < pic.height() && !pic.inked(int(m.px(5.95)), top)) ++top;
      EXPECT_NEAR(top, 0.25 * Dpi, 1.5);
      int bottom = pic.height() - 1;
      while (bottom > 0 && !pic.inked(int(m.px(0.05)), bottom)) --bottom;
      EXPECT_NEAR(bottom + 1, (11 - 0.25) * Dpi, 1.5);
      expect_probes(
          pic, [&](double x) { return int(m.px(x)); }, [&](double y) { return int(m.py(y)); },
          true);
    }
  }
}

// pdfinfo reads the page size of every paper of the menu, turned by the orientation.
TEST_F(PrintReadersTest, PdfPageIsThePaper) {
  if (!have_program("pdfinfo")) GTEST_SKIP() << "poppler-utils is not installed";
  const struct {
    const char* label;
    double w, h;
  } papers[] = {{"A:Letter 8.5x11 (215.9x279.4)", 8.5, 11},
                {"C:JrLegal 8.0x5.0 (203.2x127)", 8, 5},
                {"D:Ledger 17x11 (432x279)", 17, 11},
                {"A4 8.27x11.69 (210x297)", 8.27, 11.69},
                {"A7 2.91x4.13 (74x105)", 2.91, 4.13}};
  for (const auto& p : papers) {
    for (bool landscape : {false, true}) {
      SCOPED_TRACE(std::string(p.label) + (landscape ? " landscape" : " portrait"));
      setting("Print Orientation", landscape ? "Set Print Orientation to Landscape"
                                             : "Set Print Orientation to Portrait");
      read_paper_size(std::string("Set Paper Size ") + p.label, &paperwidth, &paperheight);
      print("Set Print Output PDF", "print.pdf");
      std::string info = run("pdfinfo print.pdf");
      double w = landscape ? std::max(p.w, p.h) : p.w, h = landscape ? std::min(p.w, p.h) : p.h;
      char want[64];
      std::snprintf(want, sizeof want, "Page size:       %g x %g pts", w * 72, h * 72);
      EXPECT_NE(info.find(want), std::string::npos) << want << "\n" << info;
      std::size_t pages = info.find("\nPages:");
      ASSERT_NE(pages, std::string::npos) << info;
      EXPECT_EQ(std::atoi(info.c_str() + pages + 7), 1) << info;
    }
  }
}

// The PNG is the paper at "Image DPI" pixels an inch, 300 when unset.
TEST_F(PrintReadersTest, ImageIsThePaperAtImageDpi) {
  read_paper_size("Set Paper Size A4 8.27x11.69 (210x297)", &paperwidth, &paperheight);
  const struct {
    const char* dpi;
    const char* orientation;
    int w, h;
  } cases[] = {{"120", "Set Print Orientation to Landscape", 1403, 992},
               {"120", "Set Print Orientation to Portrait", 992, 1403},
               {"", "", 2481, 3507},
               {"none", "", 2481, 3507}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.dpi) + " " + c.orientation);
    setting("Image DPI", c.dpi);
    setting("Print Orientation", c.orientation);
    Picture pic(print("Set Print Output Image", "page.png"));
    ASSERT_TRUE(pic.ok());
    EXPECT_EQ(pic.width(), c.w);
    EXPECT_EQ(pic.height(), c.h);
  }
}

}  // namespace
}  // namespace sketra::test
