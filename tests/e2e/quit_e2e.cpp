// File Quit and the window's close button end the program at once: after the unsaved-changes
// question is answered DISCARD, "Quit!" is the last line, the status is 0 and no recovery
// file is left, also when the user took longer over the question than the autosave's
// interval and quiet time.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "e2e/harness.h"

namespace sketra::e2e {
namespace {

void click(App& app, int x, int y) {
  app.move(x, y);
  app.down(Left);
  app.up(Left);
}

// The quit question's red ring in a 640 x 480 window.
bool question_shown(App& app) {
  return app.pixel(30, 70) == Rgb{255, 0, 0};
}

// "menu": F Q Enter; "close": the window's close button.
class E2eQuit : public ::testing::TestWithParam<std::string> {};

TEST_P(E2eQuit, DiscardEndsAtOnceAndLeavesNoRecoveryFile) {
  App app{{.args = {"out.skt"}, .settings = "window.w=640\nwindow.h=480\nAutosave Seconds=1\n"}};
  ASSERT_TRUE(app.ready()) << app.text(Err);
  app.type("ap\n");
  click(app, 300, 380);
  click(app, 420, 250);
  app.move(600, 100);
  ASSERT_TRUE(app.wait_line(Out, "Autosaved to \"sketra-recovery.skt\"", 15s)) << app.text(Out);
  ASSERT_TRUE(app.exists("sketra-recovery.skt"));
  click(app, 200, 300);  // one more point the recovery file does not hold yet
  if (GetParam() == "menu")
    app.type("fq\n");
  else
    app.close_window();
  ASSERT_TRUE(app.wait_for([&] { return question_shown(app); })) << app.text(Out);
  // The user reads the question for longer than the autosave's interval and quiet time.
  std::this_thread::sleep_for(std::chrono::milliseconds(3500));
  app.type("d");  // DISCARD
  EXPECT_EQ(app.exit_status(), 0) << app.text(Out) << app.text(Err);
  ASSERT_FALSE(app.lines(Out).empty());
  EXPECT_EQ(app.lines(Out).back(), "Quit!") << app.text(Out);
  EXPECT_FALSE(app.has_line(Out, "Main loop exited normally."));
  EXPECT_FALSE(app.exists("sketra-recovery.skt")) << "the discarded work is not offered again";
  EXPECT_FALSE(app.exists("out.skt"));
}

INSTANTIATE_TEST_SUITE_P(MenuAndCloseButton, E2eQuit, ::testing::Values("menu", "close"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace sketra::e2e
