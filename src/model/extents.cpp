// Change marks and kept extents of the items.
#include "model/extents.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "base/fatal.h"
#include "model/items.h"
#include "model/text_geometry.h"
#include "model/text_item.h"

namespace sketra {

namespace {

struct Kept {
  std::uint64_t revision = 0;  // 0: nothing kept (no item has revision 0)
  ItemExtents extents;
};
std::vector<Kept> kept;

const ItemExtents noextents;

// Grows `b` (started from the first point) to hold the points; false when one is not finite.
bool take_points(WorldBox& b, const Point3* p, std::size_t n) {
  bool finite = true;
  for (std::size_t i = 0; i < n; ++i) {
    const double x = p[i].x, y = p[i].y;
    finite = finite && std::isfinite(x) && std::isfinite(y);
    b.x1 = std::min(b.x1, x), b.x2 = std::max(b.x2, x);
    b.y1 = std::min(b.y1, y), b.y2 = std::max(b.y2, y);
  }
  return finite;
}

WorldBox box_at(const Point3& p) {
  return {p.x, p.y, p.x, p.y};
}

}  // namespace

ItemExtents compute_item_extents(const Item& it) {
  ItemExtents e;
  bool finite = true;
  if (it.line && !it.line->points.empty()) {
    const ItemLine& line = *it.line;
    e.hasline = true;
    e.linewidth = line.width;
    finite = std::isfinite(line.width);
    e.linebox = box_at(line.points[0]);
    finite = take_points(e.linebox, line.points.data(), line.points.size()) && finite;
    for (const Cutout& c : line.cutouts)
      finite = take_points(e.linebox, c.points.data(), c.points.size()) && finite;
    // A text covers its box, not the two points it is stored as.
    if (is_text_item(it) && finite) {
      const auto box = text_item_box(it);
      e.linebox = box_at(box[0]);
      finite = take_points(e.linebox, box.data(), box.size());
    }
    // Chunks only serve strokes drawn piece by piece: a fill is drawn whole.
    const std::size_t n = line.points.size();
    if (finite && !line.filled && n > 2 * static_cast<std::size_t>(CHUNKPOINTS)) {
      const std::size_t count = (n - 2) / CHUNKPOINTS + 1;
      e.chunks.resize(count);
      for (std::size_t c = 0; c < count; ++c) {
        const std::size_t from = c * CHUNKPOINTS;
        const std::size_t to = std::min(from + CHUNKPOINTS, n - 1);
        WorldBox b = box_at(line.points[from]);
        take_points(b, line.points.data() + from, to - from + 1);
        e.chunks[c] = b;
      }
      if (line.closed) take_points(e.chunks.back(), line.points.data(), 1);
    }
  }
  if (it.arc) {
    const ItemArc& arc = *it.arc;
    e.hasarc = true;
    e.arcwidth = arc.width;
    const double r = std::abs(arc.radius);
    const double cx = arc.center.x, cy = arc.center.y;
    e.arcbox = {cx - r, cy - r, cx + r, cy + r};
    finite = finite && std::isfinite(arc.width) && std::isfinite(r) && std::isfinite(cx) &&
             std::isfinite(cy);
  }
  e.unbounded = !finite;
  if (e.unbounded) e.chunks.clear();
  return e;
}

const ItemExtents& item_extents(int slot) {
  if (slot < 0 || slot >= itemscount()) return noextents;
  const Item& it = items[static_cast<std::size_t>(slot)];
  try {
    if (kept.size() <= static_cast<std::size_t>(slot))
      kept.resize(std::max(items.size(), 2 * kept.size()));
    Kept& k = kept[static_cast<std::size_t>(slot)];
    if (k.revision != it.revision) {
      k.extents = compute_item_extents(it);
      k.revision = it.revision;
    }
    return k.extents;
  } catch (const std::bad_alloc&) {
    fatal_alloc(__LINE__, "item_extents");
  }
}

void reset_extents() {
  std::vector<Kept>().swap(kept);
}

}  // namespace sketra
