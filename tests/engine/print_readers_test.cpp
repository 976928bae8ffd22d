// Print files read back by third-party readers: the PDF, SVG, PostScript and PNG pages, the
// plotter file and the board files, each rendered by a real reader and probed at known places
// of the fixture drawing. A reader that is not installed skips its test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "engine/readers/print_fixture.h"
#include "export/page.h"

namespace sketra::test {
namespace {

struct XYPoint {
  double x, y;
  bool operator==(const XYPoint& o) const {
    return std::abs(x - o.x) < 1e-3 && std::abs(y - o.y) < 1e-3;
  }
};

bool installed_module(const std::string& module) {
  std::string out;
  return run_command("/usr/bin/python3 -c 'import " + module + "'", &out) == 0;
}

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
    return f.d.print(target, name);
  }
  std::string run(const std::string& command) { return f.d.run(command); }

  void setting(const char* key, const char* value) {
    capture([&] { set(key, value); });
  }
};

// Each page format, rendered by its reader, shows the same picture: the paper's size, fills
// with their holes clear whichever way the hole winds, lines, arcs on the side they sweep,
// colours with their alpha, white printed black; and one drawing inch is one inch of paper.
TEST_F(PrintReadersTest, PageFormatsShowTheDrawingToScale) {
  setting("Print Scale", "Set Print Scale To Scale");
  for_each_page_picture(f.d, PageCases, [](const PageCase&, const Picture& pic) {
    EXPECT_EQ(pic.width(), 425);
    EXPECT_EQ(pic.height(), 550);
    const PageMap& m = LetterToScale;
    expect_probes(
        pic, [&](double x) { return int(m.px(x)); }, [&](double y) { return int(m.py(y)); }, true);
    // The one-inch square (a 0.2 mm border included) across its middle.
    EXPECT_NEAR(ink_run(pic, int(m.px(5.3)), int(m.py(1.0))), Dpi, 1.5);
  });
}

// A print ratio of 1:50 prints a line of 5 m as 100 mm of paper in every page format, read
// back by each reader; the plotter file measures it in plotter units, the PDF in its own
// coordinates.
TEST_F(PrintReadersTest, RatioOneToFiftyPrintsFiveMetresAsTenCentimetres) {
  reset_items();
  const double five_metres = 5000 / 25.4;
  line(8, {{0, 0, 0}, {five_metres, 0, 0}}, {.width = 2, .endcaps = 0});
  setting("Print Scale", "Set Print Scale To Scale");
  setting("Print Ratio", "1:50");
  const double mm = Dpi / 25.4;  // pixels
  for_each_page_picture(f.d, PageCases, [&](const PageCase&, const Picture& pic) {
    EXPECT_NEAR(ink_run(pic, pic.width() / 2, pic.height() / 2), 100 * mm, 1.5);
  });
  // 100 mm is 4000 plotter units.
  print("Set Print Output HPGL", "print.hpgl");
  EXPECT_NE(read_file(f.d.path("print.hpgl")).find("PU0,0;PD4000,0;"), std::string::npos)
      << read_file(f.d.path("print.hpgl"));
  if (installed_module("zlib")) {
    print("Set Print Output PDF", "print.pdf");
    const std::string paths =
        run("/usr/bin/python3 " + quoted(Readers + "pdf_paths.py") + " print.pdf");
    std::vector<double> v;
    std::istringstream in(paths.substr(0, paths.find('\n')));
    std::string word;
    in >> word;
    for (double n; in >> n;) v.push_back(n);
    ASSERT_EQ(word, "PATH") << paths;
    ASSERT_EQ(v.size(), 6u) << paths;
    EXPECT_NEAR(std::hypot(v[4] - v[2], v[5] - v[3]), 100, 0.01) << paths;  // PDF rounds
  }
}

