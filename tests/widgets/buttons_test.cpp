// The button table: identifiers, layout, hit testing, clicks and the bevelled look, the last
// probed in a memory bitmap.
#include "widgets/buttons.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "state/input.h"
#include "state/window.h"
#include "support/capture.h"
#include "support/reset.h"

namespace sketra {
namespace {

class ButtonTest : public ::testing::Test {
 protected:
  void SetUp() override { test::reset_all(); }
  void TearDown() override { test::reset_all(); }
  static std::tuple<int, int, int, int> geometry(int id) {
    const ButtonRecord& b = button.buttons[id];
    return {b.x, b.y, b.w, b.h};
  }
};

TEST_F(ButtonTest, TooNarrowButtonsWidenToTheirTextHeightStays) {
  struct Case {
    int chars, w, expected;
  } cases[] = {
      {30, 170, 246},  // 8 per character plus 6
      {20, 170, 170},  // 166 needed: the given width holds
      {0, 0, 6},       // an empty caption still needs its margin
      {4, 60, 60},     // "Menu"
      {7, 38, 62},
  };
  for (const Case& c : cases) {
    const int id = button.create(std::string(c.chars, 'x'), 1, 2, c.w, 5);
    EXPECT_EQ(geometry(id), std::make_tuple(1, 2, c.expected, 5)) << c.chars << " chars";
  }
}

TEST_F(ButtonTest, IdentifiersAreReusedLowestFirstAndTheTableNeverShrinks) {
  EXPECT_EQ(button.create("a", 0, 0, 10, 10), 0);
  EXPECT_EQ(button.create("b", 0, 0, 10, 10), 1);
  EXPECT_EQ(button.create("c", 0, 0, 10, 10), 2);
  EXPECT_EQ(button.destroy(1), 0);
  EXPECT_EQ(button.destroy(0), 0);
  EXPECT_EQ(button.last, 2) << "destroying does not change the last button";
  EXPECT_EQ(button.create("d", 0, 0, 10, 10), 0);
  EXPECT_EQ(button.create("e", 0, 0, 10, 10), 1);
  EXPECT_EQ(button.create("f", 0, 0, 10, 10), 3);
  EXPECT_EQ(button.count(), 4);
  EXPECT_EQ(button.buttons[1].text, "e");
  EXPECT_EQ(button.last, 3);
}

TEST_F(ButtonTest, LayoutHelpersPlaceBelowAndRightOfTheLastButton) {
  button.create("x", 10, 43, 170, 30);
  const int below = button.createBelowLast("y");
  EXPECT_EQ(geometry(below), std::make_tuple(10, 76, 170, 30));

  button.create("z", 100, 230, 62, 30);
  const int right = button.createRightOfLast("w");
  EXPECT_EQ(geometry(right), std::make_tuple(172, 230, 62, 30));

  // A widened button passes its width on; a destroyed last button still lends its geometry.
  const int wide = button.create(std::string(30, 'x'), 10, 43, 170, 30);
  button.destroy(wide);
  const int next = button.createBelowLast("short");
  EXPECT_EQ(geometry(next), std::make_tuple(10, 76, 246, 30));
}

TEST_F(ButtonTest, LayoutHelpersWithoutALastButtonWarnAndCentreInTheWindow) {
  winw = 801;
  winh = 601;
  int below = -1, right = -1;
  const test::Output out = test::capture([&] { below = button.createBelowLast("First"); });
  EXPECT_EQ(out.out,
            "WARNING! Cannot create button \"First\" below last button because there is no last "
            "button!\n");
  EXPECT_EQ(geometry(below), std::make_tuple(200, 280, 400, 40));

  reset_buttons();
  const test::Output out2 = test::capture([&] { right = button.createRightOfLast("Second"); });
  EXPECT_EQ(out2.out,
            "WARNING! Cannot create button \"Second\" RightOf last button because there is no "
            "last button!\n");
  EXPECT_EQ(geometry(right), std::make_tuple(200, 280, 400, 40));
}

TEST_F(ButtonTest, DestroyReportsBadIdentifiersAndChangesNothing) {
  button.create("a", 0, 0, 10, 10);
  const test::Output out = test::capture([] {
    button.destroy(-1);
    button.destroy(1);
    button.destroy(0);
    button.destroy(0);
  });
  EXPECT_EQ(out.out,
            "ERROR: tried to delete a button that was never created!(-1)\n"
            "ERROR: tried to delete a button that was never created!(1)\n"
            "ERROR: Tried to delete a button that was already deleted!(0)\n");
  EXPECT_EQ(button.count(), 1);
  EXPECT_EQ(button.buttons[0].inuse, 0);
}

TEST_F(ButtonTest, PointerIsOverAButtonOnlyStrictlyInsideIt) {
  const int id = button.create("", 10, 20, 60, 30);
  struct Case {
    int x, y;
    bool over;
  } cases[] = {{10, 30, false}, {70, 30, false}, {11, 30, true}, {69, 30, true},
               {40, 20, false}, {40, 50, false}, {40, 21, true}, {40, 49, true}};
  for (const Case& c : cases) {
    mx = c.x;
    my = c.y;
    EXPECT_EQ(button.mob(id), c.over) << c.x << "," << c.y;
  }
}

TEST_F(ButtonTest, UppedReportsAReleaseOverTheButtonAndTracksThePressedLook) {
  const int id = button.create("", 10, 20, 60, 30);
  mx = 40, my = 30;
  mouse_lb_down = 1;
  EXPECT_FALSE(button.upped(id));
  EXPECT_EQ(button.buttons[id].state, 1) << "held over it: pressed";

  mx = 100;  // moved off while held
  EXPECT_FALSE(button.upped(id));
  EXPECT_EQ(button.buttons[id].state, 0);

  mouse_lb_down = 0;
  mouse_lb_upped = 1;  // released outside
  EXPECT_FALSE(button.upped(id));

  mx = 40;  // released over it
  EXPECT_TRUE(button.upped(id));
  EXPECT_EQ(button.buttons[id].state, 0);
}

// The bevel, drawn on black so that every grey reads back as its level (the colours are
// half transparent and premultiplied: on black a pixel shows the grey level itself).
class ButtonLookTest : public ButtonTest {
 protected:
  void SetUp() override {
    ButtonTest::SetUp();
    static bool ready = al_init() && al_init_primitives_addon() && al_init_font_addon();
    ASSERT_TRUE(ready);
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    target_ = al_create_bitmap(120, 60);
    ASSERT_TRUE(target_);
    al_set_target_bitmap(target_);
    al_clear_to_color(al_map_rgb(0, 0, 0));
  }
  void TearDown() override {
    al_set_target_bitmap(nullptr);
    al_destroy_bitmap(target_);
    if (builtinFont) al_destroy_font(builtinFont);
    builtinFont = nullptr;
    ButtonTest::TearDown();
  }

