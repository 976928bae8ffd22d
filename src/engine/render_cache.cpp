// The drawing's triangles kept per item between redraws (see the header).
#include "engine/render_cache.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "base/fatal.h"
#include "base/settings.h"
#include "base/view.h"
#include "base/workers.h"
#include "engine/spider.h"
#include "model/items.h"
#include "model/text_item.h"
#include "render/clipdraw.h"
#include "render/raster.h"

namespace sketra {

namespace {

// What is kept for one slot: small, since a drawing has one for every slot.
struct Entry {
  std::uint64_t mark = 0;       // the item's revision the triangles were made from
  std::unique_ptr<TessItem> t;  // the kept triangles, when they fit under the bound
  std::size_t bound = 0;        // the bound they did not fit under
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0, reach = 0;  // every chunk's box together
  bool made = false;                                // `mark` and `t` (or `toobig`) hold
  bool toobig = false;  // not kept: made again at every redraw, or drawn by the pass
};

std::vector<Entry> entries;
std::size_t keptbytes = 0;
int keptitems = 0;
RenderCacheStats last;
TessItem passing;  // the triangles of an item that is not kept, made for one redraw

// The drawing's own memory, counted at redraws of the whole target.
std::size_t drawingbytes = 0;

// Vertices and corners handed to Allegro in one call, reused.
constexpr std::size_t StageVertices = 3 * 8192;
std::vector<ALLEGRO_VERTEX> stage;
std::vector<int> stagecorners;
std::size_t staged = 0, stagedcorners = 0;

constexpr double MB = 1024.0 * 1024.0;

// The memory the items themselves hold: their records, lines, arcs and points.
std::size_t drawing_bytes() {
  std::size_t bytes = items.capacity() * sizeof(Item);
  for (const Item& it : items) {
    if (it.line) {
      bytes += sizeof(ItemLine) + it.line->points.capacity() * sizeof(Point3);
      for (const Cutout& c : it.line->cutouts)
        bytes += sizeof(Cutout) + c.points.capacity() * sizeof(Point3);
    }
    if (it.arc) bytes += sizeof(ItemArc);
  }
  return bytes;
}

// The bound in bytes: "Render Cache MB" where it is a number; unset, it follows the drawing:
// a quarter of the drawing's own memory, and never under 192 MB. A drawing of up to a few
// hundred thousand items keeps every triangle at every zoom; a larger one keeps what a quarter
// of its size allows and makes the rest again at each redraw, on every core, so that the
// window holds at most about one and a half times what the drawing itself holds.
std::size_t cache_bound() {
  const std::string& text = get("Render Cache MB");
  if (!text.empty()) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() && std::isfinite(v) && v >= 0)
      return static_cast<std::size_t>(std::min(v, 1e12) * MB);
  }
  return std::max(static_cast<std::size_t>(192 * MB), drawingbytes / 4);
}

void flush() {
  if (stagedcorners > 0)
    bounded_indexed_triangles(stage.data(), stagecorners.data(), static_cast<int>(stagedcorners));
  staged = stagedcorners = 0;
}

// The staging buffers at their size.
void stage_ready() {
  if (stage.size() < StageVertices) stage.resize(StageVertices);
  if (stagecorners.size() < StageVertices) stagecorners.resize(StageVertices);
}

// The window area a redraw fills, in pixels.
struct Area {
  float x1, y1, x2, y2;
};

Area drawn_area() {
  if (drawwindow.on)
    return {static_cast<float>(drawwindow.x1), static_cast<float>(drawwindow.y1),
            static_cast<float>(drawwindow.x2), static_cast<float>(drawwindow.y2)};
  int x, y, w, h;
  al_get_clipping_rectangle(&x, &y, &w, &h);
  return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + w),
          static_cast<float>(y + h)};
}

// Where the anchors of a tessellation land at the current view: x = bx + ax * kx + ox * k.
struct Placement {
  float bx, by, kx, ky, k;
};

Placement placement(const TessItem& t, bool fixedpx) {
  const double kx = xscreendpi * xscale, ky = yscreendpi * yscale;
  return {static_cast<float>((t.originx - xoffset) * kx + vpx),
          static_cast<float>(vph + vpy - (t.originy - yoffset) * ky), static_cast<float>(kx),
          static_cast<float>(ky), fixedpx ? 1.0f : static_cast<float>(kx / t.kx)};
}

