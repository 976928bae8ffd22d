// Move, fast move, delete, copy, duplicate and paste of the selection.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/view.h"
#include "commands/cmd_edit.h"
#include "shell/tool_driver.h"
#include "tools/move.h"

namespace sketra::test {
namespace {

namespace fs = std::filesystem;

// Runs the commands that act on the selection: moving, deleting, copying, duplicating and pasting.
// SetUp draws three level lines of length 1 at y = 0, 1 and 2 and selects slots 0 and 2, so slot 1
// shows whether unselected items are left alone. A move only keeps a preview offset until the drop
// changes the points. Copy, Delete and Duplicate write the clipboard file and Paste reads it, so
// the tests also watch that file, the selection numbers and the modified counter.
class EditTest : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    capture([] {
      for (double y : {0.0, 1.0, 2.0}) {
        const int i = AddItem(1, 0, 1, 2, 3, 4, 0);
        AddLine(i, 0.1, 0, 1, 0, 0, 0);
        AddPoint(i, 0, y, 0);
        AddPoint(i, 1, y, 0);
      }
    });
    items[0].selected = 3;  // a click selection keeps its number through the clipboard
    items[2].selected = 5;
    // Building the fixture must not count as a change, since the tests compare modified with 0 and
    // 1.
    modified = 0;
  }
};

TEST_F(EditTest, MoveToolGrabsThenDropsBySnappedOffsets) {
  // With both buttons still held the tool first waits for their release, so the presses that
  // started it are not taken for the grab.
  mouse_lb_down = mouse_rb_down = 1;  // both buttons started it
  const Output o = capture([] {
    callback = "Move";
    dispatch_commands();
  });
  EXPECT_NE(o.out.find("Move!!\n"), std::string::npos);
  idle();
  EXPECT_EQ(style.message, "Move: Release both mouse buttons...");
  mouse_lb_down = mouse_rb_down = 0;
  idle();
  EXPECT_EQ(style.message, "Move: Click point to grab by, or right-click to cancel.");
  click(0.5, 0);
  EXPECT_EQ(style.message, "Move: Click point to move to, or right-click to re-select grab point.");
  EXPECT_EQ(GlobalChars_DrawSelectedOffset, 1);
  // The offset is cursor minus grab point: 0.7 - 0.5 = 0.2 across and 0.3 - 0 = 0.3 up. The items'
  // own points stay put until the drop.
  at(0.7, 0.3);
  EXPECT_DOUBLE_EQ(GlobalDoubles_MX1, 0.2) << "the preview follows";
  EXPECT_DOUBLE_EQ(GlobalDoubles_MY1, 0.3);
  right_click();  // grab again
  EXPECT_EQ(GlobalChars_DrawSelectedOffset, 0);
  EXPECT_EQ(style.message, "Move: Click point to grab by, or right-click to cancel.");
  EXPECT_EQ(points(0), (std::vector<XY>{{0, 0}, {1, 0}})) << "nothing moved yet";
  click(1, 1);
  click(3, 3);
  // Grabbed at (1, 1) and dropped at (3, 3), the selected items move by (2, 2); the first grab at
  // (0.5, 0) no longer counts.
  EXPECT_EQ(points(0), (std::vector<XY>{{2, 2}, {3, 2}}));
  EXPECT_EQ(points(1), (std::vector<XY>{{0, 1}, {1, 1}})) << "unselected: stays";
  EXPECT_EQ(points(2), (std::vector<XY>{{2, 4}, {3, 4}}));
  EXPECT_EQ(modified, 1) << "one unsaved change for the move";
  EXPECT_EQ(style.message, "Move: Done!");
  EXPECT_EQ(currentactivity, "");
  EXPECT_EQ(kill_next_mouse_rb_up, 1);
  EXPECT_EQ(GlobalChars_DrawSelectedOffset, 0);
}

