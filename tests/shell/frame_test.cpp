// The frame's steps and flags, run without a display: events come through a real event
// queue from a user event source, as the window's events would.
#include "app/frame.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/settings.h"
#include "model/items.h"
#include "model/journal.h"
#include "state/autosave.h"
#include "state/input.h"
#include "state/window.h"
#include "support/capture.h"
#include "support/events.h"
#include "support/reset.h"

namespace sketra {
namespace {

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(al_init());
    test::reset_all();
    feed_.open();
  }
  void TearDown() override {
    feed_.close();
    test::reset_all();
  }

  // Puts an event in the queue for the next frame's step 2.
  void post(ALLEGRO_EVENT ev) { feed_.post(ev); }
  // An ALLEGRO_EVENT is a union, so the code is written through both the keyboard and the mouse
  // member and one helper serves both kinds of event. The event starts zeroed, so fields not set
  // here do not hold leftovers.
  void post_type(ALLEGRO_EVENT_TYPE type, int code = 0) {
    ALLEGRO_EVENT ev{};
    ev.type = type;
    ev.keyboard.keycode = code;
    ev.mouse.button = code;
    post(ev);
  }
  // Runs frames until one presents nothing; returns how many presented.
  int settle() {
    int presented = 0;
    while (run_frame() != Present::Nothing) ++presented;
    return presented;
  }

  test::EventFeed feed_;
};

// The first frame finds the drawing flags set by the resets, does the work and clears them. With
// no input after that, nothing sets them again, and the loop may sleep until an event comes.
TEST_F(FrameTest, FirstFramePresentsThenIdleFramesPresentNothing) {
  EXPECT_EQ(run_frame(), Present::WaitAndFlip);
  EXPECT_EQ(needtodrawscene, 0);
  EXPECT_EQ(needtoshowscene, 0);
  EXPECT_EQ(needtoshowmouse, 0);
  EXPECT_EQ(run_frame(), Present::Nothing);
  EXPECT_EQ(run_frame(), Present::Nothing);
  EXPECT_FALSE(frame_wants_continuous());
}

// A "downed" or "upped" flag tells of the change and must be gone a frame later, or one press
// would act twice. A "down" flag tells of the state and lasts until the release.
TEST_F(FrameTest, EdgeFlagsLastOneFrameAndHeldFlagsStay) {
  settle();
  post_type(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 1);
  post_type(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 3);
  run_frame();
  EXPECT_EQ(mouse_lb_downed, 1);
  EXPECT_EQ(mouse_mb_downed, 1);
  run_frame();
  EXPECT_EQ(mouse_lb_downed, 0);
  EXPECT_EQ(mouse_mb_downed, 0);
  EXPECT_EQ(mouse_lb_down, 1);
  EXPECT_EQ(mouse_mb_down, 1);
  EXPECT_TRUE(frame_wants_continuous()) << "a held button keeps frames coming";
  post_type(ALLEGRO_EVENT_MOUSE_BUTTON_UP, 1);
  // The right button was never pressed here, and its release is still reported. The middle button
  // gets no release, so it must still be down at the end.
  post_type(ALLEGRO_EVENT_MOUSE_BUTTON_UP, 2);
  run_frame();
  EXPECT_EQ(mouse_lb_upped, 1);
  EXPECT_EQ(mouse_rb_upped, 1);
  EXPECT_EQ(mouse_lb_down, 0);
  run_frame();
  EXPECT_EQ(mouse_lb_upped, 0);
  EXPECT_EQ(mouse_rb_upped, 0);
  EXPECT_EQ(mouse_mb_down, 1);
}

