// The one routine that turns an Allegro event into the frame's input state, the repaint flags
// and the key commands, and the typed characters it hands to the command line.
#pragma once

union ALLEGRO_EVENT;

namespace sketra {

// Handles one event by the event table: input state, repaint flags, key commands, resizes.
void handle_event(const ALLEGRO_EVENT& ev);

// The events a frame has handled so far, as far as the rule below needs them.
struct FrameInputSeen {
  unsigned buttons = 0;  // one bit per mouse button pressed or released
  bool motion = false;   // the pointer moved or the wheel turned
  bool keys = false;     // a key pressed or typed
  bool command = false;  // a line end, an Escape, or an event that set the frame's command
  bool resting = false;  // the frame takes no input at all
};

// Whether `ev` stays in the queue for the next frame, so that every press and every release
// of a button, and every command typed or chosen, is seen by a frame of its own however fast
// the input comes, as the tools expect of a person's hand: a frame takes pointer motion, or
// presses and releases of different buttons, or keys, never two of these kinds, and no input
// after a command.
bool waits_for_next_frame(const ALLEGRO_EVENT& ev, const FrameInputSeen& seen);
// Records a handled event; `set_command` when handling it set the frame's command.
void note_handled(const ALLEGRO_EVENT& ev, bool set_command, FrameInputSeen& seen);

// Hands a typed character to the command string's key handling, with the zoom-mode flag (1
// while a zoom/pan mode letter is selected); a line end after KEY=VALUE runs that command.
void frame_keypress(int c);

// A key, a mouse button or a wheel step: what holds an autosave back. Pointer motion and the
// window's own events do not, so a pointer kept moving never keeps the work unprotected.
bool is_user_input(const ALLEGRO_EVENT& ev);

}  // namespace sketra