// A box on the screen, grown by its reach and by a pixel for the rounding of the rasteriser.
struct ScreenBox {
  float x1, y1, x2, y2;
};
ScreenBox grown_on_screen(const Placement& p, float x1, float y1, float x2, float y2, float reach) {
  const float grow = reach * std::max(p.k, 1.0f) + 1;
  return {p.bx + x1 * p.kx - grow, p.by - y2 * p.ky - grow, p.bx + x2 * p.kx + grow,
          p.by - y1 * p.ky + grow};
}

bool box_meets(const Placement& p, float x1, float y1, float x2, float y2, float reach,
               const Area& a) {
  const ScreenBox b = grown_on_screen(p, x1, y1, x2, y2, reach);
  return b.x2 >= a.x1 && b.x1 < a.x2 && b.y2 >= a.y1 && b.y1 < a.y2;
}

// The box lies within the area, grown as box_meets grows it.
bool box_within(const Placement& p, float x1, float y1, float x2, float y2, float reach,
                const Area& a) {
  const ScreenBox b = grown_on_screen(p, x1, y1, x2, y2, reach);
  return b.x1 >= a.x1 && b.x2 < a.x2 && b.y1 >= a.y1 && b.y2 < a.y2;
}

// A corner's place in the window.
struct Spot {
  float x, y;
};

// The places of one chunk's corners, and where each went among the staged vertices (-1: not
// yet), reused.
std::vector<Spot> placed;
std::vector<int> restaged;

bool covers_a_centre(const Spot& a, const Spot& b, const Spot& c) {
  // A rasteriser colours the pixels whose centres (x + 0.5, y + 0.5) lie inside a triangle;
  // the test is widened by a small margin for the rounding of its fixed-point positions, so
  // that what it leaves out draws nothing anywhere.
  constexpr float Margin = 1.0f / 64;
  if (!std::isfinite(a.x + b.x + c.x + a.y + b.y + c.y)) return true;  // what it does is unknown
  const float x1 = std::min({a.x, b.x, c.x}), x2 = std::max({a.x, b.x, c.x});
  const float y1 = std::min({a.y, b.y, c.y}), y2 = std::max({a.y, b.y, c.y});
  const float cx1 = std::ceil(x1 - 0.5f - Margin), cx2 = std::floor(x2 - 0.5f + Margin);
  const float cy1 = std::ceil(y1 - 0.5f - Margin), cy2 = std::floor(y2 - 0.5f + Margin);
  if (cx1 > cx2 || cy1 > cy2) return false;  // no centre within its box
  // A triangle over more than a few centres almost surely covers one: not worth the test.
  if ((cx2 - cx1 + 1) * (cy2 - cy1 + 1) > 6) return true;
  const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
  const float s = area < 0 ? -1.0f : 1.0f;
  // Inside an edge, or within the margin of it.
  auto inside = [&](const Spot& p, const Spot& q, float px, float py) {
    const float ex = q.x - p.x, ey = q.y - p.y;
    return s * (ex * (py - p.y) - ey * (px - p.x)) >= -Margin * (std::abs(ex) + std::abs(ey));
  };
  for (float y = cy1; y <= cy2; ++y)
    for (float x = cx1; x <= cx2; ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      if (inside(a, b, px, py) && inside(b, c, px, py) && inside(c, a, px, py)) return true;
    }
  return false;
}

}  // namespace

bool may_cover_a_pixel(const ALLEGRO_VERTEX& a, const ALLEGRO_VERTEX& b, const ALLEGRO_VERTEX& c) {
  return covers_a_centre({a.x, a.y}, {b.x, b.y}, {c.x, c.y});
}

