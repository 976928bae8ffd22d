// Start-up, the window size and its settings, and ending the program, in a real X server.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "support/capture.h"

namespace sketra::e2e {
namespace {

const char* const kNoSettings =
    "ERROR: Unable to open \"settings.txt\" for reading! errno=2 (No such file or directory)";

bool has_line_starting(App& app, Stream s, const std::string& prefix) {
  for (const std::string& line : app.lines(s))
    if (line.rfind(prefix, 0) == 0) return true;
  return false;
}

TEST(E2eStartup, StartsAndEndsWithAltX) {
  App app;
  ASSERT_TRUE(app.ready()) << app.text(Out) << app.text(Err);
  const auto out = app.lines(Out);
  ASSERT_GE(out.size(), 4u) << app.text(Out);
  // "al_get_allegro_version=%X: %d.%d.%d[%d]": the word in hex, then its four bytes.
  unsigned word = 0;
  int major = -1, minor = -1, revision = -1, release = -1;
  ASSERT_EQ(std::sscanf(out[0].c_str(), "al_get_allegro_version=%X: %d.%d.%d[%d]", &word, &major,
                        &minor, &revision, &release),
            5)
      << out[0];
  EXPECT_EQ(major, static_cast<int>(word >> 24));
  EXPECT_EQ(minor, static_cast<int>((word >> 16) & 255));
  EXPECT_EQ(revision, static_cast<int>((word >> 8) & 255));
  EXPECT_EQ(release, static_cast<int>(word & 255));
  EXPECT_TRUE(has_line_starting(app, Out, "ALLEGRO_VSYNC="));
  int size1 = 0, size2 = 0;
  bool found = false;
  for (const std::string& line : out)
    if (std::sscanf(line.c_str(), "Maximum texture size: %dx%d", &size1, &size2) == 2) found = true;
  EXPECT_TRUE(found);
  EXPECT_GT(size1, 0);
  EXPECT_EQ(size1, size2);
  EXPECT_EQ(app.window_size(), std::make_pair(800, 600)) << "the default size";
  app.hold("alt+x");
  EXPECT_TRUE(app.wait_line(Out, "Main loop exited normally."));
  EXPECT_EQ(app.exit_status(), 0);
  EXPECT_EQ(app.lines(Out).back(), "Main loop exited normally.");
  EXPECT_EQ(app.text(Err), "");
}

TEST(E2eStartup, WindowSizeComesFromTheSettings) {
  App app({.settings = "window.w=640\nwindow.h=480\n"});
  ASSERT_TRUE(app.ready());
  EXPECT_EQ(app.window_size(), std::make_pair(640, 480));
  EXPECT_FALSE(app.has_line(Out, kNoSettings));
  EXPECT_EQ(app.quit(), 0) << app.text(Out) << app.text(Err);
  EXPECT_EQ(app.file("settings.txt"), "window.w=640\nwindow.h=480\n") << "start-up only reads";
}

TEST(E2eStartup, UnusableWindowSizesInTheSettingsAreIgnored) {
  App app({.settings = "window.w=0\nwindow.h=tall\n"});
  ASSERT_TRUE(app.ready());
  EXPECT_EQ(app.window_size(), std::make_pair(800, 600));
  EXPECT_EQ(app.quit(), 0) << app.text(Out) << app.text(Err);
}

TEST(E2eStartup, WithoutSettingsFileNothingIsCreated) {
  App app;
  ASSERT_TRUE(app.ready());
  EXPECT_TRUE(app.has_line(Out, kNoSettings)) << app.text(Out);
  app.move(100, 100);
  app.click(Left);
  app.type("a");
  EXPECT_EQ(app.quit(), 0) << app.text(Out) << app.text(Err);
  EXPECT_FALSE(app.exists("settings.txt"));
}

// Ten presentations after the last resize the size reaches the settings; input causes them.
TEST(E2eStartup, ResizeIsStoredAfterTenPresentations) {
  App app;
  ASSERT_TRUE(app.ready());
  app.resize(1000, 700);
  int step = 0;
  const bool stored = app.wait_for(
      [&] {
        const std::string s = app.file("settings.txt");
        return s.find("window.w=1000\n") != std::string::npos &&
               s.find("window.h=700\n") != std::string::npos;
      },
      20s, [&] { app.move(200 + (++step % 2), 200); });
  EXPECT_TRUE(stored) << app.file("settings.txt");
  EXPECT_EQ(app.window_size(), std::make_pair(1000, 700));
  // The scene was renewed at the new size: the area beyond the old window shows it too.
  EXPECT_EQ(app.pixel(990, 690), app.pixel(400, 300))
      << to_string(app.pixel(990, 690)) << " vs " << to_string(app.pixel(400, 300));
  EXPECT_FALSE(app.pixel(990, 690) == Rgb{});
  EXPECT_EQ(app.quit(), 0) << app.text(Out) << app.text(Err);
}

// The largest bitmap edge the program reported at start-up, 0 when it did not.
int max_texture(App& app) {
  int size = 0;
  for (const std::string& line : app.lines(Out))
    if (std::sscanf(line.c_str(), "Maximum texture size: %dx", &size) == 1) return size;
  return 0;
}

// The window never exceeds the largest bitmap: not from the settings, not by a resize.
TEST(E2eStartup, WindowIsLimitedToTheLargestBitmap) {
  App app({.settings = "window.w=30000\nwindow.h=400\n"});
  ASSERT_TRUE(app.ready()) << app.text(Out) << app.text(Err);
  const int max = max_texture(app);
  ASSERT_GT(max, 0);
  ASSERT_LT(max, 30000) << "this X server's bitmaps are too large to test the limit";
  const std::string width_message =
      "Oops! Requested window width of 30000 is greater than "
      "maximum texturemap of " +
      std::to_string(max) + ". Setting to " + std::to_string(max) + ".";
  EXPECT_EQ(app.count_lines(Out, width_message), 1) << app.text(Out);
  EXPECT_EQ(app.window_size(), std::make_pair(max, 400));

  app.resize(640, 30000);
  const std::string height_message =
      "Oops! Requested window height of 30000 is greater than "
      "maximum texturemap of " +
      std::to_string(max) + ". Setting to " + std::to_string(max) + ".";
  EXPECT_TRUE(app.wait_line(Out, height_message)) << app.text(Out);
  EXPECT_TRUE(app.wait_for([&] { return app.window_size() == std::make_pair(640, max); }))
      << app.window_size().first << "x" << app.window_size().second;
  app.move(10, 10);  // one more frame, which must not report the limit again
  app.move(20, 20);
  EXPECT_EQ(app.quit(), 0) << app.text(Out) << app.text(Err);
  EXPECT_EQ(app.count_lines(Out, height_message), 1) << app.text(Out);
}

TEST(E2eStartup, ArgumentsAreLoadedInOrderAndTheFirstNamesTheWindow) {
  const std::string drawing = test::read_file(SKETRA_TEST_DATA "/worked_example.skt");
  App app({.args = {"first.skt", "", "second.skt"},
           .files = {{"first.skt", drawing}, {"second.skt", drawing}}});
  ASSERT_TRUE(app.ready());
  EXPECT_TRUE(app.wait_for([&] { return app.title() == "first.skt"; })) << app.title();
  std::vector<std::string> loading;
  for (const std::string& line : app.lines(Out))
    if (line.rfind("Loading ", 0) == 0) loading.push_back(line);
  EXPECT_EQ(loading, (std::vector<std::string>{"Loading first.skt....", "Loading second.skt...."}))
      << "an empty argument is neither printed nor loaded";
  EXPECT_EQ(app.quit(), 0) << app.text(Out) << app.text(Err);
}

// Without a display the first step that needs one is the mouse.
TEST(E2eStartup, NoDisplayEndsWithStatus255) {
  for (DisplayMode mode : {DisplayMode::Unset, DisplayMode::Missing}) {
    App app({.display = mode});
    EXPECT_EQ(app.exit_status(), 255);
    EXPECT_EQ(app.text(Err), "failed to initialize the mouse!\n");
    const auto out = app.lines(Out);
    ASSERT_EQ(out.size(), 1u) << app.text(Out);
    EXPECT_EQ(out[0].rfind("al_get_allegro_version=", 0), 0u);
  }
}

// An X server without OpenGL takes the mouse but cannot give the program its window.
TEST(E2eStartup, NoOpenGLWindowEndsWithStatus255) {
  App app({.xvfb_args = {"-extension", "GLX"}});
  EXPECT_EQ(app.exit_status(), 255);
  EXPECT_EQ(app.text(Err), "failed to create display!\n");
  EXPECT_FALSE(app.has_line(Out, "Main loop exited normally."));
}

// Each fatal start-up failure, made real by a preloaded library whose named call fails.
TEST(E2eStartup, StartupFailuresReportAndEnd) {
  struct Case {
    const char* call;
    const char* err;
    int status;
  } cases[] = {
      {"al_install_system", "failed to initialize allegro!\n", 255},
      {"al_create_builtin_font", "ERROR: Failed to create builtinFont!\n", 255},
      {"al_create_event_queue", "failed to create event_queue!\n", 255},
  };
  for (const Case& c : cases) {
    App app({.env = {{"LD_PRELOAD", SKETRA_FAILING_ALLEGRO}, {"SKETRA_E2E_FAIL", c.call}}});
    EXPECT_EQ(app.exit_status(), c.status) << c.call;
    EXPECT_EQ(app.text(Err), c.err) << c.call;
    EXPECT_FALSE(app.has_line(Out, "Main loop exited normally.")) << c.call;
  }
}

// The image add-on is only reported: the program starts and ends as usual.
TEST(E2eStartup, ImageAddonFailureIsOnlyReported) {
  App app({.env = {{"LD_PRELOAD", SKETRA_FAILING_ALLEGRO},
                   {"SKETRA_E2E_FAIL", "al_init_image_addon"}}});
  ASSERT_TRUE(app.ready()) << app.text(Err);
  EXPECT_EQ(app.quit(), 0);
  EXPECT_EQ(app.text(Err), "Failed to init IIO addon.\n");
}

// A file dialog that cannot be created is a cancelled one: Save As gives up without saving
// and Load loads nothing, and the program goes on.
TEST(E2eStartup, FileDialogThatCannotBeCreatedCountsAsCancelled) {
  App app({.settings = "window.w=640\nwindow.h=480\n",
           .env = {{"LD_PRELOAD", SKETRA_FAILING_ALLEGRO},
                   {"SKETRA_E2E_FAIL", "al_create_native_file_dialog"}}});
  ASSERT_TRUE(app.ready()) << app.text(Err);
  // Each command is consumed by its handler before the dispatch's trace line, which then
  // shows an empty name; no dialog window ever appears.
  app.type("fa\n");
  ASSERT_TRUE(app.wait_for([&] { return app.count_lines(Out, "callback=[]") == 1; }))
      << app.text(Out);
  EXPECT_FALSE(app.wait_for([&] { return app.window_named("Save As"); }, 2s));
  app.type("fl\n");
  ASSERT_TRUE(app.wait_for([&] { return app.count_lines(Out, "callback=[]") == 2; }))
      << app.text(Out);
  EXPECT_FALSE(app.window_named("Load File(s)"));
  EXPECT_TRUE(app.running());
  EXPECT_EQ(app.quit(), 0);
  EXPECT_EQ(app.count_lines(Out, "Saving to \"untitled.skt\""), 0);
  EXPECT_FALSE(app.exists("untitled.skt"));
  for (const std::string& line : app.lines(Out)) EXPECT_FALSE(line.starts_with("Loading "));
}

}  // namespace
}  // namespace sketra::e2e
