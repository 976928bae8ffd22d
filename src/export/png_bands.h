// The PNG page, drawn and compressed one band of rows at a time, so that its memory stays
// bounded whatever the paper and the resolution.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdio>
#include <functional>

namespace sketra {

constexpr int ImageMaxEdge = 32767;  // the widest image cairo draws, and the tallest page

// Bytes of one band's pixels (the image's only large buffer); 32 MiB unless a test sets less.
extern std::size_t PngBandBytes;

// Draws a `width` x `height` image band by band into a PNG on `out` that records `dpi` in its
// pHYs chunk. `draw(cr, top, bottom)` paints at least rows [top, bottom) of the image (any
// item it leaves out must miss them), with the context's origin at the image's top left
// corner. Returns cairo's status of the first
// failure, or a write error.
cairo_status_t write_png_bands(std::FILE* out, int width, int height, double dpi,
                               const std::function<void(cairo_t*, int, int)>& draw);

// The largest whole resolution at which a page of `inches` on its longer side fits the edge.
int largest_fitting_dpi(double inches);

}  // namespace sketra
