// The event table, the ALT+X test and the window size limit, without a display.
#include "state/input.h"

#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "app/events.h"
#include "app/frame.h"
#include "base/view.h"
#include "state/window.h"
#include "support/capture.h"
#include "support/reset.h"

namespace sketra {
namespace {

// Everything an event may touch, so that a row also catches changes it must not make.
struct Snapshot {
  int mx, my, mz;
  // Held state of the left, middle and right buttons. The two rows below are the press and release
  // edges in the same order.
  int lb, mb, rb;
  int lbd, mbd, rbd;
  int lbu, mbu, rbu;
  // The first pair is where the left button last went down; the second is where the left or right
  // one did, so a right press changes just the second.
  int lbx, lby, lrx, lry;
  int mow;
  int showmouse, showscene, drawscene;
  std::string callback;
  int keys;  // number of keys marked held
  std::string out;

  // Compares the members one by one, so a member added here is checked in each row of the event
  // table once snapshot() fills it.
  bool operator==(const Snapshot&) const = default;
};

// Lets a failed comparison print readable state; without it the test library would show raw bytes.
std::ostream& operator<<(std::ostream& os, const Snapshot& s) {
  return os << "pointer " << s.mx << "," << s.my << "," << s.mz << " down " << s.lb << s.mb << s.rb
            << " downed " << s.lbd << s.mbd << s.rbd << " upped " << s.lbu << s.mbu << s.rbu
            << " lbat " << s.lbx << "," << s.lby << " lrat " << s.lrx << "," << s.lry << " mow "
            << s.mow << " flags " << s.showmouse << s.showscene << s.drawscene << " callback ["
            << s.callback << "] keys " << s.keys << " out [" << s.out << "]";
}

// The printed text is passed in because it belongs to the caller's capture, not to the global
// state read here.
Snapshot snapshot(const std::string& out) {
  int keys = 0;
  // A held key is stored as 1, so the sum is the number of held keys.
  for (auto k : keystate) keys += k;
  // The values are matched to the members by position. Nearly all are int, so two in the wrong
  // order would still compile and fill the wrong members.
  return {mx,
          my,
          mz,
          mouse_lb_down,
          mouse_mb_down,
          mouse_rb_down,
          mouse_lb_downed,
          mouse_mb_downed,
          mouse_rb_downed,
          mouse_lb_upped,
          mouse_mb_upped,
          mouse_rb_upped,
          mouse_lb_downed_at_x_int,
          mouse_lb_downed_at_y_int,
          mouse_lb_or_rb_downed_at_x_int,
          mouse_lb_or_rb_downed_at_y_int,
          mow,
          needtoshowmouse,
          needtoshowscene,
          needtodrawscene,
          callback,
          keys,
          out};
}

ALLEGRO_EVENT make(ALLEGRO_EVENT_TYPE type) {
  // The braces zero the event, so fields that a helper does not set read as 0.
  ALLEGRO_EVENT ev{};
  ev.type = type;
  return ev;
}
// Sets absolute positions; the event's own deltas stay 0.
ALLEGRO_EVENT axes(int x, int y, int z) {
  ALLEGRO_EVENT ev = make(ALLEGRO_EVENT_MOUSE_AXES);
  ev.mouse.x = x;
  ev.mouse.y = y;
  ev.mouse.z = z;
  return ev;
}
ALLEGRO_EVENT mouse_button(ALLEGRO_EVENT_TYPE type, unsigned button) {
  ALLEGRO_EVENT ev = make(type);
  ev.mouse.button = button;
  ev.mouse.x = 999;  // the event's own position is not used
  ev.mouse.y = 999;
  return ev;
}
// Key down and key up rows need just the key code; the character rows also give unichar, which is
// 27 for Escape.
ALLEGRO_EVENT key(ALLEGRO_EVENT_TYPE type, int keycode, int unichar = 0) {
  ALLEGRO_EVENT ev = make(type);
  ev.keyboard.keycode = keycode;
  ev.keyboard.unichar = unichar;
  return ev;
}

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::reset_all();
    // Cleared so that a flag found at 1 afterwards was raised by the event under test.
    needtodrawscene = needtoshowscene = needtoshowmouse = 0;
    // Neither zero nor the 999 that button events carry, so a recorded press position of 10,20 can
    // only have come from the pointer variables.
    mx = 10;
    my = 20;
  }
};

struct EventCase {
  const char* name;
  ALLEGRO_EVENT ev;
  // Edits a copy of the prior state, so whatever a row does not mention is required to stay as it
  // was. A row with an empty body demands no change and no output.
  std::function<void(Snapshot&)> expect;  // changes from the state before the event
};

