// The running object snaps: the menu's choice, F3, the aperture setting, the status text and
// the pointer step that takes the candidate while a tool waits for a point.
#include "state/osnap_mode.h"

#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include "app/dispatch.h"
#include "app/events.h"
#include "base/settings.h"
#include "base/view.h"
#include "model/items.h"
#include "model/layers.h"
#include "state/input.h"
#include "state/pointer.h"
#include "state/requests.h"
#include "support/capture.h"
#include "support/reset.h"

namespace sketra {
namespace {

// Each test gets one horizontal segment whose ends, at 1.234, lie off the 0.1 grid, so a cursor on
// the geometry can't be mistaken for one on the grid.
class OsnapModeTest : public ::testing::Test {
 protected:
  // As a member it is built before SetUp and outlives TearDown, so the settings file has a scratch
  // place for the whole test.
  test::ScratchDir dir_;
  void SetUp() override {
    test::reset_all();
    load_default_layers();
    set_viewport(0, 0, 800, 600);  // 100 pixels to the inch: the aperture is 0.1 inch
    test::capture([] {
      const int i = AddItem(0, 0, 1, 2, 3, 255, 0);
      AddLine(i, 0.01, 0, 1, 0, 0, 0);
      AddPoint(i, 1.234, 1.234, 0);
      AddPoint(i, 3.234, 1.234, 0);
    });
    // Stands for a tool waiting for a point; with this empty, the pointer step leaves the cursor
    // on the grid even when a snap kind is chosen.
    currentactivity = "Add Point";
  }
  void TearDown() override { test::reset_all(); }
  static void command(const char* name) {
    callback = name;
    test::capture([] { dispatch_commands(); });
  }
  // The pointer exactly on the world point (wx, wy), through the pointer step.
  static void pointer_at_world(double wx, double wy) {
    // The view moves instead of the pointer: the viewport's bottom left pixel shows exactly the
    // offsets, so no world position is rounded to a whole pixel.
    xoffset = wx;
    yoffset = wy;
    mx = mxold = 0;
    my = myold = static_cast<int>(vph);
    pointer_step();
  }
};

TEST_F(OsnapModeTest, OffUntilChosenThenAClickTakesTheGeometrysPoint) {
  EXPECT_EQ(object_snap_status(), "Object snaps: Options, Object Snap, or F3");
  pointer_at_world(1.26, 1.25);
  EXPECT_NEAR(xc, 1.3, 1e-12) << "the grid, as without object snaps";
  command("Snap End");
  EXPECT_EQ(get("Snap End"), "Snap End") << "kept in the settings, starred in the menu";
  // The end at (1.234, 1.234) is 0.026 and 0.016 away, about 3 pixels and well inside the aperture
  // of 10.
  pointer_at_world(1.26, 1.25);
  EXPECT_EQ(xc, 1.234);
  EXPECT_EQ(yc, 1.234);
  EXPECT_EQ(object_snap_status(), "End");
  pointer_at_world(1.36, 1.25);  // 0.126 away: outside the 10 pixels
  EXPECT_NEAR(xc, 1.4, 1e-12);
  set("Snap Aperture Pixels", "20");
  // The same spot is about 12.7 pixels from the end, so 20 pixels now reach it.
  pointer_at_world(1.36, 1.25);
  EXPECT_EQ(xc, 1.234) << "within the wider aperture";
  currentactivity.clear();
  pointer_at_world(1.26, 1.25);
  EXPECT_NEAR(xc, 1.3, 1e-12) << "no tool waits: the selection is never snapped";
  command("Snap End");
  EXPECT_EQ(get("Snap End"), "") << "toggled off again";
}

TEST_F(OsnapModeTest, F3TurnsTheChoiceOffAndOnOrChoosesTheFourUsualKinds) {
  // Nothing is chosen yet, so this first toggle picks the usual kinds; later toggles only suspend
  // and resume them.
  command("Snap Off On");
  EXPECT_EQ(chosen_snap_kinds(), snap_bit(SnapKind::End) | snap_bit(SnapKind::Mid) |
                                     snap_bit(SnapKind::Centre) | snap_bit(SnapKind::Intersection));
  // The midpoint is (1.234 + 3.234) / 2 = 2.234, while both ends are about an inch away.
  pointer_at_world(2.25, 1.25);
  EXPECT_EQ(xc, 2.234) << "the segment's midpoint";
  EXPECT_EQ(object_snap_status(), "Mid of segment");
  command("Snap Off On");
  EXPECT_TRUE(object_snaps_off());
  EXPECT_EQ(object_snap_status(), "OSNAP off");
  EXPECT_NE(chosen_snap_kinds(), 0u) << "the choice stays";
  pointer_at_world(2.25, 1.25);
  EXPECT_NEAR(xc, 2.3, 1e-12);
  command("Snap Off On");
  EXPECT_FALSE(object_snaps_off());
  command("Snap None");
  EXPECT_EQ(chosen_snap_kinds(), 0u);
  command("Snap All");
  EXPECT_EQ(chosen_snap_kinds(), ALLSNAPS);
}

TEST_F(OsnapModeTest, F3KeyNamesTheCommand) {
  ALLEGRO_EVENT ev{};
  ev.type = ALLEGRO_EVENT_KEY_DOWN;
  ev.keyboard.keycode = ALLEGRO_KEY_F3;
  // The key only leaves the command's name in callback; dispatch_commands, not called here, would
  // run it.
  test::capture([&] { handle_event(ev); });
  EXPECT_EQ(callback, "Snap Off On");
}

}  // namespace
}  // namespace sketra
