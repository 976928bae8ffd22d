// The traversal pass: one walk over every item, layer by layer, applying one named operation.
#include "engine/spider.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <new>
#include <vector>

#include "base/fatal.h"
#include "base/geometry.h"
#include "base/progress.h"
#include "engine/select.h"
#include "export/export.h"
#include "files/savefile.h"
#include "model/items.h"
#include "model/journal.h"
#include "model/layers.h"
#include "model/spatial.h"
#include "model/text_geometry.h"
#include "model/text_item.h"
#include "render/render.h"

namespace sketra {

namespace {

struct OperationName {
  const char* name;
  int bit;
};

constexpr OperationName kOperations[] = {
    {"Draw", Draw},
    {"Save", Save},
    {"Delete", Delete},
    {"Print", Print},
    {"FindExtents", FindExtents},
    {"SelectNearest", SelectNearest},
    {"UnselectLastSelected", UnselectLastSelected},
    {"UnSelectNearest", UnSelectNearest},
    {"SetWidth", SetWidth},
    {"SetEndCaps", SetEndCaps},
    {"SetBorderFilledPolygons", SetBorderFilledPolygons},
    {"Move", Move},
    {"FindDistanceToNearest", FindDistanceToNearest},
    {"SelectBox", SelectBox},
};

enum class Filter { All, Selected, UnSelected, SingleItem, AllButSingleItem };

int operation_bits(const std::string& operation) {
  for (const OperationName& o : kOperations)
    if (operation == o.name) return o.bit;
  return 0;
}

Filter filter_of(const std::string& filter) {
  if (filter == "Selected") return Filter::Selected;
  if (filter == "UnSelected") return Filter::UnSelected;
  if (filter.compare(0, 10, "SingleItem") == 0) return Filter::SingleItem;
  if (filter == "AllButSingleItem") return Filter::AllButSingleItem;
  return Filter::All;
}

bool writefailed = false;
int passitems = 0;  // items the last pass took part with

// Item indices of the current pass in walk order (layer 255 first, index order within a
// layer), and each slot's layer while they are sorted. Both only grow, so an unchanged
// redraw allocates nothing.
std::vector<int> walkorder;
std::vector<std::int16_t> slotlayer;

// What the current pass does, worked out once from the operation and the parameters.
struct Pass {
  int bitmask = 0;
  bool drawing = false, saving = false, deleting = false, printing = false, extents = false;
  bool box = false, move = false, hit = false;
  bool boxonly = false;      // the box counts are the only per-point work
  bool displace = false;     // selected items are displaced (move preview or "Move")
  bool restyle = false;      // the pass changes more of an item than its points
  bool keepdeleted = false;  // a deleted item may stay whole in its slot for undo
  double dx = 0, dy = 0, dz = 0;
  double mx = 0, my = 0;  // the pointer for hit testing
};

// The line flags as they were when the item was reached: a restyle of the border during
// the pass does not change how the rest of the pass sees the line.
struct LineFlags {
  double width;
  bool showpoints, showlines, closed, filled;
};

// Per-ring hit testing switches of one ring.
struct RingHit {
  bool candidate;  // the ring is measured against the pointer
  bool pointhalf;  // a point distance loses half the width
  bool seghalf;    // a segment distance loses half the width
};

template <typename T>
void grow_to(std::vector<T>& v, std::size_t n) {
  if (v.size() >= n) return;
  try {
    v.resize(n);
  } catch (const std::bad_alloc&) {
    fatal_alloc(__LINE__, "spider");
  }
}

bool passes(const Item& it, int index, Filter f) {
  switch (f) {
    case Filter::Selected:
      return it.selected != 0;
    case Filter::UnSelected:
      return it.selected == 0;
    case Filter::SingleItem:
      return index == singleitem;
    case Filter::AllButSingleItem:
      return index != singleitem;
    case Filter::All:
      break;
  }
  return true;
}

// Where each layer's run starts in the walk order, the highest layer first, from the number
// of slots each layer takes.
void layer_runs(const int (&count)[MAXLAYERS], int (&start)[MAXLAYERS]) {
  int at = 0;
  for (int l = MAXLAYERS - 1; l >= 0; --l) {
    start[l] = at;
    at += count[l];
  }
}

// The walk order without examining every slot once per defined layer: one scan sorts the
// slots that take part by layer (a counting sort, stable within a layer). The effects are
// those of the layer-by-layer walk, because whether a slot takes part (active, layer,
// filter) changes during a pass only when that slot itself is visited, and a slot's layer
// never changes in a pass.
int build_walk_order(Filter f, int bitmask) {
  const int n = itemscount();
  if (f == Filter::SingleItem) {
    // The item a tool is building is its own, whatever its layer's flags.
    if (singleitem < 0 || singleitem >= n) return 0;
    const Item& it = items[singleitem];
    if (!it.active || it.layer < 0 || it.layer >= MAXLAYERS || !layers[it.layer].defined) return 0;
    grow_to(walkorder, 1);
    walkorder[0] = singleitem;
    return 1;
  }
  bool walked[MAXLAYERS];
  for (int l = 0; l < MAXLAYERS; ++l) walked[l] = layer_walked(l, bitmask, f == Filter::All);
  int count[MAXLAYERS] = {};
  grow_to(slotlayer, static_cast<std::size_t>(n));
  int taking = 0;
  for (int i = 0; i < n; ++i) {
    const Item& it = items[i];
    std::int16_t l = -1;
    if (it.active && it.layer >= 0 && it.layer < MAXLAYERS && walked[it.layer] &&
        passes(it, i, f)) {
      l = static_cast<std::int16_t>(it.layer);
      ++count[l];
      ++taking;
    }
    slotlayer[i] = l;
  }
  int start[MAXLAYERS];
  layer_runs(count, start);
  grow_to(walkorder, static_cast<std::size_t>(taking));
  for (int i = 0; i < n; ++i)
    if (slotlayer[i] >= 0) walkorder[start[slotlayer[i]]++] = i;
  return taking;
}

// The walk order of a redraw of `drawwindow` from the spatial index: only the slots that may
// reach into it, in the order of the whole walk. False when the index cannot serve this pass
// (items drawn displaced, a view it cannot map) or would give most of the drawing anyway.
// The slots come out of the index in no order; marked in a bit set, they are read back in
// slot order, each layer's run counted first and then filled, with no sort.
std::vector<int> nearby;
std::vector<std::uint64_t> nearbymarks;
bool build_walk_order_near(Filter f, const Pass& ps, int& taking) {
  WorldBox area;
  if (ps.bitmask != Draw || f == Filter::SingleItem || (ps.displace && f != Filter::UnSelected) ||
      !drawwindow_area(area))
    return false;
  if (area_holds_every_item(area)) return false;  // the whole drawing shows: walk it all
  nearby.clear();
  items_in_area(area, nearby);
  if (nearby.size() > items.size() / 2) return false;
  const std::size_t words = (items.size() + 63) / 64;
  grow_to(nearbymarks, words);
  std::fill(nearbymarks.begin(), nearbymarks.begin() + static_cast<std::ptrdiff_t>(words), 0);
  int count[MAXLAYERS] = {};
  taking = 0;
  for (int s : nearby) {
    const Item& it = items[s];
    if (!(layer_shown(it.layer) && passes(it, s, f))) continue;
    std::uint64_t& word = nearbymarks[static_cast<std::size_t>(s) / 64];
    const std::uint64_t bit = std::uint64_t(1) << (s % 64);
    if (word & bit) continue;
    word |= bit;
    ++count[it.layer];
    ++taking;
  }
  int start[MAXLAYERS];
  layer_runs(count, start);
  grow_to(walkorder, static_cast<std::size_t>(taking));
  for (std::size_t w = 0; w < words; ++w)
    for (std::uint64_t bits = nearbymarks[w]; bits; bits &= bits - 1) {
      const int s = static_cast<int>(w * 64) + __builtin_ctzll(bits);
      walkorder[start[items[s].layer]++] = s;
    }
  return true;
}

// The counters of the select box end as the last examined slot left them: the last index
// on the walk of the lowest walked layer, counted only if it took part there.
void settle_box_counters(Filter f, int lastvisited) {
  int lowest = -1;
  for (int l = 0; l < MAXLAYERS; ++l)
    if (layer_walked(l, SelectBox, f == Filter::All)) {
      lowest = l;
      break;
    }
  const int n = itemscount();
  if (lowest < 0 || n == 0) return;  // no slot was examined
  const int lastexamined = f == Filter::SingleItem ? singleitem : n - 1;
  if (lastvisited >= 0 && lastvisited == lastexamined && items[lastvisited].layer == lowest) return;
  pointsinsidebox = pointsoutsidebox = 0;
}

void release_text(std::optional<std::string>& t) {
  if (t) {
    t.reset();
    ++modified;
  }
}

void release_cutouts(ItemLine& line) {
  if (line.cutouts.empty()) return;
  for (Cutout& c : line.cutouts) {
    std::vector<Point3>().swap(c.points);
    ++modified;
  }
  std::vector<Cutout>().swap(line.cutouts);
  ++modified;
}

// A ring of a pass that only counts for the select box: the counts in registers, added once.
void box_ring(const std::vector<Point3>& pts, bool segments, bool closed) {
  const std::size_t n = pts.size();
  const Point3* p = pts.data();
  int inside = 0;
  for (std::size_t i = 0; i < n; ++i) inside += box_point_inside(p[i].x, p[i].y);
  pointsoutsidebox += static_cast<int>(n) - inside;
  if (segments) {
    for (std::size_t i = 1; i < n; ++i)
      inside += box_segment_crossings(p[i - 1].x, p[i - 1].y, p[i].x, p[i].y);
    if (n > 1 && closed) inside += box_segment_crossings(p[n - 1].x, p[n - 1].y, p[0].x, p[0].y);
  }
  pointsinsidebox += inside;
}

// One ring (ring 0 the main ring, k + 1 the cutout k) with the per-point steps in order.
void walk_ring(const Pass& ps, int index, bool displaced, std::vector<Point3>& pts, int ring,
               const LineFlags& lf, const RingHit& rh, const ItemLine& line, DrawColour colour) {
  const int n = static_cast<int>(pts.size());
  const bool pointsonly = n == 1 || (lf.showpoints && !lf.showlines && !lf.filled && !lf.closed);
  const bool boxsegments = ps.box && greedyselect && !pointsonly;
  if (ps.boxonly) {
    box_ring(pts, boxsegments, lf.closed);
    return;
  }
  const bool markers = ps.drawing && ring == 0 && line.showpoints;
  const double halfwidth = lf.width / 2;
  const double pointcut = rh.pointhalf ? halfwidth : 0;
  const double segcut = rh.seghalf ? halfwidth : 0;
  double firstsx = 0, firstsy = 0, prevsx = 0, prevsy = 0;  // stored positions, box test
  double firstx = 0, firsty = 0, prevx = 0, prevy = 0;      // displaced positions, hit test
  for (int i = 0; i < n; ++i) {
    Point3& p = pts[i];
    if (ps.box) {
      box_count_point(p.x, p.y);
      if (boxsegments) {
        if (i > 0)
          box_count_segment(prevsx, prevsy, p.x, p.y);
        else
          firstsx = p.x, firstsy = p.y;
        prevsx = p.x, prevsy = p.y;
      }
    }
    if (ps.printing) print_point(ring, i, p);
    double x = p.x, y = p.y, z = p.z;
    if (displaced) {
      x += ps.dx, y += ps.dy, z += ps.dz;
      if (ps.move) p = Point3{x, y, z};
    }
    if (ps.extents && ring == 0) extents_point(x, y, z, halfwidth);
    if (rh.candidate) {
      if (pointsonly)
        hit_candidate(index, distanceof(ps.mx, ps.my, x, y) - pointcut);
      else if (i > 0)
        hit_candidate(index, find_distance_to_line(ps.mx, ps.my, prevx, prevy, x, y) - segcut);
      if (i == 0) firstx = x, firsty = y;
      prevx = x, prevy = y;
    }
    if (ps.saving) {
      if (ring == 0)
        save_point(x, y, z);
      else
        save_cutout_point(x, y, z);
    }
    if (ps.drawing) {  // only a drawing pass uses the screen positions
      vertex_add(x, y);
      if (markers) draw_point_marker(x, y, line, colour);
    }
  }
  if (n > 1 && lf.closed) {  // the last point pairs with the first
    if (boxsegments) box_count_segment(prevsx, prevsy, firstsx, firstsy);
    if (rh.candidate && !pointsonly)
      hit_candidate(index,
                    find_distance_to_line(ps.mx, ps.my, prevx, prevy, firstx, firsty) - segcut);
  }
}

// A text takes part in hit tests, the select box and the extents as its box, and is drawn
// and printed as its glyphs; its two stored points are walked for the rest (move, save).
void walk_text(const Pass& ps, int index, const Item& it, int selected, bool highlighted,
               DrawColour colour) {
  const bool displaced = ps.displace && selected != 0;
  const double dx = displaced ? ps.dx : 0, dy = displaced ? ps.dy : 0;
  const std::array<Point3, 4> box = text_item_box(it);
  if (ps.box) box_ring(std::vector<Point3>(box.begin(), box.end()), greedyselect, true);
  if (ps.extents) {
    const double z = it.line->points[0].z + (displaced ? ps.dz : 0);
    for (const Point3& p : box) extents_point(p.x + dx, p.y + dy, z, it.line->width / 2);
  }
  if (ps.hit) {
    bool candidate = true;
    if (ps.bitmask & SelectNearest) candidate = selected == 0 && !highlighted;
    if (ps.bitmask & UnSelectNearest) candidate = selected != 0 || highlighted;
    if (candidate) hit_candidate(index, text_box_distance(box, ps.mx - dx, ps.my - dy));
  }
  if (ps.printing) print_text(it);
  if (ps.drawing) draw_text_item(it, dx, dy, colour);
}

void walk_line(const Pass& ps, int index, Item& it, int selected, bool highlighted,
               DrawColour colour) {
  if ((ps.box || ps.extents || ps.hit || ps.printing || ps.drawing) && is_text_item(it)) {
    walk_text(ps, index, it, selected, highlighted, colour);
    Pass rest = ps;
    rest.box = rest.boxonly = rest.extents = rest.hit = rest.printing = rest.drawing = false;
    walk_line(rest, index, it, selected, highlighted, colour);
    return;
  }
  ItemLine& line = *it.line;
  if (ps.bitmask & SetWidth) line.width = GlobalDoubles_Width;
  if (ps.bitmask & SetEndCaps) line.endcaps = static_cast<std::uint8_t>(GlobalChars_EndCaps);
  if (line.points.empty()) {
    // Nothing to walk; a deleted item still gives up its line (and any cutouts).
    if (ps.deleting) {
      release_cutouts(line);
      it.line.reset();
      ++modified;
    }
    return;
  }
  const LineFlags lf{line.width, line.showpoints != 0, line.showlines != 0, line.closed != 0,
                     line.filled != 0};
  if (ps.saving) save_line_begin(line);
  if ((ps.bitmask & SetBorderFilledPolygons) && line.filled)
    line.closed = line.showlines = static_cast<std::uint8_t>(GlobalChars_BorderFilledPolygons);
  if (ps.drawing) vertices_begin(line);
  if (ps.printing) print_line_begin(it, line);

  const bool displaced = ps.displace && selected != 0;
  const bool edgecut = style.borderonfilled || lf.showlines || !lf.filled;
  bool maincandidate = false, cutcandidate = false;
  if (ps.hit) {
    if (ps.bitmask & SelectNearest) {
      maincandidate = selected == 0 && !highlighted;
      cutcandidate = selected == 0;
    } else if (ps.bitmask & UnSelectNearest) {
      maincandidate = selected != 0 || highlighted;
      cutcandidate = selected != 0;
    } else {
      maincandidate = cutcandidate = true;
    }
  }

  walk_ring(ps, index, displaced, line.points, 0, lf, RingHit{maincandidate, true, edgecut}, line,
            colour);
  if (ps.drawing) vertices_ring_end();
  if (ps.printing) print_ring_end(0, line);
  if (ps.saving) save_points_end();
  if (ps.deleting) {
    std::vector<Point3>().swap(line.points);
    ++modified;
  }

  if (!line.cutouts.empty()) {
    bool anypoints = false;
    for (const Cutout& c : line.cutouts) anypoints = anypoints || !c.points.empty();
    if (ps.saving && anypoints) save_cutouts_begin();
    const RingHit cuthit{cutcandidate, edgecut, edgecut};
    for (int k = 0; k < line.cutoutscount(); ++k) {
      Cutout& c = line.cutouts[k];
      if (c.points.empty()) continue;
      if (ps.drawing) vertices_cutout_begin(c.pointscount());
      if (ps.saving) save_cutout_begin();
      walk_ring(ps, index, displaced, c.points, k + 1, lf, cuthit, line, colour);
      if (ps.drawing) vertices_ring_end();
      if (ps.printing) print_ring_end(k + 1, line);
      if (ps.saving) save_cutout_end();
    }
    if (ps.saving && anypoints) save_cutouts_end();
    if (ps.deleting) release_cutouts(line);
  }
  if (ps.drawing) vertices_end();
  if (ps.saving) save_line_end();
  if (ps.drawing) draw_line_record(line, colour);
  if (ps.deleting) {
    it.line.reset();
    ++modified;
  }
}

void walk_arc(const Pass& ps, int index, Item& it, int selected, DrawColour colour) {
  ItemArc& arc = *it.arc;
  if (ps.bitmask & SetWidth) arc.width = GlobalDoubles_Width;
  const ArcView view = arc_view(arc);
  auto swept = [&](double x, double y) {
    return arc_swept_box(x, y, arc.radius, view.angle1, view.angle2, view.angledelta, view.dir);
  };
  if (ps.box)
    box_count_arc(arc.center.x, arc.center.y, arc.radius, swept(arc.center.x, arc.center.y));
  if (ps.printing) print_arc(it, arc);
  double cx = arc.center.x, cy = arc.center.y, cz = arc.center.z;
  if (selected != 0) {
    if (ps.bitmask & SetEndCaps) arc.endcaps = static_cast<std::uint8_t>(GlobalChars_EndCaps);
    if (ps.displace) {
      cx += ps.dx, cy += ps.dy, cz += ps.dz;
      if (ps.move) arc.center = Point3{cx, cy, cz};
    }
  }
  if (ps.extents) extents_arc(cz, arc, swept(cx, cy));
  if (ps.saving) save_arc(arc, cx, cy, cz);
  if (ps.hit) {
    bool candidate = true;
    if (ps.bitmask & SelectNearest) candidate = selected == 0;
    if (ps.bitmask & UnSelectNearest) candidate = selected != 0;
    if (candidate)
      hit_candidate(index, arc_distance(ps.mx, ps.my, cx, cy, arc, view.angle1, view.angle2,
                                        view.angledelta, view.dir) -
                               arc.width / 2);
  }
  if (ps.drawing) draw_arc(cx, cy, view, arc, colour);
  if (ps.deleting) {
    it.arc.reset();
    ++modified;
  }
}

// The per-item steps, in order, for an item that takes part.
void visit(const Pass& ps, int index) {
  Item& it = items[index];
  // A deleted item the journal keeps for undo stays whole in its slot, only inactive.
  if (ps.keepdeleted && journal_touch_freed(index)) {
    it.active = 0;
    ++modified;
    return;
  }
  if (ps.box) pointsinsidebox = pointsoutsidebox = 0;
  if (ps.deleting)
    journal_touch_item(index);
  else if (ps.restyle)
    journal_touch_style(index);
  else if (ps.move && it.selected != 0)
    journal_touch_moved(index, ps.dx, ps.dy, ps.dz);
  const int selected = it.selected;
  const bool highlighted = it.highlighted != 0;
  SavedTexts texts;
  if (ps.saving)
    texts = {saved_text(it.name),       saved_text(it.group), saved_text(it.subgroup),
             saved_text(it.category),   saved_text(it.net),   saved_text(it.id),
             saved_text(it.description)};
  if (ps.deleting) {
    release_text(it.name);
    release_text(it.group);
    release_text(it.subgroup);
    release_text(it.category);
    release_text(it.net);
    release_text(it.id);
    release_text(it.description);
  }
  const DrawColour colour = resolve_colour(it);
  const bool saveitem = ps.saving && ((it.line && !it.line->points.empty()) || it.arc);
  if (saveitem) save_item_begin(it, texts);
  if (it.line) walk_line(ps, index, it, selected, highlighted, colour);
  if (it.arc) walk_arc(ps, index, it, selected, colour);
  if (ps.box && box_takes()) {
    journal_touch_selection(index);
    it.selected = it.selected == 0 ? 1 : 0;
  }
  if (saveitem) save_item_end();
  if (ps.deleting) {
    it.active = 0;
    ++modified;
  }
}

// For a redraw of `drawwindow`: true when the item needs no visit, as it cannot reach into the
// window, or it is a stroke reaching in by a few of its chunks or segments, now drawn by
// those alone.
bool drawn_in_window(const Pass& ps, int index) {
  const Item& it = items[index];
  const bool displaced = ps.displace && it.selected != 0;
  const double dx = displaced ? ps.dx : 0, dy = displaced ? ps.dy : 0;
  const ItemExtents& e = item_extents(index);
  if (!extents_reach_window(e, dx, dy)) return true;
  return e.hasline && !e.hasarc && !e.unbounded && !is_text_item(it) &&
         draw_line_chunks(*it.line, e, displaced, dx, dy, resolve_colour(it));
}

// The items of the walk order, each visited once. A redraw passes over the items that cannot
// reach into the window being drawn.
void walk(const Pass& ps, int taking) {
  const bool cull = ps.bitmask == Draw && drawwindow.on;
  for (int k = 0; k < taking; ++k) {
    // The walk jumps between layers' slots, which defeats the hardware's own prefetching.
    if (k + 16 < taking) {
      const Item& ahead = items[walkorder[k + 16]];
      __builtin_prefetch(&ahead);
      __builtin_prefetch(&ahead.line);
    }
    if (k + 8 < taking) {
      const Item& ahead = items[walkorder[k + 8]];
      if (ahead.line) __builtin_prefetch(ahead.line.get());
      if (ahead.arc) __builtin_prefetch(ahead.arc.get());
    }
    if (k + 4 < taking) {
      const Item& ahead = items[walkorder[k + 4]];
      if (ahead.line && !ahead.line->points.empty()) {
        const char* p = reinterpret_cast<const char*>(ahead.line->points.data());
        const std::size_t bytes = ahead.line->points.size() * sizeof(Point3);
        for (std::size_t at = 0; at < bytes && at < 512; at += 64) __builtin_prefetch(p + at);
      }
    }
    if (cull && drawn_in_window(ps, walkorder[k])) continue;
    visit(ps, walkorder[k]);
    if ((k & 255) == 255) progress_step(k + 1);
  }
}

}  // namespace

double spider(const std::string& operation, const std::string& filter, const char* path) {
  Pass ps;
  ps.bitmask = operation_bits(operation);
  const Filter f = filter_of(filter);
  print_reset();
  writefailed = false;

  ps.printing = (ps.bitmask & Print) != 0;
  if (ps.printing && (path == nullptr || !print_begin(path))) {
    ps.printing = false;  // nothing is written into a file that did not open
    writefailed = true;
  }
  if (ps.bitmask & FindExtents) extents_reset();
  selection_pass_begin(ps.bitmask);

  ps.saving = (ps.bitmask & Save) != 0;
  if (ps.saving) {
    if (path == nullptr) {
      std::printf(
          "ERROR(BUG): Pointer to string for filename to which to save is NULL! Not saving.\n");
      writefailed = true;
      return 0;
    }
    if (!save_open(path)) {
      writefailed = true;
      return 0;
    }
    save_layers();
  }

  ps.drawing = (ps.bitmask & Draw) != 0;
  ps.deleting = (ps.bitmask & Delete) != 0;
  ps.extents = (ps.bitmask & FindExtents) != 0;
  ps.box = (ps.bitmask & SelectBox) != 0;
  ps.move = (ps.bitmask & Move) != 0;
  ps.hit = (ps.bitmask & (FindDistanceToNearest | SelectNearest | UnSelectNearest)) != 0;
  // A previewed move is only shown: a file (a save, the clipboard, the recovery file) holds
  // the items where they are, so it loads back to the drawing whatever becomes of the move.
  ps.displace = ps.move || (GlobalChars_DrawSelectedOffset && !ps.saving);
  ps.restyle = ps.deleting || (ps.bitmask & (SetWidth | SetEndCaps | SetBorderFilledPolygons));
  // A delete of everything records every slot whole below, so it keeps no slot's contents.
  ps.keepdeleted = ps.deleting && filter != "All";
  ps.boxonly =
      ps.box && !ps.printing && !ps.saving && !ps.drawing && !ps.extents && !ps.move && !ps.hit;
  ps.dx = GlobalDoubles_MX1, ps.dy = GlobalDoubles_MY1, ps.dz = GlobalDoubles_MZ1;
  ps.mx = GlobalDoubles_MX1, ps.my = GlobalDoubles_MY1;

  int taking = 0;
  if (!build_walk_order_near(f, ps, taking)) taking = build_walk_order(f, ps.bitmask);
  passitems = taking;
  if (ps.printing) print_walk(walkorder.data(), taking);
  if (ps.boxonly && f != Filter::SingleItem && taking > 0) {
    // Whether the box takes an item depends on that item alone, so the slots can be visited
    // in memory order. The counters are kept only when the walk's last item is the last
    // slot, which this order also visits last.
    const int n = itemscount();
    for (int i = 0; i < n; ++i)
      if (slotlayer[i] >= 0) visit(ps, i);
  } else {
    // Writing a file is the long work that a window should show.
    if (ps.saving || ps.printing) progress_begin(ps.saving ? "Saving" : "Exporting", taking);
    walk(ps, taking);
    progress_end();
  }
  if (ps.box) settle_box_counters(f, taking > 0 ? walkorder[taking - 1] : -1);

  resolve_selection(ps.bitmask);

  if (ps.deleting && filter == "All" && !items.empty()) {
    for (int i = 0; i < itemscount(); ++i) journal_touch_item(i);
    std::vector<Item>().swap(items);
    ++modified;
  }
  if (ps.saving && !save_close()) writefailed = true;
  if (ps.printing && !print_end()) writefailed = true;
  return (ps.bitmask & FindDistanceToNearest) ? mindist : 0;
}

bool spider_write_failed() {
  return writefailed;
}

int spider_draw() {
  return static_cast<int>(spider("Draw", "All", nullptr));
}
int spider_draw_selected() {
  return static_cast<int>(spider("Draw", "Selected", nullptr));
}
int spider_draw_unselected() {
  return static_cast<int>(spider("Draw", "UnSelected", nullptr));
}

int spider_save(const char* path) {
  spider("Save", "All", path);
  return writefailed ? -1 : 0;
}

int spider_save(const char* path, std::string_view trailer) {
  save_trailer = trailer;
  spider("Save", "All", path);
  save_trailer.clear();
  return writefailed ? -1 : 0;
}

int spider_save_selected(const char* path) {
  spider("Save", "Selected", path);
  return writefailed ? -1 : 0;
}

int spider_new() {
  return static_cast<int>(spider("Delete", "All", nullptr));
}
int spider_delete_selected() {
  return static_cast<int>(spider("Delete", "Selected", nullptr));
}

int spider_print(const char* path, const std::string& filter) {
  spider("Print", filter, path);
  return writefailed ? -1 : 0;
}

void spider_find_extents() {
  spider("FindExtents", "All", nullptr);
}

int spider_select_item_nearest(double x, double y, double z) {
  GlobalDoubles_MX1 = x, GlobalDoubles_MY1 = y, GlobalDoubles_MZ1 = z;
  return static_cast<int>(spider("SelectNearest", "All", nullptr));
}

int spider_unselect_item_nearest(double x, double y, double z) {
  GlobalDoubles_MX1 = x, GlobalDoubles_MY1 = y, GlobalDoubles_MZ1 = z;
  return static_cast<int>(spider("UnSelectNearest", "All", nullptr));
}

int spider_unselect_last_selected_item() {
  return static_cast<int>(spider("UnselectLastSelected", "All", nullptr));
}

void spider_set_width(double width) {
  GlobalDoubles_Width = width;
  spider("SetWidth", "Selected", nullptr);
}

void spider_set_endcaps(char flag) {
  GlobalChars_EndCaps = flag;
  spider("SetEndCaps", "Selected", nullptr);
}

void spider_set_border_on_filled_polygons(char flag) {
  GlobalChars_BorderFilledPolygons = flag;
  spider("SetBorderFilledPolygons", "Selected", nullptr);
}

int spider_offset_selected(double dx, double dy, double dz) {
  GlobalDoubles_MX1 = dx, GlobalDoubles_MY1 = dy, GlobalDoubles_MZ1 = dz;
  spider("Move", "Selected", nullptr);
  return passitems;
}

double spider_find_distance_to_nearest_item(double x, double y, double z,
                                            const std::string& filter) {
  GlobalDoubles_MX1 = x, GlobalDoubles_MY1 = y, GlobalDoubles_MZ1 = z;
  return spider("FindDistanceToNearest", filter, nullptr);
}

int spider_select_box(char flag) {
  return static_cast<int>(spider("SelectBox", flag ? "Selected" : "UnSelected", nullptr));
}

int spider_walk_order(const std::string& filter, const int** order) {
  const Filter f = filter_of(filter);
  Pass ps;
  ps.bitmask = Draw;
  ps.drawing = true;
  ps.displace = GlobalChars_DrawSelectedOffset;
  int taking = 0;
  if (!build_walk_order_near(f, ps, taking)) taking = build_walk_order(f, ps.bitmask);
  *order = walkorder.data();
  return taking;
}

void spider_draw_item(int index) {
  if (index < 0 || index >= itemscount()) return;
  Pass ps;
  ps.bitmask = Draw;
  ps.drawing = true;
  ps.displace = GlobalChars_DrawSelectedOffset;
  ps.dx = GlobalDoubles_MX1, ps.dy = GlobalDoubles_MY1, ps.dz = GlobalDoubles_MZ1;
  if (drawwindow.on && drawn_in_window(ps, index)) return;
  visit(ps, index);
}

void reset_engine() {
  reset_pass_parameters();
  writefailed = false;
  reset_select();
  std::vector<int>().swap(walkorder);
  std::vector<std::int16_t>().swap(slotlayer);
  std::vector<int>().swap(nearby);
  std::vector<std::uint64_t>().swap(nearbymarks);
  reset_spatial();
}

}  // namespace sketra
