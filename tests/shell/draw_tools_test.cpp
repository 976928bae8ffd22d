// The drawing tools as scripts of frames and clicks, checked against the items they leave.
#include <cmath>
#include <string>
#include <vector>

#include "shell/tool_driver.h"
#include "support/ask_script.h"

namespace sketra::test {
namespace {

// Drives the drawing tools one frame at a time and then inspects the global state they share: the
// item table, the item in progress at singleitem, the prompt in style.message, the angle lock's
// anchor and the scene redraw flag. The usual test starts a tool by its command name, feeds it
// moves, clicks and typed letters, and compares slots and coordinates. Slot numbers count from 0,
// so loops over several cases call reset() before each one.
class DrawToolTest : public ToolTest {
 protected:
  // Right+left: press left, then right while it is held, then let go of both.
  static void finish_linestring() {
    // Right coming down while left is held is what means finish; a right click by itself would
    // undo the last point. The closing idle frame runs with both buttons up.
    left_down();
    right_down();
    left_up();
    right_up();
    idle();
  }
};

// Radius when the centre lies 2 away from the middle of a chord of length 2: half the chord is 1,
// so it is the root of 1 + 4.
const double R5 = std::sqrt(5.0);

// Angles are in degrees from the +y axis towards +x: seen from centre (1, 1), a start at (2, 1) is
// at 90 and an end at (1, 2) at 0. The slot check is fatal but ends only this helper; the calling
// test runs on.
void expect_arc(int i, XY centre, double r, double a1, double a2, int dir,
                const std::string& what) {
  ASSERT_TRUE(i >= 0 && i < itemscount() && items[i].arc) << what;
  const ItemArc& a = *items[i].arc;
  EXPECT_NEAR(a.center.x, centre.first, 1e-9) << what;
  EXPECT_NEAR(a.center.y, centre.second, 1e-9) << what;
  EXPECT_EQ(a.center.z, 0) << what;
  EXPECT_NEAR(a.radius, r, 1e-9) << what;
  EXPECT_NEAR(a.angle1, a1, 1e-3) << what;
  EXPECT_NEAR(a.angle2, a2, 1e-3) << what;
  EXPECT_EQ(a.dir, dir) << what;
}

TEST_F(DrawToolTest, ArcInEveryOrderFromThreeClicks) {
  struct Case {
    const char* name;
    std::vector<XY> clicks;
    XY centre;
    double r, a1, a2;
    int dir;
  };
  // In the start, end, centre order one coordinate of the third click is kept and the other solved
  // on the bisector: y is kept for a chord that runs more across than up, x for a steeper one.
  // Start (0, 0), end (2, 1), click (5, 2.5): the bisector is 2(x - 1) + (y - 0.5) = 0, so y = 2.5
  // gives x = 0 and radius 2.5. A perpendicular projection would land on (1, 0.5) instead.
  const Case cases[] = {
      {"Add Arc RCSE", {{1, 1}, {2, 1}, {1, 2}}, {1, 1}, 1, 90, 0, 1},
      {"Add Arc LCSE", {{1, 1}, {2, 1}, {1, 2}}, {1, 1}, 1, 90, 0, -1},
      {"Add Arc RSCE", {{2, 1}, {1, 1}, {1, 2}}, {1, 1}, 1, 90, 0, 1},
      {"Add Arc LSCE", {{2, 1}, {1, 1}, {1, 2}}, {1, 1}, 1, 90, 0, -1},
      // The third click is moved onto the chord's perpendicular bisector.
      {"Add Arc RSEC", {{2, 1}, {0, 1}, {1.7, 3}}, {1, 3}, R5, 153.435, -153.435, 1},
      {"Add Arc LSEC", {{1, 0}, {1, 2}, {3, 1.6}}, {3, 1}, R5, -116.565, -63.435, -1},
      {"Add Arc RSEC", {{0, 0}, {2, 1}, {5, 2.5}}, {0, 2.5}, 2.5, 180, 126.87, 1},
      {"Add Arc RSEC", {{0, 0}, {1, 2}, {2.5, 7}}, {2.5, 0}, 2.5, -90, -36.87, 1},
  };
  for (const Case& c : cases) {
    reset();
    command(c.name);
    for (XY p : c.clicks) click(p.first, p.second);
    ASSERT_EQ(live(), (std::vector<int>{0, 1})) << c.name << ": the arc and the next one";
    expect_arc(0, c.centre, c.r, c.a1, c.a2, c.dir, c.name);
    EXPECT_EQ(items[0].line, nullptr);
    EXPECT_EQ(items[0].arc->width, style.width);
    EXPECT_EQ(singleitem, 1) << c.name << ": the tool goes on with a new arc";
    EXPECT_EQ(currentactivity, c.name);
  }
}

TEST_F(DrawToolTest, ArcPreviewFollowsTheCursorAndTheDirectionLetters) {
  command("Add Arc LSEC");
  EXPECT_EQ(style.message, "Arc: starting point (click, or type X,Y), or Right-Click to cancel.");
  click(1, 0);
  EXPECT_EQ(style.message, "Arc: ending point (click, or type X,Y), or Right-Click to cancel.");
  needtodrawscene = 0;
  at(1, 2);  // the half circle over the chord
  // With only the start (1, 0) fixed, the centre is the middle between start and cursor, (1, 1).
  // Seen from there the start is at 180 and the end at 0.
  expect_arc(singleitem, {1, 1}, 1, 180, 0, -1, "preview over the chord");
  type("R");
  EXPECT_EQ(cmdstr, "");
  EXPECT_EQ(items[singleitem].arc->dir, 1) << "flipped without a move";
  type("L");
  EXPECT_EQ(items[singleitem].arc->dir, -1);
  click(1, 2);
  EXPECT_EQ(style.message, "Arc: centre (click, or type X,Y), or Right-Click to cancel.");
  at(-1, 1.3);
  // The chord from (1, 0) to (1, 2) is vertical, so the cursor's x = -1 is kept and y moves from
  // 1.3 to 1. The start is then 2 right and 1 down of the centre, at angle 116.565.
  expect_arc(singleitem, {-1, 1}, R5, 116.565, 63.435, -1, "centre on the bisector");
  EXPECT_EQ(needtodrawscene, 0) << "the preview is an overlay";
  click(-1, 1.3);
  EXPECT_EQ(needtodrawscene, 1) << "a finished arc joins the scene";
  expect_arc(0, {-1, 1}, R5, 116.565, 63.435, -1, "stored");
}

TEST_F(DrawToolTest, ArcRightClicksStepBackThenEndTheTool) {
  command("Add Arc RCSE");
  click(1, 1);
  EXPECT_EQ(style.message, "Arc: starting point (click, or type X,Y), or Right-Click to cancel.");
  right_click();
  EXPECT_EQ(style.message, "Arc: centre (click, or type X,Y), or Right-Click to cancel.");
  EXPECT_EQ(currentactivity, "Add Arc RCSE");
  at(3, 3);
  // Without a fixed centre the preview is a full circle, three line widths in radius, around the
  // cursor. Seeing it again shows that the right click really took the centre back.
  expect_arc(singleitem, {3, 3}, 3 * style.width, 0, 360, 1, "the centre follows again");
  right_click();
  EXPECT_EQ(style.message, "Done Adding Arcs.");
  EXPECT_EQ(currentactivity, "");
  EXPECT_EQ(kill_next_mouse_rb_up, 0) << "set by the tool, used up by the release that ended it";
  EXPECT_EQ(singleitem, -1);
  EXPECT_TRUE(live().empty()) << "the unfinished arc is gone";
}

TEST_F(DrawToolTest, ItemInProgressTakesAStyleChange) {
  for (const char* tool : {"Add Arc RCSE", "Add Line", "Add Linestring Open"}) {
    reset();
    command(tool);
    click(1, 1);  // the arc has its centre, the others their first point
    style.width = 0.5;
    style.layer = 7;
    // The flag announces the edited fields to the running tool. One frame has to copy them into
    // the item and lower the flag, without a move or a click.
    style.changed = 1;
    frame();
    ASSERT_GE(singleitem, 0) << tool;
    const Item& it = items[singleitem];
    EXPECT_EQ(it.arc ? it.arc->width : it.line->width, 0.5) << tool;
    EXPECT_EQ(it.layer, 7) << tool;
    EXPECT_EQ(style.changed, 0) << tool;
  }
}

TEST_F(DrawToolTest, PointToolAddsOnePointItemPerClick) {
  style.width = 0.25;
  style.showpoints = 1;
  style.layer = 4;
  command("Add Point");
  EXPECT_EQ(style.message, "Point: click, or type X,Y; Right-Click to stop Adding Points.");
  click(1, 2);
  click(3, 4);
  // No item is held open between clicks here: two clicks leave exactly two live slots, whereas the
  // arc tool already holds its next arc.
  ASSERT_EQ(live(), (std::vector<int>{0, 1}));
  EXPECT_EQ(points(0), (std::vector<XY>{{1, 2}}));
  EXPECT_EQ(points(1), (std::vector<XY>{{3, 4}}));
  const ItemLine& l = *items[1].line;
  EXPECT_EQ(l.width, 0.25);
  EXPECT_EQ(l.showpoints, 1);
  EXPECT_EQ(l.showlines, 1);
  EXPECT_EQ(l.closed + l.filled, 0);
  EXPECT_EQ(items[1].layer, 4);
  EXPECT_EQ(items[1].selected, 0);
  EXPECT_EQ(needtodrawscene, 1);
  right_click();
  EXPECT_EQ(style.message, "Done Adding Points.");
  EXPECT_EQ(currentactivity, "");
  EXPECT_EQ(kill_next_mouse_rb_up, 0) << "set by the tool, used up by the release that ended it";
  EXPECT_EQ(live().size(), 2u);
}

TEST_F(DrawToolTest, LineByTwoClicksOrByStretching) {
  struct Case {
    bool stretch;
    std::vector<XY> expected;
  };
  // Stretching ends the line where the button is let go, at (3, 1). By clicks, the release at (2,
  // 2) is passed over and the second press, at (2, 3), ends the line without waiting for its own
  // release.
  for (const Case& c : {Case{false, {{1, 1}, {2, 3}}}, Case{true, {{1, 1}, {3, 1}}}}) {
    reset();
    if (c.stretch) set("Line Mode", "Set Line Mode Stretch");
    command("Add Line");
    EXPECT_EQ(style.message,
              "Line: first end (click, or type X,Y), or Right-Click to stop Adding Lines.");
    at(1, 1);
    left_down();
    EXPECT_EQ(style.message,
              "Line: second end (click, or type X,Y or @DX,DY), or Right-Click to undo first end.");
    needtodrawscene = 0;
    at(2, 2);
    if (c.stretch) {
      at(3, 1);
      left_up();
    } else {
      left_up();  // the release of the first click does not end the line
      at(2, 3);
      left_down();
    }
    EXPECT_EQ(singleitem, -1) << "stretch " << c.stretch;
    EXPECT_EQ(needtodrawscene, 1);
    ASSERT_EQ(live(), std::vector<int>{0});
    EXPECT_EQ(points(0), c.expected) << "stretch " << c.stretch;
    EXPECT_EQ(currentactivity, "Add Line") << "the tool waits for the next line";
  }
}

TEST_F(DrawToolTest, LineTwoClicksAtOneSpotLeaveOnePoint) {
  command("Add Line");
  click(1, 1);
  click(1, 1);
  // The second click still finishes the item, but an end on top of the first adds no point, so no
  // line of length zero is stored.
  ASSERT_EQ(live(), std::vector<int>{0});
  EXPECT_EQ(points(0), (std::vector<XY>{{1, 1}}));
}

TEST_F(DrawToolTest, LineRightClickUndoesTheFirstEndThenEndsTheTool) {
  command("Add Line");
  click(1, 1);
  at(2, 2);
  right_click();
  EXPECT_TRUE(live().empty());
  EXPECT_EQ(singleitem, -1);
  EXPECT_EQ(currentactivity, "Add Line");
  EXPECT_EQ(style.message,
            "Line: first end (click, or type X,Y), or Right-Click to stop Adding Lines.");
  right_click();
  EXPECT_EQ(currentactivity, "");
  EXPECT_EQ(style.message, "Done adding lines.");
  EXPECT_EQ(kill_next_mouse_rb_up, 0) << "set by the tool, used up by the release that ended it";
}

TEST_F(DrawToolTest, LinestringKindsGiveTheirLineFlags) {
  struct Case {
    const char* name;
    bool border;
    int showpoints, showlines, closed, filled;
  };
  // Filled is listed twice because style.borderonfilled decides its outline: with a border
  // showlines and closed are set as well, without one filled stands alone.
  const Case cases[] = {
      {"Add Linestring Points", false, 1, 0, 0, 0}, {"Add Linestring Open", false, 0, 1, 0, 0},
      {"Add Linestring Closed", false, 0, 1, 1, 0}, {"Add Linestring Filled", true, 0, 1, 1, 1},
      {"Add Linestring Filled", false, 0, 0, 0, 1},  // filled without a border
  };
  for (const Case& c : cases) {
    reset();
    style.borderonfilled = c.border;
    style.width = 0.02;
    command(c.name);
    EXPECT_EQ(
        style.message,
        std::string(c.name) + ": first point (click, or type X,Y), or Right-Click to stop Adding.");
    needtodrawscene = 0;
    click(0, 0);
    click(1, 0);
    click(1, 1);
    // This is only the moving end. Finishing drops it, so the stored points stop at (1, 1).
    at(0.5, 2);
    EXPECT_EQ(needtodrawscene, 0) << c.name << ": no scene redraw while drawing";
    finish_linestring();
    EXPECT_EQ(needtodrawscene, 1) << c.name;
    ASSERT_EQ(live(), std::vector<int>{0}) << c.name;
    EXPECT_EQ(points(0), (std::vector<XY>{{0, 0}, {1, 0}, {1, 1}})) << c.name;
    const ItemLine& l = *items[0].line;
    EXPECT_EQ(l.showpoints, c.showpoints) << c.name;
    EXPECT_EQ(l.showlines, c.showlines) << c.name;
    EXPECT_EQ(l.closed, c.closed) << c.name;
    EXPECT_EQ(l.filled, c.filled) << c.name;
    EXPECT_EQ(l.width, 0.02);
    EXPECT_EQ(singleitem, -1);
    EXPECT_EQ(lastpointactive, 0);
    EXPECT_EQ(currentactivity, c.name) << "waits for the next one";
  }
}

TEST_F(DrawToolTest, LinestringAnchorsTheAngleLockAndCountsItsPoints) {
  command("Add Linestring Open");
  click(0, 0);
  EXPECT_EQ(lastpointactive, 1);
  EXPECT_EQ(lastpointx, 0);
  EXPECT_EQ(style.message,
            "Add Linestring Open:(1) next point (click, or type @DX,DY or @D<A), or Right-Click to "
            "undo last point, or Right+Left-Click to finish Linestring.");
  at(3, 3);
  EXPECT_EQ(points(singleitem), (std::vector<XY>{{0, 0}, {3, 3}})) << "the moving end";
  click(2, 0);
  EXPECT_EQ(lastpointx, 2);
  EXPECT_EQ(lastpointy, 0);
  // The number counts fixed points only; the moving end is stored in the item but left out of it.
  EXPECT_NE(style.message.find(":(2) next point"), std::string::npos) << style.message;
}

TEST_F(DrawToolTest, LinestringRightClicksUndoPointsThenEndTheTool) {
  command("Add Linestring Closed");
  click(0, 0);
  click(1, 0);
  at(5, 5);
  right_click();  // two fixed points: one stays
  EXPECT_EQ(points(singleitem), (std::vector<XY>{{0, 0}, {5, 5}}));
  EXPECT_NE(style.message.find("Add Linestring Closed:(1) next point"), std::string::npos);
  EXPECT_EQ(lastpointx, 0) << "the remaining point anchors the lock";
  EXPECT_EQ(lastpointy, 0);
  right_click();  // one fixed point: the linestring goes
  EXPECT_TRUE(live().empty());
  EXPECT_EQ(singleitem, -1);
  EXPECT_EQ(lastpointactive, 0);
  EXPECT_EQ(
      style.message,
      "Add Linestring Closed: first point (click, or type X,Y), or Right-Click to stop Adding.");
  EXPECT_EQ(currentactivity, "Add Linestring Closed");
  right_click();  // none: the tool ends
  EXPECT_EQ(currentactivity, "");
  EXPECT_EQ(style.message, "Done Adding Linestrings.");
  EXPECT_EQ(kill_next_mouse_rb_up, 0) << "set by the tool, used up by the release that ended it";
}

TEST_F(DrawToolTest, FreehandStrokesJoinIntoOneLinestring) {
  set("Linestring Mode", "Set Linestring Mode Freehand");
  command("Add Linestring Open");
  at(0, 0);
  left_down();
  at(0.1, 0);
  at(0.2, 0);
  idle();  // no move, no point
  left_up();
  // This move fixes nothing. The point (0.5, 0.5) stays because the next press comes down there,
  // which joins the second stroke to the first.
  at(0.5, 0.5);  // released: the moving end follows
  left_down();
  at(0.6, 0.5);
  right_down();
  left_up();
  right_up();
  idle();
  ASSERT_EQ(live(), std::vector<int>{0});
  EXPECT_EQ(points(0), (std::vector<XY>{{0, 0}, {0.1, 0}, {0.2, 0}, {0.5, 0.5}, {0.6, 0.5}}));
}

TEST_F(DrawToolTest, AutobreakMakesALinestringOfEachStroke) {
  set("Linestring Mode", "Set Linestring Mode Autobreak Freehand");
  command("Add Linestring Open");
  for (double y : {0.0, 1.0}) {
    at(0, y);
    left_down();
    at(0.1, y);
    at(0.2, y);
    // Letting go ends the item, where plain freehand keeps it open; the next press starts slot 1
    // with no command in between.
    left_up();
    idle();
  }
  ASSERT_EQ(live(), (std::vector<int>{0, 1}));
  // Each stroke keeps its moving end, which lies on its last point.
  EXPECT_EQ(points(0), (std::vector<XY>{{0, 0}, {0.1, 0}, {0.2, 0}, {0.2, 0}}));
  EXPECT_EQ(points(1), (std::vector<XY>{{0, 1}, {0.1, 1}, {0.2, 1}, {0.2, 1}}));
  EXPECT_EQ(singleitem, -1);
}

TEST_F(DrawToolTest, HandOverToAnArcAfterTwoPointsAndBack) {
  command("Add Linestring Open");
  click(0, 0);
  click(1, 0);
  at(1.5, 0.5);
  // The letter closes the linestring at its last fixed point: the moving end at (1.5, 0.5) is
  // dropped, and the arc takes (1, 0) as its start and asks for the end straight away.
  type("R");
  EXPECT_EQ(cmdstr, "");
  EXPECT_EQ(points(0), (std::vector<XY>{{0, 0}, {1, 0}})) << "the linestring keeps its points";
  EXPECT_EQ(currentactivity, "Add Arc RSEC");
  EXPECT_EQ(style.message, "Arc: ending point (click, or type X,Y), or Right-Click to cancel.");
  at(1, 2);
  expect_arc(singleitem, {1, 1}, 1, 180, 0, 1, "the arc starts at the last point");
  click(1, 2);
  click(2, 1.3);  // its release already belongs to the linestring again
  // The click's x = 2 is kept and y is moved to the bisector's 1. The start (1, 0) lies 1 left and
  // 1 down of that centre, hence radius root 2 and angle -135; the end lies 1 left and 1 up, at
  // -45.
  expect_arc(1, {2, 1}, std::sqrt(2.0), -135, -45, 1, "the arc");
  EXPECT_EQ(currentactivity, "Add Linestring Open");
  // The linestring tool goes on in a new slot. Its moving end also begins at the arc's end and is
  // not yet at the cursor, which stands at (2, 1.3).
  EXPECT_EQ(points(2), (std::vector<XY>{{1, 2}, {1, 2}})) << "goes on from the arc's end";
  click(3, 2);
  finish_linestring();
  ASSERT_EQ(live(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(points(2), (std::vector<XY>{{1, 2}, {3, 2}}));
}

TEST_F(DrawToolTest, HandOverAfterOnePointDropsIt) {
  command("Add Linestring Filled");
  click(2, 2);
  at(3, 3);
  type("L");
  EXPECT_EQ(currentactivity, "Add Arc LSEC");
  // A single point makes no linestring, so its item is removed and only its position passes to the
  // arc. The arc's slot is not assumed; the checks go through singleitem.
  ASSERT_EQ(live().size(), 1u) << "only the arc in progress";
  EXPECT_EQ(live()[0], singleitem);
  EXPECT_EQ(items[singleitem].line, nullptr);
  at(2, 4);
  expect_arc(singleitem, {2, 3}, 1, 180, 0, -1, "the arc starts where the point was");
}

TEST_F(DrawToolTest, SInTheHandedOverArcDropsItAndTheLinestringGoesOn) {
  command("Add Linestring Open");
  click(0, 0);
  click(1, 0);
  type("R");
  at(1, 2);
  type("S");
  EXPECT_EQ(currentactivity, "Add Linestring Open");
  EXPECT_EQ(cmdstr, "");
  ASSERT_EQ(live(), std::vector<int>{0}) << "the arc is gone";
  click(4, 4);  // the next click's point is the arc's start
  // The click's own position (4, 4) appears nowhere: it only opens the new item at (1, 0), in the
  // slot the dropped arc had used.
  EXPECT_EQ(points(1), (std::vector<XY>{{1, 0}, {1, 0}}));
  click(5, 5);
  finish_linestring();
  ASSERT_EQ(live(), (std::vector<int>{0, 1}));
  EXPECT_EQ(points(1), (std::vector<XY>{{1, 0}, {5, 5}}));
}

TEST_F(DrawToolTest, SOutsideAHandOverIsLeftAlone) {
  command("Add Arc RCSE");
  type("S");
  // No linestring waits behind this arc, so the tool does not consume the letter as it does after
  // a hand-over.
  EXPECT_EQ(cmdstr, "S");
  EXPECT_EQ(currentactivity, "Add Arc RCSE");
}

TEST_F(DrawToolTest, AnotherToolLeavesTheItemInProgressAsBuilt) {
  command("Add Line");
  click(1, 1);
  at(2, 1);
  needtodrawscene = 0;
  command("Add Point");
  EXPECT_EQ(needtodrawscene, 1) << "the scene shows it now";
  EXPECT_EQ(singleitem, -1);
  ASSERT_EQ(live(), std::vector<int>{0});
  // The moving end at (2, 1) becomes the line's second end although it was never clicked.
  EXPECT_EQ(points(0), (std::vector<XY>{{1, 1}, {2, 1}}));
}

// However another command stops a linestring drawn half way, nothing of it stays in force:
// no single item for a restyle, the overlays or undo, and no angle lock for later points.
TEST_F(DrawToolTest, ALinestringTakenOverLeavesNoSingleItemNorAngleLock) {
  for (const char* other :
       {"Move", "Add Point", "Add Line", "Add Arc RCSE", "Add Linestring Closed", "File New"}) {
    reset();
    command("Add Linestring Open");
    click(1, 1);
    at(1.5, 1.2);
    ASSERT_EQ(lastpointactive, 1) << other;
    AskScript script;
    script.alerts = {3};  // File New: DISCARD
    install_ask_script(script);
    command(other);
    uninstall_ask_script();
    EXPECT_NE(singleitem, 0) << other << ": at most the new tool's own item";
    EXPECT_EQ(lastpointactive, 0) << other;
    if (std::string(other) == "File New") {
      EXPECT_TRUE(live().empty());
      // The drawing was discarded, so there is no slot 0 for the checks below.
      continue;
    }
    ASSERT_FALSE(live().empty()) << other;
    ASSERT_EQ(live()[0], 0) << other;
    EXPECT_EQ(points(0), (std::vector<XY>{{1, 1}, {1.5, 1.2}})) << other << ": as built";
    // A style change now is no business of the abandoned item.
    style.layer = 3;
    // Two style changes are tried, the layer by direct assignment and the end caps by command.
    // Item 0 staying at 0 for both shows that neither reached it.
    callback = "End Caps";
    capture([] { dispatch_commands(); });
    idle();
    EXPECT_EQ(items[0].layer, 0) << other;
    EXPECT_EQ(items[0].line->endcaps, 0) << other;
  }
}

// Once no tool runs, the status line says "Ready" instead of a prompt left standing; a tool's
// last word stays.
TEST_F(DrawToolTest, AToolThatStopsLeavesReadyOrItsLastWord) {
  command("Add Linestring Open");
  click(1, 1);
  ASSERT_NE(style.message.find("click"), std::string::npos) << style.message;
  AskScript script;
  script.alerts = {3};  // DISCARD
  install_ask_script(script);
  command("File New");
  uninstall_ask_script();
  EXPECT_EQ(style.message, "Ready");

  command("Add Point");
  right_click();
  // This extra frame runs with no tool, which is when a prompt would give way to "Ready"; the
  // closing words have to survive it.
  idle();
  EXPECT_EQ(currentactivity, "");
  EXPECT_EQ(style.message, "Done Adding Points.");
}

TEST_F(DrawToolTest, NoToolRunningForgetsAPendingHandOver) {
  linearcmode = 'R';
  frame();
  EXPECT_EQ(linearcmode, 0);
}

}  // namespace
}  // namespace sketra::test
