// Texts in the print files, read back by third-party readers: every print target draws a
// text's glyph strokes where the screen draws them, and DXF holds it as a TEXT entity.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>

#include "engine/readers/print_fixture.h"
#include "export/page.h"
#include "model/text_geometry.h"
#include "support/text_drawing.h"

namespace sketra::test {
namespace {

const std::string Readers =
    (std::filesystem::path(__FILE__).parent_path() / "readers").string() + "/";

constexpr double Dpi = 50;

// Two texts "H" 2.1 high (0.1 inch a font unit, stems at 4 and 18 units of a 22-unit cell,
// the bar 11 units up), 0.1 wide, on a 6 x 8 inch drawing pinned by two corner dots: one
// upright at (1, 1), one turned a quarter at (5, 4), whose stems then lie across at y 4.4
// and 5.8 and whose bar stands at x 3.9.
struct TextPrintFixture {
  ExportFiles d;
  int upright = -1, turned = -1;
  TextPrintFixture() {
    reset_all();
    load_default_layers();
    line(2, {{0.05, 0.05, 0}}, {.width = 0.1, .endcaps = 0}).own_colour(0, 0, 0);
    line(2, {{5.95, 7.95, 0}}, {.width = 0.1, .endcaps = 0}).own_colour(0, 0, 0);
    upright = text(2, {1, 1, 0}, 2.1, 0, "H", 0.1).own_colour(0, 0, 0);
    turned = text(2, {5, 4, 0}, 2.1, 90, "H", 0.1).own_colour(0, 0, 0);
  }
  ~TextPrintFixture() { reset_all(); }
};

struct TextProbe {
  const char* what;
  double x, y;
  bool ink;
};

const TextProbe Probes[] = {
    {"upright left stem", 1.4, 2.5, true},
    {"upright right stem", 2.8, 1.5, true},
    {"upright bar", 2.1, 2.1, true},
    {"between the upright stems above the bar", 2.1, 2.7, false},
    {"the stored baseline between the stems", 2.1, 1.0, false},
    {"turned left stem", 4.0, 4.4, true},
    {"turned right stem", 3.5, 5.8, true},
    {"turned bar", 3.9, 5.1, true},
    {"between the turned stems beyond the bar", 3.3, 5.1, false},
    {"the turned text's stored baseline", 5.0, 5.1, false},
};

void expect_probes(const Picture& pic, const std::function<int(double)>& px,
                   const std::function<int(double)>& py) {
  for (const TextProbe& p : Probes)
    EXPECT_EQ(pic.inked(px(p.x), py(p.y)), p.ink) << p.what << " at " << p.x << "," << p.y;
}

class TextPrintTest : public ::testing::Test {
 protected:
  TextPrintFixture f;

  void SetUp() override {
    paperwidth = 8.5, paperheight = 11;
    capture([] {
      set("Image DPI", "50");
      set("Print Scale", "Set Print Scale To Scale");
    });
  }
  void TearDown() override { paperwidth = 8.5, paperheight = 11; }

