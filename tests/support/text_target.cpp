// A memory bitmap to draw the program's texts into.
#include "support/text_target.h"

#include <allegro5/allegro_font.h>

#include "base/view.h"
#include "state/window.h"
#include "support/bitmap.h"

namespace sketra::test {

ALLEGRO_BITMAP* text_target(int w, int h) {
  // Comes before the font, because memory_bitmap starts the font add-on.
  ALLEGRO_BITMAP* bitmap = memory_bitmap(w, h);
  if (!bitmap) return nullptr;
  builtinFont = al_create_builtin_font();
  if (!builtinFont) {
    // On failure nothing is left for the caller to release.
    al_destroy_bitmap(bitmap);
    return nullptr;
  }
  al_set_target_bitmap(bitmap);
  set_viewport(0, 0, w, h);
  return bitmap;
}

// Accepts null, so a teardown may call it after text_target failed. The target is detached before
// its bitmap is destroyed.
void release_text_target(ALLEGRO_BITMAP* bitmap) {
  al_set_target_bitmap(nullptr);
  if (bitmap) al_destroy_bitmap(bitmap);
  if (builtinFont) al_destroy_font(builtinFont);
  builtinFont = nullptr;
}

}  // namespace sketra::test
