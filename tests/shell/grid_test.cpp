// The visible grid's thinning and its toggle.
#include "app/grid.h"

#include <gtest/gtest.h>

#include "base/settings.h"
#include "support/capture.h"
#include "support/reset.h"

namespace sketra {
namespace {

// The factor is the smallest of 1, 2, 5, 10, 20 and so on that spaces the dots at least 8 pixels
// apart: 3.9 times 2 is 7.8, so it takes 5. Zero or negative spacing gives 0.
TEST(GridTest, DotsCloserThanEightPixelsAreThinnedByTwoFiveAndTen) {
  const struct {
    double pixels;
    double multiple;
  } cases[] = {
      {10, 1},   {8, 1},    {7.9, 2},   {4, 2},       {3.9, 5}, {1.6, 5},
      {1.5, 10}, {0.8, 10}, {0.79, 20}, {0.01, 1000}, {0, 0},   {-1, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(grid_multiple(c.pixels), c.multiple) << c.pixels;
}

TEST(GridTest, SetGridTogglesAndTheSettingsKeepIt) {
  test::ScratchDir dir;
  test::reset_all();
  EXPECT_FALSE(grid_shown());
  test::capture([] { set_grid(); });
  EXPECT_TRUE(grid_shown());
  // The setting holds the command's text, not a number.
  EXPECT_EQ(get("Show Grid"), "Set Grid");
  test::capture([] { set_grid(); });
  EXPECT_FALSE(grid_shown());
  test::reset_all();
}

}  // namespace
}  // namespace sketra
