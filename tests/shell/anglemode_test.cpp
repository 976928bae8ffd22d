// The angle modes on their own, and through the pointer step with Shift.
#include "state/anglemode.h"

#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <cmath>

#include "base/settings.h"
#include "base/view.h"
#include "state/input.h"
#include "state/pointer.h"
#include "state/pointref.h"
#include "state/requests.h"
#include "support/capture.h"
#include "support/reset.h"

namespace sketra {
namespace {

TEST(AngleModeTest, EachModeLocksToItsDirections) {
  const struct {
    AngleMode mode;
    double x, y;      // the cursor, from the anchor (1, 1)
    double previous;  // the segment before, degrees
    double lx, ly;    // where it is locked to
  } cases[] = {
      {AngleMode::Any, 2.3, 1.7, 0, 2.3, 1.7},
      {AngleMode::Orthogonal, 3, 1.8, 0, 3, 1},
      {AngleMode::Orthogonal, 1.5, -2, 0, 1, -2},
      {AngleMode::Orthogonal, 2, 2, 0, 2, 1},  // a tie goes to the horizontal
      {AngleMode::Diagonal, 3, 1.2, 0, 3, 3},  // even when nearly horizontal
      {AngleMode::Diagonal, 0.5, -2, 0, -2, -2},
      {AngleMode::OrthogonalAndDiagonal, 3, 1.2, 0, 3, 1},
      {AngleMode::OrthogonalAndDiagonal, 3, 2.8, 0, 3, 3},
      // 17.2 degrees goes to 20, at the cursor's distance.
      {AngleMode::TenFromLast, 1 + 2 * std::cos(0.3), 1 + 2 * std::sin(0.3), 0,
       1 + 2 * std::cos(M_PI / 9), 1 + 2 * std::sin(M_PI / 9)},
      // From a previous segment at 5 degrees the multiples are 5, 15, 25, ...: 2.9 goes to 5.
      {AngleMode::TenFromLast, 3, 1.1, 5, 1 + std::hypot(2, 0.1) * std::cos(5 * M_PI / 180),
       1 + std::hypot(2, 0.1) * std::sin(5 * M_PI / 180)},
      {AngleMode::TenFromLast, 1, 1, 0, 1, 1},  // on the anchor: no direction to lock
  };
  for (const auto& c : cases) {
    const WorldXY p = angle_locked(c.mode, {1, 1}, {c.x, c.y}, c.previous);
    EXPECT_NEAR(p.x, c.lx, 1e-12) << angle_mode_label(c.mode) << " " << c.x << "," << c.y;
    EXPECT_NEAR(p.y, c.ly, 1e-12) << angle_mode_label(c.mode) << " " << c.x << "," << c.y;
  }
}

TEST(AngleModeTest, SettingsNameTheModesAndShiftInvertsThem) {
  EXPECT_EQ(angle_mode_of(""), AngleMode::OrthogonalAndDiagonal) << "no choice: today's lock";
  EXPECT_EQ(angle_mode_of("Set Angle Any"), AngleMode::Any);
  EXPECT_EQ(angle_mode_of("Set Angle Orthogonal"), AngleMode::Orthogonal);
  EXPECT_EQ(angle_mode_of("Set Angle Diagonal"), AngleMode::Diagonal);
  EXPECT_EQ(angle_mode_of("Set Angle Orthogonal And Diagonal"), AngleMode::OrthogonalAndDiagonal);
  EXPECT_EQ(angle_mode_of("Set Angle Ten Degrees from Last"), AngleMode::TenFromLast);
  EXPECT_EQ(shift_inverted(AngleMode::Any), AngleMode::OrthogonalAndDiagonal);
  for (AngleMode m : {AngleMode::Orthogonal, AngleMode::Diagonal, AngleMode::OrthogonalAndDiagonal,
                      AngleMode::TenFromLast})
    EXPECT_EQ(shift_inverted(m), AngleMode::Any) << angle_mode_label(m);
}

class AnglePointerTest : public ::testing::Test {
 protected:
  test::ScratchDir dir_;
  void SetUp() override {
    test::reset_all();
    set_viewport(0, 0, 800, 600);
    xcs = ycs = 0;
  }
  void TearDown() override { test::reset_all(); }
  // The pointer exactly on the world point (wx, wy), as the pointer test puts it.
  static void pointer_at_world(double wx, double wy) {
    xoffset = wx;
    yoffset = wy;
    mx = mxold = 0;
    my = myold = static_cast<int>(vph);
    pointer_step();
  }
};

TEST_F(AnglePointerTest, ModeAndShiftApplyWhereTheLockDoes) {
  const struct {
    const char* mode;
    bool shift;
    bool linestring;  // the anchor is a linestring's last point, else a line's first end
    double xc, yc;
  } cases[] = {
      {"", false, true, 3, 1},   // the eight directions by default
      {"", true, true, 3, 1.4},  // Shift frees it
      {"Set Angle Any", false, true, 3, 1.4},
      {"Set Angle Any", true, true, 3, 1},  // Shift locks it
      {"Set Angle Diagonal", false, true, 3, 3},
      {"", false, false, 3, 1.4},  // a line's second end is free
      {"", true, false, 3, 1},     // and locked with Shift
  };
  for (const auto& c : cases) {
    set("Angle Mode", c.mode);
    keystate.fill(0);
    keystate[ALLEGRO_KEY_LSHIFT] = c.shift ? 1 : 0;
    lastpointactive = c.linestring ? 1 : 0;
    lastpointx = lastpointy = 1;
    currentactivity = c.linestring ? "Add Linestring Open" : "Add Line";
    set_shift_anchor(c.linestring ? std::nullopt : std::optional<WorldXY>(WorldXY{1, 1}));
    pointer_at_world(3, 1.4);
    EXPECT_NEAR(xc, c.xc, 1e-12) << c.mode << " shift " << c.shift << " ls " << c.linestring;
    EXPECT_NEAR(yc, c.yc, 1e-12) << c.mode << " shift " << c.shift << " ls " << c.linestring;
  }
}

TEST_F(AnglePointerTest, AnOverridePutsAClickOnItsRayAndATypedPointParksTheCursor) {
  currentactivity = "Add Point";
  note_placed_point(1, 1);
  set_angle_override(90);
  pointer_at_world(3, 4);
  EXPECT_NEAR(xc, 1, 1e-12);
  EXPECT_NEAR(yc, 4, 1e-12);
  cancel_angle_override();
  set_typed_click(7, 8);
  pointer_at_world(3, 4);  // the pointer has not moved
  EXPECT_EQ(xc, 7);
  EXPECT_EQ(yc, 8);
  mxold = 0, mx = 5;  // it moves: the cursor follows it again
  pointer_step();
  EXPECT_NE(xc, 7);
}

}  // namespace
}  // namespace sketra
