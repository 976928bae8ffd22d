// Triangles of one item, made once for a zoom and kept: strokes as strips of two triangles a
// segment, with joins mitred where that stays within half a pixel of round and round
// elsewhere, and round caps; fills triangulated with the even-odd rule, arcs, end caps,
// markers and the 1-pixel floor, as the "Draw" pass draws them.
// Positions are anchors in drawing units plus offsets in pixels, so that a zoom step near the
// tessellation's zoom only recomputes positions.
#pragma once

#include <cstdint>
#include <vector>

#include "model/items.h"

namespace sketra {

// One triangle corner: the anchor in drawing units from the item's origin, and an offset in
// window pixels (y down) at the zoom it was made for.
struct TessVertex {
  float ax, ay;
  float ox, oy;
};

// About 128 triangles of one item that share a colour rule and an offset rule, with the box
// of their anchors, so that a chunk off the window can be left out. Its triangles are corner
// numbers within its own vertices.
struct TessChunk {
  float x1, y1, x2, y2;                  // anchors' box, drawing units from the origin
  float reach;                           // the longest offset, pixels at the tessellation's zoom
  std::uint32_t first, count;            // its vertices
  std::uint32_t firstindex, indexcount;  // its corners in `indices`, three a triangle
  std::uint8_t fixedpx;  // offsets stay in pixels (the 1-pixel floor, the 2-pixel border)
  std::uint8_t marker;   // drawn in the colour bytes as they are, not premultiplied
};

// The zoom and placement a tessellation is made for.
struct TessView {
  double kx, ky;       // pixels per drawing unit across and down (scale times dpi)
  float minwidth = 1;  // thinnest stroke in pixels
  double floorkx = 0;  // the zoom that decides which strokes are at the floor (0: kx)
};

// The triangles of one item. Its zoom range is where they stay right: from half the zoom they
// were made for up to it (so that they are never coarser than the view needs), and on the
// same side of the 1-pixel floor for every stroke.
struct TessItem {
  double originx = 0, originy = 0;  // drawing position the anchors are measured from
  double kx = 0;                    // the zoom (pixels per unit across) it was made for
  double lo = 0, hi = 0;            // kx range where it stays right: lo <= kx < hi
  std::vector<TessVertex> vertices;
  std::vector<std::uint16_t> indices;  // corners, each counted from its chunk's first vertex
  std::vector<TessChunk> chunks;
  std::size_t bytes() const;  // memory held
};

constexpr int TESSCHUNKTRIANGLES = 128;

// Makes the triangles of `item` for view `v`, replacing what `out` held; with `exact` its
// vertices and chunks are sized exactly (to be kept), without it `out`'s memory is reused (to
// be drawn at once). An item that the "Draw" pass would not draw (values out of range) gets
// no triangles.
void tessellate_item(const Item& item, const TessView& v, TessItem& out, bool exact = true);

void reset_tessellate();  // releases the triangulator (tests)

}  // namespace sketra
