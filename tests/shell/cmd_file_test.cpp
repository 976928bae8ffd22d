// The file commands run through the frame with scripted chooser and alert answers: load,
// save and its hand-on to save as, the overwrite question and its loop back to the chooser,
// new and quit with their question and the queued command, print with its default name, and
// failed saves that are never counted as saved.
#include "commands/cmd_file.h"

#include <allegro5/allegro.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "app/frame.h"
#include "base/settings.h"
#include "engine/spider.h"
#include "export/page.h"
#include "model/items.h"
#include "model/layers.h"
#include "state/autosave.h"
#include "state/ending.h"
#include "state/input.h"
#include "state/requests.h"
#include "state/window.h"
#include "support/ask_script.h"
#include "support/capture.h"
#include "support/reset.h"
#include "widgets/cmdline.h"

namespace sketra {
namespace {

using Answers = std::deque<std::optional<std::vector<std::string>>>;
// Wraps the paths as a chooser answer. The return converts the vector to a filled optional, so a
// pick can stand beside `cancel` in one Answers list, its paths in the order given.
std::optional<std::vector<std::string>> pick(std::vector<std::string> paths) {
  return paths;
}
// A chooser closed without a choice: no value at all, which is not the same as a pick with an
// empty list of paths.
const std::optional<std::vector<std::string>> cancel = std::nullopt;

// Each test starts from a reset program and steps it frame by frame. It queues answers in
// `script`, names a command, runs frames, then compares the recorded questions, the printed lines,
// the globals and the files on disk. State carries over between the frames of one test, and a
// table-driven test calls reset() for each case.
class FileCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no frame runs when Allegro
    // could not start.
    ASSERT_TRUE(al_init());
    reset();
  }
  void TearDown() override {
    // The installed script is the fixture's own member: tests fill its answers after installing it
    // and read `asked` back from it. It must be uninstalled before the fixture is destroyed.
    test::uninstall_ask_script();
    test::reset_all();
  }
  // The whole program at its start with the built-in layers, answered by `script`.
  void reset() {
    // Resets the program, not the script: `asked` and unused answers survive. Tests that call this
    // in a loop therefore clear or assign them for each case.
    test::reset_all();
    test::capture([] { load_default_layers(); });
    test::install_ask_script(script);
  }

  // One line item per call, on layer 1; `selected` as the selection number.
  static void add_line(double x1, double y1, double x2, double y2, int selected = 0) {
    // AddItem returns the index that the line and both of its points are then attached to. The
    // item also counts as an unsaved change, which QuitAnswers relies on to get its question
    // without setting `modified`.
    test::capture([&] {
      const int i = AddItem(1, 0, 255, 0, 0, 255, 0);
      AddLine(i, 0.01, 0, 1, 0, 0, 0);
      AddPoint(i, x1, y1, 0);
      AddPoint(i, x2, y2, 0);
      items[i].selected = selected;
    });
  }
  // Counts by the active flag instead of taking the size of `items`, so an entry that is no longer
  // active does not count as part of the drawing.
  static int active_items() {
    int n = 0;
    for (const Item& it : items) n += it.active ? 1 : 0;
    return n;
  }
  // Runs one frame with `name` as the pending command; returns what it printed.
  static test::Output command(const std::string& name) {
    callback = name;
    return test::capture([] { run_frame(); });
  }
  // Runs a frame without naming a command, so what runs is whatever earlier frames left in
  // `callback` or `queuedcallback`. Tests use it to follow a queued command from one frame to the
  // next.
  static test::Output frame() {
    return test::capture([] { run_frame(); });
  }
  // Compares whole lines of standard output, so text inside a longer line does not match, and
  // error output is not searched.
  static bool has_line(const test::Output& o, const std::string& line) {
    for (const std::string& l : test::lines(o.out))
      if (l == line) return true;
    return false;
  }

  test::ScratchDir dir;
  test::AskScript script;
};

