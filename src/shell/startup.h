// Start-up and the main loop: the whole life of the program, and its window and surfaces.
#pragma once

#include <allegro5/allegro.h>

#include <cstddef>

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

int sketra_main(int argc, char** argv);  // returns the exit status

// The window size a setting asks for: a decimal number above 0, else `current`.
int size_from_setting(const char* key, int current);
// A zoom or pan ratio from its setting's text: the number after the first `skip` characters;
// 0 or no number gives 5.
double ratio_from_setting(const char* text, std::size_t skip);

void reset_startup();  // window size and surfaces back to their start values (tests)

}  // namespace sketra