// "Fit Paper" (and no scale setting) fills the page inside the quarter-inch margin on the
// axis that runs out first: 8 inches of drawing on 10.5 inches of Letter, so the top corner
// dot touches the top margin and the drawing is 10.5 inches tall.
TEST_F(PrintReadersTest, FitPaperTouchesTheMargin) {
  for (const char* scale : {"Set Print Scale To Fit Paper", ""}) {
    SCOPED_TRACE(scale);
    setting("Print Scale", scale);
    const PageCase pdf_and_image[] = {PageCases[0], PageCases[3]};
    for_each_page_picture(f.d, pdf_and_image, [](const PageCase&, const Picture& pic) {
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
    });
  }
}

// Landscape turns the page in every format: each reader's picture is Letter lying down.
TEST_F(PrintReadersTest, LandscapeTurnsThePageOfEveryFormat) {
  setting("Print Orientation", "Set Print Orientation to Landscape");
  for_each_page_picture(f.d, PageCases, [](const PageCase&, const Picture& pic) {
    EXPECT_EQ(pic.width(), 550);
    EXPECT_EQ(pic.height(), 425);
  });
}

// pdfinfo reads the page size of every paper of the menu, turned by the orientation: Ledger is
// 792 x 1224 points in portrait and 1224 x 792 in landscape.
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
      // Portrait has the shorter side across, Landscape the longer, whatever the label's order.
      const double shorter = std::min(p.w, p.h), longer = std::max(p.w, p.h);
      const double w = landscape ? longer : shorter, h = landscape ? shorter : longer;
      char want[64];
      std::snprintf(want, sizeof want, "Page size:       %g x %g pts", w * 72, h * 72);
      EXPECT_NE(info.find(want), std::string::npos) << want << "\n" << info;
      std::size_t pages = info.find("\nPages:");
      ASSERT_NE(pages, std::string::npos) << info;
      EXPECT_EQ(std::atoi(info.c_str() + pages + 7), 1) << info;
    }
  }
}

// The PNG is the paper at "Image DPI" pixels an inch, 300 when unset, and its pHYs chunk says
// so to ImageMagick.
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
    // The file records its resolution (in whole pixels a metre).
    if (have_program("identify")) {
      std::istringstream in(run("identify -format '%x %y %U' page.png"));
      double x = 0, y = 0;
      std::string unit;
      in >> x >> y >> unit;
      const double dpi = *c.dpi && std::string(c.dpi) != "none" ? std::stod(c.dpi) : 300;
      EXPECT_EQ(unit, "PixelsPerCentimeter");
      EXPECT_NEAR(x, dpi / 2.54, 0.006);
      EXPECT_NEAR(y, dpi / 2.54, 0.006);
    }
  }
}

