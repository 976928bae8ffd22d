// Rotate, Scale and Mirror driven through the frame's Enter, dispatch and tool steps: typed
// values and clicked points, the steps back and the cancel, the refusals, one undo step each,
// and the preview that draws the selection changed while the drawing stays as it is.
#include "tools/transform_tools.h"

#include <allegro5/allegro.h>

#include <string>
#include <vector>

#include "app/events.h"
#include "app/frame.h"
#include "app/scene.h"
#include "model/journal.h"
#include "shell/command_cases.h"
#include "shell/tool_driver.h"
#include "state/window.h"
#include "support/bitmap.h"
#include "support/drawing.h"
#include "support/text_target.h"

namespace sketra::test {
namespace {

class TransformToolTest : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    // A selected line from (2, 1) to (3, 1), 0.1 wide, and an unselected one beside it.
    moved_ = line(0, {{2, 1, 0}, {3, 1, 0}}, {.width = 0.1}).selected();
    still_ = line(0, {{5, 5, 0}, {6, 5, 0}}, {.width = 0.1});
    modified = 0;
  }

  // One frame's Enter, dispatch and tool steps, as one undo step.
  static void step() {
    in_frame([] {
      frame_enter();
      frame_dispatch();
      frame_tool();
    });
    mouse_lb_downed = mouse_rb_downed = mouse_lb_upped = mouse_rb_upped = 0;
  }
  static void start(const std::string& name) {
    callback = name;
    for (int i = 0; i < 3; ++i) step();
  }
  static void enter(const std::string& line) {
    cmdstr = line + "\n";
    step();
    step();
  }
  static void press(double x, double y, bool right = false) {
    xc = x, yc = y;
    step();
    (right ? mouse_rb_down : mouse_lb_down) = 1;
    (right ? mouse_rb_downed : mouse_lb_downed) = 1;
    step();
    (right ? mouse_rb_down : mouse_lb_down) = 0;
    (right ? mouse_rb_upped : mouse_lb_upped) = 1;
    step();
    step();
  }
  static void key(int c) {
    ALLEGRO_EVENT ev{};
    ev.type = ALLEGRO_EVENT_KEY_CHAR;
    ev.keyboard.unichar = c;
    capture([&] { handle_event(ev); });
    step();
  }

  int moved_ = -1, still_ = -1;
};

