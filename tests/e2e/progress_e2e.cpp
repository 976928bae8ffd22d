// Long work in the real program: a long load shows its progress in the window, and ALT+X
// ends the program in the middle of it; the window's first picture comes before the load.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e/dialog/dialog_steps.h"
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

std::string read_file(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(E2eProgress, FirstPictureShowsWhileLoadingAndInputMeanwhileKeepsTheDrawing) {
  // Four items, then two gigabytes of nothing (sparse): a load of seconds whose drawing is
  // known.
  char dir[] = "/tmp/sketra-first-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/slow.skt";
  {
    std::ofstream out(path);
    out << read_file(std::string(SKETRA_TEST_DATA) + "/render_basic.skt") << "\n";
  }
  ASSERT_EQ(truncate(path.c_str(), 2LL << 30), 0);
  {
    App app({.args = {path},
             .settings = "window.w=640\nwindow.h=480\n",
             .env = {{"SKETRA_LAUNCH_TIMES", "1"}}});
    ASSERT_TRUE(app.wait_for([&] { return app.has_window(); }));
    // While the load goes on the window already shows the view's background beside the
    // load's bar, not only the bar over a window never drawn.
    const Rgb grey{64, 64, 64};
    const bool pictured = app.wait_for(
        [&] {
          if (app.text(Err).find("Launch times") != std::string::npos) return false;
          bool bar = false;
          for (int x = 110; x < 150 && !bar; ++x) bar = app.pixel(x, 11) == Rgb{0, 255, 0};
          return bar && app.pixel(600, 300) == grey && app.pixel(300, 400) == grey;
        },
        20s);
    app.screenshot(app.dir() + "/first.png");
    ASSERT_TRUE(pictured) << app.text(Out) << app.text(Err);
    EXPECT_EQ(app.text(Err).find("Launch times"), std::string::npos) << "the load was over";
    // Pointer, wheel and arrow input while the file is read.
    app.move(300, 200);
    app.wheel(1);
    app.press("Right");
    app.move(320, 240);
    ASSERT_TRUE(
        app.wait_for([&] { return app.text(Err).find("Launch times") != std::string::npos; }, 60s))
        << app.text(Out) << app.text(Err);
    // The drawing is whole: saved, it holds the four items.
    app.move(600, 400);
    app.type("fs\n");
    EXPECT_TRUE(app.wait_for([&] { return count_items(read_file(path)) == 4; }))
        << read_file(path).substr(0, 2000);
    EXPECT_EQ(app.quit(), 0);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sketra::e2e