namespace {

// Stages the chunks of `t` that reach the area, in the item's colour.
void stage_item(const TessItem& t, DrawColour c, const Area* area) {
  const ALLEGRO_COLOR fill = premultiplied(c);
  const ALLEGRO_COLOR marker = al_map_rgba(c.r, c.g, c.b, c.a);
  const Placement scaled = placement(t, false), fixed = placement(t, true);
  for (const TessChunk& ch : t.chunks) {
    const Placement& p = ch.fixedpx ? fixed : scaled;
    if (area && !box_meets(p, ch.x1, ch.y1, ch.x2, ch.y2, ch.reach, *area)) continue;
    if (staged + ch.count > stage.size() || stagedcorners + ch.indexcount > stagecorners.size())
      flush();
    const ALLEGRO_COLOR colour = ch.marker ? marker : fill;
    const TessVertex* v = t.vertices.data() + ch.first;
    if (placed.size() < ch.count) placed.resize(ch.count);
    if (restaged.size() < ch.count) restaged.resize(ch.count);
    for (std::uint32_t i = 0; i < ch.count; ++i) {
      placed[i].x = p.bx + v[i].ax * p.kx + v[i].ox * p.k;
      placed[i].y = p.by - v[i].ay * p.ky + v[i].oy * p.k;
      restaged[i] = -1;
    }
    const std::uint16_t* corner = t.indices.data() + ch.firstindex;
    int* to = stagecorners.data() + stagedcorners;
    ALLEGRO_VERTEX* out = stage.data() + staged;
    const int base = static_cast<int>(staged);
    int used = 0;
    // A corner goes to the staged vertices when a triangle that stays first needs it: the
    // driver's work grows with the vertices it is handed, not only with the triangles.
    auto stage_corner = [&](std::uint16_t c) {
      if (restaged[c] < 0) {
        ALLEGRO_VERTEX& o = out[used];
        o.x = placed[c].x, o.y = placed[c].y, o.z = 0;
        o.u = o.v = 0;
        o.color = colour;
        restaged[c] = used++;
      }
      return base + restaged[c];
    };
    std::uint32_t corners = 0;
    // Only the triangles that can colour a pixel go on, in their order; at a coarse zoom most
    // of a stroke's joins and caps and an arc's short pieces cover no pixel centre at all.
    // A chunk across the area's edge (a strip of a pan cuts many) also leaves out those that
    // cannot reach the area.
    const bool edge = area && !box_within(p, ch.x1, ch.y1, ch.x2, ch.y2, ch.reach, *area);
    for (std::uint32_t i = 0; i + 2 < ch.indexcount; i += 3) {
      const Spot &a = placed[corner[i]], &b = placed[corner[i + 1]], &d = placed[corner[i + 2]];
      if (edge) {
        const float x1 = std::min({a.x, b.x, d.x}) - 1, x2 = std::max({a.x, b.x, d.x}) + 1;
        const float y1 = std::min({a.y, b.y, d.y}) - 1, y2 = std::max({a.y, b.y, d.y}) + 1;
        // Kept unless it surely misses (a value that is not finite never does).
        if (x2 < area->x1 || x1 >= area->x2 || y2 < area->y1 || y1 >= area->y2) continue;
      }
      if (!covers_a_centre(a, b, d)) continue;
      to[corners++] = stage_corner(corner[i]);
      to[corners++] = stage_corner(corner[i + 1]);
      to[corners++] = stage_corner(corner[i + 2]);
    }
    staged += static_cast<std::size_t>(used);
    stagedcorners += corners;
    last.triangles += corners / 3;
  }
}

void forget(Entry& e) {
  if (e.t) {
    keptbytes -= e.t->bytes();
    --keptitems;
  }
  e = Entry{};
}

// The entry holds what the item at revision `mark` needs at this view and bound: its kept
// triangles made for this level, or the mark that it does not fit under this bound.
bool still_right(const Entry& e, std::uint64_t mark, const TessView& view, std::size_t bound) {
  return e.made && e.mark == mark &&
         (e.toobig ? e.bound == bound
                   : e.t->kx == view.kx && view.floorkx >= e.t->lo && view.floorkx < e.t->hi);
}

// A copy of `from` sized exactly, to be kept.
std::unique_ptr<TessItem> kept_copy(const TessItem& from) {
  auto t = std::make_unique<TessItem>();
  t->originx = from.originx, t->originy = from.originy;
  t->kx = from.kx, t->lo = from.lo, t->hi = from.hi;
  t->vertices.assign(from.vertices.begin(), from.vertices.end());
  t->indices.assign(from.indices.begin(), from.indices.end());
  t->chunks.assign(from.chunks.begin(), from.chunks.end());
  return t;
}

// Keeps triangles `t` for the entry, with their box.
void hold(Entry& e, std::unique_ptr<TessItem> t) {
  e.t = std::move(t);
  keptbytes += e.t->bytes();
  ++keptitems;
  e.x1 = e.y1 = INFINITY;
  e.x2 = e.y2 = -INFINITY;
  for (const TessChunk& c : e.t->chunks) {
    e.x1 = std::min(e.x1, c.x1), e.y1 = std::min(e.y1, c.y1);
    e.x2 = std::max(e.x2, c.x2), e.y2 = std::max(e.y2, c.y2);
    e.reach = std::max(e.reach, c.reach);
  }
}

// Makes the triangles of slot `index` anew and keeps them, or, past the bound, leaves them in
// `passing` for this redraw and marks the slot too big for the bound.
void make(Entry& e, const Item& it, std::uint64_t mark, const TessView& v, std::size_t bound) {
  forget(e);
  e.mark = mark;
  e.made = true;
  e.bound = bound;
  ++last.tessellated;
  if (bound == 0) {  // nothing is kept: the pass draws it
    e.toobig = true;
    return;
  }
  tessellate_item(it, v, passing, false);
  const std::size_t bytes = sizeof(TessItem) + passing.vertices.size() * sizeof(TessVertex) +
                            passing.indices.size() * sizeof(std::uint16_t) +
                            passing.chunks.size() * sizeof(TessChunk);
  if (keptbytes + bytes > bound) {
    e.toobig = true;
    return;
  }
  try {
    hold(e, kept_copy(passing));
  } catch (const std::bad_alloc&) {
    fatal_alloc(__LINE__, "spider");
  }
}

// --- The redraw through the program's own raster ------------------------------------------
//
// A large drawing's triangles are many more than the window's pixels. Handing each to the
// driver costs far more than deciding its pixels here: the redraw locks the pixels it fills,
// makes the triangles that are not kept on every core, draws them band by band on every core
// (each band walks the items in order, so each pixel is blended in the order of the walk) and
// lets the pixels go. Items come in batches, so that the triangles made for one redraw only
// take the memory of a batch; while the workers draw one batch, the walk fills the next.

// One item to draw, in walk order.
struct Draw {
  const TessItem* t = nullptr;  // its triangles (null: nothing to draw)
  RasterColour fill, marker;    // its colour, premultiplied and as it is
  ScreenBox box{0, 0, 0, 0};    // the window pixels its chunks may reach
};

// A box that is not a number reaches everywhere: every band looks at it.
void usable_box(ScreenBox& b) {
  if (!(b.x1 <= b.x2 && b.y1 <= b.y2)) b = {-INFINITY, -INFINITY, INFINITY, INFINITY};
}

// The window box the chunks of `t` may reach at the current view, as box_meets grows them.
ScreenBox box_of(const TessItem& t) {
  ScreenBox box{INFINITY, INFINITY, -INFINITY, -INFINITY};
  const Placement scaled = placement(t, false), fixed = placement(t, true);
  for (const TessChunk& ch : t.chunks) {
    const ScreenBox b =
        grown_on_screen(ch.fixedpx ? fixed : scaled, ch.x1, ch.y1, ch.x2, ch.y2, ch.reach);
    box.x1 = std::min(box.x1, b.x1), box.y1 = std::min(box.y1, b.y1);
    box.x2 = std::max(box.x2, b.x2), box.y2 = std::max(box.y2, b.y2);
  }
  usable_box(box);
  return box;
}

// An item of the batch whose triangles are made for it.
struct Job {
  std::size_t at = 0;              // its place in the batch
  int index = 0;                   // its slot
  std::uint64_t mark = 0;          // the revision they are made from
  bool keep = false;               // made anew for the cache (not: made for this redraw only)
  bool here = false;               // made on this thread (a text: its font is shared)
  std::unique_ptr<TessItem> made;  // the copy to keep, when it seemed to fit under the bound
};

struct Batch {
  std::vector<Draw> draws;
  std::vector<Job> jobs;
  std::vector<TessItem> made;      // each job's triangles, reused from batch to batch
  std::vector<long long> counted;  // the triangles each band coloured
  bool drawing = false;            // its bands are being drawn
};
Batch batches[2];
int filling = 0;  // the batch the walk fills
constexpr std::size_t BatchDraws = 32768, BatchJobs = 8192;
constexpr std::size_t MadeKeepBytes = 4096;  // what a batch's buffer keeps between batches

// The memory a kept copy of `t` takes.
std::size_t kept_size(const TessItem& t) {
  return sizeof(TessItem) + t.vertices.size() * sizeof(TessVertex) +
         t.indices.size() * sizeof(std::uint16_t) + t.chunks.size() * sizeof(TessChunk);
}

// Makes job `j`'s triangles and the box they reach; a copy to keep when it fits beside what
// was kept before the batch.
void make_job(Job& j, Draw& d, TessItem& t, const TessView& v, std::size_t bound,
              std::size_t keptbefore) {
  tessellate_item(items[static_cast<std::size_t>(j.index)], v, t, false);
  if (j.keep && keptbefore + kept_size(t) <= bound) j.made = kept_copy(t);
  d.box = box_of(t);
}

// Each band's own corner places.
thread_local std::vector<Spot> bandplaced;

// Draws the chunks of `t` that reach `clip` into the pixels; the triangles it coloured, each
// counted in one of the bands (of columns when `across`, else of rows) that start at `first`.
long long raster_item(const TessItem& t, const Draw& d, const RasterPixels& px,
                      const RasterClip& clip, bool across, int first) {
  const Area area{static_cast<float>(clip.x1), static_cast<float>(clip.y1),
                  static_cast<float>(clip.x2), static_cast<float>(clip.y2)};
  const Placement scaled = placement(t, false), fixed = placement(t, true);
  long long counted = 0;
  // Triangles that each cover the whole band (a huge stroke or fill zoomed into) are blended
  // as one run: thousands of them over every pixel would take seconds one by one.
  long long run = 0;
  RasterColour runcolour{};
  auto flush = [&] {
    raster_fill_clip(px, clip, runcolour, run);
    run = 0;
  };
  for (const TessChunk& ch : t.chunks) {
    const Placement& p = ch.fixedpx ? fixed : scaled;
    if (!box_meets(p, ch.x1, ch.y1, ch.x2, ch.y2, ch.reach, area)) continue;
    if (bandplaced.size() < ch.count) bandplaced.resize(ch.count);
    const TessVertex* v = t.vertices.data() + ch.first;
    for (std::uint32_t i = 0; i < ch.count; ++i) {
      bandplaced[i].x = p.bx + v[i].ax * p.kx + v[i].ox * p.k;
      bandplaced[i].y = p.by - v[i].ay * p.ky + v[i].oy * p.k;
    }
    const RasterColour colour = ch.marker ? d.marker : d.fill;
    const std::uint16_t* corner = t.indices.data() + ch.firstindex;
    for (std::uint32_t i = 0; i + 2 < ch.indexcount; i += 3) {
      const Spot &a = bandplaced[corner[i]], &b = bandplaced[corner[i + 1]],
                 &c = bandplaced[corner[i + 2]];
      if (raster_covers_clip(clip, a.x, a.y, b.x, b.y, c.x, c.y)) {
        if (run > 0 && (runcolour.r != colour.r || runcolour.g != colour.g ||
                        runcolour.b != colour.b || runcolour.a != colour.a))
          flush();
        runcolour = colour;
        ++run;
        if ((across ? clip.x1 : clip.y1) == first) ++counted;
        continue;
      }
      if (run > 0) flush();
      if (!raster_triangle(px, clip, a.x, a.y, b.x, b.y, c.x, c.y, colour)) continue;
      // A triangle across bands is counted by the band of its first row or column.
      if (across) {
        const float left = std::ceil(std::min({a.x, b.x, c.x}) - 0.5f);
        if (left >= static_cast<float>(clip.x1) || clip.x1 == first) ++counted;
      } else {
        const float top = std::ceil(std::min({a.y, b.y, c.y}) - 0.5f);
        if (top >= static_cast<float>(clip.y1) || clip.y1 == first) ++counted;
      }
    }
  }
  if (run > 0) flush();
  return counted;
}

// Waits for the bands of `b` and empties it.
void finish_drawing(Batch& b) {
  if (!b.drawing) return;
  b.drawing = false;
  finish_parallel();
  for (long long n : b.counted) last.triangles += n;
  // A buffer that held a long item lets go of its memory: each of the batch's buffers would
  // otherwise keep the largest item it ever held, and a million items have thousands of long
  // ones.
  for (std::size_t k = 0; k < b.jobs.size(); ++k)
    if (b.made[k].bytes() > MadeKeepBytes) b.made[k] = TessItem{};
  b.draws.clear();
  b.jobs.clear();
}

// Makes the filled batch's triangles, settles what is kept and starts drawing it; the walk
// goes on into the other batch once that one's bands have been drawn.
void send_batch(const TessView& view, std::size_t bound, const RasterPixels& px,
                const RasterClip& whole) {
  Batch& b = batches[filling];
  finish_drawing(batches[1 - filling]);
  filling = 1 - filling;
  if (b.draws.empty()) return;
  std::vector<Job>& jobs = b.jobs;
  std::vector<TessItem>& made = b.made;
  if (made.size() < jobs.size()) made.resize(jobs.size());
  const std::size_t keptbefore = keptbytes;
  for (std::size_t k = 0; k < jobs.size(); ++k)
    if (jobs[k].here) make_job(jobs[k], b.draws[jobs[k].at], made[k], view, bound, keptbefore);
  const int threads = worker_threads();
  const int pieces = static_cast<int>(std::min<std::size_t>(jobs.size(), 4 * threads));
  parallel_for(pieces, [&](int piece) {
    const std::size_t from = jobs.size() * piece / pieces, to = jobs.size() * (piece + 1) / pieces;
    for (std::size_t k = from; k < to; ++k)
      if (!jobs[k].here) make_job(jobs[k], b.draws[jobs[k].at], made[k], view, bound, keptbefore);
  });
  // In walk order, as the items would have been kept one by one.
  for (std::size_t k = 0; k < jobs.size(); ++k) {
    Job& j = jobs[k];
    Entry& e = entries[static_cast<std::size_t>(j.index)];
    ++last.tessellated;
    Draw& d = b.draws[j.at];
    if (j.keep) {
      forget(e);
      e.mark = j.mark;
      e.made = true;
      e.bound = bound;
      if (j.made && keptbytes + j.made->bytes() <= bound) {
        hold(e, std::move(j.made));
        d.t = e.t.get();  // the same triangles: the same box
        continue;
      }
      e.toobig = true;
      j.made.reset();
    }
    ++last.madeperredraw;
    d.t = &made[k];
  }
  // Bands of rows, a few for each thread, each walking the whole batch in order; a strip a few
  // rows high (a pan's) is cut into columns instead. Not a square area: a band of columns does
  // every row of each triangle that crosses it, so tall triangles would be done once a band.
  const int rows = whole.y2 - whole.y1, columns = whole.x2 - whole.x1;
  const bool across = rows < 64 && columns > 4 * rows;
  const int length = across ? columns : rows;
  const int bands = std::clamp(length / 16, 1, 2 * threads);
  b.counted.assign(static_cast<std::size_t>(bands), 0);
  b.drawing = true;
  start_parallel(bands, [&b, px, whole, across, length, bands](int band) {
    RasterClip clip = whole;
    int& from = across ? clip.x1 : clip.y1;
    int& to = across ? clip.x2 : clip.y2;
    from = (across ? whole.x1 : whole.y1) + length * band / bands;
    to = (across ? whole.x1 : whole.y1) + length * (band + 1) / bands;
    const float x1 = static_cast<float>(clip.x1), x2 = static_cast<float>(clip.x2);
    const float y1 = static_cast<float>(clip.y1), y2 = static_cast<float>(clip.y2);
    long long n = 0;
    for (const Draw& d : b.draws)
      if (d.t && d.box.y2 >= y1 && d.box.y1 < y2 && d.box.x2 >= x1 && d.box.x1 < x2 &&
          !d.t->chunks.empty())
        n += raster_item(*d.t, d, px, clip, across, across ? whole.x1 : whole.y1);
    b.counted[static_cast<std::size_t>(band)] = n;
  });
}

// The locked pixels of the area, when the redraw can draw them itself: the target blends as
// the window does and draws untransformed.
struct Locked {
  ALLEGRO_BITMAP* bitmap = nullptr;
  RasterPixels px;
  RasterClip clip{0, 0, 0, 0};
};

bool lock_for_raster(const Area& area, Locked& out) {
  ALLEGRO_BITMAP* target = al_get_target_bitmap();
  if (!target || al_is_bitmap_locked(target)) return false;
  int op, src, dst, aop, asrc, adst;
  al_get_separate_blender(&op, &src, &dst, &aop, &asrc, &adst);
  if (op != ALLEGRO_ADD || src != ALLEGRO_ONE || dst != ALLEGRO_INVERSE_ALPHA ||
      aop != ALLEGRO_ADD || asrc != ALLEGRO_ONE || adst != ALLEGRO_INVERSE_ALPHA)
    return false;
  ALLEGRO_TRANSFORM identity;
  al_identity_transform(&identity);
  const ALLEGRO_TRANSFORM* now = al_get_current_transform();
  if (!now || std::memcmp(now->m, identity.m, sizeof identity.m) != 0) return false;
  int cx, cy, cw, ch;
  al_get_clipping_rectangle(&cx, &cy, &cw, &ch);
  const int x1 = std::max({0, cx, static_cast<int>(std::floor(std::max(area.x1, -1e9f)))});
  const int y1 = std::max({0, cy, static_cast<int>(std::floor(std::max(area.y1, -1e9f)))});
  const int x2 = std::min(
      {al_get_bitmap_width(target), cx + cw, static_cast<int>(std::ceil(std::min(area.x2, 1e9f)))});
  const int y2 = std::min({al_get_bitmap_height(target), cy + ch,
                           static_cast<int>(std::ceil(std::min(area.y2, 1e9f)))});
  out.bitmap = target;
  out.clip = {x1, y1, std::max(x1, x2), std::max(y1, y2)};
  if (x2 <= x1 || y2 <= y1) return true;  // nothing to fill
  ALLEGRO_LOCKED_REGION* r = al_lock_bitmap_region(
      target, x1, y1, x2 - x1, y2 - y1, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READWRITE);
  if (r && !raster_channels(r->format, out.px)) {
    al_unlock_bitmap(target);
    r = al_lock_bitmap_region(target, x1, y1, x2 - x1, y2 - y1, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE,
                              ALLEGRO_LOCK_READWRITE);
    if (r && !raster_channels(r->format, out.px)) {
      al_unlock_bitmap(target);
      r = nullptr;
    }
  }
  if (!r) return false;
  out.px.data = static_cast<std::uint8_t*>(r->data);
  out.px.truncate = (al_get_bitmap_flags(target) & ALLEGRO_MEMORY_BITMAP) != 0;
  out.px.pitch = r->pitch;
  out.px.x0 = x1, out.px.y0 = y1;
  return true;
}

// The walk of cache_draw through the raster (see above).
void raster_walk(const std::string& filter, const TessView& view, std::size_t bound,
                 const Locked& lk) {
  const Area area{static_cast<float>(lk.clip.x1), static_cast<float>(lk.clip.y1),
                  static_cast<float>(lk.clip.x2), static_cast<float>(lk.clip.y2)};
  if (lk.clip.x2 <= lk.clip.x1 || lk.clip.y2 <= lk.clip.y1) return;
  const int* order = nullptr;
  const int taking = spider_walk_order(filter, &order);
  for (int k = 0; k < taking; ++k) {
    if (k + 16 < taking) {
      __builtin_prefetch(&items[order[k + 16]]);
      __builtin_prefetch(&entries[static_cast<std::size_t>(order[k + 16])]);
    }
    const int index = order[k];
    const Item& it = items[index];
    Entry& e = entries[static_cast<std::size_t>(index)];
    const std::uint64_t mark = it.revision;
    const bool fresh = still_right(e, mark, view, bound);
    if (fresh && !e.toobig) {
      if (e.t->chunks.empty()) continue;
      if (!box_meets(placement(*e.t, false), e.x1, e.y1, e.x2, e.y2, e.reach, area)) continue;
    } else if (drawwindow.on && !item_reaches_window(index, 0, 0)) {
      continue;  // items that cannot show are made when they come into view
    }
    const DrawColour c = resolve_colour(it);
    Batch& b = batches[filling];
    Draw d;
    d.fill = raster_premultiplied(c.r, c.g, c.b, c.a);
    d.marker = raster_as_given(c.r, c.g, c.b, c.a);
    if (fresh && !e.toobig) {
      d.t = e.t.get();
      d.box = grown_on_screen(placement(*e.t, false), e.x1, e.y1, e.x2, e.y2, e.reach);
      usable_box(d.box);
    } else {
      Job j;
      j.at = b.draws.size();
      j.index = index;
      j.mark = mark;
      j.keep = !fresh;
      j.here = is_text_item(it);
      b.jobs.push_back(std::move(j));
    }
    b.draws.push_back(d);
    if (b.draws.size() >= BatchDraws || b.jobs.size() >= BatchJobs)
      send_batch(view, bound, lk.px, lk.clip);
  }
  send_batch(view, bound, lk.px, lk.clip);
  finish_drawing(batches[0]);
  finish_drawing(batches[1]);
}

}  // namespace

