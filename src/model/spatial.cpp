// Which items may reach into an area of the drawing: uniform grids over the kept extents.
#include "model/spatial.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

#include "base/fatal.h"
#include "model/items.h"

namespace sketra {

namespace {

// A box is entered in the finest grid where it covers at most SPREADCELLS cells, and grids
// step by 2, so that a box covers 2 to 4 cells along a side: with steps of 4 and up to 64 cells
// the boxes of a million items of mixed sizes took 24 million entries (96 MB), now 13 million,
// while an area's answer holds about as many slots that do not meet it.
constexpr int MAXCELLS = 1024;    // cells along either side of the finest grid
constexpr int LEVELS = 8;         // grids of ever larger cells, each 2 times the one before
constexpr long SPREADCELLS = 16;  // a box over more cells goes to a coarser grid

// One grid: each cell lists the slots with a box over it.
struct Level {
  int gx = 1, gy = 1;
  double cw = 1, ch = 1;       // the cells' size
  std::vector<int> cellstart;  // entries of cell k: cellstart[k] .. cellstart[k + 1]
  std::vector<int> entries;
};

struct Grid {
  bool built = false;
  int builtslots = 0;     // slots at the build; later ones are looked at in every answer
  double x0 = 0, y0 = 0;  // the grids' common corner
  Level levels[LEVELS];
  std::vector<int> spread;     // slots with a box too large even for the coarsest grid
  std::vector<int> unbounded;  // slots with a value that is not finite
  bool anybox = false;         // `all` holds every box entered, spread ones too
  WorldBox all;
  std::vector<std::uint8_t> loose;   // per built slot: changed since the build
  std::vector<int> looselist;        // those slots
  std::vector<std::uint32_t> stamp;  // per slot: the last query that gave it
  std::uint32_t query = 0;
  std::vector<int> changed;  // taken from the change marks
} grid;

struct Placed {
  int slot;
  int level;
  int cx1, cy1, cx2, cy2;
};

WorldBox grown(const WorldBox& b, double width) {
  const double h = std::abs(width) / 2;
  return {b.x1 - h, b.y1 - h, b.x2 + h, b.y2 + h};
}

// The cell column or row of a coordinate, clamped to the grid: a box beyond its edge shares the
// edge cells, so that clamped boxes still meet clamped areas.
int cell_of(double v, double origin, double size, int count) {
  const double c = std::floor((v - origin) / size);
  if (!(c >= 0)) return 0;  // NaN too
  if (c >= count - 1) return count - 1;
  return static_cast<int>(c);
}

// Cells along a side of `extent` for cells of `cell`: at least one, at most MAXCELLS, also
// where the quotient is not a number.
int cells_along(double extent, double cell) {
  const double q = extent / cell;
  if (!(q >= 1)) return 1;
  if (q >= MAXCELLS) return MAXCELLS;
  return static_cast<int>(q);
}

// The boxes an item is entered under: each chunk of a long stroke, else the union of its line
// and arc boxes, each grown by half its own width.
template <typename F>
void item_boxes(const ItemExtents& e, F&& take) {
  if (!e.chunks.empty() && !e.hasarc) {
    for (const WorldBox& c : e.chunks) take(grown(c, e.linewidth));
    return;
  }
  WorldBox u;
  bool any = false;
  auto add = [&](const WorldBox& b) {
    if (!any) {
      u = b;
      any = true;
      return;
    }
    u.x1 = std::min(u.x1, b.x1), u.y1 = std::min(u.y1, b.y1);
    u.x2 = std::max(u.x2, b.x2), u.y2 = std::max(u.y2, b.y2);
  };
  if (e.hasline) add(grown(e.linebox, e.linewidth));
  if (e.hasarc) add(grown(e.arcbox, e.arcwidth));
  if (any) take(u);
}

// The cells over most of the drawing, from where the middle 98 % of the items lie, so that a
// few items far out do not squeeze the rest into one cell.
void place_grid(int n) {
  std::vector<double> xs, ys;
  xs.reserve(static_cast<std::size_t>(n));
  ys.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    if (!items[static_cast<std::size_t>(i)].active) continue;
    const ItemExtents& e = item_extents(i);
    if (e.unbounded) continue;
    item_boxes(e, [&](const WorldBox& b) {
      // Halves first: the sum of two huge edges would overflow. A box that reaches infinity
      // (a huge centre plus a huge radius) has no middle to place the grid by.
      const double mx = b.x1 / 2 + b.x2 / 2, my = b.y1 / 2 + b.y2 / 2;
      if (!std::isfinite(mx) || !std::isfinite(my)) return;
      xs.push_back(mx);
      ys.push_back(my);
    });
  }
  double x1 = 0, x2 = 1, y1 = 0, y2 = 1;
  if (!xs.empty()) {
    auto quantile = [](std::vector<double>& v, double q) {
      auto at = v.begin() + static_cast<std::ptrdiff_t>(q * static_cast<double>(v.size() - 1));
      std::nth_element(v.begin(), at, v.end());
      return *at;
    };
    x1 = quantile(xs, 0.01), x2 = quantile(xs, 0.99);
    y1 = quantile(ys, 0.01), y2 = quantile(ys, 0.99);
  }
  // A range of one unit where all lie at one place; far out, one unit is lost in the value.
  if (!(x2 > x1)) x2 = x1 + std::max(1.0, std::abs(x1) * 1e-9);
  if (!(y2 > y1)) y2 = y1 + std::max(1.0, std::abs(y1) * 1e-9);
  // About two items a cell. The range is taken in halves and the area as a product of roots,
  // so that neither overflows for coordinates near the largest double.
  const double hw = x2 / 2 - x1 / 2, hh = y2 / 2 - y1 / 2;
  const double halfside =
      std::sqrt(hw) * std::sqrt(hh) * std::sqrt(2.0 / double(std::max<std::size_t>(1, xs.size())));
  grid.x0 = x1, grid.y0 = y1;
  double factor = 1;
  for (Level& l : grid.levels) {
    l.gx = cells_along(hw, halfside * factor);
    l.gy = cells_along(hh, halfside * factor);
    l.cw = 2 * (hw / l.gx), l.ch = 2 * (hh / l.gy);
    factor *= 2;
  }
}

// The cells of `b` in grid `l`.
Placed cells_of(int slot, int level, const WorldBox& b) {
  const Level& l = grid.levels[level];
  return {slot,
          level,
          cell_of(b.x1, grid.x0, l.cw, l.gx),
          cell_of(b.y1, grid.y0, l.ch, l.gy),
          cell_of(b.x2, grid.x0, l.cw, l.gx),
          cell_of(b.y2, grid.y0, l.ch, l.gy)};
}

void build() {
  const int n = itemscount();
  place_grid(n);
  std::vector<Placed> placed;
  grid.spread.clear();
  grid.unbounded.clear();
  grid.anybox = false;
  for (Level& l : grid.levels) l.cellstart.assign(std::size_t(l.gx) * l.gy + 1, 0);
  for (int i = 0; i < n; ++i) {
    if (!items[static_cast<std::size_t>(i)].active) continue;
    const ItemExtents& e = item_extents(i);
    if (e.unbounded) {
      grid.unbounded.push_back(i);
      continue;
    }
    item_boxes(e, [&](const WorldBox& b) {
      WorldBox& a = grid.all;
      if (!grid.anybox) a = b;
      a.x1 = std::min(a.x1, b.x1), a.y1 = std::min(a.y1, b.y1);
      a.x2 = std::max(a.x2, b.x2), a.y2 = std::max(a.y2, b.y2);
      grid.anybox = true;
    });
    // Every box of the item in the finest grid where none of them covers too many cells.
    const std::size_t first = placed.size();
    int level = 0;
    for (;;) {
      bool fits = true;
      item_boxes(e, [&](const WorldBox& b) {
        const Placed p = cells_of(i, level, b);
        fits = fits && long(p.cx2 - p.cx1 + 1) * (p.cy2 - p.cy1 + 1) <= SPREADCELLS;
        placed.push_back(p);
      });
      if (fits) break;
      placed.resize(first);
      if (++level == LEVELS) break;
    }
    if (level == LEVELS) grid.spread.push_back(i);
  }
  for (const Placed& p : placed) {
    Level& l = grid.levels[p.level];
    for (int cy = p.cy1; cy <= p.cy2; ++cy)
      for (int cx = p.cx1; cx <= p.cx2; ++cx) ++l.cellstart[std::size_t(cy) * l.gx + cx + 1];
  }
  std::vector<int> fill[LEVELS];
  for (int k = 0; k < LEVELS; ++k) {
    Level& l = grid.levels[k];
    for (std::size_t c = 1; c < l.cellstart.size(); ++c) l.cellstart[c] += l.cellstart[c - 1];
    l.entries.resize(static_cast<std::size_t>(l.cellstart.back()));
    fill[k].assign(l.cellstart.begin(), l.cellstart.end() - 1);
  }
  for (const Placed& p : placed) {
    Level& l = grid.levels[p.level];
    std::vector<int>& f = fill[p.level];
    for (int cy = p.cy1; cy <= p.cy2; ++cy)
      for (int cx = p.cx1; cx <= p.cx2; ++cx)
        l.entries[static_cast<std::size_t>(f[std::size_t(cy) * l.gx + cx]++)] = p.slot;
  }
  grid.loose.assign(static_cast<std::size_t>(n), 0);
  grid.looselist.clear();
  grid.builtslots = n;
  grid.built = true;
}

// Takes the change marks: each changed slot leaves the grid for the loose list; the grid is
// built again when that list grows long (then an answer costs more than a build).
void catch_up() {
  bool all = false;
  take_changed_slots(grid.changed, all);
  const int n = itemscount();
  if (grid.built && !all) {
    // Slots the drawing gave up are loose when they come back.
    for (int s = n; s < grid.builtslots; ++s) grid.changed.push_back(s);
    for (int s : grid.changed) {
      if (s < 0 || s >= grid.builtslots || grid.loose[static_cast<std::size_t>(s)]) continue;
      grid.loose[static_cast<std::size_t>(s)] = 1;
      grid.looselist.push_back(s);
    }
    const std::size_t later = n > grid.builtslots ? std::size_t(n - grid.builtslots) : 0;
    if (grid.looselist.size() + later <= std::max<std::size_t>(256, std::size_t(n) / 16)) return;
  }
  build();
}

}  // namespace

