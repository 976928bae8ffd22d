// The selection commands through the dispatch: which items each selects on one small
// drawing, the group list and its lines, the layer check, and the filter settings.
#include "commands/cmd_select.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/dispatch.h"
#include "base/settings.h"
#include "model/items.h"
#include "model/layers.h"
#include "state/requests.h"
#include "support/capture.h"
#include "support/reset.h"
#include "widgets/cmdline.h"

namespace sketra {
namespace {

// The commands work on global state, so it is reset before and after each test, and tests that
// loop over cases call reset again themselves.
class SelectCommandTest : public ::testing::Test {
 protected:
  test::ScratchDir dir_;  // the settings file

  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() { test::reset_all(); }

  // An item of `points` points on `layer`, with a group when `group` is given.
  static int item(int points, int layer, int closed = 0, int filled = 0,
                  const char* group = nullptr) {
    // The points lie on a parabola, (0,0), (1,1), (2,4), (3,9), so longer lines are never
    // straight. A null group leaves the group unset, while "" sets an empty one; the group tests
    // rely on that difference.
    int i = -1;
    test::capture([&] {
      i = AddItem(layer, 0, 0, 0, 0, 255, 0);
      AddLine(i, 0.1, 0, 1, closed, filled, 0);
      for (int p = 0; p < points; ++p) AddPoint(i, p, p * p, 0);
      if (group) SetItemText(i, ItemText::Group, group);
    });
    return i;
  }
  static int arc(int layer) {
    int i = -1;
    test::capture([&] {
      i = AddItem(layer, 0, 0, 0, 0, 255, 0);
      AddArc(i, 0, 0, 0, 1, 0, 90, 0.1, 1, 0);
    });
    return i;
  }

  // Runs one command through the dispatch; returns its standard output.
  static std::string run(const std::string& name) {
    // The command name goes in through callback, the variable dispatch_commands reads. Only
    // standard output is returned, so an error line would not show up in these comparisons.
    callback = name;
    return test::capture([] { dispatch_commands(); }).out;
  }

