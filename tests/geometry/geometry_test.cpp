// Geometry helpers and the view transform.
#include "base/geometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/view.h"

namespace sketra {
namespace {

// Bearings run clockwise from the positive y axis and lie above -180 up to and including 180, so
// (1, 1) gives 45 and (-1, -1) gives -135.
TEST(Geometry, AngleofGivesCompassBearings) {
  struct Case {
    double x, y, bearing;
  } cases[] = {{0, 1, 0},    {1, 1, 45},     {1, 0, 90},   {1, -1, 135},
               {0, -1, 180}, {-1, -1, -135}, {-1, 0, -90}, {-1, 1, -45}};
  for (const Case& c : cases) {
    EXPECT_NEAR(angleof(0, 0, c.x, c.y), c.bearing, 1e-12) << c.x << "," << c.y;
    // The bearing depends only on the difference of the points.
    EXPECT_NEAR(angleof(5, -3, 5 + 2 * c.x, -3 + 2 * c.y), c.bearing, 1e-12);
  }
  EXPECT_EQ(angleof(0, 0, 0, -1), 180.0);  // not -180
  EXPECT_EQ(angleof(0, 0, -1, 0), -90.0);  // exact from an infinite quotient
  // Coincident points have no direction: the result is NaN, which a caller has to test for before
  // using it.
  EXPECT_TRUE(std::isnan(angleof(2, 2, 2, 2)));
}

TEST(Geometry, DistancesAndConversions) {
  EXPECT_EQ(distanceof(0, 0, 3, 4), 5.0);
  EXPECT_EQ(distanceof(3, 4, 0, 0), 5.0);
  EXPECT_EQ(distanceof3d(0, 0, 0, 1, 2, 2), 3.0);
  EXPECT_EQ(posof(-2.5), 2.5);
  EXPECT_EQ(posof(2.5), 2.5);
  EXPECT_NEAR(degreesof(M_PI), 180.0, 1e-12);
  EXPECT_NEAR(radiansof(90), M_PI / 2, 1e-12);
}

TEST(Geometry, LineInterpolation) {
  // On the line from (0,0) to (2,4), x = 1 gives y = 2, while y = 1 gives x = 0.5.
  EXPECT_EQ(yofx(0, 0, 2, 4, 1), 2.0);
  EXPECT_EQ(xofy(0, 0, 2, 4, 1), 0.5);
  EXPECT_FALSE(std::isfinite(yofx(1, 0, 1, 5, 3)));  // vertical line
  EXPECT_FALSE(std::isfinite(xofy(0, 1, 5, 1, 3)));  // horizontal line
}

// The view is global state, so it is reset on both sides of a test; otherwise one test's offsets
// and scales would reach the next.
class ViewTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_view(); }
  void TearDown() override { reset_view(); }
};

TEST_F(ViewTest, InitialViewPutsTheOriginAtTheBottomLeft) {
  set_viewport(0, 0, 800, 600);
  // The reset view shows one unit as 100 pixels, and screen y grows downwards: world y = 1 lands
  // at 600 - 100 = 500.
  EXPECT_EQ(real2screenx(0), 0.0);
  EXPECT_EQ(real2screeny(0), 600.0);
  EXPECT_EQ(real2screenx(1), 100.0);
  EXPECT_EQ(real2screeny(1), 500.0);
}

TEST_F(ViewTest, MapsAreInversesUnderAnyView) {
  xoffset = -3.25;
  yoffset = 7.5;
  xscale = yscale = 2.7;
  set_viewport(10, 20, 640, 480);
  for (double v : {-100.0, -0.3, 0.0, 1.0, 12.345}) {
    EXPECT_NEAR(screen2realx(real2screenx(v)), v, 1e-9);
    EXPECT_NEAR(screen2realy(real2screeny(v)), v, 1e-9);
  }
}

TEST_F(ViewTest, ResizeKeepsTheBottomLeftWorldPoint) {
  xoffset = 2;
  yoffset = 3;
  set_viewport(0, 0, 800, 600);
  // The bottom edge is at screen y equal to the window height, hence 600 here and 300 after the
  // resize.
  double bx = screen2realx(0), by = screen2realy(600);
  set_viewport(0, 0, 1024, 300);
  EXPECT_EQ(screen2realx(0), bx);
  EXPECT_EQ(screen2realy(300), by);
}

}  // namespace
}  // namespace sketra