// Input that arrives faster than frames run is still seen as a hand gives it: two clicks, a
// typed command and a click after it, queued at once, take a frame for each move, press and
// release, and the command one more, in order.
TEST_F(FrameTest, EachPressReleaseAndCommandHasAFrameOfItsOwn) {
  settle();
  const auto motion = [&](int x, int y) {
    ALLEGRO_EVENT ev{};
    ev.type = ALLEGRO_EVENT_MOUSE_AXES;
    ev.mouse.x = x, ev.mouse.y = y;
    post(ev);
  };
  const auto typed = [&](int c) {
    ALLEGRO_EVENT ev{};
    ev.type = ALLEGRO_EVENT_KEY_CHAR;
    ev.keyboard.unichar = c;
    post(ev);
  };
  motion(10, 20);
  post_type(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 1);
  post_type(ALLEGRO_EVENT_MOUSE_BUTTON_UP, 1);
  motion(30, 40);
  post_type(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 1);
  post_type(ALLEGRO_EVENT_MOUSE_BUTTON_UP, 1);
  for (char c : std::string("ZE\r")) typed(c);  // Zoom To Extents
  post_type(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 1);
  struct Seen {
    int x, downed, upped;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> frames;
  for (int i = 0; i < 10; ++i) {
    run_frame();
    frames.push_back({mx, mouse_lb_downed, mouse_lb_upped});
  }
  // The line end runs the command: the frame after it takes no input either.
  const std::vector<Seen> want = {{10, 0, 0}, {10, 1, 0}, {10, 0, 1}, {30, 0, 0}, {30, 1, 0},
                                  {30, 0, 1}, {30, 0, 0}, {30, 0, 0}, {30, 1, 0}, {30, 0, 0}};
  ASSERT_EQ(frames.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(frames[i].x, want[i].x) << "frame " << i;
    EXPECT_EQ(frames[i].downed, want[i].downed) << "frame " << i;
    EXPECT_EQ(frames[i].upped, want[i].upped) << "frame " << i;
  }
}

TEST_F(FrameTest, PointerDeltasAreTheChangeWithinTheFrame) {
  settle();
  ALLEGRO_EVENT ev{};
  ev.type = ALLEGRO_EVENT_MOUSE_AXES;
  ev.mouse.x = 30, ev.mouse.y = 40, ev.mouse.z = 1;
  post(ev);
  // Two moves reach one frame. The deltas run from the position before the frame, (0, 0), to the
  // last event, so y gives 38 and not the 40 passed on the way.
  ev.mouse.x = 35, ev.mouse.y = 38, ev.mouse.z = 2;
  post(ev);
  run_frame();
  EXPECT_EQ(mxd, 35);
  EXPECT_EQ(myd, 38);
  EXPECT_EQ(mzd, 2);
  EXPECT_EQ(mow, 1) << "a moving pointer is over the window";
  EXPECT_EQ(mxold, 0);
  // Without new events the old position catches up with the current one, which brings the deltas
  // back to zero.
  run_frame();
  EXPECT_EQ(mxold, 35);
  EXPECT_EQ(mxd, 0);
  EXPECT_EQ(myd, 0);
  EXPECT_EQ(mzd, 0);
}

TEST_F(FrameTest, InputRepaintsTheOverlaysButNotTheScene) {
  settle();
  post_type(ALLEGRO_EVENT_MOUSE_ENTER_DISPLAY);
  run_frame();
  // The request for a repaint is both raised and used within one frame, so the flags read
  // afterwards are already clear.
  EXPECT_EQ(doflip, 0) << "step 16 consumed it";
  EXPECT_EQ(needtoshowmouse, 0);
  EXPECT_EQ(needtodrawscene, 0);
  post_type(ALLEGRO_EVENT_DISPLAY_EXPOSE);
  EXPECT_EQ(run_frame(), Present::WaitAndFlip);
  EXPECT_EQ(needtoshowscene, 0);
}

// The window is stood in for by a memory bitmap as the drawing target.
TEST_F(FrameTest, SceneIsRedrawnOnlyWhenStaleAndCopiedOnEveryRepaint) {
  ASSERT_TRUE(al_init_primitives_addon());  // the scene draws the origin marker
  ALLEGRO_BITMAP* window = al_create_bitmap(80, 60);
  scene = al_create_bitmap(80, 60);
  al_set_target_bitmap(window);
  // Reads the middle pixel of a bitmap as three 0 to 255 values, so a colour can be compared as a
  // plain list.
  const auto at = [&](ALLEGRO_BITMAP* b) {
    unsigned char r, g, bl;
    al_unmap_rgb(al_get_pixel(b, 40, 30), &r, &g, &bl);
    return std::vector<int>{r, g, bl};
  };
  const std::vector<int> grey{64, 64, 64}, red{255, 0, 0}, blue{0, 0, 255};

  run_frame();
  EXPECT_EQ(at(scene), grey) << "the first frame draws the scene";
  EXPECT_EQ(at(window), grey) << "and shows it";

  // A mark in the scene shows whether the next repaint redraws it or only copies it.
  al_set_target_bitmap(scene);
  al_put_pixel(40, 30, al_map_rgb(0, 0, 255));
  al_set_target_bitmap(window);
  // The window is red and the scene blue, so the pixel tells what a frame did: red means nothing
  // was drawn, blue means the scene was copied, and grey means it was drawn again.
  al_clear_to_color(al_map_rgb(255, 0, 0));
  run_frame();
  EXPECT_EQ(at(window), red) << "a quiet frame draws nothing";
  post_type(ALLEGRO_EVENT_DISPLAY_EXPOSE);
  run_frame();
  EXPECT_EQ(at(window), blue) << "an expose copies the scene without redrawing it";

  needtodrawscene = 1;
  run_frame();
  EXPECT_EQ(at(scene), grey) << "a stale scene is drawn anew";
  EXPECT_EQ(at(window), grey);
  // Takes the bitmap away as the drawing target before destroying it, so nothing can draw to it
  // afterwards.
  al_set_target_bitmap(nullptr);
  al_destroy_bitmap(window);
}

// The two command strings before the queue step and what each must be after it.
struct QueueCase {
  const char* name;
  std::string callback, queued;
  std::string callback_after, queued_after;
};

TEST_F(FrameTest, QueueStepMovesAQueuedCommandIntoAFreeCallback) {
  const std::string longname(300, 'q');
  const QueueCase cases[] = {
      {"nothing queued", "", "", "", ""},
      {"callback free", "", "File Save", "File Save", ""},
      {"callback busy", "File Quit", "File Save", "File Quit", "File Save"},
      {"cut to capacity", "", longname, longname.substr(0, CALLBACKMAX), ""},
  };
  for (const QueueCase& c : cases) {
    callback = c.callback;
    queuedcallback = c.queued;
    frame_queue();
    EXPECT_EQ(callback, c.callback_after) << c.name;
    EXPECT_EQ(queuedcallback, c.queued_after) << c.name;
  }
}

TEST_F(FrameTest, QueuedCommandRunsOnTheFirstFrameCallbackIsFree) {
  settle();
  callback = "File Quit";
  queuedcallback = "Zoom In";
  frame_queue();  // the pending command is busy: the queued one waits
  EXPECT_EQ(callback, "File Quit");
  EXPECT_EQ(queuedcallback, "Zoom In");
  callback.clear();
  queuedcallback.clear();
  ASSERT_FALSE(frame_wants_continuous()) << "nothing else asks for a frame";
  queuedcallback = "Zoom In";
  EXPECT_TRUE(frame_wants_continuous()) << "a queued command does not wait for input";
  const auto o = test::capture([] { run_frame(); });  // now it is moved and run
  EXPECT_EQ(o.out, "callback=[Zoom In]\n!!! ->  Unhandled callback \"Zoom In\"!\n");
  EXPECT_EQ(queuedcallback, "");
  EXPECT_EQ(callback, "");
}

// After a command, the frame after the next quiet frame repaints the overlays once more.
TEST_F(FrameTest, CommandRepaintsTheOverlaysOnceMoreAfterAQuietFrame) {
  settle();
  callback = "Undo";  // a command that changes nothing
  // A command sets needtoshowmousetwice. A frame that presents nothing turns it into
  // needtoshowmouse, and the frame after that repaints.
  EXPECT_EQ(run_frame(), Present::Nothing) << "the command frame itself is quiet";
  EXPECT_EQ(needtoshowmousetwice, 0);
  EXPECT_EQ(needtoshowmouse, 1);
  EXPECT_TRUE(frame_wants_continuous()) << "the second repaint does not wait for input";
  EXPECT_EQ(run_frame(), Present::WaitAndFlip);
  EXPECT_EQ(run_frame(), Present::Nothing);

  // A command in a frame that repaints anyway still brings one more repaint.
  callback = "Select All";
  post_type(ALLEGRO_EVENT_MOUSE_ENTER_DISPLAY);
  EXPECT_EQ(run_frame(), Present::WaitAndFlip);
  // This frame repaints because of the pointer event, so the request is carried over. The next
  // frame is quiet and converts it, and the third one repaints: flip, nothing, flip, nothing.
  EXPECT_EQ(needtoshowmousetwice, 1);
  EXPECT_EQ(run_frame(), Present::Nothing);
  EXPECT_EQ(run_frame(), Present::WaitAndFlip);
  EXPECT_EQ(run_frame(), Present::Nothing);
}

TEST_F(FrameTest, HeldKeyKeepsFramesComing) {
  settle();
  post_type(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_LEFT);
  run_frame();
  // The second frame gets no event, so what still keeps frames coming is the held key and not the
  // key press.
  run_frame();
  EXPECT_TRUE(frame_wants_continuous());
  post_type(ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_LEFT);
  settle();
  EXPECT_FALSE(frame_wants_continuous());
  needanotherframe = 1;
  EXPECT_TRUE(frame_wants_continuous());
  run_frame();
  EXPECT_FALSE(frame_wants_continuous()) << "a step asks again every frame it needs one";
}

// Keys, buttons and wheel steps hold an autosave back for the quiet time; pointer motion and
// the window's own events do not, so a pointer kept moving never keeps the work unprotected.
TEST_F(FrameTest, OnlyKeysButtonsAndWheelStepsHoldTheAutosaveBack) {
  test::ScratchDir dir;
  struct Case {
    const char* what;
    ALLEGRO_EVENT_TYPE type;
    int dz;
    bool written;
  };
  for (const Case& c : {Case{"pointer motion", ALLEGRO_EVENT_MOUSE_AXES, 0, true},
                        Case{"an expose", ALLEGRO_EVENT_DISPLAY_EXPOSE, 0, true},
                        Case{"a wheel step", ALLEGRO_EVENT_MOUSE_AXES, 1, false},
                        Case{"a button press", ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 0, false},
                        Case{"a key", ALLEGRO_EVENT_KEY_DOWN, 0, false}}) {
    reset_autosave();
    modified = 1;
    journal_forget();  // the drawing differs from any file
    ALLEGRO_EVENT ev{};
    ev.type = c.type;
    ev.mouse.x = 50;
    ev.mouse.dz = c.dz;
    ev.mouse.z = c.dz;
    ev.mouse.button = 1;
    ev.keyboard.keycode = ALLEGRO_KEY_LSHIFT;
    post(ev);
    frame_events();
    bool wrote = false;
    test::capture([&] { wrote = autosave_step(autosave_clock() + 1, false); });
    EXPECT_EQ(wrote, c.written) << c.what;
    reset_input();
  }
  reset_autosave();
  reset_journal();
  modified = 0;
}

TEST_F(FrameTest, AltXIsSeenAfterTheFrameThatReadIt) {
  settle();
  post_type(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_ALT);
  post_type(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_X);
  // The keys are posted but not yet read, so the loop does not see them until a frame has taken
  // them from the queue.
  EXPECT_FALSE(main_loop_done());
  EXPECT_EQ(run_frame(), Present::WaitAndFlip) << "the frame with the key is completed";
  EXPECT_TRUE(main_loop_done());
}

// The store's file after `n` presented frames.
class PresentTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // Large enough that the window sizes used in these tests are not cut, except where a test
    // lowers it.
    max_texturemap = 4096;
    settle();
  }
  // Calls only the last step of the frame, n times, and raises doflip each time because the step
  // uses it up. This counts presentations without the rest of the frame adding any.
  std::vector<Present> present(int n) {
    std::vector<Present> result;
    test::capture([&] {
      for (int i = 0; i < n; ++i) {
        doflip = 1;
        result.push_back(present_step());
      }
    });
    return result;
  }
  test::ScratchDir dir_;
};

