// One pass of the main loop: the frame's steps in order, and presenting what they drew.
#pragma once

#include "state/requests.h"

namespace sketra {

constexpr int REPLAYDOTFRAMES = 1001;     // replay frames per progress dot
constexpr double IDLEWAITSECONDS = 0.03;  // longest sleep of an idle frame

// The frame's steps, in the order run_frame calls them.
void frame_begin();         // 1: clear the button edge flags, remember the pointer
void frame_events();        // 2: drain the event queue through handle_event
void frame_pointer();       // 3: pointer deltas, `mow`, the world cursor and the wheel
void frame_buttons();       // 4: buttons under the pointer and their clicks
void frame_menu_rebuild();  // 5: rebuild the hotkey menu when the command string changed
void frame_zoom_pan();      // 6: hotkey zoom and pan modes, middle-button pan
void frame_enter();         // 7: a completed command string becomes `callback`
void frame_queue();         // 8: a queued command moves into a free `callback`
void frame_dispatch();      // 9: run the command named by `callback`
void frame_tool();          // 10: the tool step, only while the pointer is off the buttons
void frame_replay();        // 11: reload "new.skt" while `replay` is set
void frame_arrow_pan();     // 12: arrow-key panning
void frame_scene_redraw();  // 13: redraw `scene` when `needtodrawscene` is set
void frame_show_scene();    // 14: copy `scene` to the window when a repaint is due
void frame_overlays();      // 15: draw the overlays, or schedule the second repaint

// Step 16 without the display: what presenting this frame must do. Counts `novsync` down
// and stores the window size in the settings when it reaches 0.
enum class Present { Nothing, Flip, WaitAndFlip };
Present present_step();

// True when the next frame must not wait for an event: a key or button is held, a repaint
// or command is pending, a replay runs, or a step asked for another frame.
bool frame_wants_continuous();

Present run_frame();  // steps 1 to 16 once, presenting on the display; returns step 16's choice

void reset_frame();  // flags, names and the replay count back to their start values (tests)

}  // namespace sketra