// Questions are recorded as text, in the order they were asked. A chooser entry ends with the path
// the chooser starts at, here the name offered to a drawing that has none.
const std::string kSaveAsDefault = "chooser:2|Save As|untitled.skt";
// An alert answer is the button's position counted from 1: here 1 overwrites and 2 cancels. 0
// stands for leaving the alert with escape.
const std::string kExists = "alert:ALERT: File exists!|OVERWRITE,CANCEL";
// With three buttons 1 is SAVE, 2 is CANCEL and 3 is DISCARD; the quit question below has the same
// order.
const std::string kNewQuestion = "alert:File->New: Unsaved changes!|SAVE,CANCEL,DISCARD";
const std::string kQuitQuestion = "alert:File->Quit: Unsaved changes!|SAVE,CANCEL,DISCARD";

TEST_F(FileCommandTest, SaveWithoutANameBecomesSaveAsInTheSamePass) {
  add_line(0, 0, 1, 1);
  // A leftover menu column, so that the empty `cmdstr` checked at the end shows that the command
  // cleared it.
  cmdstr = "F";
  script.choosers = {pick({"a.skt"})};
  const auto o = command("File Save");
  EXPECT_EQ(script.asked, std::vector<std::string>{kSaveAsDefault});
  EXPECT_TRUE(has_line(o, "Saving to \"a.skt\""));
  EXPECT_TRUE(has_line(o, "callback=[]")) << "consumed before the trace line";
  EXPECT_NE(test::read_file("a.skt").find("!+item"), std::string::npos);
  EXPECT_EQ(filename, "a.skt");
  EXPECT_EQ(modified, 0);
  EXPECT_EQ(cmdstr, "");
  EXPECT_EQ(callback, "");
}

TEST_F(FileCommandTest, SaveWithANameSavesThereWithoutAsking) {
  add_line(0, 0, 1, 1);
  filename = "named.skt";
  const auto o = command("File Save");
  EXPECT_TRUE(script.asked.empty());
  // The "Saving to" line belongs to the path through the chooser; a direct save does not print it.
  EXPECT_FALSE(has_line(o, "Saving to \"named.skt\""));
  EXPECT_NE(test::read_file("named.skt").find("!+item"), std::string::npos);
  EXPECT_EQ(modified, 0);
}

TEST_F(FileCommandTest, SaveAsBranches) {
  struct Case {
    const char* name;
    std::string filename;  // before
    Answers choosers;
    std::deque<int> alerts;
    std::vector<std::string> asked;
    const char* saved;  // the file written, or null
    std::string filename_after;
  };
  // In the refused overwrite, the first pick is old.skt, which exists, so the alert comes; answer
  // 2 leads back to the chooser, and the second pick, b.skt, is free and gets written. The second
  // chooser starts at untitled.skt again, not at the refused path, which is why kSaveAsDefault
  // appears twice.
  const Case cases[] = {
      {"cancel", "", {cancel}, {}, {kSaveAsDefault}, nullptr, ""},
      {"new file", "", {pick({"b.skt"})}, {}, {kSaveAsDefault}, "b.skt", "b.skt"},
      {"starts at the current file",
       "a.skt",
       {pick({"b.skt"})},
       {},
       {"chooser:2|Save As|a.skt"},
       "b.skt",
       "b.skt"},
      {"overwrite", "", {pick({"old.skt"})}, {1}, {kSaveAsDefault, kExists}, "old.skt", "old.skt"},
      {"cancel the overwrite, pick another",
       "",
       {pick({"old.skt"}), pick({"b.skt"})},
       {2},
       {kSaveAsDefault, kExists, kSaveAsDefault},
       "b.skt",
       "b.skt"},
      {"escape the overwrite, cancel the chooser",
       "",
       {pick({"old.skt"}), cancel},
       {0},
       {kSaveAsDefault, kExists, kSaveAsDefault},
       nullptr,
       ""},
      {"only the first path counts",
       "",
       {pick({"b.skt", "c.skt"})},
       {},
       {kSaveAsDefault},
       "b.skt",
       "b.skt"},
  };
  for (const Case& c : cases) {
    reset();
    // Cases share one directory. A b.skt left by an earlier case would bring up an overwrite
    // question that the table does not expect.
    std::remove("b.skt");
    std::remove("c.skt");
    // Written anew for each case, because the overwrite case replaces its content with a drawing.
    test::write_file("old.skt", "old content\n");
    add_line(0, 0, 1, 1);
    // Taken after add_line, so a case that saves nothing must leave exactly this count of changes.
    const int before = modified;
    filename = c.filename;
    script.asked.clear();
    script.choosers = c.choosers;
    script.alerts = c.alerts;
    command("File Save As");
    EXPECT_EQ(script.asked, c.asked) << c.name;
    EXPECT_EQ(filename, c.filename_after) << c.name;
    EXPECT_EQ(modified, c.saved ? 0 : before) << c.name;
    if (c.saved) {
      EXPECT_NE(test::read_file(c.saved).find("!+item"), std::string::npos) << c.name;
    }
    if (!c.saved || std::string(c.saved) != "old.skt") {
      EXPECT_EQ(test::read_file("old.skt"), "old content\n") << "never overwritten: " << c.name;
    }
    // read_file reports through its second argument whether the file was there. Finding c.skt
    // would mean that the second path of a multiple pick had been written too.
    bool second = false;
    test::read_file("c.skt", &second);
    EXPECT_FALSE(second) << c.name;
  }
}

