// Drawing without a display: memory bitmaps that the real drawing code draws on, and probes.
#pragma once

#include <allegro5/allegro.h>

#include <ostream>

namespace sketra::test {

struct Rgba {
  int r, g, b, a;
  bool operator==(const Rgba&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rgba& c);

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rgb& c);

// A memory bitmap of `w` x `h` pixels, with Allegro and its primitives and font add-ons
// started the first time; null when any of it fails. The caller destroys it.
ALLEGRO_BITMAP* memory_bitmap(int w, int h);

Rgba pixel(ALLEGRO_BITMAP* bitmap, int x, int y);  // the colour bytes at a pixel
Rgb rgb(ALLEGRO_BITMAP* bitmap, int x, int y);     // the same without alpha

}  // namespace sketra::test
