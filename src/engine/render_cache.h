// The drawing's triangles kept per item between redraws: a redraw through the cache draws the
// kept triangles of the items in walk order, making them again only for items that changed or
// when the zoom left their level (a power of 2). Where the target blends as the window does
// (and draws untransformed), the redraw locks the pixels it fills and draws the triangles
// itself, on every core: triangles are made on the worker threads and drawn in bands of rows,
// each band in walk order. Elsewhere they go to Allegro in a few batched calls, leaving out
// those that cover no pixel centre. Past the memory bound (the setting "Render Cache MB", or
// when unset a quarter of the drawing's own memory and at least 192 MB) an item's triangles are
// made again at every redraw and drawn in the same way; with a bound of 0 every item is drawn
// one by one by the "Draw" pass.
#pragma once

#include <allegro5/allegro_primitives.h>

#include <cstddef>
#include <string>

#include "render/render.h"
#include "render/tessellate.h"

namespace sketra {

// What the cache holds and what the last redraw through it did.
struct RenderCacheStats {
  std::size_t bytes = 0;    // memory of the kept triangles
  std::size_t bound = 0;    // the bound in bytes the last redraw used
  int kept = 0;             // items with kept triangles
  int tessellated = 0;      // items whose triangles the last redraw made
  int drawnperitem = 0;     // items the last redraw drew one by one ("Render Cache MB" 0)
  int madeperredraw = 0;    // items past the bound whose triangles the last redraw made to draw
  long long triangles = 0;  // triangles the last redraw drew
};

// Draws the items that a "Draw" pass with `filter` ("All", "UnSelected",
// "AllButSingleItem") draws, into the current target at the current view, leaving out what
// cannot reach `drawwindow` (or the target's clipping rectangle when it is off).
void cache_draw(const std::string& filter);

// Draws one tessellation in colour `c` at the current view (tests, benchmarks).
void draw_tessellation(const TessItem& t, DrawColour c);

// False when the triangle surely covers no pixel centre, so that drawing it colours nothing.
bool may_cover_a_pixel(const ALLEGRO_VERTEX& a, const ALLEGRO_VERTEX& b, const ALLEGRO_VERTEX& c);

// The tessellation view of the current zoom.
TessView current_tess_view();

RenderCacheStats render_cache_stats();
void reset_render_cache();  // releases every kept triangle (tests)

}  // namespace sketra