  std::string print(const std::string& target, const std::string& name) {
    f.d.target(target);
    const std::string path = f.d.path(name);
    Output o;
    EXPECT_EQ(print_drawing(path, "All", &o), 0) << o.err;
    EXPECT_EQ(o.err, "");
    return path;
  }
  std::string run(const std::string& command) {
    std::string out;
    EXPECT_EQ(run_command("cd " + quoted(f.d.path("")) + " && " + command, &out), 0)
        << command << "\n"
        << out;
    return out;
  }
};

// Each page format, as its reader renders it at 50 dpi: Letter "To Scale" puts the 6 x 8
// inches at 1.25, 1.5 inches from the lower left.
TEST_F(TextPrintTest, PageFormatsShowTheGlyphs) {
  const struct {
    const char *target, *file, *reader, *convert;
  } cases[] = {
      {"Set Print Output PDF", "print.pdf", "pdftoppm",
       "pdftoppm -r 50 -png -singlefile print.pdf page"},
      {"Set Print Output SVG", "print.svg", "rsvg-convert",
       "rsvg-convert --dpi-x 50 --dpi-y 50 -f png -o page.png print.svg"},
      {"Set Print Output Postscript", "print.ps", "gs",
       "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r50 -sOutputFile=page.png print.ps"},
      {"Set Print Output Image", "page.png", "true", "true"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    if (!have_program(c.reader)) {
      std::printf("skipped: %s is not installed\n", c.reader);
      continue;
    }
    print(c.target, c.file);
    run(c.convert);
    Picture pic(f.d.path("page.png"));
    ASSERT_TRUE(pic.ok());
    ASSERT_EQ(pic.width(), 425);
    expect_probes(
        pic, [](double x) { return int((x + 1.25) * Dpi); },
        [](double y) { return int((11 - (y + 1.5)) * Dpi); });
  }
}

TEST_F(TextPrintTest, Hp2xxDrawsTheGlyphs) {
  if (!have_program("hp2xx")) GTEST_SKIP() << "hp2xx is not installed";
  print("Set Print Output HPGL", "print.hpgl");
  run("hp2xx -q -m png -f page.png -d 50 -t -x 0 -X 6096 -y 0 -Y 8128 print.hpgl");
  Picture pic(f.d.path("page.png"));
  ASSERT_TRUE(pic.ok());
  const int padx = (pic.width() - 300) / 2, pady = (pic.height() - 400) / 2;
  expect_probes(
      pic, [&](double x) { return int(x * Dpi) + padx; },
      [&](double y) { return int((8 - y) * Dpi) + pady; });
}

TEST_F(TextPrintTest, GerbvDrawsTheGlyphs) {
  if (!have_program("gerbv")) GTEST_SKIP() << "gerbv is not installed";
  for (const char* target : {"Set Print Output RS274X", "Set Print Output RS274X2"}) {
    SCOPED_TRACE(target);
    const std::string gbr = read_file(print(target, "print.gbr"));
    EXPECT_EQ(gbr.find("%TO.C,"), std::string::npos) << "a text is no component";
    const std::string log =
        run("gerbv -x png -o page.png --dpi=50 --border=0 --origin=0x0 --window_inch=6x8 "
            "-b '#ffffff' -f '#000000ff' print.gbr");
    EXPECT_EQ(log.find("rror"), std::string::npos) << log;
    Picture pic(f.d.path("page.png"));
    ASSERT_TRUE(pic.ok());
    expect_probes(
        pic, [](double x) { return int(x * Dpi); }, [](double y) { return int((8 - y) * Dpi); });
  }
}

// The interpreter's canonical moves: every stroke of both texts is cut at the work depth, in
// order and point for point, and nothing is cut along a text's stored baseline.
TEST_F(TextPrintTest, Rs274CutsEveryStroke) {
  if (!have_program("rs274")) GTEST_SKIP() << "linuxcnc-uspace is not installed";
  print("Set Print Output GCode", "print.ngc");
  run("timeout 60 rs274 -g print.ngc canon.txt < /dev/null");
  // The cut paths: runs of feeds at the work depth, each starting where the tool went down.
  std::vector<std::vector<std::pair<double, double>>> cuts;
  bool down = false;
  double x = 0, y = 0;
  for (const std::string& l : lines(read_file(f.d.path("canon.txt")))) {
    const bool feed = l.find("STRAIGHT_FEED(") != std::string::npos;
    if (!feed && l.find("STRAIGHT_TRAVERSE(") == std::string::npos) continue;
    std::istringstream in(l.substr(l.find('(') + 1));
    double nx, ny, nz;
    char comma;
    in >> nx >> comma >> ny >> comma >> nz;
    if (feed && nz < 0) {
      if (!down) cuts.push_back({{x, y}});
      if (nx != x || ny != y) cuts.back().emplace_back(nx, ny);
    }
    down = nz < 0, x = nx, y = ny;
  }
  std::vector<std::vector<Point3>> want = {{{0.05, 0.05, 0}}, {{5.95, 7.95, 0}}};
  for (int t : {f.upright, f.turned})
    for (const auto& s : text_item_strokes(items[t])) want.push_back(s);
  ASSERT_EQ(cuts.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k) {
    SCOPED_TRACE("cut " + std::to_string(k));
    ASSERT_EQ(cuts[k].size(), want[k].size());
    for (std::size_t i = 0; i < want[k].size(); ++i) {
      EXPECT_NEAR(cuts[k][i].first, want[k][i].x, 1e-4);
      EXPECT_NEAR(cuts[k][i].second, want[k][i].y, 1e-4);
    }
  }
  // The upright H's first stroke is its left stem, top to bottom (KFK[).
  ASSERT_EQ(cuts[2].size(), 2u);
  EXPECT_NEAR(cuts[2][0].first, 1.4, 1e-4);
  EXPECT_NEAR(cuts[2][0].second, 3.1, 1e-4);
  EXPECT_NEAR(cuts[2][1].first, 1.4, 1e-4);
  EXPECT_NEAR(cuts[2][1].second, 1.0, 1e-4);
}

// ezdxf reads each text as a TEXT entity with its string, insertion point, height and
// rotation, left on the baseline, and the auditor finds nothing to mend; letters beyond ASCII
// come back as typed.
TEST_F(TextPrintTest, EzdxfReadsTextEntities) {
  std::string probe;
  if (run_command("/usr/bin/python3 -c 'import ezdxf'", &probe) != 0)
    GTEST_SKIP() << "python3-ezdxf is not installed";
  text(5, {-1, 2, 0.5}, 0.25, -30, "\u00c7a va? 100%", 0.01);
  const std::string path = print("Set Print Output DXF", "print.dxf");
  const std::string out =
      run("/usr/bin/python3 " + quoted(Readers + "ezdxf_read.py") + " " + quoted(path));
  std::vector<std::string> texts;
  for (const std::string& l : lines(out))
    if (l.rfind("TEXT\t", 0) == 0) texts.push_back(l.substr(l.find('\t', 5) + 1));
  EXPECT_NE(out.find("AUDIT\t0\t0"), std::string::npos) << out;
  // Layer 5 is walked before layer 2; own black is indexed colour 8 with its true colour.
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "Yellow\t-1\t2\t0.5\t0.25\t330\t0\t0\tbylayer\t\u00c7a va? 100%",
                       "Black\t1\t1\t0\t2.1\t0\t0\t0\t8:0,0,0\tH",
                       "Black\t5\t4\t0\t2.1\t90\t0\t0\t8:0,0,0\tH",
                   }))
      << out;
}

}  // namespace
}  // namespace sketra::test
