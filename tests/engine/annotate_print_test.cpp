// An annotated drawing in the print files, read back by third-party readers: a fill with a
// hole, a dimension made as the dimension tool makes it, and a free text, each where the
// drawing has it in every print target, and as entities of their own in the DXF.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>

#include "base/text_font.h"
#include "engine/readers/print_fixture.h"
#include "export/page.h"
#include "model/annotation.h"
#include "model/text_geometry.h"
#include "model/text_item.h"
#include "support/text_drawing.h"
#include "tools/dimension.h"

namespace sketra::test {
namespace {

const std::string Readers =
    (std::filesystem::path(__FILE__).parent_path() / "readers").string() + "/";

constexpr double Dpi = 50;
constexpr double Ink = 0.1;  // every stroke's width: five pixels of the readers' pictures

// On a 6 x 8 inch drawing pinned by two corner dots, all in black: a filled 5 x 2 inch
// rectangle with a 2 x 1 hole in its middle; a horizontal dimension of the 4 inches from
// (1, 3.2) to (5, 3.2), its line at y 4, its text "101.6" (mm with 1 decimal) 1 high, so its
// arrowheads are 1 long and 1/3 wide; and the text "Hi" 0.8 high at (1, 6.1), turned 30
// degrees.
struct AnnotatePrintFixture {
  ExportFiles d;
  int fill = -1, label = -1;
  std::string group;
  DimensionShape shape;

  AnnotatePrintFixture() {
    reset_all();
    load_default_layers();
    capture([] {
      set("Text Height", "1");
      set("Dimension Units", "MM");
      set("Dimension Decimals", "1");
    });
    line(2, {{0.05, 0.05, 0}}, {.width = 0.1, .endcaps = 0}).own_colour(0, 0, 0);
    line(2, {{5.95, 7.95, 0}}, {.width = 0.1, .endcaps = 0}).own_colour(0, 0, 0);
    fill = line(2, {{0.5, 0.5, 0}, {5.5, 0.5, 0}, {5.5, 2.5, 0}, {0.5, 2.5, 0}},
                {.width = 0.02, .closed = true, .filled = true, .endcaps = 0})
               .hole({{2, 1, 0}, {4, 1, 0}, {4, 2, 0}, {2, 2, 0}})
               .own_colour(0, 0, 0);
    style.layer = 2, style.width = Ink, style.endcaps = 0;
    style.r = style.g = style.b = 0, style.a = 255, style.useowncolor = 1;
    const PlaneXY a{1, 3.2}, b{5, 3.2}, place{3, 4};
    capture([&] { group = add_dimension(DimensionKind::Horizontal, a, b, place); });
    shape = *dimension_shape(DimensionKind::Horizontal, a, b, place, 1, layout_text("101.6").width);
    label = text(2, {1, 6.1, 0}, 0.8, 30, "Hi", Ink).own_colour(0, 0, 0);
  }
  ~AnnotatePrintFixture() { reset_all(); }

