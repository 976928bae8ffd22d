// Kept extents of the items. Every model operation that changes a slot marks it (model/items:
// through the touch hooks, the journal's restores and the loader), which gives the slot's item
// a new revision; its extents are recomputed from it the next time they are asked for.
#pragma once

#include <cstdint>
#include <vector>

namespace sketra {

struct Item;

// A box in drawing coordinates; x1 <= x2 and y1 <= y2 for every box below.
struct WorldBox {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  friend bool operator==(const WorldBox&, const WorldBox&) = default;
};

// Points per chunk of a long main ring: chunk c holds the points c*CHUNKPOINTS up to and
// including (c+1)*CHUNKPOINTS (the next chunk's first); the last chunk of a closed ring also
// holds point 0, where its closing segment ends.
constexpr int CHUNKPOINTS = 32;

// What a drawing pass needs to leave out an item, or the chunks of one, that cannot touch the
// area it draws: the boxes of the geometry, and the widths to grow them by at the pass's zoom
// (half the stroke, at least half the thinnest stroke, plus the markers, which are as wide).
struct ItemExtents {
  bool hasline = false;    // the line has points: `linebox` holds all rings, cutouts too
  bool hasarc = false;     // `arcbox` holds the arc's whole circle
  bool unbounded = false;  // a value is not finite: the item is never left out
  WorldBox linebox, arcbox;
  double linewidth = 0, arcwidth = 0;  // drawing units, as stored
  std::vector<WorldBox> chunks;        // main-ring chunks, for an unfilled line of more than
                                       // 2 * CHUNKPOINTS points; else none
  friend bool operator==(const ItemExtents&, const ItemExtents&) = default;
};

// The kept extents of slot `slot`, recomputed when its revision moved; an empty record for a
// slot out of range. Ask after the operation: the marks come before the change they announce.
// The reference holds until the next call.
const ItemExtents& item_extents(int slot);
ItemExtents compute_item_extents(const Item& item);  // from scratch (what is kept must equal)

void reset_extents();  // forgets every kept record (tests)

}  // namespace sketra
