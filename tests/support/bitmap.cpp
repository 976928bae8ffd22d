// Drawing without a display: memory bitmaps that the real drawing code draws on, and probes.
#include "support/bitmap.h"

#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>

namespace sketra::test {

// Gives tests memory bitmaps to draw on and reads their pixels back as plain integers, which
// compare exactly and print as numbers when an expectation fails.
std::ostream& operator<<(std::ostream& os, const Rgba& c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

ALLEGRO_BITMAP* memory_bitmap(int w, int h) {
  // Evaluated once per process: a failed start is remembered, so later calls return null as well.
  static bool ready = al_init() && al_init_primitives_addon() && al_init_font_addon();
  if (!ready) return nullptr;
  // The flag stays set after the call, so bitmaps this thread creates later are memory bitmaps
  // too.
  al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
  return al_create_bitmap(w, h);
}

Rgba pixel(ALLEGRO_BITMAP* bitmap, int x, int y) {
  unsigned char r, g, b, a;
  al_unmap_rgba(al_get_pixel(bitmap, x, y), &r, &g, &b, &a);
  return {r, g, b, a};
}

Rgb rgb(ALLEGRO_BITMAP* bitmap, int x, int y) {
  Rgba p = pixel(bitmap, x, y);
  return {p.r, p.g, p.b};
}

}  // namespace sketra::test
