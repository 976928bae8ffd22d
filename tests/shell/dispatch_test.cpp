// The command table walk: order, exact and prefix rows, follow-up names, menu effects and
// the unhandled line; and the tool table walk with its restart on a name given anew.
#include "app/dispatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/toolstep.h"
#include "model/layers.h"
#include "state/ask.h"
#include "state/requests.h"
#include "support/ask_script.h"
#include "support/capture.h"
#include "support/reset.h"
#include "widgets/cmdline.h"
#include "widgets/menu_table.h"

namespace sketra {
namespace {

std::vector<std::string> ran;  // the handlers that ran, in order

void record_a() {
  ran.push_back("a");
}
void record_b() {  // a prefix row: the whole name is in `handledcallback`
  ran.push_back("b " + handledcallback);
}
void becomes_late() {  // hands on to a row further down, seen in the same walk
  ran.push_back("becomes late");
  callback = "Late";
}
void becomes_early() {  // hands on to a row already passed: left for the next walk
  ran.push_back("becomes early");
  callback = "Exact";
}
void trace() {
  ran.push_back("trace [" + callback + "]");
}

const CommandRow rows[] = {
    {"Exact", Match::Exact, record_a, MenuEffect::Cleared},
    {"Pre ", Match::Prefix, record_b, MenuEffect::Kept},
    {"Hand On", Match::Exact, becomes_late, MenuEffect::Kept},
    {"Back", Match::Exact, becomes_early, MenuEffect::Kept},
    {"Not Built", Match::Exact, nullptr, MenuEffect::Cleared},
    {"", Match::Always, trace, MenuEffect::Kept},
    {"Late", Match::Exact, record_a, MenuEffect::Restored},
};

class DispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ran.clear();
    test::reset_all();
    cmdstr = "FS";
    cmdstrsave = "F";
  }
  void TearDown() override { test::reset_all(); }
};

TEST_F(DispatchTest, RowsAreTriedOnceInOrderAndTheirMenuEffectApplies) {
  struct Case {
    const char* name;
    std::vector<std::string> ran;
    const char* cmdstr;
    const char* out;
  };
  const Case cases[] = {
      {"Exact", {"a", "trace []"}, "", ""},
      {"Exactly", {"trace [Exactly]"}, "FS", "!!! ->  Unhandled callback \"Exactly\"!\n"},
      {"Pre fix", {"b Pre fix", "trace []"}, "FS", ""},
      {"Pre", {"trace [Pre]"}, "FS", "!!! ->  Unhandled callback \"Pre\"!\n"},
      {"Hand On", {"becomes late", "trace [Late]", "a"}, "F", ""},
      {"Not Built", {"trace [Not Built]"}, "FS", "!!! ->  Unhandled callback \"Not Built\"!\n"},
  };
  for (const Case& c : cases) {
    SetUp();
    callback = c.name;
    const auto o = test::capture([] { walk_commands(rows); });
    EXPECT_EQ(ran, c.ran) << c.name;
    EXPECT_EQ(cmdstr, c.cmdstr) << c.name;
    EXPECT_EQ(o.out, c.out) << c.name;
    EXPECT_EQ(callback, "") << c.name;
  }
}

TEST_F(DispatchTest, ANameHandedBackToAPassedRowWaitsForTheNextWalk) {
  callback = "Back";
  queuedcallback = "Queued";
  const auto o = test::capture([] { walk_commands(rows); });
  EXPECT_EQ(ran, (std::vector<std::string>{"becomes early", "trace [Exact]"}));
  EXPECT_EQ(callback, "Exact") << "kept while a command is queued";
  EXPECT_EQ(o.out, "");

  queuedcallback.clear();
  callback = "Back";
  const auto o2 = test::capture([] { walk_commands(rows); });
  EXPECT_EQ(callback, "");
  EXPECT_EQ(o2.out, "!!! ->  Unhandled callback \"Exact\"!\n");
}

