// The alert box drawn into a memory bitmap: its layout, answers by letter, click and Escape,
// the frame colour that cycles across alerts, the picture under it put back, and a resize
// while it is open.
#include "widgets/alert.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/settings.h"
#include "state/input.h"
#include "state/requests.h"
#include "state/window.h"
#include "support/capture.h"
#include "support/events.h"
#include "support/reset.h"
#include "widgets/buttons.h"

namespace sketra {
namespace {

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

// The alert draws on a memory bitmap set as Allegro's target and reads its input from
// `event_queue`, which feed_ fills. Tests either let alert_box run to an answer, with the input
// queued beforehand, or step an open box with alert_frame.
class AlertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(al_init());
    ASSERT_TRUE(al_init_primitives_addon());
    ASSERT_TRUE(al_init_font_addon());
    test::reset_all();
    builtinFont = al_create_builtin_font();
    ASSERT_NE(builtinFont, nullptr);
    // Memory bitmaps need no display.
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    window = al_create_bitmap(800, 600);
    al_set_target_bitmap(window);
    paint_pattern();
    feed_.open();
  }
  void TearDown() override {
    // Takes things down in reverse: the queue, then the target before its bitmap, then the font.
    // `builtinFont` is nulled so that nothing run by reset_all sees a dangling pointer.
    feed_.close();
    al_set_target_bitmap(nullptr);
    al_destroy_bitmap(window);
    al_destroy_font(builtinFont);
    builtinFont = nullptr;
    test::reset_all();
  }

  // A picture whose every pixel tells where it is.
  void paint_pattern() {
    // One lock around all 480,000 writes avoids locking for each pixel. Write-only is enough
    // because every pixel is overwritten.
    al_lock_bitmap(window, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_WRITEONLY);
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) al_put_pixel(x, y, pattern(x, y));
    al_unlock_bitmap(window);
  }
  // Red repeats every 251 columns and green every 241 rows; blue tells such neighbours apart. For
  // example (10, 5) gives 10, 5, 1 and (261, 5) gives 10, 5, 0.
  static ALLEGRO_COLOR pattern(int x, int y) { return al_map_rgb(x % 251, y % 241, (x + y) % 7); }
  Rgb pixel(int x, int y) const {
    unsigned char r, g, b;
    al_unmap_rgb(al_get_pixel(window, x, y), &r, &g, &b);
    return {r, g, b};
  }
  static Rgb pattern_rgb(int x, int y) {
    unsigned char r, g, b;
    al_unmap_rgb(pattern(x, y), &r, &g, &b);
    return {r, g, b};
  }

  void post(ALLEGRO_EVENT ev) { feed_.post(ev); }
  // Sends the character event alone, without key-down or key-up, so keystate is not involved.
  void key(int c) {
    ALLEGRO_EVENT ev{};
    ev.type = ALLEGRO_EVENT_KEY_CHAR;
    ev.keyboard.unichar = c;
    post(ev);
  }
  // The move comes first so that the pointer is in place for the press. The same event is reused,
  // so press and release carry the same coordinates.
  void click(int x, int y) {
    ALLEGRO_EVENT ev{};
    ev.type = ALLEGRO_EVENT_MOUSE_AXES;
    ev.mouse.x = x;
    ev.mouse.y = y;
    post(ev);
    ev.type = ALLEGRO_EVENT_MOUSE_BUTTON_DOWN;
    ev.mouse.button = 1;
    post(ev);
    ev.type = ALLEGRO_EVENT_MOUSE_BUTTON_UP;
    post(ev);
  }

  // As a member it exists before SetUp and outlives TearDown, so both resets run inside the
  // scratch directory.
  test::ScratchDir dir;  // the settings file lands here
  ALLEGRO_BITMAP* window = nullptr;
  test::EventFeed feed_;
};

