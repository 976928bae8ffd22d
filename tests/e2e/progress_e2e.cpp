// Long work in the real program: a long load shows its progress in the window, and ALT+X
// ends the program in the middle of it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "e2e/harness.h"

namespace sketra::e2e {
namespace {

TEST(E2eProgress, LongLoadShowsProgressAndAltXEndsIt) {
  // Six gigabytes of nothing (a sparse file: no disk blocks): every piece of it is an empty
  // line, read twice, which takes seconds.
  char dir[] = "/tmp/sketra-long-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/long.skt";
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, 6LL << 30), 0);
  close(fd);
  {
    App app({.args = {path}, .settings = "window.w=640\nwindow.h=480\n"});
    EXPECT_TRUE(app.wait_line(Out, "Loading " + path + "....")) << app.text(Out);
    ASSERT_TRUE(app.wait_for([&] { return app.has_window(); }));
    // The status panel's first line tells of the work in bright green while it goes on.
    const bool shown = app.wait_for(
        [&] {
          for (int x = 110; x < 150; ++x)
            if (app.pixel(x, 11) == Rgb{0, 255, 0}) return true;
          return false;
        },
        20s);
    app.screenshot(app.dir() + "/progress.png");
    EXPECT_TRUE(shown);
    app.move(300, 300);
    app.hold("alt+x");
    const int status = app.exit_status(10s);
    app.release("alt+x");
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(app.has_line(Out, "Main loop exited normally.")) << app.text(Out);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sketra::e2e