// While the count runs, novsync is above zero and presentations skip the retrace wait. The tenth
// writes the size and puts the counter back to 0, where later presentations leave it. Waiting this
// long keeps a drag of the window edge from writing the file at every step.
TEST_F(PresentTest, WindowSizeIsStoredTenPresentationsAfterAResize) {
  handle_resize(640, 480);
  const auto first = present(9);
  for (Present p : first) EXPECT_EQ(p, Present::Flip) << "no retrace wait while counting";
  // Starts as true, so the check below passes only if read_file reports the file as missing.
  bool exists = true;
  test::read_file("settings.txt", &exists);
  EXPECT_FALSE(exists);
  EXPECT_EQ(present(1)[0], Present::WaitAndFlip);
  EXPECT_EQ(test::read_file("settings.txt"), "window.w=640\nwindow.h=480\n");
  EXPECT_EQ(novsync, 0);
  EXPECT_EQ(present(3), std::vector<Present>(3, Present::WaitAndFlip));
  EXPECT_EQ(novsync, 0);
}

TEST_F(PresentTest, FramesWithoutDrawingDoNotCount) {
  handle_resize(640, 480);
  present(5);
  // doflip is not raised, so the step presents nothing and the counter has to stay at 5.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(present_step(), Present::Nothing);
  EXPECT_EQ(novsync, 5);
}