TEST_F(AlertTest, LayoutFigures) {
  struct Case {
    std::string message, buttons;
    std::size_t names;
    int buttonwidth, allbuttonswidth, windowwidth, buttonleft;
  };
  // A button is 8 per character of the longest name plus 30, and takes 10 more for its gap:
  // OVERWRITE gives 9 * 8 + 30 = 102, two buttons 2 * 112 = 224, the window 224 + 40 = 264. A long
  // message widens the window instead: 60 * 8 + 10 = 490, and the buttons move right by half the
  // excess, 60 + (490 - 264) / 2 = 173. The 120-character name counts as 99.
  const Case cases[] = {
      {"ALERT: File exists!", "OVERWRITE,CANCEL", 2, 102, 224, 264, 60},
      {"File->Quit: Unsaved changes!", "SAVE,CANCEL,DISCARD", 3, 86, 288, 328, 60},
      {std::string(60, 'm'), "OVERWRITE,CANCEL", 2, 102, 224, 490, 173},
      {"Q", "", 1, 30, 40, 80, 60},  // one button without a name
      {"Q", std::string(120, 'n'), 1, 8 * 99 + 30, 8 * 99 + 40, 8 * 99 + 80, 60},
  };
  for (const Case& c : cases) {
    const AlertLayout l = alert_layout(c.message, c.buttons);
    EXPECT_EQ(l.names.size(), c.names) << c.message;
    EXPECT_EQ(l.buttonwidth, c.buttonwidth) << c.message;
    EXPECT_EQ(l.allbuttonswidth, c.allbuttonswidth) << c.message;
    EXPECT_EQ(l.windowwidth, c.windowwidth) << c.message;
    EXPECT_EQ(l.buttonleft, c.buttonleft) << c.message;
    EXPECT_EQ(l.buttontop, 230) << c.message;
  }
  std::string many;
  // 150 names are offered and 100 kept. An empty name between two commas still makes a button.
  for (int i = 0; i < 150; ++i) many += (i ? "," : "") + std::to_string(i);
  EXPECT_EQ(alert_layout("Q", many).names.size(), 100u);
  EXPECT_EQ(alert_layout("Q", "A,,B").names, (std::vector<std::string>{"A", "", "B"}));
}

TEST_F(AlertTest, TheBoxStandsWhereItsLayoutSays) {
  OpenAlert box = alert_open("ALERT: File exists!", "OVERWRITE,CANCEL");
  ASSERT_EQ(box.ids.size(), 2u);
  const ButtonRecord& m = button.buttons[box.messagebox];
  EXPECT_EQ(std::vector<int>({m.x, m.y, m.w, m.h}), std::vector<int>({40, 80, 264, 200}));
  const ButtonRecord& o = button.buttons[box.ids[0]];
  const ButtonRecord& c = button.buttons[box.ids[1]];
  EXPECT_EQ(std::vector<int>({o.x, o.y, o.w, o.h}), std::vector<int>({60, 230, 102, 30}));
  // The second button starts one width and one gap after the first: 60 + 102 + 10 = 172.
  EXPECT_EQ(std::vector<int>({c.x, c.y, c.w, c.h}), std::vector<int>({172, 230, 102, 30}));
  EXPECT_EQ(pixel(25, 65), pattern_rgb(25, 65)) << "nothing drawn before the first frame";

  EXPECT_EQ(alert_frame(box), ALERTPENDING);
  // Grey frame (level 5 in the first frame), red ring, black under the message box; the
  // region ends at x 60 + 264 and y 300.
  EXPECT_EQ(pixel(20, 60), (Rgb{5, 5, 5}));
  EXPECT_EQ(pixel(323, 299), (Rgb{5, 5, 5}));
  EXPECT_EQ(pixel(324, 300), pattern_rgb(324, 300));
  EXPECT_EQ(pixel(19, 59), pattern_rgb(19, 59));
  // The ring starts 10 pixels inside the grey frame on each side: 20 + 10 at the left, 323 - 10 at
  // the right.
  EXPECT_EQ(pixel(30, 70), (Rgb{255, 0, 0}));
  EXPECT_EQ(pixel(313, 289), (Rgb{255, 0, 0}));
  EXPECT_EQ(pixel(35, 75), (Rgb{255, 0, 0}));
  // The message box's grey face, and the translucent buttons lighter on top of it; the gap
  // between the two buttons shows the message box's face.
  const Rgb face = pixel(100, 150);
  EXPECT_GT(face.r, 40);
  EXPECT_EQ(face.r, face.g);
  EXPECT_GT(pixel(70, 240).r, face.r) << "OVERWRITE";
  EXPECT_GT(pixel(180, 240).r, face.r) << "CANCEL";
  // The gap covers x 162 to 171, between the end of OVERWRITE and the start of CANCEL.
  EXPECT_EQ(pixel(167, 240), face) << "the 10-pixel gap";
  alert_close(box);
}