  // The dimension's text item.
  int dimension_text() const {
    for (int i = 0; i < static_cast<int>(items.size()); ++i)
      if (items[i].active && items[i].group.value_or("") == group && is_text_item(items[i]))
        return i;
    return -1;
  }
};

struct InkProbe {
  std::string what;
  double x, y;
  bool ink;
};

double segment_distance(const Point3& p, const Point3& q, double x, double y) {
  const double dx = q.x - p.x, dy = q.y - p.y, len2 = dx * dx + dy * dy;
  const double t = len2 > 0 ? std::clamp(((x - p.x) * dx + (y - p.y) * dy) / len2, 0.0, 1.0) : 0;
  return std::hypot(p.x + t * dx - x, p.y + t * dy - y);
}

// Ink on the middle point of every stroke of a text, and none at the point of its box
// farthest from every stroke (between the letters, or in a letter's counter).
void add_text_probes(const std::string& name, const Item& it, std::vector<InkProbe>* probes) {
  const std::vector<std::vector<Point3>> strokes = text_item_strokes(it);
  for (std::size_t k = 0; k < strokes.size(); ++k) {
    const Point3& p = strokes[k][strokes[k].size() / 2];
    probes->push_back({name + " stroke " + std::to_string(k), p.x, p.y, true});
  }
  const std::array<Point3, 4> box = text_item_box(it);
  double best = -1, bx = 0, by = 0;
  for (int i = 1; i < 40; ++i)
    for (int j = 1; j < 40; ++j) {
      const double u = i / 40.0, v = j / 40.0;
      const double x = box[0].x + (box[1].x - box[0].x) * u + (box[3].x - box[0].x) * v;
      const double y = box[0].y + (box[1].y - box[0].y) * u + (box[3].y - box[0].y) * v;
      double nearest = 1e9;
      for (const auto& s : strokes)
        for (std::size_t n = 0; n + 1 < s.size(); ++n)
          nearest = std::min(nearest, segment_distance(s[n], s[n + 1], x, y));
      if (nearest > best) best = nearest, bx = x, by = y;
    }
  ASSERT_GT(best, Ink * 1.5) << name << ": no room between its strokes for a paper probe";
  probes->push_back({name + " between its strokes", bx, by, false});
}

// The arrowheads run from their tips at x 1 and 5 to their bases at x 2 and 4, where they
// are 1/6 either side of the dimension line; their probes lie off the line's own ink.
std::vector<InkProbe> probes_of(const AnnotatePrintFixture& f) {
  const DimensionShape& s = f.shape;
  std::vector<InkProbe> p = {
      {"fill left of the hole", 1, 1.5, true},
      {"fill right of the hole", 5, 1.5, true},
      {"fill below the hole", 3, 0.7, true},
      {"the hole", 3, 1.5, false},
      {"the hole near its corner", 2.2, 1.2, false},
      {"first extension line", 1, 3.6, true},
      {"second extension line", 5, 3.6, true},
      {"beside the first extension line", 1.3, 3.6, false},
      {"between the extension lines below the dimension line", 3, 3.6, false},
      {"dimension line", 2.5, 4, true},
      {"dimension line under its text", 3.5, 4, true},
      {"first arrowhead above the line", 1.85, 4.1, true},
      {"first arrowhead below the line", 1.85, 3.9, true},
      {"second arrowhead above the line", 4.15, 4.1, true},
      {"second arrowhead below the line", 4.15, 3.9, true},
      {"below the first arrowhead", 1.85, 3.7, false},
      {"above the second arrowhead", 4.15, 4.3, false},
      {"left of the dimension text", s.textat.x - 0.3, s.textat.y + 0.5, false},
      {"background", 3, 7.5, false},
  };
  add_text_probes("dimension text", items[f.dimension_text()], &p);
  add_text_probes("free text", items[f.label], &p);
  return p;
}

void expect_probes(const Picture& pic, const std::vector<InkProbe>& probes,
                   const std::function<int(double)>& px, const std::function<int(double)>& py) {
  for (const InkProbe& p : probes)
    EXPECT_EQ(pic.inked(px(p.x), py(p.y)), p.ink) << p.what << " at " << p.x << "," << p.y;
}

class AnnotatePrintTest : public ::testing::Test {
 protected:
  AnnotatePrintFixture f;
  std::vector<InkProbe> probes;