// svgelements reads the SVG page as paths: fills by the even-odd rule, the stroke widths of
// the drawing on the paper's scale, and arcs as curves that stay on their circles (cairo
// writes them as cubic Bezier segments).
TEST_F(PrintReadersTest, SvgelementsReadsPathsWidthsAndArcs) {
  if (!have_program("python3") || !installed_module("svgelements"))
    GTEST_SKIP() << "python3-svgelements is not installed";
  setting("Print Scale", "Set Print Scale To Scale");
  std::string svg = print("Set Print Output SVG", "print.svg");
  std::string out = run("/usr/bin/python3 " + quoted(Readers + "svg_shapes.py") + " print.svg");
  struct SvgPath {
    std::string rule, fill, stroke, kinds;
    double width;
    std::vector<XYPoint> pts;
  };
  std::vector<SvgPath> paths;
  for (const std::string& line : lines(out)) {
    std::istringstream in(line);
    SvgPath p;
    std::string tag;
    in >> tag >> p.rule >> p.fill >> p.stroke >> p.width >> p.kinds;
    for (double x, y; in >> x >> y;) p.pts.push_back({x, y});
    paths.push_back(p);
  }
  // The reader's user unit is the CSS pixel, 96 an inch; the page is Letter "To Scale".
  const double u = 96;
  auto page = [&](double x, double y) { return XYPoint{(x + 1.25) * u, (9.5 - y) * u}; };
  int evenodd_red = 0, evenodd_black = 0;
  for (const SvgPath& p : paths) {
    if (p.fill == "255,0,0") {
      EXPECT_EQ(p.rule, "evenodd");
      ++evenodd_red;
    }
    if (p.fill == "0,0,0" && p.kinds == "L4") {  // the one-inch square
      EXPECT_EQ(p.rule, "evenodd");
      ++evenodd_black;
    }
  }
  EXPECT_EQ(evenodd_red, 2) << out;
  EXPECT_EQ(evenodd_black, 1) << out;

  auto stroked = [&](const std::string& stroke, const std::function<bool(const SvgPath&)>& fits) {
    int n = 0;
    for (const SvgPath& p : paths)
      if (p.stroke == stroke && p.fill == "none" && fits(p)) ++n;
    return n;
  };
  // The wide line: 0.1 inch wide, along its row.
  EXPECT_EQ(stroked("0,0,255",
                    [&](const SvgPath& p) {
                      XYPoint a = page(0.5, 3.5), b = page(5.5, 3.5);
                      return std::abs(p.width - 0.1 * u) < 1e-3 && p.pts.front() == a &&
                             p.pts.back() == b;
                    }),
            1)
      << out;
  // Each arc: on its circle everywhere along its curves, from its start to its end through
  // its middle.
  struct ArcWant {
    double cx, cy, r;
    XYPoint start, mid, end;
  };
  const ArcWant arcs[] = {
      {1.5, 5.5, 1, {1.5, 6.5}, {1.5 + Diag, 5.5 + Diag}, {2.5, 5.5}},
      {4.5, 5.5, 1, {4.5, 6.5}, {4.5 - Diag, 5.5 - Diag}, {5.5, 5.5}},
      {3,
       7,
       0.5,
       {3 + 0.5 * Diag, 7 + 0.5 * Diag},
       {3 - 0.5 * Diag, 7 - 0.5 * Diag},
       {3 + 0.5 * Diag, 7 + 0.5 * Diag}},
  };
  for (const ArcWant& a : arcs) {
    SCOPED_TRACE(testing::Message() << "arc about " << a.cx << "," << a.cy);
    const XYPoint c = page(a.cx, a.cy), s = page(a.start.x, a.start.y), m = page(a.mid.x, a.mid.y),
                  e = page(a.end.x, a.end.y);
    EXPECT_EQ(
        stroked("0,160,0",
                [&](const SvgPath& p) {
                  if (std::abs(p.width - 0.1 * u) > 1e-3 || p.kinds.find('L') != std::string::npos)
                    return false;
                  double nearest_mid = 1e9;
                  for (const XYPoint& q : p.pts) {
                    if (std::abs(std::hypot(q.x - c.x, q.y - c.y) - a.r * u) > 0.05) return false;
                    nearest_mid = std::min(nearest_mid, std::hypot(q.x - m.x, q.y - m.y));
                  }
                  return nearest_mid < 1 &&
                         std::hypot(p.pts.front().x - s.x, p.pts.front().y - s.y) < 0.01 &&
                         std::hypot(p.pts.back().x - e.x, p.pts.back().y - e.y) < 0.01;
                }),
        1)
        << out;
  }
  // Both white items are black strokes.
  EXPECT_EQ(
      stroked("0,0,0",
              [&](const SvgPath& p) { return std::abs(p.pts.front().y - page(0, 7.5).y) < 1e-3; }),
      2)
      << out;
}