TEST_F(EditTest, MoveByThePointerKeepsItemsOnTheSnapGrid) {
  reset_view();  // 800 x 600: world (0, 0) at pixel (0, 600), 100 pixels to the inch
  // Frames with the real pointer step: the cursor is the pointer snapped to 0.1 inch.
  auto pointer_at = [](int px, int py) {
    mx = px, my = py;
    // This step turns the pixel position into the snapped cursor, so it has to run before the
    // frame in which the tool reads the cursor.
    pointer_step();
    frame();
  };
  command("Move");
  idle();
  pointer_at(103, 497);  // grabbed at (1.0, 1.0), not at (1.03, 1.03)
  left_down();
  left_up();
  // Pixel 257 is 2.57 inches, snapped to 2.6; pixel 331 is (600 - 331) / 100 = 2.69, snapped to
  // 2.7. Less the grab at (1.0, 1.0) the move is (1.6, 1.7). Raw positions would give (1.54, 1.66)
  // and take the items off the grid.
  pointer_at(257, 331);  // dropped at (2.6, 2.7)
  left_down();
  left_up();
  idle();
  ASSERT_EQ(currentactivity, "");
  const std::vector<XY> moved = points(0);
  ASSERT_EQ(moved.size(), 2u);
  EXPECT_NEAR(moved[0].first, 1.6, 1e-12);
  EXPECT_NEAR(moved[0].second, 1.7, 1e-12);
  EXPECT_NEAR(moved[1].first, 2.6, 1e-12);
}

TEST_F(EditTest, MoveToolRightClickAtTheGrabPromptCancels) {
  command("Move");
  idle();
  right_click();
  EXPECT_EQ(style.message, "Move: Canceled..(1)");
  EXPECT_EQ(currentactivity, "");
  EXPECT_EQ(kill_next_mouse_rb_up, 1);
  EXPECT_EQ(points(0), (std::vector<XY>{{0, 0}, {1, 0}}));
  EXPECT_EQ(modified, 0);
}

TEST_F(EditTest, MoveOfNothingIsNoChange) {
  capture([] { UnselectAllItems(); });
  command("Move");
  idle();
  click(0, 0);
  click(1, 1);
  EXPECT_EQ(currentactivity, "");
  EXPECT_EQ(points(0), (std::vector<XY>{{0, 0}, {1, 0}}));
  // The tool runs to its end without a selection, but a move of no items is not an unsaved change.
  EXPECT_EQ(modified, 0);
}

TEST_F(EditTest, FastMoveFollowsFromTheSnappedPressUntilAClickDropsIt) {
  // The grab point is where the button went down, not where the cursor is when the tool starts:
  // with the press at x = 0.5 and the cursor at 0.8 the offset is already 0.3.
  mouse_lb_downed_at_xc = 0.5, mouse_lb_downed_at_yc = 0;  // where the drag began
  mouse_lb_down = 1;
  xc = 0.8, yc = 0.1;
  start_activity("MoveFast");
  frame();
  EXPECT_EQ(style.message, "MoveFast: Let go of mouse..");
  EXPECT_EQ(GlobalChars_DrawSelectedOffset, 1);
  EXPECT_DOUBLE_EQ(GlobalDoubles_MX1, 0.3);
  at(0.9, 0.4);
  EXPECT_DOUBLE_EQ(GlobalDoubles_MX1, 0.4) << "follows while the button is held";
  EXPECT_DOUBLE_EQ(GlobalDoubles_MY1, 0.4);
  left_up();
  at(1.5, 2);
  EXPECT_EQ(style.message,
            "MoveFast: Click point to move to, or right-click to re-select grab point.");
  EXPECT_DOUBLE_EQ(GlobalDoubles_MX1, 1.0) << "and after it was let go";
  click(1.5, 2);
  EXPECT_EQ(points(0), (std::vector<XY>{{1, 2}, {2, 2}}));
  EXPECT_EQ(points(1), (std::vector<XY>{{0, 1}, {1, 1}}));
  EXPECT_EQ(modified, 1);
  EXPECT_EQ(currentactivity, "");
  EXPECT_EQ(kill_next_mouse_rb_up, 1);
  EXPECT_EQ(GlobalChars_DrawSelectedOffset, 0);
}

TEST_F(EditTest, FastMoveRightClickCancels) {
  start_activity("MoveFast");
  idle();
  at(4, 4);
  right_click();
  EXPECT_EQ(style.message, "MoveFast: Canceled move.");
  EXPECT_EQ(currentactivity, "");
  EXPECT_EQ(GlobalChars_DrawSelectedOffset, 0);
  EXPECT_EQ(points(0), (std::vector<XY>{{0, 0}, {1, 0}}));
  EXPECT_EQ(modified, 0);
}

// An item a tool is building can be selected with the rest and deleted: the tool then stops
// instead of going on with an emptied slot.
TEST_F(EditTest, DeleteOfTheItemBeingBuiltStopsItsTool) {
  command("Add Line");
  click(5, 5);
  at(6, 6);
  ASSERT_GE(singleitem, 0);
  const int building = singleitem;
  command("Select All");
  ASSERT_NE(items[building].selected, 0);
  command("Delete");
  EXPECT_TRUE(live().empty());
  EXPECT_EQ(singleitem, -1);
  EXPECT_EQ(currentactivity, "");
  click(7, 7);  // no tool: a click selects
  EXPECT_TRUE(live().empty());
}

