// Autosave to the recovery file and recovery at start-up.
#include "state/autosave.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/dispatch.h"
#include "base/safefile.h"
#include "base/settings.h"
#include "commands/cmd_file.h"
#include "engine/spider.h"
#include "files/loader.h"
#include "model/journal.h"
#include "state/requests.h"
#include "support/ask_script.h"
#include "support/capture.h"
#include "support/drawing.h"
#include "support/reset.h"

namespace sketra::test {
namespace {

namespace fs = std::filesystem;

std::string slurp(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class AutosaveTest : public DrawingTest {
 protected:
  ScratchDir dir_;
  void SetUp() override {
    DrawingTest::SetUp();
    line(1, {{0, 0}, {1, 0}, {1, 1}}, {.width = 0.1}).hole({{0.2, 0.2}, {0.3, 0.2}, {0.3, 0.3}});
    arc(2, {1, 1}, 0.5, 0, 90).selected(4);
    items[0].name = "first";
    filename = "my drawing %.skt";
    modified = 3;
  }
  // A quiet moment long after the last input.
  static double quiet() { return autosave_clock() + 10; }
  static bool step(double now, bool held = false) {
    bool wrote = false;
    capture([&] { wrote = autosave_step(now, held); });
    return wrote;
  }
};

TEST_F(AutosaveTest, WrittenOnlyInAQuietMomentWithUnsavedChanges) {
  autosave_note_input();
  EXPECT_FALSE(step(autosave_clock() + 1)) << "input a second ago";
  EXPECT_FALSE(step(quiet(), true)) << "a button is held";
  journal_begin();
  journal_hold(true);  // a tool is building an item
  EXPECT_FALSE(step(quiet()));
  journal_hold(false);
  journal_end();
  modified = 0;
  EXPECT_FALSE(step(quiet())) << "nothing unsaved";
  modified = 3;
  set("Autosave Seconds", "0");
  EXPECT_FALSE(step(quiet())) << "turned off";
  EXPECT_FALSE(fs::exists(recoveryfilename));
  set("Autosave Seconds", "60");
  EXPECT_TRUE(step(quiet()));
  EXPECT_TRUE(fs::exists(recoveryfilename));
  EXPECT_FALSE(step(quiet() + 100)) << "nothing changed since";
  modified = 4;
  EXPECT_FALSE(step(quiet() + 30)) << "at most once a minute";
  EXPECT_TRUE(step(quiet() + 61));
  EXPECT_EQ(filename, "my drawing %.skt") << "the drawing's own name is left alone";
  EXPECT_EQ(modified, 4);
  EXPECT_FALSE(fs::exists("my drawing %.skt"));
}

// Start-up's load counts as a change, but the drawing is still what its file holds: the first
// write comes a whole interval after start, not in the first frame (where it delayed the
// first picture of a large drawing by a whole save).
TEST_F(AutosaveTest, FirstWriteComesAWholeIntervalAfterStartUp) {
  const double start = quiet();
  autosave_start(start);
  EXPECT_FALSE(step(start + 1));
  EXPECT_FALSE(step(start + 59));
  EXPECT_FALSE(fs::exists(recoveryfilename));
  EXPECT_TRUE(step(start + 61));
}

TEST_F(AutosaveTest, RecoveryFileLoadsBackToTheSameDrawingAndNamesItsFile) {
  ASSERT_TRUE(step(quiet()));
  capture([] { spider_save("expected.skt"); });
  reset_all();
  load_default_layers();
  for (Layer& l : layers) l.defined = 0;
  capture([] { loadcadfile(recoveryfilename); });  // the plain loader takes it as it is
  capture([] { spider_save("loaded.skt"); });
  EXPECT_EQ(slurp("loaded.skt"), slurp("expected.skt"));
  EXPECT_NE(slurp(recoveryfilename).find("# sketra recovery of: my drawing %25.skt\n"),
            std::string::npos);
}

TEST_F(AutosaveTest, RecoverReplacesTheDrawingDiscardKeepsOneGeneration) {
  ASSERT_TRUE(step(quiet()));
  capture([] { spider_save("expected.skt"); });
  reset_autosave();  // as if the program had been killed: the lock is gone
  reset_all();
  load_default_layers();
  line(3, {{9, 9}});  // what the new start-up loaded
  filename = "other.skt";
  AskScript script;
  script.alerts = {1};
  install_ask_script(script);
  capture([] { recovery_offer(); });
  uninstall_ask_script();
  ASSERT_EQ(script.asked.size(), 1u);
  EXPECT_TRUE(script.asked[0].starts_with("alert:Recover unsaved drawing of "));
  EXPECT_TRUE(script.asked[0].ends_with(" (2 items)?|RECOVER,DISCARD")) << script.asked[0];
  EXPECT_EQ(filename, "my drawing %.skt");
  EXPECT_NE(modified, 0);
  capture([] { spider_save("recovered.skt"); });
  EXPECT_EQ(slurp("recovered.skt"), slurp("expected.skt"));
  EXPECT_TRUE(fs::exists(recoveryfilename)) << "kept until the drawing is saved";

  // DISCARD moves it aside, one generation kept.
  std::ofstream("sketra-recovery.skt.discarded") << "older\n";
  reset_autosave();
  AskScript no;
  no.alerts = {2};
  install_ask_script(no);
  capture([] { recovery_offer(); });
  uninstall_ask_script();
  EXPECT_FALSE(fs::exists(recoveryfilename));
  EXPECT_NE(slurp(recoverydiscarded).find("# sketra recovery of: "), std::string::npos);
  reset_autosave();
  AskScript none;
  install_ask_script(none);
  capture([] { recovery_offer(); });
  uninstall_ask_script();
  EXPECT_TRUE(none.asked.empty()) << "nothing left to offer";
}

// The name line is written within the same safe write as the drawing: an autosave killed
// while writing it (here by the kernel, at a file-size limit the drawing alone fits under)
// leaves the previous recovery file and nothing beside it.
TEST_F(AutosaveTest, KilledWhileWritingLeavesThePreviousFileAndNoDebris) {
  filename = std::string(300, 'n') + ".skt";  // a name line longer than the limit's margin
  ASSERT_TRUE(step(quiet()));
  const std::string previous = slurp(recoveryfilename);
  capture([] { spider_save("probe.skt"); });
  const auto drawing = static_cast<rlim_t>(fs::file_size("probe.skt"));
  fs::remove("probe.skt");
  const auto names = [] {
    std::vector<std::string> v;
    for (const auto& e : fs::directory_iterator(".")) v.push_back(e.path().filename().string());
    std::sort(v.begin(), v.end());
    return v;
  };
  const std::vector<std::string> before = names();
  modified = 4;
  const pid_t pid = fork();
  if (pid == 0) {
    struct rlimit none = {0, 0}, limit = {drawing + 16, drawing + 16};
    setrlimit(RLIMIT_CORE, &none);
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, SIG_DFL);
    capture([] { autosave_write(); });
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the autosave was meant to be killed part-way";
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
  EXPECT_EQ(slurp(recoveryfilename), previous);
  EXPECT_EQ(names(), before);
  EXPECT_EQ(modified, 4);
}

TEST_F(AutosaveTest, AWriteLeavesOnlyTheRecoveryFileAndItsLock) {
  for (const bool tmpfile : {true, false}) {  // the unnamed and the named temporary file
    safewrite_use_tmpfile = tmpfile;
    modified = tmpfile ? 5 : 6;
    EXPECT_TRUE(step(quiet() + (tmpfile ? 0 : 100)));
    std::vector<std::string> v;
    for (const auto& e : fs::directory_iterator(".")) v.push_back(e.path().filename().string());
    std::sort(v.begin(), v.end());
    EXPECT_EQ(v, (std::vector<std::string>{recoverylockname, recoveryfilename}));
    EXPECT_NE(slurp(recoveryfilename).find("# sketra recovery of: my drawing %25.skt\n"),
              std::string::npos);
  }
  safewrite_use_tmpfile = true;
}

TEST_F(AutosaveTest, ASecondProgramInTheDirectoryLeavesTheFirstOnesFileAlone) {
  std::ofstream(recoveryfilename) << "the first program's\n";
  const int other = ::open(recoverylockname, O_RDWR | O_CREAT, 0644);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);  // the first program, still running
  AskScript script;
  install_ask_script(script);
  capture([] { recovery_offer(); });
  uninstall_ask_script();
  EXPECT_TRUE(script.asked.empty()) << "a running program's file is not offered";
  EXPECT_FALSE(step(quiet()));
  capture([] { autosave_remove(); });
  EXPECT_EQ(slurp(recoveryfilename), "the first program's\n");
  ::close(other);
}

TEST_F(AutosaveTest, RemovedAfterASaveAndByQuit) {
  ASSERT_TRUE(step(quiet()));
  filename = "saved.skt";
  callback = "File Save";
  capture([] { dispatch_commands(); });
  EXPECT_EQ(modified, 0);
  EXPECT_FALSE(fs::exists(recoveryfilename));

  modified = 1;
  ASSERT_TRUE(step(quiet() + 100));
  AskScript script;
  script.alerts = {3};  // DISCARD
  install_ask_script(script);
  callback = "File Quit";
  capture([] { dispatch_commands(); });
  uninstall_ask_script();
  EXPECT_EQ(quitrequested, 1);
  EXPECT_FALSE(fs::exists(recoveryfilename));

  modified = 1;
  ASSERT_TRUE(step(quiet() + 200));
  AskScript cancel;
  cancel.alerts = {2};  // CANCEL: nothing is discarded
  install_ask_script(cancel);
  callback = "File New";
  capture([] { dispatch_commands(); });
  uninstall_ask_script();
  EXPECT_TRUE(fs::exists(recoveryfilename));
}

}  // namespace
}  // namespace sketra::test