TEST_F(AlertTest, AnswersByLetterClickAndEscape) {
  struct Case {
    const char* name;
    const char* buttons;
    std::vector<int> keys;
    int clickx, clicky;  // 0: no click
    int answer;
  };
  // Each row supplies input that ends the box; where a key or click must be ignored, an Escape
  // does it, giving 0. 256 + 'c' would pass for 'c' if cut to 8 bits. DISCARD starts at 60 + 2 *
  // 96 = 252, so the click at 292 is 40 pixels inside it.
  const Case cases[] = {
      {"o", "OVERWRITE,CANCEL", {'o'}, 0, 0, 1},
      {"O", "OVERWRITE,CANCEL", {'O'}, 0, 0, 1},
      {"c", "OVERWRITE,CANCEL", {'c'}, 0, 0, 2},
      {"the last key of the frame counts", "OVERWRITE,CANCEL", {'x', 'c'}, 0, 0, 2},
      {"a key beyond 8 bits", "OVERWRITE,CANCEL", {256 + 'c', 27}, 0, 0, 0},
      {"Escape", "SAVE,CANCEL,DISCARD", {27}, 0, 0, 0},
      {"d", "SAVE,CANCEL,DISCARD", {'d'}, 0, 0, 3},
      {"click on DISCARD", "SAVE,CANCEL,DISCARD", {}, 60 + 2 * 96 + 40, 245, 3},
      {"click on SAVE", "SAVE,CANCEL,DISCARD", {}, 61, 231, 1},
      {"lower-case names answer only to clicks", "yes,no", {'y', 27}, 0, 0, 0},
      {"a click on the message box is no answer", "OVERWRITE,CANCEL", {27}, 100, 100, 0},
      {"no names: Escape", "", {27}, 0, 0, 0},
      {"no names: a click", "", {}, 75, 245, 1},
  };
  for (const Case& c : cases) {
    reset_alert();
    // Everything is queued up front, because alert_box does not return to the test until it has an
    // answer.
    for (int k : c.keys) key(k);
    if (c.clickx) click(c.clickx, c.clicky);
    EXPECT_EQ(alert_box("Question?", c.buttons), c.answer) << c.name;
    EXPECT_EQ(mouse_lb_upped + mouse_lb_downed, 0) << "the closing click is gone: " << c.name;
    EXPECT_EQ(pixel(30, 70), pattern_rgb(30, 70)) << c.name;
    for (const ButtonRecord& b : button.buttons) EXPECT_EQ(b.inuse, 0) << c.name;
  }
}

TEST_F(AlertTest, AnUnmatchedKeyWaitsForTheNext) {
  OpenAlert box = alert_open("Q", "OVERWRITE,CANCEL");
  key('x');
  EXPECT_EQ(alert_frame(box), ALERTPENDING);
  // The queue is empty by now, so this frame sees only the key kept from the one before.
  EXPECT_EQ(alert_frame(box), ALERTPENDING) << "the key is kept, still no match";
  click(400, 400);
  EXPECT_EQ(alert_frame(box), ALERTPENDING) << "a click outside every button";
  key('C');
  EXPECT_EQ(alert_frame(box), 2);
  alert_close(box);
}

// Keys that answer nothing are read past within a frame, but the first answering key stops the
// reading. In {'s', 'f', 'i'} the S picks SAVE, and 'f' and 'i' stay in the queue.
TEST_F(AlertTest, AnAnsweringKeyIsNotOverwrittenByTheNextOneInItsFrame) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    int answer;
  } cases[] = {
      {"Escape, then a key without a character", {27, 0}, 0},
      {"a letter, then one that answers nothing", {'s', 'f', 'i'}, 1},
      {"Escape, then a letter that answers", {27, 'd'}, 0},
  };
  for (const Case& c : cases) {
    reset_alert();
    OpenAlert box = alert_open("Q", "SAVE,CANCEL,DISCARD");
    for (int k : c.keys) key(k);
    EXPECT_EQ(alert_frame(box), c.answer) << c.name;
    alert_close(box);
    // The keys after the answer are left for the main loop.
    ALLEGRO_EVENT ev;
    // Starts at 1 because the first key was the answer and has been consumed.
    for (std::size_t i = 1; i < c.keys.size(); ++i) {
      ASSERT_TRUE(al_get_next_event(event_queue, &ev)) << c.name;
      EXPECT_EQ(ev.keyboard.unichar, c.keys[i]) << c.name;
    }
    EXPECT_FALSE(al_get_next_event(event_queue, &ev)) << c.name;
  }
}