TEST_F(DispatchTest, TheProgramTableTracesAfterSelectLinesAndReportsTheUnknown) {
  // Rows without a handler yet are passed over, so any name ends unhandled here; the trace
  // line still stands at its place and prints the name it sees.
  callback = "No Such Command";
  const auto o = test::capture([] { dispatch_commands(); });
  EXPECT_EQ(o.out, "callback=[No Such Command]\n!!! ->  Unhandled callback \"No Such Command\"!\n");
  const auto table = command_table();
  std::size_t trace = 0;
  while (trace < table.size() && table[trace].match != Match::Always) ++trace;
  ASSERT_GT(trace, 0u);
  ASSERT_LT(trace + 1, table.size());
  EXPECT_STREQ(table[trace - 1].name, "Select Lines");
  EXPECT_STREQ(table[trace + 1].name, "Select Linestrings ");
}

// Every command a menu entry issues reaches a row of the dispatch table, except the written
// list of commands that have no handler on purpose: a typo in either table shows here.
TEST(MenuDispatchTest, EveryMenuCommandHasARowOrIsListedAsUnhandled) {
  const std::set<std::string> unhandled = {
      // The zoom and pan modes act while their menu path is typed (the pointer step reads it).
      "Zoom In", "Zoom Out", "Pan", "Pan 10x", "Pan Fly", "Center At Click"};
  std::set<std::string> found;
  for (int i = 0; i < MENUITEMSCOUNT - 1; ++i) {
    const std::string line = menuitems[i];
    const std::size_t bar = line.find('|');
    if (bar == std::string::npos) continue;  // a submenu, or an entry without a command
    const std::size_t end = line.find('|', bar + 1);
    const std::string command =
        line.substr(bar + 1, end == std::string::npos ? end : end - bar - 1);
    const auto rows = command_table();
    const bool handled = std::any_of(rows.begin(), rows.end(), [&](const CommandRow& row) {
      return row.handler && row.match != Match::Always &&
             name_matches(command, row.name, row.match);
    });
    if (!handled) found.insert(command);
  }
  EXPECT_EQ(found, unhandled);
}

int steps = 0, restarts = 0;
void dummy_step() {
  ++steps;
  if (steps == 3) currentactivity.clear();  // the tool ends itself
}
void dummy_restart() {
  ++restarts;
}

TEST(ToolTableTest, TheNamedToolStepsAndRestartsWhenNamedAnew) {
  const ToolRow tools[] = {
      {"Add Arc ", Match::Prefix, dummy_step, dummy_restart, nullptr, nullptr},
  };
  reset_requests();
  steps = restarts = 0;
  EXPECT_FALSE(walk_tools(tools)) << "no tool runs";
  start_activity("Add Arc LSEC");
  EXPECT_TRUE(walk_tools(tools));
  EXPECT_EQ(restarts, 1);
  EXPECT_TRUE(walk_tools(tools));
  EXPECT_EQ(restarts, 1) << "state is kept while the tool runs";
  start_activity("Add Arc RCSE");  // named anew while running
  EXPECT_TRUE(walk_tools(tools));
  EXPECT_EQ(restarts, 2);
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(currentactivity, "");
  start_activity("Add Point");
  EXPECT_FALSE(walk_tools(tools)) << "no row answers";
  EXPECT_EQ(activitystarted, 0);
  reset_requests();
}

TEST(AskTest, ScriptedAnswersAndNoHandler) {
  EXPECT_EQ(alert("Q", "A,B"), 0) << "no handler: Escape";
  EXPECT_EQ(get_filenames(2, "Save As", "x.skt"), 0) << "no handler: cancelled";
  test::AskScript script;
  script.alerts = {2};
  script.choosers = {std::vector<std::string>{"a.skt", std::string(2000, 'p')}, std::nullopt};
  test::install_ask_script(script);
  EXPECT_EQ(alert("ALERT: File exists!", "OVERWRITE,CANCEL"), 2);
  EXPECT_EQ(get_filenames(33, "Load File(s)", ""), 1) << "a path too long is not used";
  EXPECT_EQ(GlobalArrays_filelist, std::vector<std::string>{"a.skt"}) << "not cut to another";
  EXPECT_EQ(style.message, "Not used: a chosen path is longer than 1023 characters.");
  EXPECT_EQ(get_filenames(2, "Save As", "b.skt"), 0);
  EXPECT_TRUE(GlobalArrays_filelist.empty());
  EXPECT_EQ(script.asked,
            (std::vector<std::string>{"alert:ALERT: File exists!|OVERWRITE,CANCEL",
                                      "chooser:33|Load File(s)|", "chooser:2|Save As|b.skt"}));
  test::uninstall_ask_script();
}

}  // namespace
}  // namespace sketra
