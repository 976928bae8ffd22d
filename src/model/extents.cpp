// Change marks and kept extents of the items.
#include "model/extents.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <utility>

#include "base/fatal.h"
#include "model/items.h"
#include "model/text_geometry.h"
#include "model/text_item.h"

namespace sketra {

namespace {

// One slot's kept record. Most items need one box and one width, which stay in the slot;
// the few that need more (a line and an arc, or the chunks of a long stroke) keep their whole
// record in `wide`, which the slot names. A million slots take 56 bytes each, not 120.
constexpr std::uint32_t NOWIDE = UINT32_MAX;
enum : std::uint8_t { HASLINE = 1, HASARC = 2, UNBOUNDED = 4 };
struct Kept {
  std::uint64_t revision = 0;  // 0: nothing kept (no item has revision 0)
  WorldBox box;                // the line's box, or the arc's
  double width = 0;
  std::uint32_t wide = NOWIDE;  // index in `wide` when the record is kept there
  std::uint8_t flags = 0;
};
std::vector<Kept> kept;
std::vector<ItemExtents> wide;
std::vector<std::uint32_t> freewide;  // entries of `wide` no slot names
ItemExtents answer;                   // what item_extents hands out for a slot kept narrow

bool fits_narrow(const ItemExtents& e) {
  return !(e.hasline && e.hasarc) && e.chunks.empty();
}

void keep(Kept& k, ItemExtents&& e) {
  if (fits_narrow(e)) {
    if (k.wide != NOWIDE) {
      ItemExtents().chunks.swap(wide[k.wide].chunks);  // its memory goes back now
      freewide.push_back(k.wide);
      k.wide = NOWIDE;
    }
    k.flags = static_cast<std::uint8_t>((e.hasline ? HASLINE : 0) | (e.hasarc ? HASARC : 0) |
                                        (e.unbounded ? UNBOUNDED : 0));
    k.box = e.hasarc ? e.arcbox : e.linebox;
    k.width = e.hasarc ? e.arcwidth : e.linewidth;
    return;
  }
  if (k.wide == NOWIDE) {
    if (freewide.empty()) {
      k.wide = static_cast<std::uint32_t>(wide.size());
      wide.emplace_back();
    } else {
      k.wide = freewide.back();
      freewide.pop_back();
    }
  }
  wide[k.wide] = std::move(e);
}

// The record of a narrow slot, as compute_item_extents gives it.
const ItemExtents& unpack(const Kept& k) {
  answer.hasline = (k.flags & HASLINE) != 0;
  answer.hasarc = (k.flags & HASARC) != 0;
  answer.unbounded = (k.flags & UNBOUNDED) != 0;
  answer.linebox = answer.hasline ? k.box : WorldBox{};
  answer.linewidth = answer.hasline ? k.width : 0;
  answer.arcbox = answer.hasarc ? k.box : WorldBox{};
  answer.arcwidth = answer.hasarc ? k.width : 0;
  return answer;
}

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
      keep(k, compute_item_extents(it));
      k.revision = it.revision;
    }
    return k.wide == NOWIDE ? unpack(k) : wide[k.wide];
  } catch (const std::bad_alloc&) {
    fatal_alloc(__LINE__, "item_extents");
  }
}

void reset_extents() {
  std::vector<Kept>().swap(kept);
  std::vector<ItemExtents>().swap(wide);
  std::vector<std::uint32_t>().swap(freewide);
  answer = ItemExtents{};
}

}  // namespace sketra