TEST_F(FileCommandTest, SaveSelectedAsWritesOnlyTheSelection) {
  add_line(0, 0, 1, 1, 1);
  add_line(5, 5, 6, 6, 0);
  const int before = modified;
  filename = "whole.skt";
  script.choosers = {pick({"part.skt"})};
  const auto o = command("File Save Selected As");
  EXPECT_EQ(script.asked, std::vector<std::string>{"chooser:2|Save As|whole.skt"});
  EXPECT_TRUE(has_line(o, "Saving Selected to \"part.skt\""));
  const std::string saved = test::read_file("part.skt");
  std::size_t count = 0;
  // Counts the item markers in the file, restarting one character past each hit. Two lines were
  // drawn and one is selected, so exactly one marker may appear.
  for (std::size_t at = saved.find("!+item"); at != std::string::npos;
       at = saved.find("!+item", at + 1))
    ++count;
  EXPECT_EQ(count, 1u);
  // Saving a part does not make part.skt the drawing's own file: a later plain save must still go
  // to whole.skt.
  EXPECT_EQ(filename, "whole.skt");
  EXPECT_EQ(modified, before) << "the drawing itself is still unsaved";
}

TEST_F(FileCommandTest, NewAnswers) {
  struct Case {
    const char* name;
    int modified;
    std::string filename;
    std::deque<int> alerts;
    bool emptied;
    std::vector<std::string> asked;
  };
  const Case cases[] = {
      {"nothing to save", 0, "a.skt", {}, true, {}},
      {"discard", 1, "a.skt", {3}, true, {kNewQuestion}},
      {"cancel", 1, "a.skt", {2}, false, {kNewQuestion}},
      {"escape", 1, "a.skt", {0}, false, {kNewQuestion}},
      {"save to the current file", 1, "a.skt", {1}, true, {kNewQuestion}},
  };
  for (const Case& c : cases) {
    reset();
    add_line(0, 0, 1, 1);
    // A probe: one default layer is switched off, and it can only read 1 again if New has loaded
    // the default layers.
    layers[5].defined = 0;
    // Set after add_line, which counts as a change itself; otherwise the case with nothing to save
    // would bring up the question.
    modified = c.modified;
    filename = c.filename;
    cmdstr = "F";
    script.asked.clear();
    script.alerts = c.alerts;
    const auto o = command("File New");
    EXPECT_EQ(script.asked, c.asked) << c.name;
    EXPECT_EQ(has_line(o, "New!"), c.emptied) << c.name;
    EXPECT_EQ(active_items(), c.emptied ? 0 : 1) << c.name;
    EXPECT_EQ(filename, c.emptied ? "" : c.filename) << c.name;
    EXPECT_EQ(modified, c.emptied ? 0 : c.modified) << c.name;
    EXPECT_EQ(layers[5].defined, c.emptied ? 1 : 0) << "default layers again: " << c.name;
    EXPECT_EQ(cmdstr, "") << c.name;
    EXPECT_EQ(queuedcallback, "") << c.name;
  }
  // Checked once after the loop: only the last case answers SAVE, so a.skt can come from no other
  // case.
  EXPECT_NE(test::read_file("a.skt").find("!+item"), std::string::npos)
      << "SAVE wrote the current file before emptying";
}

