// The program's own drawing of triangles into locked pixels, for the redraws of large
// drawings: a pixel is coloured when its centre lies inside a triangle (on an edge by the
// top-left rule, worked at 1/4096 of a pixel), and blended as the target blends: the colour
// given plus the pixel's old value times one minus its alpha, rounded to a byte (the window)
// or cut to one (Allegro's memory bitmaps).
// Triangles that share an edge colour each pixel along it once.
#pragma once

#include <cstdint>

namespace sketra {

// Locked pixels: 4 bytes a pixel, rows `pitch` bytes apart (negative when upside down),
// `data` at window pixel (x0, y0); the byte of each channel within a pixel.
struct RasterPixels {
  std::uint8_t* data = nullptr;
  int pitch = 0;
  int x0 = 0, y0 = 0;
  int r = 0, g = 1, b = 2, a = 3;  // a < 0: the pixels have no alpha
  bool truncate = false;           // a blend's result is cut to a byte, not rounded
};

// Window pixels x1 <= x < x2, y1 <= y < y2 that a call may colour.
struct RasterClip {
  int x1, y1, x2, y2;
};

// A colour as the blend takes it: each channel 255 times its value (so that a channel
// multiplied by alpha stays exact), and alpha as a byte.
struct RasterColour {
  std::uint16_t r, g, b;
  std::uint8_t a;
};

// The colour of bytes r, g, b multiplied by alpha a, as lines and fills are blended, and the
// bytes as they are (markers).
RasterColour raster_premultiplied(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
RasterColour raster_as_given(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);

// The byte places of an Allegro pixel format's channels; false for a format it cannot draw.
bool raster_channels(int allegroformat, RasterPixels& px);

// Colours the pixels of triangle (ax, ay), (bx, by), (cx, cy), in window pixels, within
// `clip`; true when it coloured at least one.
bool raster_triangle(const RasterPixels& px, const RasterClip& clip, float ax, float ay, float bx,
                     float by, float cx, float cy, RasterColour c);

// True when every pixel centre of `clip` lies inside the triangle, more than a rounding away
// from its edges (a huge stroke or fill seen zoomed in): then each of its pixels is coloured.
bool raster_covers_clip(const RasterClip& clip, float ax, float ay, float bx, float by, float cx,
                        float cy);

// Blends colour `c` into every pixel of `clip` `times` times over, exactly as that many
// triangles covering it would, in time that does not grow with `times`.
void raster_fill_clip(const RasterPixels& px, const RasterClip& clip, RasterColour c,
                      long long times);

}  // namespace sketra