TEST_F(PresentTest, SecondResizeRestartsTheCount) {
  handle_resize(640, 480);
  present(5);
  handle_resize(700, 500);
  present(9);
  bool exists = true;
  test::read_file("settings.txt", &exists);
  EXPECT_FALSE(exists) << "fourteen presentations, but only nine since the last resize";
  present(1);
  EXPECT_EQ(test::read_file("settings.txt"), "window.w=700\nwindow.h=500\n");
}

// The width asked for, 1500, is above the limit of 1000 and is cut before it is stored; the height
// of 480 is below it and stays.
TEST_F(PresentTest, StoredSizeIsTheLimitedOne) {
  max_texturemap = 1000;
  test::capture([] { handle_resize(1500, 480); });
  present(10);
  EXPECT_EQ(test::read_file("settings.txt"), "window.w=1000\nwindow.h=480\n");
}

// Counts slots in use, as the list can also hold slots that are not active.
int active_items() {
  int n = 0;
  for (const Item& item : items) n += item.active ? 1 : 0;
  return n;
}

TEST_F(FrameTest, ReplayReloadsTheReplayFileEveryFrame) {
  test::ScratchDir dir;
  test::write_file("new.skt", test::read_file(SKETRA_TEST_DATA "/worked_example.skt"));
  reset_items();
  settle();
  EXPECT_FALSE(frame_wants_continuous());
  replay = 1;
  const auto once = test::capture([] { run_frame(); });
  const int loaded = active_items();
  EXPECT_GT(loaded, 0);
  EXPECT_TRUE(frame_wants_continuous()) << "a replay runs without input";
  EXPECT_EQ(needtodrawscene, 0) << "and it redraws the scene in the same frame";
  test::capture([] { run_frame(); });
  // Loading on top of the previous copy would double this count at the second frame.
  EXPECT_EQ(active_items(), loaded) << "the drawing is emptied before each load";

  // One progress dot after every 1001 replay frames, appended to what the loads print.
  reset_frame();
  replay = 1;
  const auto before = test::capture([] {
    // Stops one call short of the frame that prints the dot. The loads print no dot of their own,
    // so the one found in the next call can only be the progress mark.
    for (int i = 0; i < REPLAYDOTFRAMES - 1; ++i) frame_replay();
  });
  const auto dot = test::capture([] { frame_replay(); });
  EXPECT_EQ(dot.out, once.out + ".");
  EXPECT_EQ(before.out.find('.'), std::string::npos) << before.out.substr(0, 200);
  // replay is a global, and leaving it set would keep frames coming in the tests that run after
  // this one.
  replay = 0;
  reset_items();
}

}  // namespace
}  // namespace sketra
