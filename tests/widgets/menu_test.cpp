// The hotkey menu: the columns a typed path shows, their marks and geometry, the clicks of
// the frame's button step, and the table itself.
#include "widgets/menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/settings.h"
#include "state/input.h"
#include "state/requests.h"
#include "support/capture.h"
#include "support/reset.h"
#include "widgets/buttons.h"
#include "widgets/cmdline.h"
#include "widgets/menu_table.h"

namespace sketra {
namespace {

struct Shown {
  std::string text;
  int x, y, w, h;
  std::string path;
};

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::reset_all();
    test::capture([] { get(""); });  // the settings file is missing: one message, then quiet
    button_Menu = button.create("Menu", 10, 10, 60, 30);
  }
  void TearDown() override { test::reset_all(); }

  // The menu buttons of the last rebuild, slot by slot.
  static std::vector<Shown> shown() {
    std::vector<Shown> v;
    for (int slot = 0; slot < MENUSLOTS && !button_paths[slot].empty(); ++slot) {
      const ButtonRecord& b = button.buttons[button_ids[slot]];
      EXPECT_EQ(b.inuse, 1);
      v.push_back({b.text, b.x, b.y, b.w, b.h, button_paths[slot]});
    }
    return v;
  }
  // The captions of the column at x, top to bottom.
  static std::vector<std::string> column(int x) {
    std::vector<std::string> v;
    for (const Shown& s : shown())
      if (s.x == x) v.push_back(s.text);
    return v;
  }
  static std::set<int> column_xs() {
    std::set<int> xs;
    for (const Shown& s : shown()) xs.insert(s.x);
    return xs;
  }
  static void typed(const std::string& s) {
    cmdstr = s;
    menu_rebuild_step();
  }
  // The pointer at (x, y) and the left button released there, then the button step.
  static void click(int x, int y) {
    mx = x, my = y;
    mouse_lb_upped = 1;
    menu_buttons_step();
    mouse_lb_upped = 0;
  }

  test::ScratchDir dir_;
};

const std::vector<std::string> kTop = {"File",   "Add",    "Modify",  "Select",
                                       "Layer!", "Width!", "Options", "Zoom/Pan",
                                       "GPS",    "Copy!",  "Paste!",  "Duplicate!"};

TEST_F(MenuTest, HiddenMenuWithoutAPathHasNoButtons) {
  menu_rebuild_step();
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(button.count(), 1) << "only the Menu button";
}

TEST_F(MenuTest, ShownMenuIsTheTopColumnOfTwelve) {
  showmenu = 1;
  menu_rebuild_step();
  const std::vector<Shown> s = shown();
  ASSERT_EQ(s.size(), 12u);
  for (std::size_t i = 0; i < s.size(); ++i) {
    EXPECT_EQ(s[i].text, kTop[i]);
    EXPECT_EQ(s[i].x, 10);
    EXPECT_EQ(s[i].y, 43 + 33 * static_cast<int>(i));
    EXPECT_EQ(s[i].w, 170);
    EXPECT_EQ(s[i].h, 30);
  }
  EXPECT_EQ(s[0].path, "F") << "a submenu's click path";
  EXPECT_EQ(s[4].path, "L\n") << "a command's click path ends in a line end";
  EXPECT_EQ(button_current_callback, "");
  EXPECT_EQ(button_current_pathlen, 0);
}