 public:
  int grey(int x, int y) {
    unsigned char r, g, b;
    al_unmap_rgb(al_get_pixel(target_, x, y), &r, &g, &b);
    EXPECT_TRUE(r == g && g == b) << x << "," << y;
    return r;
  }

 protected:
  ALLEGRO_BITMAP* target_ = nullptr;
};

// A button at (10, 10), 60 x 30: the lines of its edges cover the pixel row or column
// before their coordinate, so the three top rows are 9, 10, 11 and the three bottom rows
// 37, 38, 39 (columns 9 to 11 and 68 to 70 at the sides).
struct Bevel {
  int outer, middle, inner, face, innerlow, middlelow, outerlow;
};
constexpr Bevel kUnpressed{255, 219, 182, 146, 109, 73, 36};
constexpr Bevel kPressed{0, 36, 73, 109, 146, 182, 219};

TEST_F(ButtonLookTest, SevenGreyLevelsFromLightToDarkAndReversedWhenPressed) {
  for (const bool pressed : {false, true}) {
    al_clear_to_color(al_map_rgb(0, 0, 0));
    const int id = button.create("", 10, 10, 60, 30);
    button.buttons[id].state = pressed ? 1 : 0;
    button.drawButton(id);
    const Bevel& want = pressed ? kPressed : kUnpressed;
    const std::vector<std::pair<int, int>> down = {
        {9, want.outer},     {10, want.middle},    {11, want.inner},   {24, want.face},
        {37, want.innerlow}, {38, want.middlelow}, {39, want.outerlow}};
    for (const auto& [row, level] : down) {
      EXPECT_NEAR(grey(40, row), level, 1) << "row " << row << (pressed ? " pressed" : "");
      // The same levels across, at the left and right edges.
      const int col = row < 24 ? row : row == 24 ? 40 : row + 31;
      EXPECT_NEAR(grey(col, 25), level, 1) << "column " << col << (pressed ? " pressed" : "");
    }
    EXPECT_EQ(grey(40, 8), 0) << "nothing above the button";
    EXPECT_EQ(grey(40, 40), 0) << "nothing below the button";
    button.destroy(id);
  }
}

TEST_F(ButtonLookTest, HalfTransparentGreysLetTheBackgroundThrough) {
  al_clear_to_color(al_map_rgb(100, 100, 100));
  const int id = button.create("", 10, 10, 60, 30);
  button.drawButton(id);
  // Source added to half the destination: 4/7 of 255 plus 50.
  EXPECT_NEAR(grey(40, 24), 146 + 50, 1);
}

// The bounding box of the caption's black pixels on the face.
std::tuple<int, int, int, int> caption_box(ButtonLookTest& t,
                                           int (ButtonLookTest::*grey)(int, int)) {
  int left = 1000, top = 1000, right = -1, bottom = -1;
  for (int y = 12; y < 37; ++y)
    for (int x = 12; x < 68; ++x)
      if ((t.*grey)(x, y) == 0) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  return {left, top, right, bottom};
}

TEST_F(ButtonLookTest, CaptionIsCentredAndMovesTwoPixelsWhenPressed) {
  builtinFont = al_create_builtin_font();
  ASSERT_TRUE(builtinFont);
  const int id = button.create("Menu", 10, 10, 60, 30);
  button.drawButton(id);
  const auto [l, t, r, b] = caption_box(*this, &ButtonLookTest::grey);
  // 32 pixels of text centred on x 40, its 8 rows from y 21 (the centre 25 less 4).
  EXPECT_GE(l, 24);
  EXPECT_LE(r, 55);
  EXPECT_GE(t, 21);
  EXPECT_LE(b, 28);
  EXPECT_GT(r - l, 20) << "the caption was drawn";

  al_clear_to_color(al_map_rgb(0, 0, 0));
  button.buttons[id].state = 1;
  button.drawButton(id);
  const auto [pl, pt, pr, pb] = caption_box(*this, &ButtonLookTest::grey);
  EXPECT_EQ(std::make_tuple(pl, pt, pr, pb), std::make_tuple(l + 2, t + 2, r + 2, b + 2));
}

TEST_F(ButtonLookTest, DrawAllDrawsOnlyTheButtonsInUse) {
  const int a = button.create("", 10, 10, 20, 20);
  const int b = button.create("", 50, 10, 20, 20);
  button.destroy(a);
  drawAll();
  EXPECT_EQ(grey(20, 20), 0) << "destroyed";
  EXPECT_NEAR(grey(60, 20), kUnpressed.face, 1) << "in use";
  (void)b;
}

}  // namespace
}  // namespace sketra
