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

  void SetUp() override { print_letter_to_scale(); }
  void TearDown() override { paperwidth = 8.5, paperheight = 11; }
};

// Each reader's picture: the page formats, hp2xx and gerbv.
TEST_F(TextPrintTest, EveryReaderDrawsTheGlyphs) {
  for_each_reader_picture(
      f.d, [](const Picture& pic, const PixelMap& m) { expect_probes(pic, m.x, m.y); });
}

// A text in a Gerber file is artwork, not a component.
TEST_F(TextPrintTest, GerberWritesNoTextAsAComponent) {
  const std::string gbr = read_file(f.d.print("Set Print Output RS274X2", "print.gbr"));
  EXPECT_EQ(gbr.find("%TO.C,"), std::string::npos);
}

// The interpreter's canonical moves: every stroke of both texts is cut at the work depth, in
// order and point for point, and nothing is cut along a text's stored baseline.
TEST_F(TextPrintTest, Rs274CutsEveryStroke) {
  if (!have_program("rs274")) GTEST_SKIP() << "linuxcnc-uspace is not installed";
  const auto cuts = rs274_cuts(f.d);
  std::vector<std::vector<Point3>> want = {{{0.05, 0.05, 0}}, {{5.95, 7.95, 0}}};
  for (int t : {f.upright, f.turned})
    for (const auto& s : text_item_strokes(items[t])) want.push_back(s);
  expect_cuts(cuts, want);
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
  const std::string path = f.d.print("Set Print Output DXF", "print.dxf");
  const std::string out =
      f.d.run("/usr/bin/python3 " + quoted(Readers + "ezdxf_read.py") + " " + quoted(path));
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
