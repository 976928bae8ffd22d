// The progress of long work in the window: the bar over the status panel's first line, its
// share of the band, the percentage, and the hook installed for every long work.
#include "base/progress.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>
#include <gtest/gtest.h>

#include "app/progress_bar.h"
#include "base/view.h"
#include "state/input.h"
#include "state/window.h"
#include "support/reset.h"
#include "support/text_target.h"

namespace sketra {
namespace {

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

class ProgressViewTest : public ::testing::Test {
 protected:
  static constexpr int W = 400, H = 60;
  void SetUp() override {
    test::reset_all();
    bitmap_ = test::text_target(W, H);
    ASSERT_TRUE(bitmap_);
    al_clear_to_color(al_map_rgb(64, 64, 64));
  }
  void TearDown() override {
    test::release_text_target(bitmap_);
    test::reset_all();
  }
  Rgb pixel(int x, int y) {
    unsigned char r, g, b;
    al_unmap_rgb(al_get_pixel(bitmap_, x, y), &r, &g, &b);
    return {r, g, b};
  }
  // Whether the text's bright green shows anywhere in the band between x1 and x2.
  bool text_between(int x1, int x2) {
    for (int y = 6; y < 18; ++y)
      for (int x = x1; x < x2; ++x)
        if (pixel(x, y) == Rgb{0, 255, 0}) return true;
    return false;
  }
  ALLEGRO_BITMAP* bitmap_ = nullptr;
};

TEST_F(ProgressViewTest, BarCoversTheDoneShareOfTheFirstBand) {
  const Rgb bar{0, 96, 0}, band{0, 0, 0}, grey{64, 64, 64};
  show_progress("Loading", 1, 4);
  // The band runs from x 105 to the viewport's width less 10: 390; a quarter is at 176.
  EXPECT_EQ(pixel(106, 18), bar);
  EXPECT_EQ(pixel(170, 18), bar);
  EXPECT_EQ(pixel(182, 18), band);
  EXPECT_EQ(pixel(388, 18), band);
  EXPECT_EQ(pixel(100, 10), grey);      // left of the panel
  EXPECT_EQ(pixel(395, 10), grey);      // right of it
  EXPECT_EQ(pixel(200, 22), grey);      // below the first band
  EXPECT_TRUE(text_between(110, 210));  // "Loading 25%"

  show_progress("Saving", 9, 9);  // done: the whole band
  EXPECT_EQ(pixel(388, 18), bar);
  show_progress("Exporting", 5, 0);  // no total: no bar, the count only
  EXPECT_EQ(pixel(106, 18), band);
  EXPECT_TRUE(text_between(110, 200));
}

TEST_F(ProgressViewTest, InstalledForEveryLongWork) {
  EXPECT_EQ(progress_hook, nullptr);
  install_progress();
  EXPECT_EQ(progress_hook, &show_progress);
}

}  // namespace
}  // namespace sketra
