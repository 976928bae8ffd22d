// One pass of the main loop: the repaint flags, the command names, and the frame's steps in order.
#pragma once

#include <cstdint>
#include <string>

namespace sketra {

constexpr std::size_t CALLBACKMAX = 255;          // characters `callback` holds
constexpr std::size_t QUEUEDCALLBACKMAX = 1023;   // characters `queuedcallback` holds
constexpr std::size_t CURRENTACTIVITYMAX = 1023;  // characters `currentactivity` holds
constexpr std::size_t CMDSTRMAX = 255;            // characters `cmdstr` holds
constexpr int NOVSYNCFRAMES = 10;                 // presentations without retrace after a resize
constexpr int REPLAYDOTFRAMES = 1001;             // replay frames per progress dot
constexpr double IDLEWAITSECONDS = 0.03;          // longest sleep of an idle frame

// Repaint flags: any module may set them, the frame consumes them.
extern int needtodrawscene;       // the drawing or the view changed: redraw `scene`
extern int needtoshowscene;       // restore the window from `scene`
extern int needtoshowmouse;       // draw the overlays again
extern int needtoshowmousetwice;  // a command ran: repaint the overlays once more later
extern std::uint8_t doflip;       // something was drawn this frame: present it
extern std::int8_t novsync;       // presentations left that do not wait for the retrace

// Commands and tools travel as names.
extern std::string callback;         // command to run this frame, empty when none
extern std::string queuedcallback;   // command to run as soon as `callback` is free
extern std::string currentactivity;  // interactive tool in progress, empty when none
extern std::string cmdstr;           // the typed command string
extern std::string filename;         // path of the current drawing, empty when none
extern int replay;                   // reload "new.skt" every frame while set

extern double zoomratio;  // wheel zoom step factor
extern double panratio;   // middle-button pan factor
extern int button_Menu;   // identifier of the "Menu" button, -1 while there is none

// A step that must run again next frame even without input (a zoom mode, a pan drift)
// sets this; it is cleared at the start of every frame.
extern int needanotherframe;

// The frame's steps, in the order run_frame calls them.
void frame_begin();         // 1: clear the button edge flags, remember the pointer
void frame_events();        // 2: drain the event queue through handle_event
void frame_pointer();       // 3: pointer deltas and `mow`; snapping and wheel come later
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
void draw_overlays();       // what step 15 draws on top of the scene

// Step 16 without the display: what presenting this frame must do. Counts `novsync` down
// and stores the window size in the settings when it reaches 0.
enum class Present { Nothing, Flip, WaitAndFlip };
Present present_step();

// True when the next frame must not wait for an event: a key or button is held, a repaint
// or command is pending, a replay runs, or a step asked for another frame.
bool frame_wants_continuous();

Present run_frame();  // steps 1 to 16 once, presenting on the display; returns step 16's choice

void reset_frame();  // flags, commands and ratios back to their start values (tests)

}  // namespace sketra
