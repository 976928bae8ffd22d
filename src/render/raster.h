// The program's own drawing of triangles into locked pixels, for the redraws of large
// drawings: a pixel is coloured when its centre lies inside a triangle (on an edge by the
// top-left rule, worked at 1/4096 of a pixel), and blended as the
// window blends: the colour given plus the pixel's old value times one minus its alpha.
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
};

// Window pixels x1 <= x < x2, y1 <= y < y2 that a call may colour.
struct RasterClip {
  int x1, y1, x2, y2;
};

// A colour as the blend takes it: bytes already multiplied by alpha where the drawing asks.
struct RasterColour {
  std::uint8_t r, g, b, a;
};

// The byte places of an Allegro pixel format's channels; false for a format it cannot draw.
bool raster_channels(int allegroformat, RasterPixels& px);

// Colours the pixels of triangle (ax, ay), (bx, by), (cx, cy), in window pixels, within
// `clip`; true when it coloured at least one.
bool raster_triangle(const RasterPixels& px, const RasterClip& clip, float ax, float ay, float bx,
                     float by, float cx, float cy, RasterColour c);

}  // namespace sketra
