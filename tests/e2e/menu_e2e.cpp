// The hotkey menu in the real window: the "Menu" button opens and closes the top column, and
// typed hotkeys open the columns below it. Probed on the button faces, away from captions.
#include <gtest/gtest.h>

#include <string>

#include "e2e/harness.h"

namespace sketra::e2e {
namespace {

const Rgb kBackground{64, 64, 64};
// An unpressed face: grey 4/7 at half alpha over the background, 146 + 64 / 2.
constexpr int kFace = 178;

bool is_face(const Rgb& c) {
  return c.r == c.g && c.g == c.b && c.r >= kFace - 3 && c.r <= kFace + 3;
}

// A probe on the face of the k-th button of the column at `x`: 5 pixels right of its left
// edge and 5 below its top, clear of the bevel and of the caption.
std::pair<int, int> face_of(int x, int k) {
  return {x + 5, 43 + 33 * k + 5};
}

// The first n buttons of the column at x show their faces, the place below them the drawing.
bool column_shown(App& app, int x, int n) {
  for (int k = 0; k < n; ++k) {
    const auto [px, py] = face_of(x, k);
    if (!is_face(app.pixel(px, py))) return false;
  }
  const auto [px, py] = face_of(x, n);
  return app.pixel(px, py) == kBackground;
}

bool column_hidden(App& app, int x) {
  const auto [px, py] = face_of(x, 0);
  return app.pixel(px, py) == kBackground;
}

TEST(E2eMenu, MenuButtonShowsTheTopColumnAndHidesItAgain) {
  App app({.settings = "window.w=800\nwindow.h=600\n"});
  ASSERT_TRUE(app.ready()) << app.text(Out) << app.text(Err);
  app.move(40, 25);
  ASSERT_TRUE(app.wait_for([&] { return is_face(app.pixel(15, 15)) && column_hidden(app, 10); }))
      << "the Menu button alone: " << to_string(app.pixel(15, 15)) << " "
      << to_string(app.pixel(15, 48));

  // The window is single-buffered: a probe may fall between the scene copy and the buttons
  // of a repaint, so every look at the screen polls until it holds.
  app.click(Left);
  EXPECT_TRUE(app.wait_for([&] { return column_shown(app, 10, 12); }))
      << "twelve buttons from y 43, 33 apart: " << to_string(app.pixel(15, 48)) << " "
      << to_string(app.pixel(15, 48 + 33 * 11)) << " " << to_string(app.pixel(15, 48 + 33 * 12));
  // No second column; 170 pixels wide from x 10: the face ends at 177, the bevel at 180.
  EXPECT_TRUE(app.wait_for([&] {
    return column_shown(app, 10, 12) && column_hidden(app, 185) && is_face(app.pixel(177, 48)) &&
           app.pixel(182, 48) == kBackground;
  })) << to_string(app.pixel(177, 48))
      << " " << to_string(app.pixel(182, 48));

  app.click(Left);
  EXPECT_TRUE(app.wait_for([&] { return column_hidden(app, 10); })) << to_string(app.pixel(15, 48));
  EXPECT_EQ(app.quit(), 0);
}

TEST(E2eMenu, TypedHotkeysOpenTheColumnsBelowAndTheMenuButtonClosesThem) {
  App app({.settings = "window.w=800\nwindow.h=600\n"});
  ASSERT_TRUE(app.ready()) << app.text(Out) << app.text(Err);
  app.move(700, 500);
  app.type("f");
  ASSERT_TRUE(app.wait_line(Out, "cmdstr=[F], cmdparam=[]       ")) << app.text(Out);
  EXPECT_TRUE(app.wait_for([&] { return column_shown(app, 10, 12) && column_shown(app, 185, 7); }))
      << "the top column and the seven entries of File at x 185: " << to_string(app.pixel(190, 48))
      << " " << to_string(app.pixel(190, 48 + 33 * 7));

  app.type("po");  // Print (four entries), then its Options (six)
  EXPECT_TRUE(app.wait_for([&] { return column_shown(app, 360, 4) && column_shown(app, 535, 6); }))
      << to_string(app.pixel(365, 48)) << " " << to_string(app.pixel(540, 48));
  app.screenshot(app.dir() + "/menu.png");

  app.move(40, 25);
  app.click(Left);
  EXPECT_TRUE(app.wait_for([&] { return column_hidden(app, 10) && column_hidden(app, 185); }));
  EXPECT_EQ(app.quit(), 0);
}

bool has_setting(App& app, const std::string& line) {
  const std::string text = app.file("settings.txt");
  return text.find("\n" + line + "\n") != std::string::npos || text.rfind(line + "\n", 0) == 0;
}

TEST(E2eMenu, TypedAndClickedSettingsCommandsRunAndAreStored) {
  App app({.settings = "window.w=800\nwindow.h=600\n"});
  ASSERT_TRUE(app.ready()) << app.text(Out) << app.text(Err);
  app.move(700, 500);
  app.type("l 5\n");
  EXPECT_TRUE(app.wait_line(Out, "Layer=5(Yellow)")) << app.text(Out);

  app.type("ozd\n");  // Options, Zoom Ratio, "D: 1"
  EXPECT_TRUE(app.wait_line(Out, "set zoomratio=1.000000")) << app.text(Out);
  EXPECT_TRUE(app.wait_for([&] { return has_setting(app, "Zoom Ratio=Set Zoom Ratio 1"); }))
      << app.file("settings.txt");

  // Clicks: Menu (closes the typed path), Menu (opens the top column), Options, End Caps.
  app.move(40, 25);
  app.click(Left);
  ASSERT_TRUE(app.wait_for([&] { return column_hidden(app, 10); }));
  app.click(Left);
  ASSERT_TRUE(app.wait_for([&] { return column_shown(app, 10, 12); }));
  app.move(95, 43 + 33 * 6 + 15);
  app.click(Left);
  ASSERT_TRUE(app.wait_for([&] { return column_shown(app, 185, 10); }));
  app.move(270, 43 + 33 * 5 + 15);
  app.click(Left);
  EXPECT_TRUE(app.wait_for([&] { return has_setting(app, "End Caps=End Caps"); }))
      << app.file("settings.txt");
  EXPECT_TRUE(app.wait_for([&] { return column_shown(app, 185, 10); }))
      << "the Options column stays open";
  EXPECT_EQ(app.quit(), 0);
}

}  // namespace
}  // namespace sketra::e2e