  static std::vector<int> selection() {
    std::vector<int> v;
    // A free slot is given as -1, whatever selection number it still holds.
    for (const Item& it : items) v.push_back(it.active ? it.selected : -1);
    return v;
  }
};

TEST_F(SelectCommandTest, EachCommandSelectsItsKindOfItem) {
  // Slots: 0 point, 1 line, 2 open, 3 open but filled, 4 closed, 5 filled, 6 arc, 7 free,
  // 8 a line on layer 2. Items 1 and 4 start selected, under their own numbers.
  struct Case {
    const char* command;
    std::vector<int> selected;
  } cases[] = {
      {"Select All", {1, 1, 1, 1, 1, 1, 1, -1, 1}},
      {"Select All in Current Layer", {0, 5, 0, 0, 9, 0, 0, -1, 1}},
      {"Select Points", {1, 5, 0, 0, 9, 0, 0, -1, 0}},
      {"Select Lines", {0, 1, 0, 0, 9, 0, 0, -1, 1}},
      {"Select Linestrings Open", {0, 5, 1, 1, 9, 0, 0, -1, 0}},
      {"Select Linestrings Closed", {0, 5, 0, 0, 1, 0, 0, -1, 0}},
      {"Select Linestrings Filled", {0, 5, 0, 1, 9, 1, 0, -1, 0}},
      {"Select Linestrings Other", {0, 5, 0, 0, 9, 0, 0, -1, 0}},
      {"Invert Selection", {1, 0, 1, 1, 0, 1, 1, -1, 1}},
      {"Select None", {0, 0, 0, 0, 0, 0, 0, -1, 0}},
  };
  // Selecting writes 1 even over an older number, so items 1 and 4 go from 5 and 9 to 1 when a
  // command picks them and keep 5 and 9 when it does not. Slot 3, open but filled, is taken both
  // by the open and by the filled command. Slot 8 is the only item on the current layer 2.
  for (const Case& c : cases) {
    reset();
    item(1, 0);
    item(2, 0);
    item(3, 0);
    item(3, 0, 0, 1);
    item(4, 0, 1, 0);
    item(4, 0, 1, 1);
    arc(0);
    const int freed = item(2, 0);
    item(2, 2);
    // Freed only after the last line was added, so that line is sure to get slot 8 and slot 7
    // stays empty.
    test::capture([&] { DelItem(freed); });
    items[1].selected = 5;
    items[4].selected = 9;
    items[freed].selected = 3;  // a free slot is never touched
    style.layer = 2;
    // The menu path and the redraw flag start at values the command has to change, otherwise the
    // checks below would prove nothing.
    cmdstr = "SA";
    needtodrawscene = 0;
    run(c.command);
    EXPECT_EQ(selection(), c.selected) << c.command;
    // Checked directly, as selection() reports -1 for this slot and would hide a change.
    EXPECT_EQ(items[freed].selected, 3) << c.command;
    EXPECT_EQ(needtodrawscene, 1) << c.command;
    EXPECT_EQ(cmdstr, "") << c.command;
  }
}

// Inverting does not remember the number: item a goes from 4 to 0 and comes back as 1.
TEST_F(SelectCommandTest, SelectNoneAlsoClearsHighlightsAndInvertTwiceGivesOnes) {
  const int a = item(2, 0), b = item(2, 0), c = item(2, 0);
  items[a].selected = 4;
  items[b].highlighted = 1;
  run("Invert Selection");
  run("Invert Selection");
  EXPECT_EQ(selection(), (std::vector<int>{1, 0, 0}));
  run("Select None");
  EXPECT_EQ(items[b].highlighted, 0);
  EXPECT_EQ(items[c].selected, 0);
}

TEST_F(SelectCommandTest, SelectedGroupsAreWholeAndTheListIsReported) {
  const int g1 = item(2, 0, 0, 0, "G1"), g1b = item(2, 3, 0, 0, "G1");
  const int blank = item(2, 0, 0, 0, "B b"), blankmate = item(2, 0, 0, 0, "B b");
  const int prefix = item(2, 0, 0, 0, "B"), other = item(2, 0, 0, 0, "G2");
  const int nogroup = item(2, 0), emptygroup = item(2, 0, 0, 0, "");
  // Both items of G1 are selected, yet the expected output adds G1 once, so a group already in the
  // list is not added again.
  items[g1].selected = items[g1b].selected = 1;
  items[blank].selected = 2;
  items[nogroup].selected = 7;
  const std::string out = run("Select All in Selected Groups");
  // The sizes count the whole list with its line ends and one closing byte: "G1\n" needs 3 + 1 =
  // 4, and "G1\nB b\n" needs 7 + 1 = 8.
  EXPECT_EQ(out,
            "Asking for 4 bytes\n"
            "Done!\n"
            "Added [G1], list now contains [G1\n]\n"
            "Asking for 8 bytes\n"
            "Done!\n"
            "Added [B b], list now contains [G1\nB b\n]\n"
            "callback=[]\n");
  EXPECT_EQ(items[blankmate].selected, 1);
  EXPECT_EQ(items[prefix].selected, 0) << "a name matches whole";
  EXPECT_EQ(items[other].selected, 0);
  EXPECT_EQ(items[nogroup].selected, 7) << "without a group it stays as it was";
  EXPECT_EQ(items[emptygroup].selected, 0);
  // Members of a selected group are written as 1, including the one that started with 2.
  EXPECT_EQ(items[blank].selected, 1);
}

TEST_F(SelectCommandTest, LongGroupListIsShownCutAfter4096Characters) {
  // 500 groups of 9 characters and a line end: the list passes 4096 with the 410th.
  std::string full;
  for (int g = 0; g < 500; ++g) {
    char name[16];
    std::snprintf(name, sizeof name, "group%04d", g);
    items[item(1, 0, 0, 0, name)].selected = 1;
    full += std::string(name) + "\n";
  }
  const std::string out = run("Select All in Selected Groups");
  // Builds the text expected right after group g was added. It ends with the start of the next
  // request, so it can match no later than the last group but one, which is why 498 is used below
  // and not 499.
  const auto shown = [&](int g, std::size_t chars, const char* tail) {
    char name[16];
    std::snprintf(name, sizeof name, "group%04d", g);
    return "Done!\nAdded [" + std::string(name) + "], list now contains [" + full.substr(0, chars) +
           tail + "]\nAsking for ";
  };
  // Groups count from 0, so after group0408 there are 409 names of 10 characters, 4090 in total.
  // The next one makes 4100 and is the first to be cut.
  EXPECT_NE(out.find(shown(408, 4090, "")), std::string::npos) << "4090 characters in full";
  EXPECT_NE(out.find(shown(409, 4096, "...")), std::string::npos) << "4100 cut to 4096";
  EXPECT_NE(out.find(shown(498, 4096, "...")), std::string::npos);
  // Only the display is shortened; the list itself goes on growing to 500 * 10 characters and a
  // closing byte.
  EXPECT_NE(out.find("Asking for 5001 bytes\n"), std::string::npos) << "sizes as before";
  EXPECT_EQ(out.find(full.substr(0, 4097)), std::string::npos) << "never more than 4096";
}

// The long name and its line end make exactly 4096 characters, which must not be cut. Adding "h"
// makes 4098, so the same 4096 characters are shown again, now followed by the dots.
TEST_F(SelectCommandTest, GroupListOfExactly4096CharactersIsShownInFull) {
  const std::string longname(4095, 'g');
  items[item(1, 0, 0, 0, longname.c_str())].selected = 1;
  items[item(1, 0, 0, 0, "h")].selected = 1;
  const std::string out = run("Select All in Selected Groups");
  const std::string list = longname + "\n";
  EXPECT_NE(out.find("list now contains [" + list + "]\n"), std::string::npos);
  EXPECT_NE(out.find("Added [h], list now contains [" + list + "...]\n"), std::string::npos);
}

TEST_F(SelectCommandTest, SelectedLayersTakeTheirItemsAndReportLayersOutOfRange) {
  const int a = item(2, 3), b = item(2, 3), c = item(2, 4), bad = item(2, 0), badsel = item(2, 0);
  // Set after the items were made, to put layer numbers below and above the valid range into the
  // drawing.
  items[bad].layer = 300;
  items[badsel].layer = -1;
  items[a].selected = 1;
  items[badsel].selected = 1;
  const std::string out = run("Select All in Selected Layers");
  // Item 4 is reported twice: first while the layers of selected items are gathered, where item 3
  // does not appear because it is not selected, and again when the items are matched against those
  // layers.
  EXPECT_EQ(out,
            "UHOH! item 4 is set to layer -1 which is not less than MAXLAYERS which is 256!\n"
            "UHOH! item 3 is set to layer 300 which is not less than MAXLAYERS which is 256!\n"
            "UHOH! item 4 is set to layer -1 which is not less than MAXLAYERS which is 256!\n"
            "callback=[]\n");
  EXPECT_EQ(items[b].selected, 1);
  EXPECT_EQ(items[c].selected, 0);
  EXPECT_EQ(items[bad].selected, 0);
}

TEST_F(SelectCommandTest, FilterSettingsToggleAndKeepTheMenuOpen) {
  const char* five[] = {"Select Points", "Select Objects", "Select Groups", "Select Lines",
                        "Select In Current Layer"};
  // A filter setting returns to the saved menu path "SF", where a selection command would empty
  // cmdstr. It changes no item, so no redraw is asked for either.
  cmdstrsave = "SF";
  cmdstr = "SFA";
  needtodrawscene = 0;
  run("Select Anything");
  // A setting that is on holds its own name as the value, and one that is off holds the empty
  // string.
  for (const char* key : five) EXPECT_EQ(get(key), key);
  EXPECT_EQ(cmdstr, "SF");
  EXPECT_EQ(needtodrawscene, 0);
  run("Select Everything");
  for (const char* key : five) EXPECT_EQ(get(key), key);
  run("Select Nothing");
  for (const char* key : five) EXPECT_EQ(get(key), "");
  // Running the same command twice shows that it toggles: the first run turns the setting on and
  // the second turns it off.
  run("Select Arcs");
  EXPECT_EQ(get("Select Arcs"), "Select Arcs");
  run("Select Arcs");
  EXPECT_EQ(get("Select Arcs"), "");
  run("Select Filters");
  EXPECT_EQ(get("Select Filters"), "Select Filters");
  // "Select Points" from the filter menu is the command, not the setting.
  const int p = item(1, 0);
  // The setting was emptied by "Select Nothing" and must stay empty, while the item with one point
  // becomes selected.
  run("Select Points");
  EXPECT_EQ(get("Select Points"), "");
  EXPECT_EQ(items[p].selected, 1);
}

}  // namespace
}  // namespace sketra
