// The single-stroke font: glyphs read from the font file, composed Latin-1 letters, boxes.
#include "base/text_font.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/capture.h"

namespace sketra {
namespace {

using Poly = std::vector<std::pair<double, double>>;

void expect_poly(const Poly& got, const Poly& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got[i].first, want[i].first, 1e-9) << "vertex " << i;
    EXPECT_NEAR(got[i].second, want[i].second, 1e-9) << "vertex " << i;
  }
}

double top_of(const Poly& p) {
  double t = -1e9;
  for (auto [x, y] : p) t = std::max(t, y);
  return t;
}

// Coordinates read by hand from futural.jhf (21 font units to the cap height, baseline at 9,
// y downwards): "A" is I[ RFJ[ RRFZ[ RMTWT, "1" is H\ NJPISFS[, "-" is E_ IR[R.
TEST(TextFont, GlyphStrokesMatchTheFontFile) {
  const TextLayout l = layout_text("A1-");
  ASSERT_EQ(l.strokes.size(), 5u);
  const double u = 1.0 / 21;
  expect_poly(l.strokes[0], {{9 * u, 1}, {u, 0}});
  expect_poly(l.strokes[1], {{9 * u, 1}, {17 * u, 0}});
  expect_poly(l.strokes[2], {{4 * u, 7 * u}, {14 * u, 7 * u}});
  // "1" starts at A's advance of 18 units.
  const double one = 18 * u;
  expect_poly(l.strokes[3],
              {{one + 6 * u, 17 * u}, {one + 8 * u, 18 * u}, {one + 11 * u, 1}, {one + 11 * u, 0}});
  const double dash = one + 20 * u;
  expect_poly(l.strokes[4], {{dash + 4 * u, 9 * u}, {dash + 22 * u, 9 * u}});
  EXPECT_NEAR(l.width, (18 + 20 + 26) * u, 1e-9);
  EXPECT_TRUE(l.missing.empty());
}

TEST(TextFont, EveryPrintableAsciiCharacterHasAGlyph) {
  for (char c = ' '; c <= '~'; ++c) {
    const TextLayout l = layout_text(std::string(1, c));
    EXPECT_TRUE(l.missing.empty()) << c;
    EXPECT_GT(l.width, 0) << c;
    if (c != ' ') {
      EXPECT_FALSE(l.strokes.empty()) << c;
    }
  }
}

