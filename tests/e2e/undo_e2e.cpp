// Undo and redo with the keys, and a drawing brought back from the recovery file after the
// program was killed or left with ALT+X, each checked in the saved file.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "e2e/harness.h"
#include "support/capture.h"

namespace sketra::e2e {
namespace {

void click(App& app, int x, int y, MouseButton b = Left) {
  app.move(x, y);
  app.down(b);
  app.up(b);
}

// Two lines with the line tool: (3, 1)-(5, 2) and (1, 1)-(2, 3).
void two_lines(App& app) {
  app.type("al\n");
  click(app, 300, 380);
  click(app, 504, 278);
  click(app, 100, 380);
  click(app, 200, 180);
  click(app, 500, 300, Right);
}

int lines_in(const std::string& file) {
  int n = 0;
  for (const std::string& l : test::lines(file)) n += l == "\t!+line";
  return n;
}

// "File Save" into out.skt; true once the file has been written anew.
bool save(App& app) {
  return app.save_into("out.skt");
}

const std::string kSettings = "window.w=640\nwindow.h=480\nAutosave Seconds=1\n";

TEST(E2eUndo, ControlZTakesBackTheLastLineAndRedoBringsItBack) {
  App app{{.args = {"out.skt"}, .settings = kSettings}};
  ASSERT_TRUE(app.ready()) << app.text(Err);
  two_lines(app);
  app.press("ctrl+z");
  ASSERT_TRUE(save(app));
  EXPECT_EQ(lines_in(app.file("out.skt")), 1) << app.file("out.skt");
  app.press("ctrl+y");
  ASSERT_TRUE(save(app));
  EXPECT_EQ(lines_in(app.file("out.skt")), 2) << app.file("out.skt");
  app.press("ctrl+z");
  app.press("ctrl+shift+z");
  ASSERT_TRUE(save(app));
  EXPECT_EQ(lines_in(app.file("out.skt")), 2);
}

// Draws, waits for the autosave, ends the program as `end` does, starts it again in a
// directory that holds what the first one left, answers RECOVER and saves.
void recover_after(void (*end)(App&)) {
  std::string recovery;
  {
    App app{{.args = {"out.skt"}, .settings = kSettings}};
    ASSERT_TRUE(app.ready()) << app.text(Err);
    two_lines(app);
    ASSERT_TRUE(app.wait_for([&] { return lines_in(app.file("sketra-recovery.skt")) == 2; }, 15s))
        << app.text(Out);
    end(app);
    bool there = false;
    recovery = app.file("sketra-recovery.skt", &there);
    ASSERT_TRUE(there) << "the recovery file is left";
    EXPECT_FALSE(app.exists("out.skt")) << "the drawing itself was never saved";
  }
  App again{{.settings = kSettings, .files = {{"sketra-recovery.skt", recovery}}}};
  ASSERT_TRUE(again.ready()) << again.text(Err);
  ASSERT_TRUE(again.wait_for(
      [&] { return again.text(Out).find("Recover") != std::string::npos || again.has_window(); }));
  again.type("r");  // the alert's RECOVER
  ASSERT_TRUE(again.wait_line(Out, "Recovered \"sketra-recovery.skt\"")) << again.text(Out);
  ASSERT_TRUE(save(again));  // into out.skt, the name the drawing had
  EXPECT_EQ(lines_in(again.file("out.skt")), 2) << again.file("out.skt");
  EXPECT_FALSE(again.exists("sketra-recovery.skt")) << "removed by the save";
}

TEST(E2eUndo, DrawingComesBackAfterAKill) {
  recover_after([](App& app) { app.kill_program(); });
}

TEST(E2eUndo, DrawingComesBackAfterAltX) {
  recover_after([](App& app) { app.quit(); });
}

}  // namespace
}  // namespace sketra::e2e