TessView current_tess_view() {
  // The triangles are made at a fixed level of zoom, the power of 2 above the current one,
  // and used down to half of it: the same view always draws the same triangles, whichever
  // views came before it, and never with fewer pieces than the view itself would make.
  TessView v;
  const double kx = xscreendpi * xscale, ky = yscreendpi * yscale;
  const double level = std::exp2(std::floor(std::log2(kx)) + 1);
  const bool usable = std::isfinite(level) && level > 0;
  v.kx = usable ? level : kx;
  v.ky = usable ? ky * (level / kx) : ky;
  v.minwidth = minwidth;
  v.floorkx = kx;
  return v;
}

void draw_tessellation(const TessItem& t, DrawColour c) {
  stage_ready();
  stage_item(t, c, nullptr);
  flush();
}

void cache_draw(const std::string& filter) {
  last = RenderCacheStats{};
  try {
    stage_ready();
    const std::size_t n = static_cast<std::size_t>(itemscount());
    if (entries.size() > n) {
      for (std::size_t i = n; i < entries.size(); ++i) forget(entries[i]);
      entries.resize(n);
    }
    if (entries.size() < n) entries.resize(n);
  } catch (const std::bad_alloc&) {
    fatal_alloc(__LINE__, "spider");
  }
  const TessView view = current_tess_view();
  const Area area = drawn_area();
  // A redraw of the whole target also lets go of the triangles of freed slots and counts the
  // drawing's memory anew, which the bound may follow.
  ALLEGRO_BITMAP* target = al_get_target_bitmap();
  if (target && area.x1 <= 0 && area.y1 <= 0 && area.x2 >= al_get_bitmap_width(target) &&
      area.y2 >= al_get_bitmap_height(target)) {
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (entries[i].made && !items[i].active) forget(entries[i]);
    drawingbytes = drawing_bytes();
  }
  const std::size_t bound = cache_bound();
  last.bound = bound;
  if (keptbytes > bound)  // the bound was lowered
    for (Entry& e : entries) forget(e);

  if (bound > 0) {
    Locked lk;
    if (lock_for_raster(area, lk)) {
      try {
        raster_walk(filter, view, bound, lk);
      } catch (const std::bad_alloc&) {
        fatal_alloc(__LINE__, "spider");
      }
      if (lk.clip.x2 > lk.clip.x1 && lk.clip.y2 > lk.clip.y1) al_unlock_bitmap(lk.bitmap);
      last.kept = keptitems;
      last.bytes = keptbytes;
      return;
    }
  }

  const int* order = nullptr;
  const int taking = spider_walk_order(filter, &order);
  for (int k = 0; k < taking; ++k) {
    // The walk jumps about the item array: the records of items ahead are fetched early,
    // then their chunks, vertices and corners.
    if (k + 16 < taking) {
      __builtin_prefetch(&items[order[k + 16]]);
      const char* entry =
          reinterpret_cast<const char*>(&entries[static_cast<std::size_t>(order[k + 16])]);
      for (std::size_t at = 0; at < sizeof(Entry); at += 64) __builtin_prefetch(entry + at);
    }
    if (k + 12 < taking)
      if (const TessItem* ahead = entries[static_cast<std::size_t>(order[k + 12])].t.get())
        __builtin_prefetch(ahead);
    if (k + 8 < taking)
      if (const TessItem* ahead = entries[static_cast<std::size_t>(order[k + 8])].t.get()) {
        __builtin_prefetch(ahead->chunks.data());
        __builtin_prefetch(ahead->vertices.data());
        __builtin_prefetch(ahead->indices.data());
      }
    const int index = order[k];
    const Item& it = items[index];
    Entry& e = entries[static_cast<std::size_t>(index)];
    const std::uint64_t mark = it.revision;
    const bool fresh = still_right(e, mark, view, bound);
    bool made = false;
    if (!fresh) {
      // Items that cannot show are made when they come into view.
      if (drawwindow.on && !item_reaches_window(index, 0, 0)) continue;
      make(e, it, mark, view, bound);
      made = true;
    }
    if (e.toobig) {
      if (bound == 0) {
        flush();
        ++last.drawnperitem;
        spider_draw_item(index);
        continue;
      }
      // Not kept: its triangles are made for this redraw, in its place in the order.
      if (!made) {
        if (drawwindow.on && !item_reaches_window(index, 0, 0)) continue;
        tessellate_item(it, view, passing, false);
        ++last.tessellated;
      }
      ++last.madeperredraw;
      stage_item(passing, resolve_colour(it), &area);
      continue;
    }
    if (e.t->chunks.empty()) continue;
    const Placement p = placement(*e.t, false);
    if (!box_meets(p, e.x1, e.y1, e.x2, e.y2, e.reach, area)) continue;
    stage_item(*e.t, resolve_colour(it), &area);
  }
  flush();
  last.kept = keptitems;
  last.bytes = keptbytes;
}

RenderCacheStats render_cache_stats() {
  return last;
}

void reset_render_cache() {
  std::vector<Entry>().swap(entries);
  std::vector<ALLEGRO_VERTEX>().swap(stage);
  std::vector<Spot>().swap(placed);
  std::vector<int>().swap(restaged);
  passing = TessItem{};
  for (Batch& b : batches) b = Batch{};
  filling = 0;
  drawingbytes = 0;
  std::vector<int>().swap(stagecorners);
  keptbytes = 0;
  keptitems = 0;
  staged = stagedcorners = 0;
  last = RenderCacheStats{};
}

}  // namespace sketra