TEST_F(MenuTest, TypedPathsShowOneColumnPerLevelWithTheChosenEntryMarked) {
  struct Case {
    std::string cmdstr;
    std::vector<std::vector<std::string>> columns;  // left to right
    std::string callback;
    int pathlen;
  } cases[] = {
      {"F",
       {{"File->", "Add", "Modify", "Select", "Layer!", "Width!", "Options", "Zoom/Pan", "GPS",
         "Copy!", "Paste!", "Duplicate!"},
        {"Load!", "Save!", "Save [A]s!", "Save S[E]lected As!", "Print", "New!", "Quit!"}},
       "",
       1},
      {"FQ",
       {{"File->", "Add", "Modify", "Select", "Layer!", "Width!", "Options", "Zoom/Pan", "GPS",
         "Copy!", "Paste!", "Duplicate!"},
        {"Load!", "Save!", "Save [A]s!", "Save S[E]lected As!", "Print", "New!", "Quit!->"}},
       "File Quit",
       1},
      // A path that matches nothing at its second level: no mark there, no deeper column.
      {"FX",
       {{"File->", "Add", "Modify", "Select", "Layer!", "Width!", "Options", "Zoom/Pan", "GPS",
         "Copy!", "Paste!", "Duplicate!"},
        {"Load!", "Save!", "Save [A]s!", "Save S[E]lected As!", "Print", "New!", "Quit!"}},
       "",
       1},
      // Parameters behind a blank end the path.
      {"OS 0.25\n",
       {{"File", "Add", "Modify", "Select", "Layer!", "Width!", "Options->", "Zoom/Pan", "GPS",
         "Copy!", "Paste!", "Duplicate!"},
        {"Snap!->", "Grid!", "Angle", "Pan Ratio", "Zoom Ratio", "End Caps!",
         "Border on Filled LS!", "Layers Panel!", "Text Height! [0.125]", "Object Snap"}},
       "Set Snap",
       1},
      {"L 5\n",
       {{"File", "Add", "Modify", "Select", "Layer!->", "Width!", "Options", "Zoom/Pan", "GPS",
         "Copy!", "Paste!", "Duplicate!"}},
       "Set Layer",
       0},
      // A mode entry of Zoom/Pan is a submenu without children: an empty column follows.
      {"ZI",
       {{"File", "Add", "Modify", "Select", "Layer!", "Width!", "Options", "Zoom/Pan->", "GPS",
         "Copy!", "Paste!", "Duplicate!"},
        {"Zoom [I]n->", "Zoom [O]ut", "Pan", "Pan 10[x]", "Pan [F]ly", "Center@Click",
         "Unity (1:1) zoom!", "Zoom To [E]xtents!"}},
       "Zoom In",
       1},
      // A command ending in a blank takes its label; digits are hotkeys of commands.
      {"FPOPI2", {{}, {}, {}, {}, {}, {}}, "Set Paper Size A2 16.54x23.39 (420x594)", 5},
  };
  for (const Case& c : cases) {
    typed(c.cmdstr);
    SCOPED_TRACE(c.cmdstr);
    EXPECT_EQ(button_current_callback, c.callback);
    EXPECT_EQ(button_current_pathlen, c.pathlen);
    std::set<int> xs;
    for (std::size_t k = 0; k < c.columns.size(); ++k) {
      const int x = 175 * static_cast<int>(k) + 10;
      xs.insert(x);
      if (!c.columns[k].empty()) {
        EXPECT_EQ(column(x), c.columns[k]) << "column " << k;
      }
    }
    EXPECT_EQ(column_xs(), xs);
  }
}

TEST_F(MenuTest, TheChoiceHeldInASettingIsStarred) {
  ASSERT_GE(set("Zoom Ratio", "Set Zoom Ratio 5"), 0);
  typed("OZ");
  EXPECT_EQ(column(360),
            (std::vector<std::string>{"A: -10!", "B: -5!", "C: -1!", "D: 1!", "E: 5!*", "F: 10!"}));
  // The Zoom Ratio entry has a command but no settings key: never starred.
  ASSERT_GE(set("Zoom Ratio", "Set Zoom Ratio"), 0);
  typed("OZE");
  EXPECT_EQ(column(185)[4], "Zoom Ratio->");
  EXPECT_EQ(column(360)[4], "E: 5!->") << "marked as chosen, not as the setting";
  EXPECT_EQ(button_current_callback, "Set Zoom Ratio 5");

  // A toggle whose setting holds its own command, and a label-built command.
  ASSERT_GE(set("End Caps", "End Caps"), 0);
  ASSERT_GE(set("Paper Size", "Set Paper Size A4 8.27x11.69 (210x297)"), 0);
  typed("O");
  EXPECT_EQ(column(185)[5], "End Caps!*");
  typed("FPOPI");
  EXPECT_EQ(column(885)[4], "A4 8.27x11.69 (210x297)!*");
  EXPECT_EQ(column(885)[3], "A3 11.69x16.54 (297x420)!");
}

// The print ratio's and the G-code feed's entries show the values kept in settings, 1:1 and
// 10 while there are none.
TEST_F(MenuTest, TypedValueEntriesShowTheKeptValue) {
  typed("FPOS");
  EXPECT_EQ(column(710), (std::vector<std::string>{"To Scale!", "Fit Paper!", "Ratio! [1:1]"}));
  ASSERT_GE(set("Print Ratio", "1:50"), 0);
  typed("FPO");
  typed("FPOS");
  EXPECT_EQ(column(710)[2], "Ratio! [1:50]");
  const std::vector<std::string> options = column(535);
  EXPECT_EQ(std::count(options.begin(), options.end(), "G-code Feed! [10]"), 1);
  ASSERT_GE(set("G-code Feed", "25"), 0);
  typed("FP");
  typed("FPO");
  const std::vector<std::string> changed = column(535);
  EXPECT_EQ(std::count(changed.begin(), changed.end(), "G-code Feed! [25]"), 1);
}

TEST_F(MenuTest, LongLabelWidensItsButtonAndEveryButtonBelowIt) {
  typed("FPOPL");
  std::vector<Shown> col;
  for (const Shown& s : shown())
    if (s.x == 885) col.push_back(s);
  ASSERT_EQ(col.size(), 5u);
  EXPECT_EQ(col[0].text, "A:Letter 8.5x11 (215.9x279.4)!");
  for (std::size_t i = 0; i < col.size(); ++i) {
    EXPECT_EQ(col[i].w, 30 * 8 + 6) << col[i].text;
    EXPECT_EQ(col[i].y, 43 + 33 * static_cast<int>(i));
  }
  for (const Shown& s : shown())
    if (s.x == 710) {
      EXPECT_EQ(s.w, 170) << "the column before keeps its width";
    }
}

