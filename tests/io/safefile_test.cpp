// Reading only regular files, and the safe write that saves, exports and settings share.
#include "base/safefile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "support/capture.h"
#include "support/unprivileged.h"

namespace sketra::test {
namespace {

namespace fs = std::filesystem;

std::size_t entries(const std::string& dir = ".") {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

// Writes `text` to `path` through the safe write; the errno of the first failure, or 0.
int write_safely(const char* path, const std::string& text) {
  SafeWrite w;
  int e = safewrite_open(w, path);
  if (e != 0) return e;
  std::fputs(text.c_str(), w.out);
  return safewrite_commit(w);
}

// A FIFO without a writer, a device or a directory must neither block nor be read; a guard
// alarm turns a hang into a failure.
TEST(OpenRegularForRead, OnlyRegularFilesAfterLinksAndNeverBlocks) {
  ScratchDir dir;
  write_file("plain", "text\n");
  fs::create_symlink("plain", "link");
  fs::create_directory("folder");
  ASSERT_EQ(mkfifo("fifo", 0600), 0);
  fs::create_symlink("/dev/zero", "zero");
  const struct {
    const char* path;
    int error;  // 0: opens and reads the file
  } cases[] = {{"plain", 0},        {"link", 0},         {"folder", EISDIR},
               {"fifo", ENOTSUP},   {"zero", ENOTSUP},   {"/dev/null", ENOTSUP},
               {"missing", ENOENT}, {"plain/x", ENOTDIR}};
  alarm(10);
  for (const auto& c : cases) {
    errno = 0;
    std::FILE* f = open_regular_for_read(c.path);
    if (c.error == 0) {
      ASSERT_NE(f, nullptr) << c.path;
      char buf[16] = {};
      EXPECT_STREQ(std::fgets(buf, sizeof buf, f), "text\n") << c.path;
      std::fclose(f);
    } else {
      EXPECT_EQ(f, nullptr) << c.path;
      EXPECT_EQ(errno, c.error) << c.path;
      if (f) std::fclose(f);
    }
  }
  alarm(0);
}

class SafeWriteTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { safewrite_use_tmpfile = GetParam(); }
  void TearDown() override { safewrite_use_tmpfile = true; }
  ScratchDir dir;
};

// Both ways of making the temporary file: unnamed, and named where that is not supported.
INSTANTIATE_TEST_SUITE_P(Temporaries, SafeWriteTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Unnamed" : "Named"; });

TEST_P(SafeWriteTest, TargetChangesOnlyWhenTheWriteCompletes) {
  write_file("out.txt", "old\n");
  SafeWrite w;
  ASSERT_EQ(safewrite_open(w, "out.txt"), 0);
  std::fputs("new\n", w.out);
  std::fflush(w.out);
  EXPECT_EQ(read_file("out.txt"), "old\n");
  safewrite_abort(w);
  EXPECT_EQ(read_file("out.txt"), "old\n");
  EXPECT_EQ(entries(), 1u) << "an abandoned write leaves nothing beside the target";

  EXPECT_EQ(write_safely("out.txt", "new\n"), 0);
  EXPECT_EQ(read_file("out.txt"), "new\n");
  EXPECT_EQ(entries(), 1u);

  // The temporary's name does not grow with the target's: a 249-character name still works.
  const std::string longname(249, 'n');
  EXPECT_EQ(write_safely(longname.c_str(), "long\n"), 0);
  EXPECT_EQ(read_file(longname), "long\n");
  EXPECT_EQ(entries(), 2u);
}

TEST_P(SafeWriteTest, LinksAreWrittenThroughAndModesKept) {
  write_file("real.txt", "old\n");
  chmod("real.txt", 0600);
  fs::create_symlink("real.txt", "link.txt");
  fs::create_symlink("link.txt", "link2.txt");
  EXPECT_EQ(write_safely("link2.txt", "via links\n"), 0);
  EXPECT_TRUE(fs::is_symlink("link.txt"));
  EXPECT_TRUE(fs::is_symlink("link2.txt"));
  EXPECT_EQ(read_file("real.txt"), "via links\n");
  struct stat st;
  ASSERT_EQ(stat("real.txt", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);

  // A dangling link gets its target created; the link stays a link.
  fs::create_directory("sub");
  fs::create_symlink("sub/made.txt", "dangling.txt");
  EXPECT_EQ(write_safely("dangling.txt", "made\n"), 0);
  EXPECT_TRUE(fs::is_symlink("dangling.txt"));
  EXPECT_EQ(read_file("sub/made.txt"), "made\n");

  // A new file gets the usual mode for the process's umask.
  const mode_t mask = umask(027);
  EXPECT_EQ(write_safely("fresh.txt", "x\n"), 0);
  umask(mask);
  ASSERT_EQ(stat("fresh.txt", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(entries(), 6u);
  EXPECT_EQ(entries("sub"), 1u);
}

// What exists but is not a regular file is refused and stays what it was, as do the other
// targets that opening the file itself would refuse.
TEST_P(SafeWriteTest, TargetsThatAreNotRegularFilesAreRefused) {
  ASSERT_EQ(mkfifo("fifo", 0600), 0);
  fs::create_symlink("fifo", "tofifo");
  fs::create_directory("folder");
  fs::create_symlink("loop", "loop");
  const struct {
    const char* path;
    int error;
  } cases[] = {{"fifo", ENOTSUP},          {"tofifo", ENOTSUP}, {"folder", EISDIR},
               {"/dev/null", ENOTSUP},     {"loop", ELOOP},     {"", ENOENT},
               {"missing/out.txt", ENOENT}};
  for (const auto& c : cases) EXPECT_EQ(write_safely(c.path, "x\n"), c.error) << c.path;
  EXPECT_TRUE(fs::is_fifo("fifo"));
  EXPECT_TRUE(fs::is_symlink("tofifo"));
  EXPECT_TRUE(fs::is_empty("folder"));
  EXPECT_EQ(entries(), 4u);
}

// A file the user may write in a directory that refuses new files, or whose rename over the
// target a sticky directory refuses, is rewritten in place; one the user may not write is
// refused and stays as it was.
TEST_P(SafeWriteTest, WritableFileInADirectoryThatRefusesNewFiles) {
  chmod(dir.path().c_str(), 0755);
  fs::create_directory("locked");
  write_file("locked/open.txt", "old contents that are longer\n");
  write_file("locked/closed.txt", "old\n");
  chmod("locked/open.txt", 0666);
  chmod("locked/closed.txt", 0444);
  fs::create_directory("sticky");
  write_file("sticky/theirs.txt", "old\n");
  chmod("sticky/theirs.txt", 0666);
  chmod("sticky", 01777);
  chmod("locked", 0555);
  const bool root = geteuid() == 0;
  if (!root) {
    // Only root can make a file that is another user's; the sticky case needs one.
    fs::remove("sticky/theirs.txt");
  }

  EXPECT_TRUE(as_unprivileged([&] {
    EXPECT_EQ(write_safely("locked/open.txt", "new\n"), 0);
    EXPECT_EQ(write_safely("locked/closed.txt", "new\n"), EACCES);
    EXPECT_EQ(write_safely("locked/new.txt", "new\n"), EACCES);
    if (root) {
      EXPECT_EQ(write_safely("sticky/theirs.txt", "new\n"), 0);
    }
    return !::testing::Test::HasFailure();
  }));
  EXPECT_EQ(read_file("locked/open.txt"), "new\n");
  EXPECT_EQ(read_file("locked/closed.txt"), "old\n");
  EXPECT_EQ(entries("locked"), 2u);
  if (root) {
    EXPECT_EQ(read_file("sticky/theirs.txt"), "new\n");
    EXPECT_EQ(entries("sticky"), 1u) << "the temporary file is gone again";
  }
  chmod("locked", 0755);
}

}  // namespace
}  // namespace sketra::test
