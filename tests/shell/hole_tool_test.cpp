// The hole tool frame by frame, each frame bracketed as the real frame brackets it, so that
// what it leaves in the undo history is checked along with the drawing.
#include <allegro5/allegro.h>

#include <string>
#include <vector>

#include "app/events.h"
#include "app/typed_input.h"
#include "model/journal.h"
#include "shell/command_cases.h"
#include "shell/tool_driver.h"
#include "support/drawing.h"

namespace sketra::test {
namespace {

// Shared by four rows of the refusal test, two of which cross nothing: a ring wholly outside the
// square and one within an existing hole.
constexpr const char* REFUSED = "Hole refused: it crosses the outline or another hole";

class HoleToolTest : public ToolTest {
 protected:
  // Item index of the square, set by SetUp. The open line beside it is item 1, which the tests use
  // directly.
  int square = -1;

  void SetUp() override {
    ToolTest::SetUp();
    // A filled 4 x 4 square, selected, and a line beside it.
    square = line(0, {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {.closed = true, .filled = true}).selected();
    line(0, {{6, 0}, {8, 0}});
    // Baseline for the later checks: 1 after the first hole, still 0 after a ring that was
    // dropped.
    modified = 0;
    journal_mark_saved();  // as after a load: an undone change counts as none
  }

  // One frame: the typed-point and Enter steps, then the tools, as one undo step.
  static void step() {
    in_frame([] {
      typed_point_step();
      enter_step();
      tool_step();
      typed_point_taken();
    });
    // The edge flags are cleared by hand because run_frame() is not used here. Left set, one press
    // would look like a new press in each later step. The held flags stay, so tap() and
    // right_tap() lower those themselves.
    mouse_lb_downed = mouse_rb_downed = mouse_lb_upped = mouse_rb_upped = 0;
  }
  static void start() {
    run("Add Hole");
    step();
    step();
  }
  // Takes four frames: move, press, release and a quiet one, so the tool sees the pointer arrive
  // before the button goes down. The position is set in xc and yc directly, with no window
  // coordinates involved.
  static void tap(double x, double y) {
    xc = x, yc = y;
    step();
    mouse_lb_down = mouse_lb_downed = 1;
    step();
    mouse_lb_down = 0;
    mouse_lb_upped = 1;
    step();
    step();
  }
  // Leaves xc and yc alone, so the click lands wherever the last tap() left the cursor.
  static void right_tap() {
    mouse_rb_down = mouse_rb_downed = 1;
    step();
    mouse_rb_down = 0;
    mouse_rb_upped = 1;
    step();
    step();
  }
  // Puts a whole line in cmdstr at once instead of sending characters through the event queue. The
  // line must end in \r to count as entered; a lone \r is a bare Enter, which closes the ring.
  static void keys(const std::string& line) {
    cmdstr = line;
    step();
    step();
  }
  static void escape() {
    ALLEGRO_EVENT ev{};
    ev.type = ALLEGRO_EVENT_KEY_CHAR;
    ev.keyboard.unichar = 27;
    // Escape has to go through handle_event(), because that is where it would otherwise become the
    // "Select None" command. The tests check callback afterwards to see which meaning it got.
    in_frame([&] { handle_event(ev); });
    step();
  }
  // Copies the square's cutouts as x,y pairs in their stored order, so back() is the hole added
  // last.
  std::vector<std::vector<XY>> holes() const {
    std::vector<std::vector<XY>> v;
    for (const Cutout& c : items[square].line->cutouts) {
      v.emplace_back();
      for (const Point3& p : c.points) v.back().emplace_back(p.x, p.y);
    }
    return v;
  }
};

TEST_F(HoleToolTest, RingsClosedEachWayBecomeHolesOneUndoStepEach) {
  const int steps = journal_undo_count();
  start();
  EXPECT_EQ(currentactivity, "Add Hole");
  EXPECT_EQ(style.message,
            "Add Hole: first point of a hole (click, or type X,Y), or Right-Click or Escape to "
            "stop.");
  // Closed by a click on the first point.
  tap(1, 1);
  tap(2, 1);
  // Moved without a click: the preview then has the two clicked points plus a third that is not
  // placed yet.
  xc = 2.5, yc = 1.5;  // the moving end follows the cursor
  step();
  ASSERT_GE(singleitem, 0);
  EXPECT_EQ(points(singleitem), (std::vector<XY>{{1, 1}, {2, 1}, {2.5, 1.5}}));
  EXPECT_TRUE(items[singleitem].line->closed) << "the preview shows the ring closed";
  tap(2, 2);
  tap(1, 2);
  // The fifth click repeats the first point, so it closes the ring and is not stored: the hole has
  // four points.
  tap(1, 1);
  EXPECT_EQ(holes(), (std::vector<std::vector<XY>>{{{1, 1}, {2, 1}, {2, 2}, {1, 2}}}));
  EXPECT_EQ(live(), (std::vector<int>{square, 1})) << "the preview is gone";
  EXPECT_EQ(singleitem, -1);
  EXPECT_EQ(journal_undo_count(), steps + 1);
  EXPECT_EQ(modified, 1);
  // The tool goes on: typed points, closed by Enter.
  EXPECT_EQ(currentactivity, "Add Hole");
  // The first entry is absolute and the @ entries are relative to the point before: 3,3 then 3.5,3
  // then 3.5,3.5. The bare Enter closes the triangle.
  keys("3,3\r");
  keys("@0.5,0\r");
  keys("@0,0.5\r");
  keys("\r");
  EXPECT_EQ(holes().size(), 2u);
  EXPECT_EQ(holes().back(), (std::vector<XY>{{3, 3}, {3.5, 3}, {3.5, 3.5}}));
  EXPECT_EQ(journal_undo_count(), steps + 2);
  EXPECT_EQ(callback, "") << "the Enter ran no command";
  // A right click with no ring begun ends the tool; the selection stays.
  right_tap();
  EXPECT_EQ(currentactivity, "");
  EXPECT_EQ(style.message, "Done Adding Holes.");
  EXPECT_GT(items[square].selected, 0);
  run("Undo");
  EXPECT_EQ(style.message, "Undo: Add Hole");
  EXPECT_EQ(holes().size(), 1u);
  run("Undo");
  EXPECT_TRUE(holes().empty());
  // Two undos took back both holes, newest first, so one redo brings back just the first, clicked
  // ring.
  run("Redo");
  EXPECT_EQ(holes(), (std::vector<std::vector<XY>>{{{1, 1}, {2, 1}, {2, 2}, {1, 2}}}));
}

TEST_F(HoleToolTest, ARefusedRingChangesNothingAndTheToolGoesOn) {
  struct Case {
    const char* what;
    std::vector<XY> ring;
    const char* message;
  };
  // The first hole is the triangle 1,1 2,1 2,2 and the square ends at 4. The first row leaves
  // through x = 4; the third starts on the triangle's slanting edge and leaves it through x = 2.
  // The last ring's first and third edges meet at 3.25,3.25.
  const Case cases[] = {
      {"crossing the outline", {{3, 1}, {5, 1}, {5, 2}}, REFUSED},
      {"outside", {{5, 5}, {6, 5}, {6, 6}}, REFUSED},
      {"crossing the first hole", {{1.5, 1.5}, {3, 1.5}, {3, 3}}, REFUSED},
      {"inside the first hole", {{1.2, 1.2}, {1.8, 1.2}, {1.8, 1.8}}, REFUSED},
      {"crossing itself",
       {{3, 3}, {3.5, 3.5}, {3.5, 3}, {3, 3.5}},
       "Hole refused: its edges cross each other"},
  };
  start();
  keys("1,1\r");
  keys("2,1\r");
  keys("2,2\r");
  keys("\r");
  ASSERT_EQ(holes().size(), 1u);
  // Taken after the accepted hole, so that each refusal is measured against a drawing that already
  // has one.
  const int steps = journal_undo_count();
  const int changes = modified;
  const int slots = itemscount();
  // The rows share one run of the tool with no restart between them, so each row also shows that
  // the refusal before it left no points behind.
  for (const Case& c : cases) {
    std::string out;
    for (const XY& p : c.ring) tap(p.first, p.second);
    // Just the closing Enter is captured, not the clicks that draw the ring. The flag must be
    // lowered again, or the next row's steps would run with it set.
    out = capture([] {
            frame_output_captured = true;
            keys("\r");
            frame_output_captured = false;
          }).out;
    EXPECT_EQ(style.message, c.message) << c.what;
    EXPECT_NE(out.find(std::string(c.message) + "\n"), std::string::npos) << c.what << ": " << out;
    EXPECT_EQ(holes().size(), 1u) << c.what;
    EXPECT_EQ(journal_undo_count(), steps) << c.what << ": no step";
    EXPECT_EQ(modified, changes) << c.what;
    EXPECT_EQ(live(), (std::vector<int>{square, 1})) << c.what << ": the preview is gone";
    EXPECT_EQ(itemscount(), slots) << c.what << ": no slot left behind";
    EXPECT_EQ(currentactivity, "Add Hole") << c.what;
  }
  // Too few points is no refusal: the ring waits for more.
  tap(3, 3);
  tap(3.5, 3);
  // Two points are placed; the preview's moving end does not count as the third.
  keys("\r");
  EXPECT_EQ(style.message,
            "Add Hole: a hole needs 3 points or more; next point (click, or type @DX,DY).");
  tap(3.5, 3.5);
  keys("\r");
  EXPECT_EQ(holes().size(), 2u);
}

TEST_F(HoleToolTest, RightClickUndoesAPointAndEscapeEndsTheToolKeepingTheSelection) {
  const int steps = journal_undo_count();
  start();
  tap(1, 1);
  tap(2, 1);
  tap(3, 3);
  right_tap();  // (3, 3) goes; the moving end is back at the cursor
  // Still three points, but the last is now the moving end: the cursor stayed at 3,3 when the
  // placed point there was removed.
  EXPECT_EQ(points(singleitem), (std::vector<XY>{{1, 1}, {2, 1}, {3, 3}}));
  tap(2, 2);
  escape();
  EXPECT_EQ(currentactivity, "");
  EXPECT_EQ(style.message, "Done Adding Holes.");
  EXPECT_GT(items[square].selected, 0) << "Escape was not Select None";
  EXPECT_EQ(callback, "");
  EXPECT_TRUE(holes().empty());
  EXPECT_EQ(live(), (std::vector<int>{square, 1}));
  EXPECT_EQ(journal_undo_count(), steps) << "the dropped ring left no step";
  EXPECT_EQ(modified, 0);
  escape();  // nothing waits now: Escape is Select None again
  EXPECT_EQ(callback, "Select None");
}

TEST_F(HoleToolTest, TheToolNeedsOneClosedOrFilledLinestringSelected) {
  struct Case {
    const char* what;
    // A plain function pointer accepts only lambdas without captures, so the square's index is
    // passed in.
    void (*select)(int square);
  };
  const Case cases[] = {
      {"nothing", [](int s) { items[s].selected = 0; }},
      {"two items", [](int) { items[1].selected = 2; }},
      {"an open linestring",
       [](int s) {
         items[s].selected = 0;
         items[1].selected = 1;
       }},
      {"an arc",
       [](int s) {
         items[s].selected = 0;
         arc(0, {1, 1}, 1, 0, 90).selected();
       }},
  };
  for (const Case& c : cases) {
    // Builds the fixture afresh, since each row changes the selection. The square starts out
    // selected, which is why the "two items" row needs to add only item 1.
    SetUp();
    c.select(square);
    run("Add Hole");
    step();
    EXPECT_EQ(currentactivity, "") << c.what;
    EXPECT_EQ(style.message, "Add Hole: select one closed or filled linestring first.") << c.what;
  }
  SetUp();
  // The outline stays closed, which is enough for the tool to accept it. The hole is stored at
  // once, but the message differs because an unfilled linestring does not show it.
  items[square].line->filled = 0;  // closed only
  run("Add Hole");
  step();
  EXPECT_EQ(currentactivity, "Add Hole");
  keys("1,1\r");
  keys("2,1\r");
  keys("2,2\r");
  keys("\r");
  EXPECT_EQ(holes().size(), 1u);
  EXPECT_EQ(style.message,
            "Add Hole: hole added (shown once the linestring is filled); first point of the next "
            "hole (click, or type X,Y), or Right-Click or Escape to stop.");
}

}  // namespace
}  // namespace sketra::test