TEST_F(EditTest, DeleteThenPasteRestoresTheSelection) {
  cmdstr = "ED";
  command("Delete");
  EXPECT_EQ(cmdstr, "");
  EXPECT_EQ(live(), std::vector<int>{1});
  EXPECT_EQ(needtodrawscene, 1);
  EXPECT_TRUE(fs::exists(clipboardfilename));
  EXPECT_GT(modified, 0);
  command("Paste");
  ASSERT_EQ(live().size(), 3u);
  EXPECT_EQ(items[1].selected, 0);
  // The pasted items are the only selected ones, at their old places with their numbers.
  std::vector<std::pair<std::vector<XY>, int>> pasted;
  // Which slots the pasted items take is not assumed, so they are gathered from the live slots and
  // matched by points and selection number, in either order.
  for (int i : live())
    if (i != 1) pasted.emplace_back(points(i), items[i].selected);
  EXPECT_EQ(pasted.size(), 2u);
  for (auto expected : {std::pair{std::vector<XY>{{0, 0}, {1, 0}}, 3},
                        std::pair{std::vector<XY>{{0, 2}, {1, 2}}, 5}})
    EXPECT_NE(std::find(pasted.begin(), pasted.end(), expected), pasted.end());
}

TEST_F(EditTest, CopyChangesNothingAndPasteWithoutClipboardOnlyUnselects) {
  command("Copy");
  EXPECT_TRUE(fs::exists(clipboardfilename));
  EXPECT_EQ(live().size(), 3u);
  EXPECT_EQ(items[0].selected, 3);
  EXPECT_EQ(modified, 0);
  fs::remove(clipboardfilename);
  command("Paste");
  EXPECT_EQ(live().size(), 3u);
  for (int i : live()) EXPECT_EQ(items[i].selected, 0);
}

TEST_F(EditTest, DuplicateSelectsCopiesOnTopWhichThenMoveAlone) {
  command("Duplicate");
  ASSERT_EQ(live().size(), 5u);
  EXPECT_GT(modified, 0) << "the copies are an unsaved change";
  for (int i : {0, 1, 2}) EXPECT_EQ(items[i].selected, 0) << i;
  EXPECT_NE(items[3].selected, 0);
  EXPECT_NE(items[4].selected, 0);
  modified = 0;
  commit_move(0, 5, 0);
  EXPECT_EQ(modified, 1);
  EXPECT_EQ(points(0), (std::vector<XY>{{0, 0}, {1, 0}})) << "the original stays";
  // Only the copies carry the offset (0, 5): the lines at y = 0 and 2 land at 5 and 7. Sorting
  // makes the check independent of which copy got slot 3.
  std::vector<std::vector<XY>> moved = {points(3), points(4)};
  std::sort(moved.begin(), moved.end());
  EXPECT_EQ(moved, (std::vector<std::vector<XY>>{{{0, 5}, {1, 5}}, {{0, 7}, {1, 7}}}));
}

TEST_F(EditTest, UnwritableClipboardKeepsTheDrawingAndSaysSo) {
  fs::create_directory(clipboardfilename);  // no file can take its place
  struct Case {
    const char* command;
    const char* message;
  };
  // The cases share one drawing without a reset, which works because each failed command leaves
  // items, selection and modified as they were. It matters most for Delete: the clipboard has to
  // be written before an item goes, or Paste could not bring it back.
  for (const Case c : {Case{"Copy",
                            "Copy: could not write the clipboard \"copypaste.skt\"; "
                            "nothing changed."},
                       Case{"Delete",
                            "Delete: could not write the clipboard \"copypaste.skt\"; "
                            "nothing changed."},
                       Case{"Duplicate",
                            "Duplicate: could not write the clipboard "
                            "\"copypaste.skt\"; nothing changed."}}) {
    // Cleared so that the message checked below is this command's own and not one left standing.
    style.message.clear();
    command(c.command);
    EXPECT_EQ(live().size(), 3u) << c.command;
    EXPECT_EQ(items[0].selected, 3) << c.command;
    EXPECT_EQ(modified, 0) << c.command;
    EXPECT_EQ(style.message, c.message);
  }
}

}  // namespace
}  // namespace sketra::test