// Takes five frames: New asks and hands over to Save As; Save As is cancelled; the queued New asks
// again; Save As writes kept.skt; New finds nothing unsaved and empties the drawing. That makes
// four questions, two alerts and two choosers, and the last frame adds none.
TEST_F(FileCommandTest, NewWithoutANameQueuesItselfBehindSaveAs) {
  add_line(0, 0, 1, 1);
  script.alerts = {1};
  script.choosers = {cancel, pick({"kept.skt"})};
  command("File New");
  EXPECT_EQ(callback, "File Save As") << "already passed: waits for the next frame";
  EXPECT_EQ(queuedcallback, "File New");
  EXPECT_EQ(active_items(), 1);

  // Queued one frame early: the next frame asks only the chooser, and the alert of the frame after
  // it takes this answer.
  script.alerts = {1};
  frame();  // Save As, cancelled
  EXPECT_EQ(queuedcallback, "File New");
  frame();  // the queued New asks again, SAVE again
  EXPECT_EQ(script.asked, (std::vector<std::string>{kNewQuestion, kSaveAsDefault, kNewQuestion}));
  frame();  // Save As, saved this time
  EXPECT_EQ(modified, 0);
  const auto o = frame();  // New without a question
  EXPECT_TRUE(has_line(o, "New!"));
  EXPECT_EQ(script.asked.size(), 4u);
  EXPECT_EQ(active_items(), 0);
  EXPECT_EQ(filename, "");
  EXPECT_NE(test::read_file("kept.skt").find("!+item"), std::string::npos);
}

TEST_F(FileCommandTest, QuitAnswers) {
  add_line(0, 0, 1, 1);
  script.alerts = {2};
  cmdstr = "F";
  command("File Quit");
  EXPECT_EQ(quitrequested, 0);
  EXPECT_EQ(cmdstr, "");
  EXPECT_EQ(script.asked, std::vector<std::string>{kQuitQuestion});

  script.alerts = {3};
  const auto o = command("File Quit");
  EXPECT_TRUE(has_line(o, "Quit!"));
  EXPECT_EQ(quitrequested, 1);
  EXPECT_EQ(active_items(), 1) << "nothing is released or saved";

  // Leaves the drawing without changes, so the next Quit has nothing to ask about.
  reset();
  const auto o2 = command("File Quit");
  EXPECT_EQ(quitrequested, 1) << "nothing unsaved: no question";
  EXPECT_TRUE(has_line(o2, "Quit!"));
}

// The end of the program, where the process would have ended: nothing after it runs.
struct Ended {
  // Thrown by the test's exit handler to leave run_frame where the process would have ended,
  // carrying the exit status out.
  int status;
};