TEST_F(MenuTest, RebuildsOnlyWhenThePathOrTheVisibilityChangedAndReusesIdentifiers) {
  // Add is the widest column of the first level: its buttons are enough for File's.
  typed("A");
  const std::vector<int> first(button_ids.begin(), button_ids.begin() + 19);
  const int records = button.count();
  button.buttons[button_ids[0]].text = "touched";
  menu_rebuild_step();
  EXPECT_EQ(button.buttons[button_ids[0]].text, "touched") << "nothing changed: no rebuild";
  typed("F");
  typed("A");
  EXPECT_EQ(std::vector<int>(button_ids.begin(), button_ids.begin() + 19), first);
  EXPECT_EQ(button.count(), records) << "destroyed buttons are reused";
  typed("");
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(button.count(), records);
  for (int id = 1; id < records; ++id) EXPECT_EQ(button.buttons[id].inuse, 0) << id;
}

TEST_F(MenuTest, MenuButtonTogglesTheMenuAndClosesATypedPath) {
  click(40, 25);
  EXPECT_EQ(showmenu, 1);
  EXPECT_EQ(mob, 1) << "the pointer is over the Menu button";
  menu_rebuild_step();
  EXPECT_EQ(shown().size(), 12u);

  click(40, 25);
  EXPECT_EQ(showmenu, 0);
  menu_rebuild_step();
  EXPECT_TRUE(shown().empty());

  typed("FP");
  click(40, 25);
  EXPECT_EQ(showmenu, 0);
  EXPECT_EQ(cmdstr, "") << "a click while a path is typed empties it";
  menu_rebuild_step();
  EXPECT_TRUE(shown().empty());
}

TEST_F(MenuTest, ClickOnAMenuButtonReplacesTheCommandString) {
  typed("F");
  click(100, 43 + 33 * 6 + 15);  // Options, the seventh button of the top column
  EXPECT_EQ(cmdstr, "O");
  menu_rebuild_step();
  click(185 + 80, 43 + 33 * 0 + 15);  // Snap, the first of the Options column
  EXPECT_EQ(cmdstr, "OS\n");
  EXPECT_EQ(mob, 1);

  // Over no button, and a press without a release: nothing changes.
  cmdstr = "O";
  menu_rebuild_step();
  click(600, 500);
  EXPECT_EQ(mob, 0);
  EXPECT_EQ(cmdstr, "O");
  mx = 100, my = 43 + 15;
  mouse_lb_down = 1;
  menu_buttons_step();
  EXPECT_EQ(cmdstr, "O");
  EXPECT_EQ(mob, 1);
  EXPECT_EQ(button.buttons[button_ids[0]].state, 1) << "held over File: pressed";
}

TEST_F(MenuTest, ClickedCommandRunsInTheSameFrameAndLeavesItsColumnOpen) {
  typed("F");
  click(185 + 80, 43 + 33 * 6 + 15);  // Quit, the last of the File column
  EXPECT_EQ(cmdstr, "FQ\n");
  menu_rebuild_step();
  test::capture([] { enter_step(); });
  EXPECT_EQ(callback, "File Quit");
  EXPECT_EQ(pathlen, 1);
  EXPECT_EQ(cmdstr, "F") << "the File column stays";

  // A path that chose nothing runs nothing.
  callback.clear();
  typed("FX\n");
  test::capture([] { enter_step(); });
  EXPECT_EQ(callback, "");
}

TEST_F(MenuTest, RightReleaseDeletesTheLastCharacterOfANonEmptyPath) {
  typed("FP");
  mouse_rb_upped = 1;
  menu_buttons_step();
  EXPECT_EQ(cmdstr, "F");
  showmenu = 1;
  cmdstr.clear();
  menu_buttons_step();
  EXPECT_EQ(showmenu, 1) << "an empty path is left alone, the menu stays";
}

// Sound table: every line has a hotkey and a kind, depth grows by one level at most, and
// the entries of one column have distinct hotkeys (a duplicate could never be chosen).
TEST(MenuTable, EveryColumnHasDistinctHotkeysAndEveryLineItsKind) {
  ASSERT_EQ(std::string(menuitems[MENUITEMSCOUNT - 1]), "End");
  std::map<std::string, std::set<char>> keys;
  std::string path;
  for (int i = 0; i < MENUITEMSCOUNT - 1; ++i) {
    const std::string line = menuitems[i];
    std::size_t d = 0;
    while (line[d] == ' ') ++d;
    ASSERT_LE(d, path.size()) << line;
    ASSERT_GE(line.size(), d + 3) << line;
    const char key = line[d];
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(key)) ||
                std::isdigit(static_cast<unsigned char>(key)))
        << line;
    EXPECT_TRUE(line[d + 1] == ',' || line[d + 1] == '.') << line;
    path.resize(d);
    EXPECT_TRUE(keys[path].insert(key).second) << "duplicate hotkey: " << line;
    path += key;
  }
}

}  // namespace
}  // namespace sketra