void items_in_area(const WorldBox& area, std::vector<int>& out) {
  try {
    catch_up();
    const int n = itemscount();
    if (grid.stamp.size() < static_cast<std::size_t>(n)) grid.stamp.resize(std::size_t(n), 0);
    if (++grid.query == 0) {  // the stamps wrapped: none may look like this query's
      std::fill(grid.stamp.begin(), grid.stamp.end(), 0);
      grid.query = 1;
    }
    const std::uint32_t q = grid.query;
    auto give = [&](int s) {
      if (s >= n || grid.stamp[static_cast<std::size_t>(s)] == q) return;
      grid.stamp[static_cast<std::size_t>(s)] = q;
      if (items[static_cast<std::size_t>(s)].active) out.push_back(s);
    };
    auto built_and_kept = [&](int s) { return s < n && !grid.loose[static_cast<std::size_t>(s)]; };
    // Beyond every box entered (a strip beside the drawing) the grids have nothing to give.
    const WorldBox& b = grid.all;
    const bool near =
        grid.anybox && b.x1 <= area.x2 && b.x2 >= area.x1 && b.y1 <= area.y2 && b.y2 >= area.y1;
    for (int k = 0; near && k < LEVELS; ++k) {
      const Level& l = grid.levels[k];
      const Placed a = cells_of(0, k, area);
      for (int cy = a.cy1; cy <= a.cy2; ++cy) {
        const std::size_t row = static_cast<std::size_t>(cy) * l.gx;
        const int* e = l.entries.data() + l.cellstart[row + a.cx1];
        const int* end = l.entries.data() + l.cellstart[row + a.cx2 + 1];
        for (; e != end; ++e)
          if (built_and_kept(*e)) give(*e);
      }
    }
    for (int s : grid.spread)
      if (near && built_and_kept(s)) give(s);
    for (int s : grid.unbounded)
      if (built_and_kept(s)) give(s);
    for (int s : grid.looselist) give(s);
    for (int s = grid.builtslots; s < n; ++s) give(s);
  } catch (const std::bad_alloc&) {
    fatal_alloc(__LINE__, "items_in_area");
  }
}

bool area_holds_every_item(const WorldBox& area) {
  try {
    catch_up();
  } catch (const std::bad_alloc&) {
    fatal_alloc(__LINE__, "items_in_area");
  }
  const WorldBox& b = grid.all;
  return grid.anybox && area.x1 <= b.x1 && area.x2 >= b.x2 && area.y1 <= b.y1 && area.y2 >= b.y2;
}

void reset_spatial() {
  grid = Grid{};
}

}  // namespace sketra