// Quit ends the process in the middle of its frame: "Quit!" is the last line printed, the
// recovery file is gone and its lock free for another program, whichever way it got there.
TEST_F(FileCommandTest, QuitEndsTheProgramAtOnce) {
  struct Case {
    const char* what;
    bool unsaved;
    const char* name;
    int answer;
  };
  for (const Case& c : {Case{"discarded", true, "", 3}, Case{"saved to its file", true, "q.skt", 1},
                        Case{"nothing unsaved", false, "", 0}}) {
    reset();
    script.asked.clear();
    if (c.unsaved) add_line(0, 0, 1, 1);
    modified = c.unsaved ? 1 : 0;
    filename = c.name;
    script.alerts = {c.answer};
    // Puts a recovery file and its lock in place; without them the checks below that both are
    // released would prove nothing. The call writes directly, so it also does so in the case with
    // nothing unsaved. A failed ASSERT here leaves only the lambda, not the test.
    test::capture([] { ASSERT_TRUE(autosave_write()); });
    // The handler must not return, or the rest of the frame would run and could print after
    // "Quit!".
    exit_handler = [](int status) { throw Ended{status}; };
    // Stays -1 if the handler is never called, which tells a frame that simply returned from an
    // exit with status 0.
    int status = -1;
    callback = "File Quit";
    const auto o = test::capture([&] {
      // Caught inside the captured function, so capture returns normally and hands over the output
      // printed up to the exit.
      try {
        run_frame();
      } catch (const Ended& e) {
        status = e.status;
      }
    });
    // Comes before the first ASSERT, which could leave the test early and skip it.
    reset_ending();
    EXPECT_EQ(status, 0) << c.what << ": the program did not end\n" << o.out;
    ASSERT_FALSE(o.out.empty()) << c.what;
    // The newline in front makes "Quit!" a line of its own; the second form covers output that
    // holds nothing else.
    EXPECT_TRUE(o.out.ends_with("\nQuit!\n") || o.out == "Quit!\n") << c.what << ":\n" << o.out;
    EXPECT_EQ(script.asked.size(), c.unsaved ? 1u : 0u) << c.what;
    bool there = true;
    test::read_file(recoveryfilename, &there);
    EXPECT_FALSE(there) << c.what;
    // Opened without O_CREAT, so the lock file itself must still exist. flock locks belong to the
    // open file, not the process, so this second descriptor would be refused if the program still
    // held its lock, even within one process.
    const int other = ::open(recoverylockname, O_RDWR);
    ASSERT_GE(other, 0) << c.what;
    EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0) << c.what << ": the lock is still held";
    ::close(other);
    if (*c.name) {
      EXPECT_NE(test::read_file(c.name).find("!+item"), std::string::npos) << c.what;
    }
    reset_autosave();
  }
}

// One frame for each step: Quit asks and hands over to Save As, Save As writes q.skt, and the
// queued Quit then finds nothing unsaved. `quitrequested` must stay 0 until that third frame.
TEST_F(FileCommandTest, QuitWithoutANameEndsTheFrameAfterASuccessfulSaveAs) {
  add_line(0, 0, 1, 1);
  script.alerts = {1};
  script.choosers = {pick({"q.skt"})};
  command("File Quit");
  EXPECT_EQ(quitrequested, 0);
  frame();
  EXPECT_EQ(quitrequested, 0);
  EXPECT_EQ(modified, 0);
  const auto o = frame();
  EXPECT_EQ(quitrequested, 1);
  EXPECT_TRUE(has_line(o, "Quit!"));
  EXPECT_EQ(script.asked,
            (std::vector<std::string>{kQuitQuestion, "chooser:2|Save As|untitled.skt"}));
}

// Saves into a folder that does not exist fail (also for a user who may write anywhere).
class FailedSaveTest : public FileCommandTest {
 protected:
  void SetUp() override {
    FileCommandTest::SetUp();
    // Selected, so that Save Selected As has something to write and fails because of the folder,
    // not because of an empty selection.
    add_line(0, 0, 1, 1, 1);
    modified = 1;
  }
};

TEST_F(FailedSaveTest, SaveKeepsTheChangesAndSaysSo) {
  filename = "nodir/a.skt";
  command("File Save");
  EXPECT_EQ(modified, 1);
  EXPECT_NE(style.message.find("NOT SAVED"), std::string::npos) << style.message;
}

TEST_F(FailedSaveTest, SaveAsKeepsTheCurrentFile) {
  filename = "a.skt";
  script.choosers = {pick({"nodir/b.skt"})};
  const auto o = command("File Save As");
  EXPECT_TRUE(has_line(o, "Saving to \"nodir/b.skt\""));
  // The name changes only after a successful write; otherwise the next plain save would go to a
  // path that has just failed.
  EXPECT_EQ(filename, "a.skt");
  EXPECT_EQ(modified, 1);
  EXPECT_NE(style.message.find("NOT SAVED"), std::string::npos) << style.message;
}