// A typed angle, a clicked point and a typed point each give the turn, counter-clockwise
// positive; the unselected line stays, and the turn is one undo step.
TEST_F(TransformToolTest, RotateTakesATypedAngleOrASecondPoint) {
  struct Case {
    const char* what;
    void (*angle)();
    std::vector<XY> want;
  };
  const Case cases[] = {
      {"typed 90", [] { enter("90"); }, {{1, 2}, {1, 3}}},
      {"typed -90", [] { enter("-90"); }, {{1, 0}, {1, -1}}},
      {"clicked straight up", [] { press(1, 7); }, {{1, 2}, {1, 3}}},
      {"Enter, the pointer straight down", [] { xc = 1, yc = -3, enter(""); }, {{1, 0}, {1, -1}}},
      {"typed point to the left", [] { enter("@-2,0"); }, {{0, 1}, {-1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    SetUp();
    const int a = arc(0, {1, 3, 0}, 1, 0, 90, {.width = 0.1}).selected();
    start("Rotate");
    ASSERT_EQ(currentactivity, "Rotate");
    enter("1,1");
    EXPECT_NE(style.message.find("angle in degrees"), std::string::npos) << style.message;
    c.angle();
    EXPECT_EQ(currentactivity, "");
    EXPECT_TRUE(style.message.ends_with("Rotate: Done!")) << style.message;
    EXPECT_EQ(points(moved_), c.want);
    EXPECT_EQ(points(still_), (std::vector<XY>{{5, 5}, {6, 5}}));
    EXPECT_EQ(items[moved_].selected, 1) << "the selection stays";
    EXPECT_EQ(modified, 1);
    EXPECT_EQ(journal_undo_count(), 1);
    run("Undo");
    EXPECT_EQ(style.message, "Undo: Rotate");
    EXPECT_EQ(points(moved_), (std::vector<XY>{{2, 1}, {3, 1}}));
    EXPECT_EQ(items[a].arc->center.y, 3);
    EXPECT_EQ(items[a].arc->angle1, 0) << "the arc's bearings come back too";
    EXPECT_EQ(items[a].arc->angle2, 90);
    run("Redo");
    EXPECT_EQ(points(moved_), c.want);
    EXPECT_NE(items[a].arc->angle2, 90);
  }
}

// A right click goes back one step and from the first point ends the tool; Escape ends it
// at any step and keeps the selection, and only then is Escape Select None again.
TEST_F(TransformToolTest, RightClickStepsBackAndEscapeCancelsKeepingTheSelection) {
  for (const char* name : {"Rotate", "Scale", "Mirror"}) {
    SCOPED_TRACE(name);
    start(name);
    press(1, 1);
    press(0, 0, true);
    EXPECT_EQ(currentactivity, name) << "back at the first point";
    EXPECT_FALSE(GlobalChars_DrawSelectedOffset) << "no preview there";
    press(0, 0, true);
    EXPECT_EQ(currentactivity, "") << "a right click at the first point ends it";
    start(name);
    press(1, 1);
    press(1, 3);  // Rotate ends here; the others wait for a second value
    if (std::string(name) == "Rotate") {
      run("Undo");
      start(name);
      press(1, 1);
    }
    key(27);
    EXPECT_EQ(currentactivity, "");
    EXPECT_EQ(style.message, std::string(name) + ": Canceled.");
    EXPECT_EQ(points(moved_), (std::vector<XY>{{2, 1}, {3, 1}}));
    EXPECT_EQ(items[moved_].selected, 1);
    EXPECT_FALSE(GlobalChars_DrawSelectedOffset);
    key(27);
    EXPECT_EQ(items[moved_].selected, 0) << "nothing waits: Escape is Select None";
    items[moved_].selected = 1;
  }
}

TEST_F(TransformToolTest, ScaleTakesATypedFactorOrAReferenceAndANewLength) {
  struct Case {
    const char* what;
    void (*factor)();
    std::vector<XY> want;
    double width;
  };
  const Case cases[] = {
      {"typed 2", [] { enter("2"); }, {{3, 1}, {5, 1}}, 0.2},
      {"typed 1/2", [] { enter("1/2"); }, {{1.5, 1}, {2, 1}}, 0.05},
      // Reference length 1 from the base, new length 3.
      {"two points", [] { press(1, 2), press(4, 1); }, {{4, 1}, {7, 1}}, 0.3},
      {"reference point, typed new length",
       [] { press(3, 1), enter("1"); },
       {{1.5, 1}, {2, 1}},
       0.05},
      {"reference point, Enter at the new length",
       [] { press(2, 1), xc = 1, yc = 3, enter(""); },
       {{3, 1}, {5, 1}},
       0.2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    SetUp();
    start("Scale");
    enter("1,1");
    c.factor();
    EXPECT_EQ(currentactivity, "");
    std::vector<XY> got = points(moved_);
    ASSERT_EQ(got.size(), 2u);
    for (int i = 0; i < 2; ++i) {
      EXPECT_NEAR(got[i].first, c.want[i].first, 1e-12);
      EXPECT_NEAR(got[i].second, c.want[i].second, 1e-12);
    }
    EXPECT_NEAR(items[moved_].line->width, c.width, 1e-12) << "the width scales too";
    EXPECT_EQ(points(still_), (std::vector<XY>{{5, 5}, {6, 5}}));
    run("Undo");
    EXPECT_EQ(style.message, "Undo: Scale");
    EXPECT_EQ(items[moved_].line->width, 0.1);
  }
}

// Factors of 0, negative ones and those that are not finite are refused with a message, and
// the tool waits on for a factor it can use.
TEST_F(TransformToolTest, ScaleRefusesFactorsThatCannotScale) {
  start("Scale");
  enter("1,1");
  struct Case {
    const char* typed;
    const char* message;
  };
  const Case cases[] = {
      {"0", "Scale refused: the factor is 0. Give another factor, or Escape to cancel."},
      {"-2", "Scale refused: the factor is negative. Give another factor, or Escape to cancel."},
      {"1/0", "Cannot read the factor [1/0]: the value is not finite"},
  };
  for (const Case& c : cases) {
    enter(c.typed);
    EXPECT_EQ(style.message, c.message) << c.typed;
    EXPECT_EQ(currentactivity, "Scale") << c.typed;
    cmdstr.clear();
  }
  // A new length of 0, given by a point on the base, is refused the same way.
  press(2, 1);
  press(1, 1);
  EXPECT_EQ(style.message,
            "Scale refused: the factor is 0. Give another factor, or Escape to cancel.");
  EXPECT_EQ(points(moved_), (std::vector<XY>{{2, 1}, {3, 1}}));
  EXPECT_EQ(modified, 0);
  EXPECT_EQ(journal_undo_count(), 0);
  press(3, 1);  // twice the reference length
  EXPECT_EQ(points(moved_), (std::vector<XY>{{3, 1}, {5, 1}}));
}

// The mirror line from two points, then the question: N (or Enter) mirrors the selection,
// Y keeps the originals and adds mirrored copies, which take the selection. Either is one
// undo step.
TEST_F(TransformToolTest, MirrorAsksWhetherToKeepTheOriginals) {
  struct Case {
    int key;
    bool kept;
  };
  for (const Case c : {Case{'n', false}, Case{'\r', false}, Case{'Y', true}}) {
    SCOPED_TRACE(c.key);
    reset();
    SetUp();
    start("Mirror");
    enter("0,0");
    enter("0,1");
    EXPECT_EQ(style.message, "Point X=0.000000, Y=1.000000. Mirror: Keep originals? Y/N");
    cmdstr.clear();
    key(c.key);
    EXPECT_EQ(cmdstr, "") << "the answer does not walk the menu";
    EXPECT_EQ(currentactivity, "");
    const std::vector<XY> mirrored{{-2, 1}, {-3, 1}};
    if (c.kept) {
      ASSERT_EQ(live().size(), 3u);
      const int copy = live()[2];
      EXPECT_EQ(points(copy), mirrored);
      EXPECT_EQ(points(moved_), (std::vector<XY>{{2, 1}, {3, 1}}));
      EXPECT_EQ(items[copy].selected, 1);
      EXPECT_EQ(items[moved_].selected, 0);
      EXPECT_EQ(items[copy].line->width, 0.1);
    } else {
      EXPECT_EQ(live().size(), 2u);
      EXPECT_EQ(points(moved_), mirrored);
    }
    EXPECT_EQ(journal_undo_count(), 1);
    run("Undo");
    EXPECT_EQ(style.message, "Undo: Mirror");
    EXPECT_EQ(live().size(), 2u);
    EXPECT_EQ(points(moved_), (std::vector<XY>{{2, 1}, {3, 1}}));
    EXPECT_EQ(items[moved_].selected, 1);
  }
}

// Another tool taking over ends the preview and the wait for a number: the selection is drawn
// as it is again, and a bare number is a distance for the new tool.
TEST_F(TransformToolTest, AnotherToolTakingOverEndsThePreviewAndTheNumberWait) {
  start("Rotate");
  press(1, 1);
  xc = 1, yc = 4;
  step();
  ASSERT_TRUE(GlobalChars_DrawSelectedOffset);
  start("Add Line");
  EXPECT_FALSE(GlobalChars_DrawSelectedOffset);
  EXPECT_FALSE(draw_transform_preview());
  enter("4,4");
  xc = 9, yc = 4;
  enter("2");  // two inches towards the cursor
  ASSERT_EQ(live().size(), 3u);
  EXPECT_EQ(points(live()[2]), (std::vector<XY>{{4, 4}, {6, 4}}));
  EXPECT_EQ(points(moved_), (std::vector<XY>{{2, 1}, {3, 1}}));
}

TEST_F(TransformToolTest, NothingSelectedEndsTheToolWithAMessage) {
  for (const char* name : {"Rotate", "Scale", "Mirror"}) {
    items[moved_].selected = 0;
    start(name);
    EXPECT_EQ(currentactivity, "") << name;
    EXPECT_EQ(style.message, std::string(name) + ": nothing is selected that can change.");
  }
}

// The preview draws the selection as the pointer would leave it, instead of where it is;
// drawing it leaves the items exactly as they were.
TEST_F(TransformToolTest, ThePreviewDrawsTheSelectionTurnedAndLeavesItAsItWas) {
  ALLEGRO_BITMAP* target = text_target(640, 480);
  ASSERT_TRUE(target);
  winw = 640, winh = 480;
  items[moved_].line->width = 0.2;
  start("Rotate");
  press(1, 1);
  const std::uint64_t revision = items[moved_].revision;
  xc = 1, yc = 4;  // straight up: a quarter turn
  step();
  ASSERT_TRUE(GlobalChars_DrawSelectedOffset);
  al_clear_to_color(al_map_rgb(64, 64, 64));
  draw_overlays();
  // One inch is 100 pixels, world (0, 0) at window (0, 480); the selection is drawn white.
  EXPECT_EQ(rgb(target, 100, 480 - 250), (Rgb{255, 255, 255})) << "at (1, 2.5), turned";
  EXPECT_EQ(rgb(target, 250, 480 - 100), (Rgb{64, 64, 64})) << "not at (2.5, 1)";
  EXPECT_EQ(points(moved_), (std::vector<XY>{{2, 1}, {3, 1}}));
  EXPECT_EQ(items[moved_].revision, revision);
  release_text_target(target);
}

}  // namespace
}  // namespace sketra::test
