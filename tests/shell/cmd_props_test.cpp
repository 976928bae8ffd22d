// Set Group and Properties as a user reaches them: the typed path and its parameter, the
// selection they act on, the undo step, and Escape.
#include "commands/cmd_props.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/escape.h"
#include "model/items.h"
#include "model/journal.h"
#include "shell/command_cases.h"
#include "shell/command_driver.h"
#include "state/requests.h"
#include "support/drawing.h"
#include "widgets/cmdline.h"
#include "widgets/menu.h"
#include "widgets/properties_panel.h"

namespace sketra {
namespace {

using test::line;
using test::typed;

// Commands here act on a small mix of grouped and ungrouped items, so that both the chosen group
// and the number of items really changed can be checked.
class PropsCommandTest : public test::DrawingTest {
 protected:
  // Items 0..4: two selected lines without a group, one selected in "G1", and two others in
  // "G1" and "G3" that are not selected.
  void SetUp() override {
    DrawingTest::SetUp();
    line(0, {{0, 0}, {1, 0}}).selected(1);
    line(0, {{0, 1}, {1, 1}}).selected(2);
    line(0, {{0, 2}, {1, 2}}).selected(3).item().group = "G1";
    line(0, {{0, 3}, {1, 3}}).item().group = "G1";
    line(0, {{0, 4}, {1, 4}}).item().group = "G3";
    // Building the items may count as changes. The tests compare modified with exact numbers, so
    // it starts from 0.
    modified = 0;
  }
  static std::vector<std::string> groups() {
    std::vector<std::string> v;
    // An item without a group shows as "(none)", which keeps it apart from one whose group is the
    // empty string.
    for (const Item& it : items) v.push_back(it.group.value_or("(none)"));
    return v;
  }
};

TEST_F(PropsCommandTest, TheSelectionTakesTheTypedGroupNoneOrTheLowestFreeNumber) {
  struct Case {
    const char* typed;
    std::vector<std::string> groups;
    int modified;
    const char* message;
  } cases[] = {
      // G1 and G3 are in use (G1 also by a selected item): G2 is the lowest free number.
      {"MG\n", {"G2", "G2", "G2", "G1", "G3"}, 3, "Group G2 set on 3 of 3 selected items."},
      {"MG DOOR\n",
       {"DOOR", "DOOR", "DOOR", "G1", "G3"},
       3,
       "Group DOOR set on 3 of 3 selected items."},
      {"MG  G1  \n", {"G1", "G1", "G1", "G1", "G3"}, 2, "Group G1 set on 2 of 3 selected items."},
      {"MG -\n", {"", "", "", "G1", "G3"}, 1, "Group cleared on 1 of 3 selected items."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The framework calls SetUp once per test, so it is called again here to give each row the
    // original five items.
    SetUp();
    const test::Output o = typed(c.typed);
    EXPECT_NE(o.out.find(std::string(c.message) + "\n"), std::string::npos) << o.out;
    EXPECT_EQ(groups(), c.groups);
    // Items that already have the wanted group are not counted: "MG  G1  " finds the third item in
    // G1 and changes 2 of 3. "MG -" counts 1, because going from no group to an empty one is no
    // change, though the two then read as "" instead of "(none)".
    EXPECT_EQ(modified, c.modified) << "one change per item whose group changed";
    EXPECT_EQ(style.message, c.message);
    EXPECT_EQ(cmdstr, "");
  }

  // With nothing selected the command must say so and leave the groups as they were.
  SetUp();
  UnselectAllItems();
  const test::Output o = typed("MG\n");
  EXPECT_NE(o.out.find("Group not set: nothing selected.\n"), std::string::npos) << o.out;
  EXPECT_EQ(groups(), (std::vector<std::string>{"(none)", "(none)", "G1", "G1", "G3"}));
}

// The name also contains a space, so everything after the command letters has to be taken as one
// group name.
TEST_F(PropsCommandTest, ATypedGroupNameKeepsItsCase) {
  test::capture([] {
    for (char c : std::string("mg Front door\n")) {
      handlekeypresses(0, c);
      menu_rebuild_step();
    }
    enter_step();
    derive_cmd();
    dispatch_commands();
  });
  EXPECT_EQ(groups(),
            (std::vector<std::string>{"Front door", "Front door", "Front door", "G1", "G3"}));
}

TEST_F(PropsCommandTest, SetGroupIsOneUndoStep) {
  const std::vector<std::string> before = groups();
  const int steps = journal_undo_count();
  // No name follows the command, so the lowest free number is used, as with a bare MG.
  cmd = "G";
  test::run("Set Group");
  const std::vector<std::string> after = groups();
  EXPECT_EQ(after, (std::vector<std::string>{"G2", "G2", "G2", "G1", "G3"}));
  // Three items change, yet the journal grows by one step, so a single Undo restores them
  // together.
  EXPECT_EQ(journal_undo_count(), steps + 1);
  test::run("Undo");
  EXPECT_EQ(style.message, "Undo: Set Group");
  EXPECT_EQ(groups(), before);
  test::run("Redo");
  EXPECT_EQ(groups(), after);
}

TEST_F(PropsCommandTest, PropertiesShowsAndHidesThePanelAndEscapeHidesItKeepingTheSelection) {
  typed("MP\n");
  EXPECT_TRUE(propertiespanel);
  typed("MP\n");
  EXPECT_FALSE(propertiespanel) << "the same command again hides it";

  typed("MP\n");
  // The return value tells the caller whether Escape was used up. It is true while the panel is
  // open and false on the next call, so the first Escape must not reach the selection.
  EXPECT_TRUE(escape_cancels_waiting()) << "Escape answered by hiding the panel";
  EXPECT_FALSE(propertiespanel);
  EXPECT_EQ(items[0].selected, 1);
  EXPECT_FALSE(escape_cancels_waiting()) << "with nothing waiting Escape is Select None again";
}

}  // namespace
}  // namespace sketra
