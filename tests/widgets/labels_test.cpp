// Units of typed lengths, and the measurement labels drawn into a memory bitmap.
#include "widgets/labels.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "base/view.h"
#include "state/window.h"
#include "support/bitmap.h"
#include "support/reset.h"
#include "support/text_target.h"

namespace sketra {
namespace {

TEST(Dounits, EveryUnitAndTheTextsWithoutOne) {
  struct Case {
    double value;
    const char* text;
    int length;
    double inches;
  } cases[] = {
      {25400, "S25400UM", 8, 1},
      {25.4, "S25.4MM", 7, 1},
      {2.54, "2.54CM", 6, 1},
      {0.254, "0.254DM", 7, 1},
      {1, "1ME", 3, 1 / 0.0254},
      {1, "1KM", 3, 1 / 0.0000254},
      {1e6, "1000000UI", 9, 1},
      {3, "3IN", 3, 3},
      {1, "1FT", 3, 12},
      {1, "1YD", 3, 36},
      {2, "2MI", 3, 126720},
      {500, "500MIL", 6, 0.5},
      {3, "3", 1, 3},
      {3, "33", 2, 3},
      {5, "M", 1, 5},
      {5, "MM", 1, 5},            // one character is never converted
      {1, "1mm", 3, 1},           // lower case is no unit
      {2, "2MM*3", 5, 2},         // the unit must end the counted characters
      {2, "2MM 5", 3, 2 / 25.4},  // only the first `length` characters count
      {7, "7IL", 3, 7},           // "IL" alone is nothing
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(dounits(c.value, c.text, c.length), c.inches) << c.text << " " << c.length;
}

// The pixels a label covers, found on a grey bitmap: its bounding box, and whether every
// pixel in it is black or green with some green (the text) among them.
struct Drawn {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // right, bottom exclusive
  bool only_black_and_green = true;
  int green = 0;
};

class ShownumTest : public ::testing::Test {
 protected:
  static constexpr int W = 400, H = 300;
  void SetUp() override {
    test::reset_all();
    bitmap_ = test::text_target(W, H);
    ASSERT_TRUE(bitmap_);
  }
  void TearDown() override {
    test::release_text_target(bitmap_);
    test::reset_all();
  }

  Drawn draw(double x, double y, const char* placement, double value) {
    al_clear_to_color(al_map_rgb(64, 64, 64));
    shownum(x, y, placement, value);
    Drawn d;
    for (int py = 0; py < H; ++py) {
      for (int px = 0; px < W; ++px) {
        unsigned char r, g, b;
        al_unmap_rgb(al_get_pixel(bitmap_, px, py), &r, &g, &b);
        if (r == 64 && g == 64 && b == 64) continue;
        d.left = std::min(d.left, px), d.right = std::max(d.right, px + 1);
        d.top = std::min(d.top, py), d.bottom = std::max(d.bottom, py + 1);
        const bool black = r == 0 && g == 0 && b == 0, green = r == 0 && g == 255 && b == 0;
        if (green) ++d.green;
        if (!black && !green) d.only_black_and_green = false;
      }
    }
    return d;
  }

  ALLEGRO_BITMAP* bitmap_ = nullptr;
};

TEST_F(ShownumTest, LabelSitsOnTheChosenSideOfItsAnchor) {
  // World (2, 1) is window (200, 200). "1.500000" is 64 pixels wide, "-45.000000" 80.
  struct Case {
    const char* placement;
    double value;
    int left, top, width;
  } cases[] = {
      {"CC", 1.5, 168, 196, 64},  {"CE", 1.5, 207, 196, 64}, {"CW", 1.5, 129, 196, 64},
      {"NC", 1.5, 168, 189, 64},  {"SC", 1.5, 168, 203, 64}, {"NE", 1.5, 207, 189, 64},
      {"SW", 1.5, 129, 203, 64},  {"NW", -45, 113, 189, 80}, {"SE", -45, 207, 203, 80},
      {"CC", 1e6, 144, 196, 112},  // "1000000.000000"
  };
  for (const Case& c : cases) {
    const Drawn d = draw(2, 1, c.placement, c.value);
    EXPECT_EQ(d.left, c.left) << c.placement << " " << c.value;
    EXPECT_EQ(d.top, c.top) << c.placement << " " << c.value;
    EXPECT_EQ(d.right - d.left, c.width) << c.placement << " " << c.value;
    EXPECT_EQ(d.bottom - d.top, 8) << c.placement << " " << c.value;
    EXPECT_TRUE(d.only_black_and_green) << c.placement << " " << c.value;
    EXPECT_GT(d.green, 20) << "the text is drawn on the black rectangle";
  }
}

TEST_F(ShownumTest, PositionIsTruncatedTowardZeroToWholePixels) {
  // Anchor at window (12.5, 212.5): centred, the left edge -19.5 becomes -19 (not -20), so
  // the label shows up to column 44; pushed west it starts at -58.5, truncated to -58.
  xoffset = -0.125;
  yoffset = 0.125;
  Drawn d = draw(0, 1, "CC", 1.5);
  EXPECT_EQ(d.left, 0);
  EXPECT_EQ(d.right, 45);
  EXPECT_EQ(d.top, 208) << "208.5 truncated";
  d = draw(0, 1, "CW", 1.5);
  EXPECT_EQ(d.right, 6);
}

}  // namespace
}  // namespace sketra
