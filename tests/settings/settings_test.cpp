// The settings store: loading, refusals, the rewritten file and the table limits.
#include "base/settings.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/capture.h"
#include "support/unprivileged.h"

namespace sketra {
namespace {

namespace fs = std::filesystem;
using test::capture;
using test::read_file;
using test::write_file;

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_settings(); }
  void TearDown() override { reset_settings(); }
  test::ScratchDir dir;
};

TEST_F(SettingsTest, MissingFileIsReportedOnceAndCreatedOnlyBySet) {
  std::string value = "unset";
  auto o = capture([&] {
    value = get("window.w");
    get("window.h");
  });
  EXPECT_EQ(value, "");
  EXPECT_EQ(o.out,
            "ERROR: Unable to open \"settings.txt\" for reading! errno=2 (No such file or "
            "directory)\n");
  EXPECT_EQ(o.err, "");
  bool exists = true;
  read_file("settings.txt", &exists);
  EXPECT_FALSE(exists);

  EXPECT_EQ(set("window.w", "640"), 0);
  EXPECT_EQ(read_file("settings.txt"), "window.w=640\n");
  EXPECT_EQ(set("window.w", "800"), 1);
  EXPECT_EQ(read_file("settings.txt"), "window.w=800\n");
}

TEST_F(SettingsTest, LoadWarnsOnJunkAndRewritesTheFileInNormalForm) {
  write_file("settings.txt", "a=1\njunk without equals\nb=x=y\na=2\n\n");
  auto o = capture([] { EXPECT_EQ(get("a"), "2"); });
  EXPECT_EQ(o.out,
            "WARNING: Junk at line 2 of \"settings.txt\": \"junk without equals\"\n"
            "WARNING: Junk at line 5 of \"settings.txt\": \"\"\n");
  EXPECT_EQ(get("b"), "x=y");
  EXPECT_EQ(read_file("settings.txt"), "a=2\nb=x=y\n");
}

TEST_F(SettingsTest, ControlCharactersEndALineAndLongLinesSplit) {
  std::string longvalue(2100, 'v');
  write_file("settings.txt", "cr=1\r\ntab=x\ty\nlong=" + longvalue + "\n");
  std::string out = capture([] { get("cr"); }).out;
  EXPECT_EQ(get("cr"), "1");
  EXPECT_EQ(get("tab"), "x");
  // The first 1999 characters are one line: "long=" and 1994 v's, refused as too long; the
  // remaining 106 v's form a line without "=", which is junk.
  EXPECT_NE(out.find("ERROR: hash value too long in set()."), std::string::npos);
  EXPECT_NE(out.find("WARNING: Junk at line 4 of \"settings.txt\": \"" + std::string(106, 'v')),
            std::string::npos);
  EXPECT_EQ(get("long"), "");
}

TEST_F(SettingsTest, EmptyValueKeepsItsEntryAndLine) {
  write_file("settings.txt", "");
  set("Print Scale", "Set Print Scale To Fit Paper");
  set("End Caps", "End Caps");
  set("Print Scale", "");
  EXPECT_EQ(get("Print Scale"), "");
  EXPECT_EQ(read_file("settings.txt"), "Print Scale=\nEnd Caps=End Caps\n");
}

TEST_F(SettingsTest, OverlongNamesAndValuesAreRefused) {
  write_file("settings.txt", "keep=1\n");
  get("keep");
  std::string n255(255, 'n'), n256(256, 'n'), v256(255, 'v');
  v256 += 'w';

  EXPECT_EQ(set(n255, "ok"), 0);
  EXPECT_EQ(get(n255), "ok");
  std::string before = read_file("settings.txt");

  int result = 9;
  auto o = capture([&] { result = set(n256, v256); });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(o.out,
            "ERROR: hash name too long in set(). see THEBIGHASHMAXLEN. Hash name started with: \"" +
                n255 +
                "\"\n"
                "ERROR: hash value too long in set(). see THEBIGHASHMAXLEN. Hash value started "
                "with: \"" +
                std::string(255, 'v') + "\"\n");
  EXPECT_EQ(read_file("settings.txt"), before);

  std::string got = "x";
  o = capture([&] { got = get(n256); });
  EXPECT_EQ(got, "");
  EXPECT_EQ(o.out,
            "ERROR: hash name too long in get(). see THEBIGHASHMAXLEN. Hash name started with: \"" +
                n255 + "\"\n");
}

TEST_F(SettingsTest, FullTableRefusesNewNamesButReplacesOld) {
  std::string content;
  for (int i = 0; i < THEBIGHASHENTRIES; i++) content += "k" + std::to_string(i) + "=v\n";
  write_file("settings.txt", content);
  get("k0");
  int result = 0;
  auto o = capture([&] { result = set("extra", "1"); });
  EXPECT_EQ(result, -1);
  EXPECT_EQ(o.out, "ERROR: set(): No space left in hash when trying to set \"extra\"=\"1\".\n");
  EXPECT_EQ(read_file("settings.txt"), content);
  EXPECT_EQ(set("k1023", "w"), 1);
  EXPECT_EQ(get("k1023"), "w");
}