TEST_F(AlertTest, ThePictureUnderTheBoxComesBack) {
  // Two unmatched keys and then Escape, with a message long enough to make the box 490 wide.
  for (int i = 0; i < 3; ++i) key(i < 2 ? 'q' : 27);
  EXPECT_EQ(alert_box(std::string(60, 'm'), "OVERWRITE,CANCEL"), 0);
  // Every third pixel each way is sampled, and ASSERT stops at the first mismatch instead of
  // reporting thousands.
  for (int y = 0; y < 600; y += 3)
    for (int x = 0; x < 800; x += 3) ASSERT_EQ(pixel(x, y), pattern_rgb(x, y)) << x << "," << y;
}

TEST_F(AlertTest, FrameColourCyclesAndCarriesOverToTheNextAlert) {
  OpenAlert box = alert_open("Q", "A");
  std::vector<int> levels;
  // The level rises by 5 a frame, so frame i shows 5 * (i + 1) up to 195 at i = 38. It holds for
  // one frame, falls to 0 at i = 78 and rises again, leaving 10 after the last frame, i = 80.
  for (int i = 0; i < 81; ++i) {
    alert_frame(box);
    levels.push_back(pixel(20, 60).r);
    EXPECT_EQ(levels.back(), alertframelevel);
  }
  EXPECT_EQ(levels[0], 5);
  EXPECT_EQ(levels[38], 195);
  EXPECT_EQ(levels[39], 195) << "200 is passed over: it turns at once";
  EXPECT_EQ(levels[40], 190);
  EXPECT_EQ(levels[78], 0);
  EXPECT_EQ(levels[79], 5);
  alert_close(box);
  // The queued key answers in the first frame, so this alert adds a single step, from 10 to 15.
  key('a');
  alert_box("Q", "A");
  EXPECT_EQ(alertframelevel, 15) << "the next alert goes on from where the last one stopped";
}

TEST_F(AlertTest, AResizeWhileOpenIsStoredTenPresentationsLater) {
  max_texturemap = 4096;
  OpenAlert box = alert_open("Q", "A");
  ALLEGRO_EVENT ev{};
  ev.type = ALLEGRO_EVENT_DISPLAY_RESIZE;
  ev.display.width = 900;
  ev.display.height = 700;
  post(ev);
  // Cleared after the setup, so that the 1 expected below can only come from the resize.
  needtodrawscene = 0;
  test::capture([&] {
    for (int i = 0; i < 9; ++i) {
      alert_frame(box);
      present_paced();
    }
  });
  EXPECT_EQ(winw, 900);
  EXPECT_EQ(needtodrawscene, 1);
  EXPECT_EQ(get("window.w"), "") << "nine presentations";
  // The answering frame is still presented, and that is the tenth presentation, the one that
  // stores the size.
  key('a');
  test::capture([&] {
    alert_frame(box);
    present_paced();
  });
  EXPECT_EQ(get("window.w"), "900");
  EXPECT_EQ(get("window.h"), "700");
  alert_close(box);
}

TEST_F(AlertTest, AKeyReleasedWhileOpenIsNotLeftHeld) {
  // Stands for Enter pressed before the alert opened. Its release arrives while the alert is
  // reading the queue, so the alert has to record it; otherwise the key would still count as held
  // afterwards.
  keystate[ALLEGRO_KEY_ENTER] = 1;
  ALLEGRO_EVENT ev{};
  ev.type = ALLEGRO_EVENT_KEY_UP;
  ev.keyboard.keycode = ALLEGRO_KEY_ENTER;
  post(ev);
  key(27);
  alert_box("Q", "A");
  EXPECT_EQ(keystate[ALLEGRO_KEY_ENTER], 0);
}

}  // namespace
}  // namespace sketra