TEST_F(FailedSaveTest, SaveSelectedAsAndPrintSaySo) {
  script.choosers = {pick({"nodir/b.skt"})};
  command("File Save Selected As");
  EXPECT_NE(style.message.find("NOT SAVED"), std::string::npos) << style.message;
  // Emptied so that the export check below cannot be met by a message left from the save.
  style.message.clear();
  test::capture([] { set("Print Target", "Set Print Output DXF"); });
  script.choosers = {pick({"nodir/out.dxf"})};
  command("Print All");
  EXPECT_NE(style.message.find("EXPORT FAILED"), std::string::npos) << style.message;
  EXPECT_EQ(filenameexport, "export.dxf") << "the offered name, not the failed path";

  // A page too large for an image says so, with the largest resolution that fits.
  test::capture([] {
    set("Print Target", "Set Print Output Image");
    set("Image DPI", "1000");
    set("Print Orientation", "Set Print Orientation to Portrait");
  });
  // At 1000 dpi this gives 33.11 x 1000 = 33110 by 46.81 x 1000 = 46810 pixels. At the 700 dpi the
  // message offers, the long side is 46.81 x 700 = 32767.
  paperwidth = 33.11, paperheight = 46.81;
  script.choosers = {pick({"big.png"})};
  command("Print All");
  reset_page();
  EXPECT_EQ(style.message,
            "EXPORT FAILED! An image of 33110 x 46810 pixels is too large; the largest "
            "resolution that fits is 700 dpi");
}

TEST_F(FailedSaveTest, NewAndQuitGoNoFurtherAndAskAgain) {
  for (const char* which : {"File New", "File Quit"}) {
    // Converted to std::string because comparing two character pointers would compare addresses,
    // not text.
    const std::string question = which == std::string("File New") ? kNewQuestion : kQuitQuestion;
    filename = "nodir/a.skt";  // SAVE to the current file fails
    script.asked.clear();
    // Answer 1 tries to save and fails, so the drawing stays as it is; the second run must ask
    // again, and answer 2 cancels it.
    script.alerts = {1, 2};
    command(which);
    command(which);
    EXPECT_EQ(script.asked, (std::vector<std::string>{question, question})) << which;
    EXPECT_EQ(active_items(), 1) << which;
    EXPECT_EQ(quitrequested, 0) << which;
    EXPECT_EQ(filename, "nodir/a.skt") << which;

    filename.clear();  // SAVE through Save As, which fails: the queued command asks again
    script.asked.clear();
    script.alerts = {1, 2};
    script.choosers = {pick({"nodir/b.skt"})};
    command(which);
    frame();
    frame();
    EXPECT_EQ(script.asked, (std::vector<std::string>{question, kSaveAsDefault, question}))
        << which;
    EXPECT_EQ(active_items(), 1) << which;
    EXPECT_EQ(quitrequested, 0) << which;
    EXPECT_EQ(modified, 1) << which;
  }
}

