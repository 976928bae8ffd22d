// A memory bitmap to draw the program's texts into, for the fixtures of the status panel,
// the labels and the progress display.
#pragma once

#include <allegro5/allegro.h>

namespace sketra::test {

// A w x h memory bitmap made the drawing target, the built-in font loaded into
// `builtinFont`, and the viewport the whole bitmap; null when any of it cannot be made.
ALLEGRO_BITMAP* text_target(int w, int h);

// The target, the bitmap and the font released again.
void release_text_target(ALLEGRO_BITMAP* bitmap);

}  // namespace sketra::test