// A real write failure: the file-size limit makes the kernel refuse the bytes past it.
TEST_F(SettingsTest, FailedWriteKeepsTheOldFileAndTheNewValue) {
  write_file("settings.txt", "a=1\n");
  get("a");
  struct rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  sighandler_t oldsig = signal(SIGXFSZ, SIG_IGN);
  auto o = capture([&] {
    struct rlimit tiny = old;
    tiny.rlim_cur = 2;
    setrlimit(RLIMIT_FSIZE, &tiny);
    set("a", "2");
    setrlimit(RLIMIT_FSIZE, &old);
  });
  signal(SIGXFSZ, oldsig);
  EXPECT_EQ(o.out,
            "ERROR: Unable to open \"settings.txt\" for writing! errno=27 (File too large)\n");
  EXPECT_EQ(read_file("settings.txt"), "a=1\n");
  EXPECT_EQ(get("a"), "2");
  set("b", "3");
  EXPECT_EQ(read_file("settings.txt"), "a=2\nb=3\n");
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

// A settings file that is not a regular file is reported with the read-failure line and left
// alone: a FIFO would block start-up, a device would be read for ever. A guard alarm turns a
// hang into a failure.
TEST_F(SettingsTest, OnlyARegularFileIsRead) {
  const struct {
    const char* kind;
    const char* line;
  } cases[] = {
      {"directory", "errno=21 (Is a directory)"},
      {"fifo", "errno=95 (Operation not supported)"},
      {"link to /dev/zero", "errno=95 (Operation not supported)"},
  };
  for (const auto& c : cases) {
    reset_settings();
    fs::remove_all("settings.txt");
    const std::string kind = c.kind;
    if (kind == "directory") fs::create_directory("settings.txt");
    if (kind == "fifo") {
      ASSERT_EQ(mkfifo("settings.txt", 0600), 0);
    }
    if (kind == "link to /dev/zero") fs::create_symlink("/dev/zero", "settings.txt");
    alarm(10);
    auto o = capture([] { EXPECT_EQ(get("window.w"), ""); });
    alarm(0);
    EXPECT_EQ(o.out,
              std::string("ERROR: Unable to open \"settings.txt\" for reading! ") + c.line + "\n")
        << kind;
  }
}

// A load rewrites the file only when a line was stored and the normal form differs.
TEST_F(SettingsTest, LoadRewritesOnlyWhatItChanges) {
  // Every "=" line refused: the file keeps its comment and its long value.
  const std::string refused =
      "# window settings\nwindow.title=" + std::string(300, 't') + "\n" + std::string(2100, '=');
  write_file("settings.txt", refused);
  capture([] { get("window.w"); });
  EXPECT_EQ(read_file("settings.txt"), refused);

  // A file already in normal form is not written again: it is still the same file.
  reset_settings();
  write_file("settings.txt", "a=1\nb=2\n");
  struct stat before, after;
  ASSERT_EQ(stat("settings.txt", &before), 0);
  EXPECT_EQ(get("b"), "2");
  ASSERT_EQ(stat("settings.txt", &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(read_file("settings.txt"), "a=1\nb=2\n");
}

// The file is written the way drawings are saved: its protection, links and mode hold.
TEST_F(SettingsTest, WritesKeepProtectionLinksAndMode) {
  write_file("real.txt", "a=1\n");
  chmod("real.txt", 0600);
  fs::create_symlink("real.txt", "settings.txt");
  set("a", "2");
  EXPECT_TRUE(fs::is_symlink("settings.txt"));
  EXPECT_EQ(read_file("real.txt"), "a=2\n");
  struct stat st;
  ASSERT_EQ(stat("real.txt", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);

  // A write-protected file is refused (also to root, whose child here drops its rights).
  fs::remove("settings.txt");
  fs::remove("real.txt");
  write_file("settings.txt", "a=1\n");
  chmod(dir.path().c_str(), 0777);
  chmod("settings.txt", 0444);
  reset_settings();
  EXPECT_TRUE(test::as_unprivileged([] {
    get("a");
    auto o = capture([] { set("a", "2"); });
    EXPECT_EQ(o.out,
              "ERROR: Unable to open \"settings.txt\" for writing! errno=13 (Permission denied)\n");
    return !::testing::Test::HasFailure();
  }));
  EXPECT_EQ(read_file("settings.txt"), "a=1\n");
  ASSERT_EQ(stat("settings.txt", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

// Two programs writing their tables into one directory at once: every version of the file
// that a reader sees meanwhile, and the last, is a whole table, never bytes of both mixed.
TEST_F(SettingsTest, TwoWritersAtOnceNeverMixTheirTables) {
  const std::string values[2] = {std::string(120, 'A'), std::string(40, 'B')};
  auto whole = [&](const std::string& text) {
    if (text.empty() || text.back() != '\n') return false;
    for (const std::string& l : test::lines(text))
      if (l.size() < 3 || l[0] != 'k' || l[2] != '=' ||
          (l.substr(3) != values[0] && l.substr(3) != values[1]))
        return false;
    return true;
  };
  int pipefd[2];
  ASSERT_EQ(pipe(pipefd), 0);
  pid_t pids[2];
  for (int w = 0; w < 2; ++w) {
    pids[w] = fork();
    if (pids[w] == 0) {
      char go;
      close(pipefd[1]);
      if (read(pipefd[0], &go, 1) < 0) _exit(1);  // both start together
      capture([&] {
        reset_settings();
        for (int i = 0; i < 300; ++i) set("k" + std::to_string(i % 4), values[w]);
      });
      _exit(0);
    }
  }
  close(pipefd[0]);
  close(pipefd[1]);  // end of file: go
  int reads = 0, mixed = 0, running = 2;
  while (running > 0) {
    bool exists = false;
    const std::string text = read_file("settings.txt", &exists);
    if (exists) {
      ++reads;
      if (!whole(text)) ++mixed;
    }
    for (pid_t& p : pids)
      if (p > 0 && waitpid(p, nullptr, WNOHANG) == p) p = 0, --running;
  }
  EXPECT_EQ(mixed, 0) << "of " << reads << " reads";
  EXPECT_TRUE(whole(read_file("settings.txt")));
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace sketra