// A merge never turns a file only read in into the save target: only an unnamed, empty
// drawing takes a name, from the first drawing file that loads.
TEST_F(FileCommandTest, LoadMergesAndNamesOnlyAnUnnamedEmptyDrawing) {
  add_line(0, 0, 1, 1);
  test::capture([] { spider_save("a.skt"); });
  // The same drawing under the template extension. The rename takes a.skt away, so it is saved
  // again below.
  std::rename("a.skt", "b.sktt");
  test::capture([] { spider_save("a.skt"); });
  test::capture([] { spider_save("c.skt"); });
  // Has a drawing's extension but PNG content, so only its content shows that it is not a drawing.
  if (std::FILE* f = std::fopen("photo.skt", "w")) {
    std::fputs("\x89PNG\r\n\x1a\nIHDR\n", f);
    std::fclose(f);
  }
  struct Case {
    const char* name;
    std::string filename;
    bool drawn;  // an item in the drawing before the load
    Answers choosers;
    int items;
    std::string filename_after;
  };
  // `items` counts what the load adds; a line drawn beforehand is added in the check. With
  // gone.skt and c.skt picked, the first adds nothing and leaves the drawing unnamed and empty, so
  // c.skt adds one item and gives the name.
  const Case cases[] = {
      {"named drawing keeps its name", "old.skt", false, {pick({"a.skt", "b.sktt"})}, 2, "old.skt"},
      {"template into a named one", "old.skt", false, {pick({"b.sktt"})}, 1, "old.skt"},
      {"unnamed and empty: the first that loads",
       "",
       false,
       {pick({"a.skt", "c.skt"})},
       2,
       "a.skt"},
      {"a missing file names nothing", "", false, {pick({"gone.skt", "c.skt"})}, 1, "c.skt"},
      {"nor a file that is not a drawing", "", false, {pick({"photo.skt", "c.skt"})}, 1, "c.skt"},
      {"a template names nothing", "", false, {pick({"b.sktt", "a.skt"})}, 2, ""},
      {"unnamed but drawn in", "", true, {pick({"a.skt"})}, 1, ""},
      {"cancel", "old.skt", false, {cancel}, 0, "old.skt"},
  };
  for (const Case& c : cases) {
    reset();
    filename = c.filename;
    if (c.drawn) add_line(5, 5, 6, 6);
    script.asked.clear();
    script.choosers = c.choosers;
    cmdstr = "F";
    needtodrawscene = 0;
    callback = "File Load";
    // Runs the dispatch alone instead of a whole frame, so `needtodrawscene` is seen as the load
    // left it.
    test::capture([] { frame_dispatch(); });
    EXPECT_EQ(script.asked, std::vector<std::string>{"chooser:33|Load File(s)|" + c.filename})
        << c.name;
    EXPECT_EQ(active_items(), c.items + (c.drawn ? 1 : 0)) << c.name;
    EXPECT_EQ(filename, c.filename_after) << c.name;
    EXPECT_EQ(cmdstr, "F") << "the File column stays: " << c.name;
    EXPECT_EQ(needtodrawscene, 1) << c.name;
  }
}

TEST_F(FileCommandTest, DefaultExportNameFollowsThePrintTarget) {
  struct Case {
    const char* target;
    const char* path;
    const char* name;
  };
  // Only the last extension is replaced and folders are kept: a.b.c becomes a.b.ps, and
  // out/plan.nc becomes out/plan.dxf. A name without an extension gets one added.
  const Case cases[] = {
      {"Set Print Output DXF", "export", "export.dxf"},
      {"Set Print Output DXF", "out/plan.nc", "out/plan.dxf"},
      {"Set Print Output GCode", "export.dxf", "export.nc"},
      {"Set Print Output Postscript", "a.b.c", "a.b.ps"},
      {"Set Print Output RS274X", "export.nc", "export.gbr"},
      {"Set Print Output RS274X2", "board", "board.gbr"},
      {"Set Print Output Image", "export", "export.png"},
      // No file of their own: the name stays.
      {"", "export.nc", "export.nc"},
      {"Set Print Output LPR", "export.nc", "export.nc"},
      {"Set Print Output RS274D", "export.nc", "export.nc"},
      {"Set Print Output", "x.nc", "x.nc"},
  };
  for (const Case& c : cases) {
    test::capture([&] { set("Print Target", c.target); });
    EXPECT_EQ(export_name_for_target(c.path), c.name) << c.target << " " << c.path;
  }
}

