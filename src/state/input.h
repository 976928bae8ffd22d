// The frame's input state, which app/events sets from the window's events.
#pragma once

#include <array>
#include <cstdint>

namespace sketra {

constexpr int KEYSTATESIZE = 227;  // one entry per Allegro keycode

extern int mx, my, mz;                                   // pointer in window pixels, wheel position
extern int mxold, myold, mzold;                          // their values at the start of the frame
extern int mxd, myd, mzd;                                // their change during the frame
extern int mouse_lb_down, mouse_mb_down, mouse_rb_down;  // held now
extern std::uint8_t mouse_lb_downed, mouse_mb_downed, mouse_rb_downed;  // pressed this frame
extern std::uint8_t mouse_lb_upped, mouse_mb_upped, mouse_rb_upped;     // released this frame
extern int mouse_lb_downed_at_x_int, mouse_lb_downed_at_y_int;  // pointer at the last left press
extern int mouse_lb_or_rb_downed_at_x_int, mouse_lb_or_rb_downed_at_y_int;  // last left/right press
extern int mow;  // the pointer is over the window
extern int mob;  // buttons under the pointer this frame; 0 over the drawing
extern std::array<std::uint8_t, KEYSTATESIZE> keystate;  // 1 while that key is held

// The key bindings: every key the program answers outside the command string, one row each
// in state/input.cpp. A pressed or typed key names a command; a held key drives an action
// of the frame's steps for as long as it is held.
enum class KeyWhen : std::uint8_t {
  Pressed,  // once, when the key goes down
  Typed,    // each time the character arrives, auto-repeat included
  Held,     // in every frame while it is held
};
enum class KeyMods : std::uint8_t { Any, Ctrl, CtrlShift, Alt };
enum class KeyAction : std::uint8_t {
  Command,  // names `command` in `callback`
  PanLeft,
  PanRight,
  PanUp,
  PanDown,
  ZoomIn,   // about the window's centre
  ZoomOut,  // about the window's centre
  Quit,     // ends the main loop at once
};
struct KeyBinding {
  KeyWhen when;
  int key;  // an Allegro keycode; the character for a typed key
  KeyMods mods;
  KeyAction action;
  const char* command;  // for KeyAction::Command
};

// The command the first row for `key` pressed or typed (with the modifiers held now) names;
// null when no row answers.
const char* key_command(KeyWhen when, int key);

// Whether a row with `action` has its key and modifiers held now.
bool key_held(KeyAction action);

bool main_loop_done();  // the Quit keys (ALT and X) are both held
bool any_input_held();  // a key or a mouse button is held

void reset_input();  // everything back to its start values (tests)

}  // namespace sketra