// A composed letter is its base glyph, unchanged and with the same advance, plus the accent
// where it belongs: above a capital's top, above the x-height, or under the baseline.
TEST(TextFont, LatinOneLettersAreComposedFromBaseAndAccent) {
  struct Case {
    const char* text;
    const char* base;
    double accent_above;  // the accent's lowest point is above this (or its highest below it)
    bool below;
  } cases[] = {
      {"\u00c9", "E", 1.0, false},       {"\u00e9", "e", 14.0 / 21, false},
      {"\u00dc", "U", 1.0, false},       {"\u00f1", "n", 14.0 / 21, false},
      {"\u00c5", "A", 1.0, false},       {"\u00e7", "c", 0.0, true},
      {"\u00ff", "y", 14.0 / 21, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TextLayout got = layout_text(c.text);
    const TextLayout base = layout_text(c.base);
    EXPECT_TRUE(got.missing.empty());
    EXPECT_NEAR(got.width, base.width, 1e-9);
    ASSERT_GT(got.strokes.size(), base.strokes.size());
    for (size_t i = 0; i < base.strokes.size(); ++i) expect_poly(got.strokes[i], base.strokes[i]);
    for (size_t i = base.strokes.size(); i < got.strokes.size(); ++i) {
      for (auto [x, y] : got.strokes[i]) {
        if (c.below)
          EXPECT_LE(y, c.accent_above);
        else
          EXPECT_GT(y, c.accent_above);
        EXPECT_GT(x, 0);
        EXPECT_LT(x, base.width);
      }
    }
  }
  // An accented i drops its dot: nothing of it reaches the height of the plain i's dot.
  const TextLayout i = layout_text("i"), igrave = layout_text("\u00ec");
  EXPECT_GT(top_of(i.strokes[0]), 1.0);
  for (const Poly& p : igrave.strokes) EXPECT_LT(top_of(p), 1.0);
  // Ligatures and the sharp s are written out.
  EXPECT_NEAR(layout_text("\u00c6").width, layout_text("AE").width, 1e-9);
  EXPECT_EQ(layout_text("\u00df").strokes.size(), layout_text("ss").strokes.size());
}

TEST(TextFont, OtherCharactersAreBoxesNamedOnce) {
  const TextLayout l = layout_text("a\u20ac\u20acb\xff");
  // the euro sign twice, then a byte that is no UTF-8
  ASSERT_EQ(l.missing.size(), 2u);
  EXPECT_EQ(l.missing[0], U'\u20ac');
  EXPECT_EQ(l.missing[1], U'\ufffd');
  const double a = layout_text("a").width, b = layout_text("b").width;
  EXPECT_NEAR(l.width, a + b + 3 * TEXT_BOX_ADVANCE, 1e-9);
  // The first box follows the a: a closed rectangle from the baseline to the cap height.
  const size_t first = layout_text("a").strokes.size();
  expect_poly(l.strokes[first],
              {{a + 0.1, 0}, {a + 0.7, 0}, {a + 0.7, 1}, {a + 0.1, 1}, {a + 0.1, 0}});
}

// The reader follows a record that runs on over several lines, as wrapped font files have.
TEST(TextFont, ReadsRecordsWrappedOverLines) {
  test::ScratchDir dir;
  std::ifstream in(text_font_path());
  std::ostringstream wrapped;
  std::string line;
  while (std::getline(in, line)) {
    for (size_t i = 0; i < line.size(); i += 72) wrapped << line.substr(i, 72) << "\n";
  }
  test::write_file(dir.path() + "/wrapped.jhf", wrapped.str());
  const std::string all = "The quick brown fox: {0123456789} ~!@#$%^&*()";
  const TextLayout want = layout_text(all);
  const std::string original = text_font_path();
  set_text_font_path(dir.path() + "/wrapped.jhf");
  const TextLayout got = layout_text(all);
  EXPECT_EQ(text_font_error(), "");
  set_text_font_path(original);
  ASSERT_EQ(got.strokes.size(), want.strokes.size());
  for (size_t i = 0; i < want.strokes.size(); ++i) expect_poly(got.strokes[i], want.strokes[i]);
  EXPECT_NEAR(got.width, want.width, 1e-9);
}

// Without a readable font a text is still drawn, as boxes, and the reason is said once.
TEST(TextFont, MissingOrBrokenFontGivesBoxesAndOneMessage) {
  test::ScratchDir dir;
  test::write_file(dir.path() + "/short.jhf", "12345  9MWRFRT RRYQZR[SZRY\n");
  const std::string original = text_font_path();
  for (const std::string& path : {dir.path() + "/none.jhf", dir.path() + "/short.jhf"}) {
    SCOPED_TRACE(path);
    set_text_font_path(path);
    TextLayout l;
    const test::Output out = test::capture([&] {
      l = layout_text("AB");
      layout_text("C");
    });
    EXPECT_EQ(test::lines(out.out), std::vector<std::string>{text_font_error()});
    EXPECT_EQ(text_font_error().rfind("Text: font file " + path, 0), 0u) << text_font_error();
    EXPECT_EQ(l.strokes.size(), 2u);
    EXPECT_NEAR(l.width, 2 * TEXT_BOX_ADVANCE, 1e-9);
    EXPECT_TRUE(l.missing.empty());
  }
  set_text_font_path(original);
  EXPECT_EQ(text_font_error(), "");
}

}  // namespace
}  // namespace sketra