// A target that cannot write asks nothing: the print is refused before the chooser with the
// same lines as the pass prints and the cause on the status line. LPR with its program
// present prints at once, with no path to choose.
TEST_F(FileCommandTest, RefusedTargetsAskNothingAndLprPrintsAtOnce) {
  add_line(0, 0, 1, 1);
  const std::string bin = dir.path() + "/bin";
  ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
  // Copied before setenv, which may invalidate the pointer from getenv; that pointer is null when
  // PATH is unset.
  const std::string oldpath = getenv("PATH") ? getenv("PATH") : "";
  // The folder is still empty, so no lpr is found, whatever the machine has installed.
  setenv("PATH", bin.c_str(), 1);
  const struct {
    const char* target;
    const char* cause;
  } cases[] = {
      {"Set Print Output RS274D", "RS274D cannot be written; choose RS274X"},
      {"Set Print Output LPR", "LPR: no lpr program found"},
      {"", "No print target is chosen (File, Print, Options, Target)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    test::capture([&] { set("Print Target", c.target); });
    script.asked.clear();
    style.message.clear();
    // A pick lies ready although none should be used: a chooser opened by mistake would show in
    // `asked` and in the exporting line.
    script.choosers = {pick({"out.any"})};
    const auto o = command("Print All");
    EXPECT_EQ(script.asked, std::vector<std::string>{});
    EXPECT_EQ(style.message, c.cause);
    EXPECT_FALSE(has_line(o, "Exporting to \"out.any\""));
    EXPECT_TRUE(has_line(o, "Print Target: [" + std::string(c.target) + "]"));
    EXPECT_EQ(o.err, *c.target ? "ERROR: Print target \"" + std::string(c.target) +
                                     "\" cannot write files.\n"
                               : "ERROR: No print target is chosen (File, Print, Options, "
                                 "Target).\n");
  }

  test::write_file(bin + "/lpr", "#!/bin/sh\n/bin/cat > \"$0.job\"\n");
  ASSERT_EQ(chmod((bin + "/lpr").c_str(), 0755), 0);
  test::capture([] { set("Print Target", "Set Print Output LPR"); });
  script.asked.clear();
  style.message.clear();
  const auto o = command("Print All");
  // Restored before the checks, so the tests that follow get the old PATH whatever the outcome
  // here.
  setenv("PATH", oldpath.c_str(), 1);
  EXPECT_EQ(script.asked, std::vector<std::string>{});
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(style.message, "");
  EXPECT_EQ(test::read_file(bin + "/lpr.job").substr(0, 5), "%PDF-");
}

TEST_F(FileCommandTest, PrintOffersTheDefaultNameAndAsksBeforeOverwriting) {
  add_line(0, 0, 1, 1, 1);
  add_line(2, 2, 3, 3, 0);
  test::capture([] { set("Print Target", "Set Print Output DXF"); });
  test::write_file("taken.dxf", "old\n");
  // The first pick exists and its overwrite is refused with answer 2, so the chooser comes back
  // and takes the second. It offers export.dxf again, not the refused taken.dxf.
  script.choosers = {pick({"taken.dxf"}), pick({"sel.dxf"})};
  script.alerts = {2};
  cmdstr = "P";
  const auto o = command("Print Selected");
  EXPECT_EQ(script.asked,
            (std::vector<std::string>{"chooser:2|Print to File / Export|export.dxf", kExists,
                                      "chooser:2|Print to File / Export|export.dxf"}));
  const auto out = test::lines(o.out);
  // Printed once for each time the chooser is offered, hence two; has_line would only show that it
  // was printed at all.
  EXPECT_EQ(std::count(out.begin(), out.end(), "filenameexport=[export.dxf]"), 2);
  EXPECT_TRUE(has_line(o, "Exporting to \"sel.dxf\""));
  EXPECT_EQ(test::read_file("taken.dxf"), "old\n");
  const std::string dxf = test::read_file("sel.dxf");
  std::size_t polylines = 0;
  // Each exported line is one LWPOLYLINE, so one hit means that the unselected line was left out.
  for (std::size_t at = dxf.find("LWPOLYLINE"); at != std::string::npos;
       at = dxf.find("LWPOLYLINE", at + 1))
    ++polylines;
  EXPECT_EQ(polylines, 1u) << "only the selection";
  EXPECT_EQ(filenameexport, "sel.dxf");
  EXPECT_EQ(cmdstr, "");

  // The next export starts from the last path, with the current target's extension.
  test::capture([] { set("Print Target", "Set Print Output GCode"); });
  script.asked.clear();
  script.choosers = {cancel};
  command("Print All");
  EXPECT_EQ(script.asked, std::vector<std::string>{"chooser:2|Print to File / Export|sel.nc"});
  // The offered name is stored before the chooser answers, so it has the new extension even though
  // the export was cancelled.
  EXPECT_EQ(filenameexport, "sel.nc");
}

}  // namespace
}  // namespace sketra