  void SetUp() override {
    ASSERT_NE(f.group, "") << "the dimension was made";
    ASSERT_GE(f.dimension_text(), 0);
    print_letter_to_scale();
    probes = probes_of(f);
  }
  void TearDown() override { paperwidth = 8.5, paperheight = 11; }
};

// Each reader's picture: the page formats, hp2xx and gerbv.
TEST_F(AnnotatePrintTest, EveryReaderDrawsTheHoleTheDimensionAndTheText) {
  for_each_reader_picture(
      f.d, [&](const Picture& pic, const PixelMap& m) { expect_probes(pic, probes, m.x, m.y); });
}

// The interpreter's canonical moves: the cut paths at the work depth are, in the drawing's
// order and point for point, the corner dots, the fill's outline and its hole, the
// dimension's lines, its arrowheads round their whole outline, its text's strokes, and the
// free text's strokes; nothing is cut along a text's stored baseline.
TEST_F(AnnotatePrintTest, Rs274CutsTheDimensionAndTheTexts) {
  if (!have_program("rs274")) GTEST_SKIP() << "linuxcnc-uspace is not installed";
  const auto cuts = rs274_cuts(f.d);
  const DimensionShape& s = f.shape;
  using Path = std::vector<PlaneXY>;
  auto ring = [](std::initializer_list<PlaneXY> p) {
    Path r(p);
    r.push_back(r.front());
    return r;
  };
  std::vector<Path> want = {
      {{0.05, 0.05}},
      {{5.95, 7.95}},
      ring({{0.5, 0.5}, {5.5, 0.5}, {5.5, 2.5}, {0.5, 2.5}}),
      ring({{2, 1}, {4, 1}, {4, 2}, {2, 2}}),
      {s.extension1[0], s.extension1[1]},
      {s.extension2[0], s.extension2[1]},
      {s.line[0], s.line[1]},
      ring({s.arrow1[0], s.arrow1[1], s.arrow1[2]}),
      ring({s.arrow2[0], s.arrow2[1], s.arrow2[2]}),
  };
  for (int t : {f.dimension_text(), f.label})
    for (const auto& stroke : text_item_strokes(items[t])) {
      want.emplace_back();
      for (const Point3& p : stroke) want.back().push_back({p.x, p.y});
    }
  expect_cuts(cuts, want);
}

// ezdxf reads the fill as a closed outline with a solid HATCH of the outline and its hole,
// the dimension's text as a TEXT with the measured value, its height and no turn, and the
// free text as a TEXT with its height and turn; the auditor finds nothing to mend.
TEST_F(AnnotatePrintTest, EzdxfReadsTheHoleAndBothTexts) {
  std::string probe;
  if (run_command("/usr/bin/python3 -c 'import ezdxf'", &probe) != 0)
    GTEST_SKIP() << "python3-ezdxf is not installed";
  const std::string path = f.d.print("Set Print Output DXF", "print.dxf");
  const std::string out =
      f.d.run("/usr/bin/python3 " + quoted(Readers + "ezdxf_read.py") + " " + quoted(path));
  EXPECT_NE(out.find("AUDIT\t0\t0"), std::string::npos) << out;
  std::vector<std::string> texts, hatches;
  for (const std::string& l : lines(out)) {
    if (l.rfind("TEXT\t", 0) == 0) texts.push_back(l.substr(l.find('\t', 5) + 1));
    if (l.rfind("HATCH\t", 0) == 0) hatches.push_back(l.substr(l.find('\t', 6) + 1));
  }
  // The dimension's text at its item's insertion point, then the free text.
  const Point3& at = items[f.dimension_text()].line->points[0];
  ASSERT_EQ(texts.size(), 2u) << out;
  std::vector<std::string> dim;
  std::istringstream fields(texts[0]);
  for (std::string field; std::getline(fields, field, '\t');) dim.push_back(field);
  ASSERT_EQ(dim.size(), 10u) << texts[0];
  EXPECT_NEAR(std::stod(dim[1]), at.x, 1e-6);
  EXPECT_NEAR(std::stod(dim[2]), at.y, 1e-6);
  dim[1] = dim[2] = "*";
  EXPECT_EQ(dim, (std::vector<std::string>{"Black", "*", "*", "0", "1", "0", "0", "0", "8:0,0,0",
                                           "101.6"}));
  EXPECT_EQ(texts[1], "Black\t1\t6.1\t0\t0.8\t30\t0\t0\t8:0,0,0\tHi");
  // The fill's hatch first (outline then hole), then the two arrowheads'.
  ASSERT_EQ(hatches.size(), 3u) << out;
  EXPECT_EQ(hatches[0],
            "Black\t1\t8:0,0,0\t2\t3\t4\t0.5\t0.5\t5.5\t0.5\t5.5\t2.5\t0.5\t2.5\t"
            "2\t4\t2\t1\t4\t1\t4\t2\t2\t2")
      << out;
}

}  // namespace
}  // namespace sketra::test