TEST_F(InputTest, EventTableRows) {
  const EventCase cases[] = {
      {"axes", axes(5, 7, 2),
       [](Snapshot& s) {
         s.mx = 5, s.my = 7, s.mz = 2;
         s.showmouse = 1;
       }},
      {"close", make(ALLEGRO_EVENT_DISPLAY_CLOSE), [](Snapshot& s) { s.callback = "File Quit"; }},
      {"left down", mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 1),
       [](Snapshot& s) {
         // A left press records its position in both pairs.
         s.lb = s.lbd = 1;
         s.lbx = s.lrx = 10, s.lby = s.lry = 20;
         s.showmouse = 1;
       }},
      {"right down", mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 2),
       [](Snapshot& s) {
         // The left button's own position is left out, so the row fails if a right press changes
         // it.
         s.rb = s.rbd = 1;
         s.lrx = 10, s.lry = 20;
         s.showmouse = 1;
       }},
      {"middle down", mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 3),
       [](Snapshot& s) { s.mb = s.mbd = 1, s.showmouse = 1; }},
      {"fourth button down", mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 4),
       [](Snapshot& s) { s.showmouse = 1; }},
      {"left up", mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_UP, 1),
       [](Snapshot& s) { s.lbu = 1, s.showmouse = 1; }},
      {"right up", mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_UP, 2),
       [](Snapshot& s) { s.rbu = 1, s.showmouse = 1; }},
      {"middle up", mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_UP, 3),
       [](Snapshot& s) { s.mbu = 1, s.showmouse = 1; }},
      {"expose", make(ALLEGRO_EVENT_DISPLAY_EXPOSE), [](Snapshot& s) { s.showscene = 1; }},
      {"enter", make(ALLEGRO_EVENT_MOUSE_ENTER_DISPLAY),
       [](Snapshot& s) { s.mow = 1, s.showmouse = 1; }},
      {"delete", key(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_DELETE),
       [](Snapshot& s) { s.callback = "Delete", s.keys = 1, s.showmouse = 1; }},
      {"home", key(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_HOME),
       [](Snapshot& s) { s.callback = "Zoom To Extents", s.keys = 1, s.showmouse = 1; }},
      {"insert", key(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_INSERT),
       [](Snapshot& s) { s.callback = "Paste", s.keys = 1, s.showmouse = 1; }},
      {"end", key(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_END),
       [](Snapshot& s) { s.callback = "Select None", s.keys = 1, s.showmouse = 1; }},
      {"plain key down", key(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_A),
       [](Snapshot& s) { s.keys = 1, s.showmouse = 1; }},
      {"escape char", key(ALLEGRO_EVENT_KEY_CHAR, ALLEGRO_KEY_ESCAPE, 27),
       [](Snapshot& s) { s.callback = "Select None", s.showmouse = 1; }},
      {"letter char", key(ALLEGRO_EVENT_KEY_CHAR, ALLEGRO_KEY_A, 'a'),
       [](Snapshot& s) { s.showmouse = 1, s.out = "cmdstr=[A], cmdparam=[]       \n"; }},
      {"timer", make(ALLEGRO_EVENT_TIMER), [](Snapshot& s) { s.out = "Event Timer?\n"; }},
      {"switch in", make(ALLEGRO_EVENT_DISPLAY_SWITCH_IN), [](Snapshot&) {}},
      {"switch out", make(ALLEGRO_EVENT_DISPLAY_SWITCH_OUT), [](Snapshot&) {}},
      {"warp is unknown", make(ALLEGRO_EVENT_MOUSE_WARPED),
       [](Snapshot& s) { s.out = "Unknown event.type=25\n"; }},
      {"user type", make(1234), [](Snapshot& s) { s.out = "Unknown event.type=1234\n"; }},
  };
  for (const EventCase& c : cases) {
    // Each row starts from the same state; otherwise keys and buttons held by earlier rows would
    // add up.
    SetUp();
    // Must be taken before handle_event() runs. The empty text means that a row expects no output
    // unless it says so.
    Snapshot expected = snapshot("");
    c.expect(expected);
    const auto o = test::capture([&] { handle_event(c.ev); });
    EXPECT_EQ(snapshot(o.out), expected) << c.name;
  }
}

TEST_F(InputTest, LeaveClearsPointerOverWindow) {
  // Set first because the clearing would not show if the value were already 0.
  mow = 1;
  handle_event(make(ALLEGRO_EVENT_MOUSE_LEAVE_DISPLAY));
  EXPECT_EQ(mow, 0);
  EXPECT_EQ(needtoshowmouse, 1);
}

TEST_F(InputTest, ButtonsTakeThePositionOfTheLatestAxesEvent) {
  handle_event(axes(30, 40, 0));
  handle_event(mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 1));
  handle_event(axes(50, 60, 0));
  handle_event(mouse_button(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 2));
  // The right press came later at 50,60 and must not move the left button's position. The shared
  // pair follows the newer press.
  EXPECT_EQ(mouse_lb_downed_at_x_int, 30);
  EXPECT_EQ(mouse_lb_downed_at_y_int, 40);
  EXPECT_EQ(mouse_lb_or_rb_downed_at_x_int, 50);
  EXPECT_EQ(mouse_lb_or_rb_downed_at_y_int, 60);
}