// hp2xx draws the plotter file: pens in their colours, widths, lines, arcs on the side they
// sweep, and hatched fills with ink inside the ring and none inside its hole.
TEST_F(PrintReadersTest, Hp2xxDrawsThePlot) {
  if (!have_program("hp2xx")) GTEST_SKIP() << "hp2xx is not installed";
  print("Set Print Output HPGL", "print.hpgl");
  // True size over the plotter range of the fixture's extents, 6 x 8 inches at 1016 an inch.
  run("hp2xx -q -m png -f page.png -d 50 -t -x 0 -X 6096 -y 0 -Y 8128 print.hpgl");
  Picture pic(f.d.path("page.png"));
  ASSERT_TRUE(pic.ok());
  // hp2xx pads the range by a few pixels on each side.
  const int padx = (pic.width() - 300) / 2, pady = (pic.height() - 400) / 2;
  EXPECT_LE(padx, 5);
  EXPECT_LE(pady, 5);
  // No alpha on a pen: the half-transparent layer colours are their full colours.
  for (const Probe& p : fixture_probes()) {
    Seen want = p.seen == Seen::Grey ? Seen::Black : p.seen == Seen::Pink ? Seen::Red : p.seen;
    std::string got;
    EXPECT_TRUE(pic.shows(int(p.x * Dpi) + padx, int((8 - p.y) * Dpi) + pady, want, &got))
        << p.what << " at " << p.x << "," << p.y << " should be " << seen_name(want) << ", is "
        << got;
  }
}

// gerbv renders both board flavours alike: regions with their holes clear, draws at their
// aperture's width, arcs on the side they sweep, flashes.
TEST_F(PrintReadersTest, GerbvRendersTheBoard) {
  if (!have_program("gerbv")) GTEST_SKIP() << "gerbv is not installed";
  for (const char* target : {"Set Print Output RS274X", "Set Print Output RS274X2"}) {
    SCOPED_TRACE(target);
    print(target, "print.gbr");
    std::string log =
        run("gerbv -x png -o page.png --dpi=50 --border=0 --origin=0x0 --window_inch=6x8 "
            "-b '#ffffff' -f '#000000ff' print.gbr");
    EXPECT_EQ(log.find("rror"), std::string::npos) << log;
    Picture pic(f.d.path("page.png"));
    ASSERT_TRUE(pic.ok());
    ASSERT_EQ(pic.width(), 300);
    ASSERT_EQ(pic.height(), 400);
    expect_probes(
        pic, [](double x) { return int(x * Dpi); }, [](double y) { return int((8 - y) * Dpi); },
        false);
    // The wide line is 0.1 inch across.
    int top = int((8 - 3.5) * Dpi), bottom = top;
    while (pic.inked(150, top - 1)) --top;
    while (pic.inked(150, bottom + 1)) ++bottom;
    EXPECT_NEAR(bottom - top + 1, 0.1 * Dpi, 1.5);
    // The corner dots are flashes of 0.1 inch.
    EXPECT_TRUE(pic.inked(1, 398));
    EXPECT_TRUE(pic.inked(298, 1));
  }
}

// gerbv shows nothing for an arc of no sweep turning left (equal bearings), which the
// screen and the page leave out too, while the whole turn beside it is a full circle.
TEST_F(PrintReadersTest, GerbvShowsNoArcOfNoSweep) {
  if (!have_program("gerbv")) GTEST_SKIP() << "gerbv is not installed";
  arc(6, {3, 2.9, 0}, 0.3, 30, 30, {.dir = -1, .width = 0.05});
  print("Set Print Output RS274X", "print.gbr");
  std::string log =
      run("gerbv -x png -o page.png --dpi=50 --border=0 --origin=0x0 --window_inch=6x8 "
          "-b '#ffffff' -f '#000000ff' print.gbr");
  EXPECT_EQ(log.find("rror"), std::string::npos) << log;
  Picture pic(f.d.path("page.png"));
  ASSERT_TRUE(pic.ok());
  for (int deg = 0; deg < 360; deg += 15) {
    const double b = deg * M_PI / 180;
    const double x = 3 + 0.3 * std::sin(b), y = 2.9 + 0.3 * std::cos(b);
    EXPECT_FALSE(pic.inked(int(x * Dpi), int((8 - y) * Dpi))) << "bearing " << deg;
  }
  EXPECT_TRUE(pic.inked(int(3.5 * Dpi), int((8 - 7) * Dpi))) << "the full circle is drawn";
}

}  // namespace
}  // namespace sketra::test
