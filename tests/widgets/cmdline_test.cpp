// The command string: typing, its limit, the diagnostic line, KEY=VALUE on the style and the
// selected items, the Enter handling and the parameter text of a command.
#include "widgets/cmdline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/events.h"
#include "model/items.h"
#include "model/layers.h"
#include "state/requests.h"
#include "state/typed_point.h"
#include "support/capture.h"
#include "support/reset.h"
#include "widgets/menu.h"

namespace sketra {
namespace {

class CmdlineTest : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() { test::reset_all(); }
  // Types each character as the frame hands it over, with the zoom-mode flag it computes.
  static test::Output type(const std::string& text) {
    return test::capture([&] {
      for (char ch : text) frame_keypress(static_cast<unsigned char>(ch));
    });
  }
  static std::string line(const std::string& s) { return "cmdstr=[" + s + "], cmdparam=[]       "; }
};

TEST_F(CmdlineTest, TypingBuildsTheStringAndPrintsOneLinePerChange) {
  struct Case {
    std::string before;
    std::string typed;
    std::string after;
    std::vector<std::string> out;
  };
  // Letters are stored in upper case. Blank and question mark are ordinary characters once the
  // string is non-empty, and each Backspace prints the shortened string.
  const Case cases[] = {
      {"", "fs", "FS", {line("F"), line("FS")}},
      {"",
       "a1.5=;",
       "A1.5=;",
       {line("A"), line("A1"), line("A1."), line("A1.5"), line("A1.5="), line("A1.5=;")}},
      {"F", " ?", "F ?", {line("F "), line("F ?")}},
      {"FS", "\b\b", "", {line("F"), line("")}},
      {"F", "\x1b\t\x7f\xe9", "F", {}},  // Escape, Tab, Delete and codes above 126 add nothing
      {"F", "\r", "F\r", {line("F\r")}},
  };
  for (const Case& c : cases) {
    reset();
    cmdstr = c.before;
    const auto o = type(c.typed);
    EXPECT_EQ(cmdstr, c.after) << c.typed;
    EXPECT_EQ(test::lines(o.out), c.out) << c.typed;
  }
}

TEST_F(CmdlineTest, BlankOrQuestionMarkOnEmptyOpensTheMenuAndBackspaceOnEmptyHidesIt) {
  for (const char* key : {" ", "?"}) {
    reset();
    const auto o = type(key);
    EXPECT_EQ(showmenu, 1) << key;
    EXPECT_EQ(cmdstr, "") << key;
    EXPECT_EQ(o.out, "") << key;
  }
  showmenu = 1;
  cmdstr = "F";
  type("\b");
  EXPECT_EQ(showmenu, 1) << "a character was deleted instead";
  const auto o = type("\b");
  EXPECT_EQ(showmenu, 0);
  EXPECT_EQ(o.out, "");
  // Called directly with the string empty and the menu already hidden: hiding must not act as a
  // toggle.
  delchar();
  EXPECT_EQ(showmenu, 0);
}

TEST_F(CmdlineTest, AModeLetterIsReplacedAndARepeatedKeyPrintsOnce) {
  const auto o = type("zi");
  EXPECT_EQ(cmdstr, "ZI");
  EXPECT_EQ(test::lines(o.out), (std::vector<std::string>{line("Z"), line("ZI")}));
  // The first o replaces the I, giving "ZO"; the next two replace O with O, so the string stays
  // the same and nothing is printed.
  const auto o2 = type("ooo");  // the key held: auto-repeat
  EXPECT_EQ(cmdstr, "ZO");
  EXPECT_EQ(test::lines(o2.out), (std::vector<std::string>{line("ZO")}));
  // The replace flag is 1 here too, since "ZO" has two characters, yet the line end must not
  // overwrite the O.
  const auto o3 = type("\n");  // a line end is always appended
  EXPECT_EQ(cmdstr, "ZO\n");
  EXPECT_EQ(o3.out, line("ZO\n") + "\n");
}

// 255 characters, the line end included: a full line says so, keeps what it has and is
// refused by Enter, so the next line starts empty instead of being swallowed.
TEST_F(CmdlineTest, AFullLineSaysSoAndEnterRefusesIt) {
  const std::string full = "Command line full (255 characters): Enter refuses it.";
  cmdstr = std::string(253, 'A');
  type("b");
  EXPECT_EQ(cmdstr.size(), 254u);
  EXPECT_EQ(style.message, "") << "room for the line end";
  type("c");
  EXPECT_EQ(cmdstr.size(), 255u);
  EXPECT_EQ(style.message, full);
  style.message.clear();
  const auto o = type("d");
  EXPECT_EQ(cmdstr, std::string(253, 'A') + "BC") << "nothing added";
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(style.message, full) << "the dropped character is not silent";
  EXPECT_EQ(inkeyold, 'd') << "the last character given, even when dropped";
  const auto refused = type("\n");
  EXPECT_EQ(cmdstr, "");
  EXPECT_EQ(refused.out, line("") + "\n");
  EXPECT_EQ(style.message, "Command line refused: it reached its limit of 255 characters.");
  type("fs\n");
  EXPECT_EQ(cmdstr, "FS\n") << "the next line is whole";

  reset();
  cmdstr = std::string(254, 'A');
  type("\n");
  EXPECT_EQ(cmdstr, std::string(254, 'A') + "\n") << "the longest line that runs";
  EXPECT_EQ(style.message, "");
  reset();
  cmdstr = "Z" + std::string(254, 'I');
  type("o");
  EXPECT_EQ(cmdstr, "Z" + std::string(253, 'I') + "O") << "a mode letter is replaced in place";
}

TEST_F(CmdlineTest, OnlyTheLowEightBitsOfACharacterCount) {
  test::capture([] {
    // The high bits differ from call to call, so a result that depended on them would not be "FS".
    handlekeypresses(0, 256 * 3 + 'f');
    handlekeypresses(0, 256 * 5 + 's');
  });
  EXPECT_EQ(cmdstr, "FS");
  test::capture([] { handlekeypresses(0, 256 * 7 + 8); });  // a Backspace
  EXPECT_EQ(cmdstr, "F");
}

// Three items: 0 and 2 selected, 1 not; 2 already carries the name DOOR.
void three_items() {
  test::capture([] {
    for (int i = 0; i < 3; ++i) AddItem(0, 0, 0, 0, 0, 0, 0);
  });
  SetItemText(2, ItemText::Name, "DOOR");
  items[0].selected = 1;
  // A value other than 1 shows that any non-zero mark counts as selected.
  items[2].selected = 5;
  // Cleared after the setup, so that the tests count only what the typed command changes.
  modified = 0;
}

TEST_F(CmdlineTest, KeyValueSetsTheStyleAndTheSelectedItems) {
  struct Case {
    const char* typed;
    std::vector<std::string> out;  // after the diagnostic lines
    const char* group;
    const char* name;
    const char* net;
    const char* id;
    int modified;  // items that changed
  };
  // The key matches as a prefix of the keywords: "n" fits name and net, and an empty key fits all
  // six. modified counts items, not fields: "n=x" changes two fields on each of two items and
  // gives 2. An item that already holds the value is not counted, so "name=door" gives 1, as item
  // 2 is DOOR already.
  const Case cases[] = {
      {"name=door\n", {"set name to [DOOR]"}, "", "DOOR", "", "", 1},
      {"n=x\n", {"set name to [X]", "set net to [X]"}, "", "X", "X", "", 2},
      {"=x\n",
       {"set group to [X]", "set subgroup to [X]", "set name to [X]", "set category to [X]",
        "set net to [X]", "set id to [X]"},
       "X",
       "X",
       "X",
       "X",
       2},
      {"group=a b\n", {"set group to [A]"}, "A", "", "", "", 2},
      {"i=\n", {"set id to []"}, "", "", "", "", 0},
      {"namex=1\n", {}, "", "", "", "", 0},  // longer than any keyword
      {"a b=c\n", {}, "", "", "", "", 0},    // the cut at the blank leaves no "="
  };
  for (const Case& c : cases) {
    reset();
    three_items();
    const auto o = type(c.typed);
    // The diagnostic line of the line end (it holds the line end itself), then the set lines.
    const std::string last = "\n], cmdparam=[]       \n";
    const std::size_t at = o.out.rfind(last);
    ASSERT_NE(at, std::string::npos) << o.out;
    EXPECT_EQ(test::lines(o.out.substr(at + last.size())), c.out) << c.typed;
    EXPECT_EQ(cmdstr, "") << c.typed;
    EXPECT_EQ(style.group, c.group) << c.typed;
    EXPECT_EQ(style.name, c.name) << c.typed;
    EXPECT_EQ(style.net, c.net) << c.typed;
    EXPECT_EQ(style.id, c.id) << c.typed;
    EXPECT_EQ(items[0].group.value_or(""), c.group) << c.typed;
    EXPECT_EQ(items[0].net.value_or(""), c.net) << c.typed;
    EXPECT_EQ(items[2].id.value_or(""), c.id) << c.typed;
    const std::string name0 = items[0].name.value_or("");
    EXPECT_EQ(name0, c.name) << c.typed;
    // Joining the three texts lets one comparison show that the unselected item kept them all
    // empty.
    EXPECT_EQ(items[1].name.value_or("") + items[1].group.value_or("") + items[1].id.value_or(""),
              "")
        << "not selected: " << c.typed;
    EXPECT_EQ(modified, c.modified) << c.typed;
  }
}

TEST_F(CmdlineTest, KeyValueLeavesFreeSlotsAndNeedsTheLineEnd) {
  three_items();
  // Item 2 was selected before its slot was freed, so this checks that its old selection no longer
  // draws a value.
  DelItem(2);
  modified = 0;
  type("net=n1");
  EXPECT_EQ(cmdstr, "NET=N1") << "nothing runs before the line end";
  EXPECT_EQ(style.net, "");
  type("\n");
  EXPECT_EQ(style.net, "N1");
  EXPECT_EQ(items[0].net.value_or(""), "N1");
  EXPECT_EQ(items[2].net.value_or(""), "") << "a free slot keeps nothing";
  EXPECT_EQ(modified, 1);
}

TEST_F(CmdlineTest, EnterMakesTheChosenEntryTheCommand) {
  struct Case {
    const char* cmdstr;
    const char* menucallback;
    int menupathlen;
    const char* callback;
    const char* cmdstrafter;
    const char* out;
  };
  const Case cases[] = {
      {"FS\n", "File Save", 1, "File Save", "F", ""},
      {"L 5\r", "Set Layer", 0, "Set Layer", "L ", ""},
      {"F\n", "", 0, "", "", ""},  // a submenu without a command: nothing runs
      {"X\n", "", 0, "", "", ""},
      {"12.5\n", "File Save", 1, "", "12.5\n", ""},
      {".5\n", "File Save", 1, "", ".5\n", ""},
      {"@1,2\n", "File Save", 1, "", "@1,2\n", ""},
      {"-1\n", "File Save", 1, "", "-1\n", ""},
      {"+1\n", "File Save", 1, "", "+1\n", ""},
      {",1\n", "File Save", 1, "", ",1\n", ""},
      {"<45\n", "File Save", 1, "", "<45\n", ""},  // a point line is left to the typed-point step
      {"\n", "File Save", 1, "File Save", "", ""},
  };
  for (const Case& c : cases) {
    reset();
    cmdstr = c.cmdstr;
    button_current_callback = c.menucallback;
    button_current_pathlen = c.menupathlen;
    const auto o = test::capture([] { enter_step(); });
    EXPECT_EQ(callback, c.callback) << c.cmdstr;
    EXPECT_EQ(cmdstr, c.cmdstrafter) << c.cmdstr;
    EXPECT_EQ(o.out, c.out) << c.cmdstr;
    if (!typed_point_start(c.cmdstr[0])) {
      EXPECT_EQ(cmdcur, c.cmdstr) << c.cmdstr;
      EXPECT_EQ(cmdstrsave, c.cmdstrafter) << c.cmdstr;
      EXPECT_EQ(pathlen, c.menupathlen) << c.cmdstr;
    } else {
      EXPECT_EQ(cmdcur, "") << "untouched: " << c.cmdstr;
    }
  }
  reset();
  cmdstr = "FS";
  button_current_callback = "File Save";
  enter_step();
  EXPECT_EQ(callback, "") << "no line end yet";
  EXPECT_EQ(cmdstr, "FS");
}

TEST_F(CmdlineTest, TheParameterTextStartsAtTheLeafHotkey) {
  struct Case {
    const char* cmdcur;
    int pathlen;
    const char* cmd;
  };
  // pathlen is the number of hotkeys before the leaf, so "OS 0.25\n" with 1 drops the O and starts
  // at S. The last two cases give a length beyond the typed path, which must not read past the
  // string.
  const Case cases[] = {
      {"L 5\n", 0, "L 5\n"},         // Layer at the top level
      {"OS 0.25\n", 1, "S 0.25\n"},  // Options, Snap with a typed value
      {"OS1MM\n", 1, "S1MM\n"},
      {"FS\n", 1, "S\n"},
      {"AB  7\n", 9, "7\n"},  // deeper than the path: after the blanks
      {"", 3, ""},
  };
  for (const Case& c : cases) {
    cmdcur = c.cmdcur;
    pathlen = c.pathlen;
    derive_cmd();
    EXPECT_EQ(cmd, c.cmd) << c.cmdcur;
  }
}

}  // namespace
}  // namespace sketra