TEST_F(InputTest, KeyUpReleasesOnlyItsKey) {
  handle_event(key(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_LEFT));
  handle_event(key(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_UP));
  handle_event(key(ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_LEFT));
  EXPECT_EQ(keystate[ALLEGRO_KEY_LEFT], 0);
  EXPECT_EQ(keystate[ALLEGRO_KEY_UP], 1);
  EXPECT_TRUE(any_input_held());
}

TEST_F(InputTest, KeyCodesOutsideTheTableAreIgnored) {
  // KEYSTATESIZE is the first index past the end of keystate and -1 lies before its start, so
  // storing either would write outside the array. The overlays are still asked to repaint, as for
  // other keys.
  handle_event(key(ALLEGRO_EVENT_KEY_DOWN, KEYSTATESIZE));
  handle_event(key(ALLEGRO_EVENT_KEY_DOWN, -1));
  EXPECT_FALSE(any_input_held());
  EXPECT_EQ(needtoshowmouse, 1);
}

TEST_F(InputTest, KeyCommandOverwritesAPendingCommand) {
  // Unlike frame_queue(), which leaves a busy callback alone, a key command replaces the one that
  // is waiting.
  callback = "Select All";
  handle_event(key(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_INSERT));
  EXPECT_EQ(callback, "Paste");
}

TEST_F(InputTest, AltXEndsTheLoopOnlyWhileBothAreHeld) {
  EXPECT_FALSE(main_loop_done());
  // X goes down before ALT here, so the test depends on both being held and not on which came
  // first.
  handle_event(key(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_X));
  EXPECT_FALSE(main_loop_done());
  handle_event(key(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_ALT));
  EXPECT_TRUE(main_loop_done());
  handle_event(key(ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_X));
  EXPECT_FALSE(main_loop_done());
  handle_event(key(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_X));
  // ALT is released before AltGr goes down, leaving X and AltGr held; with ALT still down the last
  // check could not tell the two apart.
  handle_event(key(ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_ALT));
  handle_event(key(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_ALTGR));
  EXPECT_FALSE(main_loop_done()) << "AltGr is not Alt";
}

struct ResizeCase {
  int w, h;        // requested
  int winw, winh;  // resulting
  const char* out;
};

TEST_F(InputTest, ResizeIsLimitedToTheLargestBitmap) {
  // The limit itself is allowed: 1000 passes silently and 1001 is cut to 1000. Each side is
  // limited separately, so 640 by 2000 keeps its width, and when both are too large the width is
  // reported first.
  const ResizeCase cases[] = {
      {640, 480, 640, 480, ""},
      {1000, 1000, 1000, 1000, ""},
      {1001, 480, 1000, 480,
       "Oops! Requested window width of 1001 is greater than maximum texturemap of 1000. "
       "Setting to 1000.\n"},
      {640, 2000, 640, 1000,
       "Oops! Requested window height of 2000 is greater than maximum texturemap of 1000. "
       "Setting to 1000.\n"},
      {3000, 2000, 1000, 1000,
       "Oops! Requested window width of 3000 is greater than maximum texturemap of 1000. "
       "Setting to 1000.\n"
       "Oops! Requested window height of 2000 is greater than maximum texturemap of 1000. "
       "Setting to 1000.\n"},
  };
  for (const ResizeCase& c : cases) {
    SetUp();
    // Set after SetUp(), whose reset could otherwise replace the limit.
    max_texturemap = 1000;
    ALLEGRO_EVENT ev = make(ALLEGRO_EVENT_DISPLAY_RESIZE);  // without a window to acknowledge
    ev.display.width = c.w;
    ev.display.height = c.h;
    const auto o = test::capture([&] { handle_event(ev); });
    EXPECT_EQ(o.out, c.out) << c.w << "x" << c.h;
    EXPECT_EQ(winw, c.winw);
    EXPECT_EQ(winh, c.winh);
    EXPECT_EQ(vpw, c.winw) << "the viewport covers the new window";
    EXPECT_EQ(vph, c.winh);
    EXPECT_EQ(vpx, 0);
    EXPECT_EQ(vpy, 0);
    // Starts the countdown of presented frames after which the new size is stored. It restarts
    // with each resize, even one whose size was cut.
    EXPECT_EQ(novsync, NOVSYNCFRAMES);
    EXPECT_EQ(needtodrawscene, 1);
  }
}

TEST_F(InputTest, ResizeRenewsTheSceneAtTheNewSize) {
  // Bitmaps can be created only once Allegro is initialised; the fixture does not do that, as the
  // other tests here create none.
  ASSERT_TRUE(al_init());
  scene = al_create_bitmap(800, 600);
  // Well above both sides, so the scene's size is the requested one and not a limited one.
  max_texturemap = 4096;
  handle_resize(321, 123);
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(al_get_bitmap_width(scene), 321);
  EXPECT_EQ(al_get_bitmap_height(scene), 123);
  reset_window();
}

}  // namespace
}  // namespace sketra
