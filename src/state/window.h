// The window and its surfaces: the display, the event queue, the scene bitmap, the font, the
// window size and its limit, and the display calls the rest of the program needs.
#pragma once

#include <allegro5/allegro.h>

#include <string>

struct ALLEGRO_FONT;

namespace sketra {

extern ALLEGRO_DISPLAY* display;          // the one window; null until created (and in tests)
extern ALLEGRO_EVENT_QUEUE* event_queue;  // fed by the display, the mouse and the keyboard
extern ALLEGRO_EVENT event;               // the event being handled
extern ALLEGRO_TIMEOUT timeout;           // zero wait, set once at start-up
extern ALLEGRO_BITMAP* scene;             // the drawn drawing, `winw` x `winh`
extern ALLEGRO_FONT* builtinFont;         // the 8 x 8 font of every text
extern int winw, winh;                    // window size in pixels
extern int max_texturemap;                // largest bitmap edge; the window never exceeds it

// Cuts `winw`, `winh` to `max_texturemap` with one message per cut axis; true when cut.
bool limit_window_size();

// A new window size: limits it to `max_texturemap` (with a message per axis), resizes the
// display when it was cut, renews `scene` and the viewport, and restarts the `novsync` count.
void handle_resize(int width, int height);

// A resize event of the display: acknowledged to Allegro, then handled as above.
void window_resized(int width, int height);

// The window's title; nothing happens without a window (tests).
void set_window_title(const std::string& title);

// What the window shows: the display's back buffer, or without a window the current drawing
// target (tests).
ALLEGRO_BITMAP* window_bitmap();

// Presents the window as a frame does, for modal loops: counts `novsync` down (storing the
// window size in the settings when it reaches 0) or waits for the retrace, then flips. A
// display that cannot wait for the retrace waits one sixtieth of a second instead, so a loop
// that draws every frame does not spin. Without a window only the counting happens.
void present_paced();

// Presents the window at once, without waiting for the retrace: for long work that shows
// its progress. Nothing happens without a window.
void present_now();

void reset_window();  // window size and surfaces back to their start values (tests)

}  // namespace sketra
