// Typed points in the running tools: each tool takes one as a left click at that point, from
// each tool's reference point, with the messages, refusals, the angle override and undo.
#include "app/typed_input.h"

#include <allegro5/allegro.h>

#include <string>
#include <vector>

#include "app/escape.h"
#include "app/events.h"
#include "app/frame.h"
#include "commands/cmd_undo.h"
#include "shell/tool_driver.h"
#include "state/pointref.h"

namespace sketra::test {
namespace {

// Feeds whole typed lines to a running tool as a frame would: the line goes into the command
// string, the frame's Enter step reads it and the tool step acts on the result. A tool has to be
// started with command() first, because the frame in typed() runs no dispatch. The reference point
// carries over from one line to the next, so the order of the lines in a test decides where the
// relative ones land.
class TypedInputTest : public ToolTest {
 protected:
  // A line typed and ended with Enter, through the frame's Enter and tool steps; returns
  // what it printed.
  static std::string typed(const std::string& line) {
    // The line end stands for the Enter key. A line that is refused stays in the command string
    // without it.
    cmdstr = line + "\n";
    // The journal bracket around both steps makes one typed line one undo step, which the undo
    // test relies on. Enter runs before the tool step, so the tool can take the point in the same
    // frame.
    const Output o = capture([] {
      journal_frame_begin();
      frame_enter();
      frame_tool();
      journal_frame_end();
    });
    // The quiet frames bring the tool to its next wait. What they print is captured separately and
    // is not part of the returned text.
    idle();
    return o.out;
  }
  static void add_arc_points(const char* name, const std::vector<std::string>& lines) {
    command(name);
    for (const std::string& l : lines) typed(l);
  }
};

TEST_F(TypedInputTest, LineFromTypedEndsPrintsEachPoint) {
  command("Add Line");
  // Searching backwards from position 0 can match only at the start, so this checks the first line
  // printed and allows more after it.
  EXPECT_EQ(typed("1,1").rfind("Point X=1.000000, Y=1.000000\n", 0), 0u);
  EXPECT_EQ(style.message,
            "Point X=1.000000, Y=1.000000. Line: second end (click, or type X,Y or @DX,DY), or "
            "Right-Click to undo first end.");
  EXPECT_EQ(xc, 1) << "the cursor moves to the typed point";
  // From (1, 1) the offset 2,0 gives (3, 1). The whole output is compared here, so finishing the
  // line must print nothing more.
  EXPECT_EQ(typed("@2,0"), "Point X=3.000000, Y=1.000000\n");
  ASSERT_EQ(live(), std::vector<int>{0});
  EXPECT_EQ(points(0), (std::vector<XY>{{1, 1}, {3, 1}}));
  EXPECT_EQ(singleitem, -1) << "the line is done";
  // The next line starts from the last end placed.
  typed("@0,1");
  // The first end went one up from (3, 1) to (3, 2); one unit at 0 degrees from there is (4, 2).
  typed("@1<0");
  EXPECT_EQ(points(1), (std::vector<XY>{{3, 2}, {4, 2}}));
}

TEST_F(TypedInputTest, StretchLineLinestringKindsAndModesTakeTypedPoints) {
  const struct {
    const char* setting;
    const char* value;
    const char* tool;
  } cases[] = {
      {"Line Mode", "Set Line Mode Stretch", "Add Line"},
      {"Linestring Mode", "", "Add Linestring Open"},
      {"Linestring Mode", "", "Add Linestring Closed"},
      {"Linestring Mode", "", "Add Linestring Filled"},
      {"Linestring Mode", "", "Add Linestring Points"},
      {"Linestring Mode", "Set Linestring Mode Freehand", "Add Linestring Open"},
      {"Linestring Mode", "Set Linestring Mode Autobreak Freehand", "Add Linestring Open"},
  };
  for (const auto& c : cases) {
    // Each case expects its item in slot 0, so the previous case's item has to be gone. The
    // setting is written after the reset and before the tool starts.
    reset();
    set(c.setting, c.value);
    command(c.tool);
    typed("0,0");
    // One unit at 90 degrees from (0, 0) is (0, 1), which completes a line. A linestring takes a
    // third point, @2,0, at (2, 1).
    typed("@1<90");
    const bool line = std::string(c.tool) == "Add Line";
    if (!line) typed("@2,0");
    ASSERT_EQ(live(), std::vector<int>{0}) << c.tool << " " << c.value;
    std::vector<XY> expected = {{0, 1}, {2, 1}};
    if (line)
      expected = {{0, 0}, {0, 1}};
    else
      expected.insert(expected.begin(), {0, 0});
    // The linestring's moving end sits on its last fixed point until the pointer moves.
    std::vector<XY> got = points(0);
    // Only the fixed points are compared, so the moving end, which repeats (2, 1), is taken off. A
    // finished line has no such extra point.
    if (!line) got.pop_back();
    EXPECT_EQ(got, expected) << c.tool << " " << c.value;
  }
}

// The same three points are given once by clicks and once by typing, for each order of picking
// them. The typed arc has to equal the clicked one exactly, without a tolerance, so both ways must
// hand the tool identical coordinates.
TEST_F(TypedInputTest, ArcsInEveryOrderFromTypedPointsMatchClickedOnes) {
  const char* orders[] = {"Add Arc RCSE", "Add Arc RSCE", "Add Arc RSEC",
                          "Add Arc LCSE", "Add Arc LSCE", "Add Arc LSEC"};
  for (const char* name : orders) {
    reset();
    command(name);
    click(0, 0);
    click(2, 0);
    click(0, 2);
    ASSERT_EQ(live().size(), 2u) << name << ": the arc, and the next one waiting";
    // A copy, not a reference: the reset below clears the items before the typed arc is drawn.
    const ItemArc clicked = *items[live()[0]].arc;
    reset();
    // The second point is relative to the first and gives (2, 0), as clicked; the third is
    // absolute and needs no reference.
    add_arc_points(name, {"0,0", "@2,0", "0,2"});
    ASSERT_EQ(live().size(), 2u) << name;
    const ItemArc& a = *items[live()[0]].arc;
    EXPECT_EQ(a.center.x, clicked.center.x) << name;
    EXPECT_EQ(a.center.y, clicked.center.y) << name;
    EXPECT_EQ(a.radius, clicked.radius) << name;
    EXPECT_EQ(a.angle1, clicked.angle1) << name;
    EXPECT_EQ(a.angle2, clicked.angle2) << name;
  }
}

TEST_F(TypedInputTest, MoveTakesATypedBaseAndARelativeDestination) {
  capture([] {
    const int i = AddItem(1, 0, 1, 2, 3, 4, 0);
    AddLine(i, 0.1, 0, 1, 0, 0, 0);
    AddPoint(i, 1, 1, 0);
    AddPoint(i, 2, 1, 0);
  });
  items[0].selected = 1;
  command("Move");
  idle();
  typed("1,1");
  EXPECT_EQ(style.message.find("Point X=1.000000, Y=1.000000. Move: point to move to"), 0u)
      << style.message;
  ASSERT_TRUE(shift_anchor()) << "Shift locks the destination from the base";
  EXPECT_EQ(shift_anchor()->x, 1);
  // The destination counts from the base (1, 1), giving (1.5, 3). The item therefore moves by
  // (0.5, 2), and its points (1, 1) and (2, 1) become (1.5, 3) and (2.5, 3).
  typed("@0.5,2");
  EXPECT_EQ(points(0), (std::vector<XY>{{1.5, 3}, {2.5, 3}}));
  EXPECT_FALSE(shift_anchor());
  EXPECT_EQ(currentactivity, "");
}

TEST_F(TypedInputTest, PointToolAndTheReferenceOfANewTool) {
  command("Add Point");
  // After a reset no point has been placed, so a relative one has nothing to count from.
  EXPECT_NE(typed("@1,1").find("Cannot read the point [@1,1]: no reference point\n"),
            std::string::npos);
  EXPECT_EQ(cmdstr, "@1,1") << "kept without its line end, for Backspace";
  EXPECT_EQ(style.message, "Cannot read the point [@1,1]: no reference point");
  EXPECT_TRUE(live().empty());
  cmdstr.clear();
  typed("2,3");
  typed("@1,0");
  ASSERT_EQ(live().size(), 2u);
  EXPECT_EQ(points(1), (std::vector<XY>{{3, 3}}));
  // A line has placed nothing yet: its first end is relative to the last point any tool
  // placed.
  command("Add Line");
  typed("@0,1");
  typed("@1,0");
  // The point tool left the reference at (3, 3), so the ends are (3, 4) and then (4, 4). Slots 0
  // and 1 hold the two points, which makes the line item 2.
  EXPECT_EQ(points(2), (std::vector<XY>{{3, 4}, {4, 4}}));
}

// A line typed with no tool waiting is dropped, even though it is well formed. With a tool
// waiting, a faulty line stays in the command string so that it can be corrected, and nothing is
// placed.
TEST_F(TypedInputTest, RefusedLinesStayAndNoToolDropsThem) {
  EXPECT_NE(typed("1,1").find("Typed point ignored: no tool is waiting for a point\n"),
            std::string::npos);
  EXPECT_EQ(cmdstr, "");
  command("Add Point");
  for (const char* bad : {"1,,2", "@", "3<", "1E999,0"}) {
    const std::string out = typed(bad);
    EXPECT_NE(out.find(std::string("Cannot read the point [") + bad + "]: "), std::string::npos)
        << out;
    EXPECT_EQ(cmdstr, bad);
    cmdstr.clear();
  }
  EXPECT_TRUE(live().empty());
}

TEST_F(TypedInputTest, DirectDistanceFollowsTheCursorAndAnOverrideTheRay) {
  command("Add Linestring Open");
  typed("1,1");
  at(1, 5);  // the pointer moves straight up
  // A bare number is a distance from the last point towards the cursor: two up from (1, 1) is (1,
  // 3).
  typed("2");
  EXPECT_EQ(lastpointdir, 90) << "the direction the ten-degree mode counts from";
  at(4, 3);
  typed("<0");
  EXPECT_EQ(angle_override(), 0.0);
  EXPECT_NE(input_status_line().find("Angle <0"), std::string::npos) << input_status_line();
  typed("1.5");  // along the override, not towards the cursor
  EXPECT_FALSE(angle_override()) << "used";
  std::vector<XY> got = points(0);
  got.pop_back();
  EXPECT_EQ(got, (std::vector<XY>{{1, 1}, {1, 3}, {2.5, 3}}));
}

TEST_F(TypedInputTest, EscapeCancelsAWaitingOverrideOnlyAndAnotherCommandEndsIt) {
  command("Add Line");
  typed("1,1");
  typed("<45");
  EXPECT_TRUE(escape_cancels_waiting());
  EXPECT_FALSE(angle_override());
  EXPECT_FALSE(escape_cancels_waiting()) << "nothing waits: Escape is Select None again";
  // The Escape key itself: first the override, then Select None.
  typed("<45");
  ALLEGRO_EVENT ev{};
  ev.type = ALLEGRO_EVENT_KEY_CHAR;
  ev.keyboard.unichar = 27;
  // No frame runs between the key and the checks, so callback still shows what the event itself
  // asked for: nothing the first time, Select None the second.
  capture([&] { handle_event(ev); });
  EXPECT_EQ(callback, "");
  EXPECT_FALSE(angle_override());
  capture([&] { handle_event(ev); });
  EXPECT_EQ(callback, "Select None");
  callback.clear();
  typed("<45");
  callback = "Select None";
  // Here the command goes through the dispatch without the Escape key, and that alone has to end
  // the override.
  capture([] { frame_dispatch(); });
  EXPECT_FALSE(angle_override());
}

TEST_F(TypedInputTest, UndoTakesBackTypedPoints) {
  command("Add Point");
  typed("1,1");
  typed("2,2");
  EXPECT_EQ(live().size(), 2u);
  // Each typed line was its own journal step, so only the point at (2, 2) goes.
  capture([] { command_undo(); });
  EXPECT_EQ(live().size(), 1u);
  command("Add Linestring Open");
  typed("0,0");
  typed("@1,0");
  capture([] { command_undo(); });  // the linestring in progress goes
  EXPECT_EQ(live().size(), 1u);
}

}  // namespace
}  // namespace sketra::test
