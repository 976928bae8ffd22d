// The one routine that turns an Allegro event into the frame's input state, the repaint flags
// and the key commands, and the typed characters it hands to the command line.
#pragma once

union ALLEGRO_EVENT;

namespace sketra {

// Handles one event by the event table: input state, repaint flags, key commands, resizes.
void handle_event(const ALLEGRO_EVENT& ev);

// Hands a typed character to the command string's key handling, with the zoom-mode flag (1
// while a zoom/pan mode letter is selected); a line end after KEY=VALUE runs that command.
void frame_keypress(int c);

// A key, a mouse button or a wheel step: what holds an autosave back. Pointer motion and the
// window's own events do not, so a pointer kept moving never keeps the work unprotected.
bool is_user_input(const ALLEGRO_EVENT& ev);

}  // namespace sketra
