// The undo journal. A step holds, for each slot it touched, the slot as it was before (whole,
// or only its points, or only its selection), in the order they were touched. Undo swaps them
// back in from the last to the first, so the step then holds the state after it; redo swaps
// them again from the first. Slots added by a step are kept aside while it is undone.
#include "model/journal.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <iterator>
#include <memory>
#include <new>
#include <vector>

#include "base/fatal.h"
#include "base/settings.h"
#include "model/items.h"
#include "model/layers.h"

namespace sketra {

int journal_max_steps = 1000;

namespace {

constexpr double DEFAULTUNDOMB = 256;

enum class Kind : std::uint8_t { Item, Geometry, Selection };

struct Entry {
  Kind kind;
  std::uint8_t highlighted;  // Selection: the highlight
  std::int32_t index;
  std::int32_t selected;  // Selection: the selection number
  union {
    std::size_t at;  // Item: place in `fulls`
    Point3* points;  // Geometry: the first of the slot's points, in a block of `Points`
  };
};

// The points a step keeps, in blocks that never move: a step that grows appends a block
// instead of copying what it holds, and the first blocks are small for the many small steps.
// Large blocks ask for huge pages, which spares the kernel a fault per 4 KiB page when a
// move of a whole drawing is recorded into fresh memory.
struct Points {
  static constexpr std::size_t FIRST = 16, LARGEST = std::size_t{1} << 18;
  static constexpr std::size_t HUGEPAGE = std::size_t{2} << 20;
  struct Free {
    void operator()(Point3* p) const { std::free(p); }
  };
  std::vector<std::unique_ptr<Point3[], Free>> blocks;
  std::size_t used = 0, room = 0;  // points used of the last block, and its size
  std::size_t bytes = 0;           // the blocks' memory

  // Room for `n` points, left for the caller to fill.
  Point3* take(std::size_t n) {
    if (room - used < n) {
      std::size_t size = std::max(n, blocks.empty() ? FIRST : std::min(2 * room, LARGEST));
      std::size_t length = size * sizeof(Point3);
      void* block = nullptr;
      if (length >= HUGEPAGE) {
        length = (length + HUGEPAGE - 1) / HUGEPAGE * HUGEPAGE;
        block = std::aligned_alloc(HUGEPAGE, length);
        if (block) ::madvise(block, length, MADV_HUGEPAGE);
        size = length / sizeof(Point3);
      } else {
        block = std::malloc(length);
      }
      if (!block) throw std::bad_alloc();
      blocks.emplace_back(static_cast<Point3*>(block));
      bytes += length;
      used = 0;
      room = size;
    }
    Point3* p = blocks.back().get() + used;
    used += n;
    return p;
  }
};

struct Step {
  std::string name;
  std::uint32_t serial = 0;
  std::vector<Entry> entries;
  std::vector<Item> fulls;
  Points points;
  std::vector<Item> tail;  // the slots the step added, while it is undone
  std::unique_ptr<std::array<Layer, MAXLAYERS>> layertable;
  int nb = 0, na = 0;  // slots before and after
  bool stylechanged = false;
  std::int32_t stylelayer = 0;  // the style's layer and width on the other side of the step
  double stylewidth = 0;
  int modifiedbefore = 0, modifiedafter = 0;
  std::size_t bytes = 0;
};

std::deque<Step> undos;
std::vector<Step> redos;
std::size_t totalbytes = 0;

Step open;  // the step being recorded
bool isopen = false;
bool overflow = false;  // the open step outgrew the bound and records nothing more
int depth = 0;
bool held = false;
std::string actor;
std::size_t limitbytes = 0;

std::uint32_t nextserial = 1;
std::uint32_t baseserial = 0;  // the state below the oldest kept step
std::int64_t savedserial = 0;  // the state the file holds; -1 when none is reachable

// Per slot, the serial of the open step that recorded it, one per kind of record.
std::vector<std::uint32_t> stampitem, stampgeometry, stampselection;

std::size_t text_bytes(const std::optional<std::string>& t) {
  return t && t->capacity() > 15 ? t->capacity() + 1 : 0;
}

std::size_t item_bytes(const Item& it) {
  std::size_t n = sizeof(Item) + text_bytes(it.name) + text_bytes(it.group) +
                  text_bytes(it.subgroup) + text_bytes(it.category) + text_bytes(it.net) +
                  text_bytes(it.description) + text_bytes(it.id);
  if (it.line) {
    n += sizeof(ItemLine) + it.line->points.capacity() * sizeof(Point3);
    for (const Cutout& c : it.line->cutouts) n += sizeof(Cutout) + c.points.size() * sizeof(Point3);
  }
  if (it.arc) n += sizeof(ItemArc);
  return n;
}

Item clone(const Item& s) {
  Item d;
  d.selected = s.selected;
  d.layer = s.layer;
  d.r = s.r, d.g = s.g, d.b = s.b, d.a = s.a;
  d.active = s.active;
  d.highlighted = s.highlighted;
  d.useowncolor = s.useowncolor;
  d.name = s.name, d.group = s.group, d.subgroup = s.subgroup, d.category = s.category;
  d.net = s.net, d.description = s.description, d.id = s.id;
  if (s.line) d.line = std::make_unique<ItemLine>(*s.line);
  if (s.arc) d.arc = std::make_unique<ItemArc>(*s.arc);
  d.showname = s.showname;
  return d;
}

std::size_t undo_limit() {
  const std::string& v = get("Undo Memory MB");
  char* end = nullptr;
  double mb = v.empty() ? DEFAULTUNDOMB : std::strtod(v.c_str(), &end);
  if (!v.empty() && (end == v.c_str() || mb < 0)) mb = DEFAULTUNDOMB;
  return static_cast<std::size_t>(mb * 1024 * 1024);
}

std::uint32_t position() {
  return undos.empty() ? baseserial : undos.back().serial;
}

void update_dirty() {
  journal_dirty = !undos.empty() || !redos.empty() || savedserial >= 0;
}

void drop_all() {
  undos.clear();
  redos.clear();
  totalbytes = 0;
}

std::size_t open_bytes() {
  return open.entries.capacity() * sizeof(Entry) + open.points.bytes + open.bytes +
         (open.layertable ? sizeof(*open.layertable) : 0);
}

// The open step outgrew the bound: it cannot be undone, and no earlier step can be either.
void check_bound() {
  if (open_bytes() <= limitbytes) return;
  overflow = true;
  journal_recording = false;
  drop_all();
  std::vector<Entry>().swap(open.entries);
  std::vector<Item>().swap(open.fulls);
  open.points = Points{};
  open.layertable.reset();
  open.bytes = 0;
  savedserial = -1;
  update_dirty();
}

template <typename T>
void stamps_to(std::vector<T>& v, std::size_t n) {
  if (v.size() < n) v.resize(std::max(n, v.size() * 2));
}

void open_step() {
  try {
    open = Step{};
    open.serial = nextserial++;
    open.nb = itemscount();
    open.stylelayer = style.layer;
    open.stylewidth = style.width;
    open.modifiedbefore = modified;
    stamps_to(stampitem, static_cast<std::size_t>(open.nb));
    stamps_to(stampgeometry, static_cast<std::size_t>(open.nb));
    stamps_to(stampselection, static_cast<std::size_t>(open.nb));
  } catch (const std::bad_alloc&) {
    fatal_alloc(__LINE__, "journal");
  }
  isopen = true;
  overflow = false;
  limitbytes = undo_limit();
  journal_recording = true;
  actor.clear();
}

void name_open() {
  if (open.name.empty()) open.name = actor.empty() ? "Change" : actor;
}

// Swaps one record with the slot it belongs to.
void swap_entry(Step& s, Entry& e) {
  Item& it = items[static_cast<std::size_t>(e.index)];
  switch (e.kind) {
    case Kind::Item:
      std::swap(it, s.fulls[e.at]);
      break;
    case Kind::Selection: {
      std::swap(it.selected, e.selected);
      std::swap(it.highlighted, e.highlighted);
      break;
    }
    case Kind::Geometry: {
      Point3* p = e.points;
      if (it.line) {
        p = std::swap_ranges(it.line->points.begin(), it.line->points.end(), p);
        for (Cutout& c : it.line->cutouts)
          p = std::swap_ranges(c.points.begin(), c.points.end(), p);
      }
      if (it.arc) std::swap(it.arc->center, *p);
      break;
    }
  }
  mark_item_changed(e.index);
}

// The slots of a step lie scattered as the pass that recorded them walked them, which defeats
// the hardware's own prefetching: the slot, its line and its first points are asked for ahead.
// Swaps every record of a step, from the last to the first or from the first to the last.
void swap_entries(Step& s, bool backward) {
  const std::size_t n = s.entries.size();
  const auto slot = [&](std::size_t i) -> const Item& {
    return items[static_cast<std::size_t>(s.entries[backward ? n - 1 - i : i].index)];
  };
  for (std::size_t i = 0; i < n; ++i) {
    if (i + 16 < n) {
      const Item& ahead = slot(i + 16);
      __builtin_prefetch(&ahead);
      __builtin_prefetch(&ahead.line);
    }
    if (i + 8 < n) {
      const Item& ahead = slot(i + 8);
      if (ahead.line) __builtin_prefetch(ahead.line.get());
      if (ahead.arc) __builtin_prefetch(ahead.arc.get());
    }
    if (i + 4 < n) {
      const Item& ahead = slot(i + 4);
      if (ahead.line && !ahead.line->points.empty()) {
        const char* p = reinterpret_cast<const char*>(ahead.line->points.data());
        const std::size_t bytes = ahead.line->points.size() * sizeof(Point3);
        for (std::size_t at = 0; at < bytes && at < 512; at += 64) __builtin_prefetch(p + at);
      }
    }
    swap_entry(s, s.entries[backward ? n - 1 - i : i]);
  }
}

void swap_shared(Step& s) {
  if (s.layertable) std::swap(layers, *s.layertable);
  if (s.stylechanged) {
    std::swap(style.layer, s.stylelayer);
    std::swap(style.width, s.stylewidth);
  }
}

void take_back(Step& s) {
  try {
    const int now = itemscount();
    if (now > s.nb) {
      s.tail.assign(std::make_move_iterator(items.begin() + s.nb),
                    std::make_move_iterator(items.end()));
    }
    items.resize(static_cast<std::size_t>(s.nb));
    for (int i = s.nb; i < now; ++i) mark_item_changed(i);  // slots the resize added, if any
    swap_entries(s, true);
    swap_shared(s);
  } catch (const std::bad_alloc&) {
    fatal_alloc(__LINE__, "undo");
  }
}

void do_again(Step& s) {
  try {
    swap_entries(s, false);
    swap_shared(s);
    if (s.na > s.nb) {
      items.insert(items.end(), std::make_move_iterator(s.tail.begin()),
                   std::make_move_iterator(s.tail.end()));
      s.tail.clear();
      for (int i = s.nb; i < s.na; ++i) mark_item_changed(i);
    } else {
      items.resize(static_cast<std::size_t>(s.na));
    }
  } catch (const std::bad_alloc&) {
    fatal_alloc(__LINE__, "redo");
  }
}

int modified_at(int fallback) {
  if (static_cast<std::int64_t>(position()) == savedserial) return 0;
  return fallback > 0 ? fallback : 1;
}

// Ends the open step: kept when it changed something and fits the bound.
void close_step() {
  isopen = false;
  journal_recording = false;
  held = false;
  name_open();
  open.na = itemscount();
  open.stylechanged = open.stylelayer != style.layer || open.stylewidth != style.width;
  open.modifiedafter = modified;
  const bool changed = !open.entries.empty() || open.na != open.nb || open.layertable ||
                       open.stylechanged || overflow;
  if (!changed) {
    if (savedserial == static_cast<std::int64_t>(open.serial)) savedserial = position();
    open = Step{};
    update_dirty();
    return;
  }
  for (const Step& r : redos)
    if (static_cast<std::int64_t>(r.serial) == savedserial) savedserial = -1;
  totalbytes -= std::min(totalbytes, [] {
    std::size_t n = 0;
    for (const Step& r : redos) n += r.bytes;
    return n;
  }());
  redos.clear();
  if (overflow) {
    baseserial = open.serial;
    style.message = open.name + ": too large to undo (Undo Memory MB).";
    open = Step{};
    update_dirty();
    return;
  }
  try {
    for (int i = open.nb; i < open.na; ++i)
      open.bytes += item_bytes(items[static_cast<std::size_t>(i)]);
    open.bytes += open.entries.capacity() * sizeof(Entry) + open.points.bytes +
                  (open.layertable ? sizeof(*open.layertable) : 0) + sizeof(Step);
    totalbytes += open.bytes;
    const std::string name = open.name;
    undos.push_back(std::move(open));
    open = Step{};
    bool lost = false;
    while (!undos.empty() && (undos.size() > static_cast<std::size_t>(journal_max_steps) ||
                              totalbytes > limitbytes)) {
      lost = lost || undos.size() == 1;
      baseserial = undos.front().serial;
      totalbytes -= std::min(totalbytes, undos.front().bytes);
      undos.pop_front();
    }
    if (lost) style.message = name + ": too large to undo (Undo Memory MB).";
  } catch (const std::bad_alloc&) {
    fatal_alloc(__LINE__, "journal");
  }
  update_dirty();
}

}  // namespace

void journal_begin() {
  if (depth++ > 0 || isopen) return;
  open_step();
}

void journal_end() {
  if (depth > 0) --depth;
  if (depth > 0 || held || !isopen) return;
  close_step();
}

void journal_hold(bool h) {
  held = h && isopen;
}

bool journal_held() {
  return isopen && held;
}

void journal_actor(const std::string& name) {
  actor = name;
}

void journal_record_item(int index) {
  name_open();
  if (index < 0 || index >= open.nb || index >= itemscount()) return;
  const std::size_t i = static_cast<std::size_t>(index);
  if (stampitem[i] == open.serial) return;
  stampitem[i] = open.serial;
  try {
    open.fulls.push_back(clone(items[i]));
    open.bytes += item_bytes(open.fulls.back());
    Entry e{Kind::Item, 0, index, 0, {}};
    e.at = open.fulls.size() - 1;
    open.entries.push_back(e);
  } catch (const std::bad_alloc&) {
    fatal_alloc(__LINE__, "journal");
  }
  check_bound();
}

void journal_record_geometry(int index) {
  name_open();
  if (index < 0 || index >= open.nb || index >= itemscount()) return;
  const std::size_t i = static_cast<std::size_t>(index);
  if (stampitem[i] == open.serial || stampgeometry[i] == open.serial) return;
  stampgeometry[i] = open.serial;
  const Item& it = items[i];
  try {
    std::size_t n = it.arc ? 1 : 0;
    if (it.line) {
      n += it.line->points.size();
      for (const Cutout& c : it.line->cutouts) n += c.points.size();
    }
    Point3* const at = open.points.take(n);
    Point3* p = at;
    if (it.line) {
      p = std::copy(it.line->points.begin(), it.line->points.end(), p);
      for (const Cutout& c : it.line->cutouts) p = std::copy(c.points.begin(), c.points.end(), p);
    }
    if (it.arc) *p = it.arc->center;
    Entry e{Kind::Geometry, 0, index, 0, {}};
    e.points = at;
    open.entries.push_back(e);
  } catch (const std::bad_alloc&) {
    fatal_alloc(__LINE__, "journal");
  }
  if ((open.entries.size() & 1023) == 0) check_bound();
}

void journal_record_selection(int index) {
  name_open();
  if (index < 0 || index >= open.nb || index >= itemscount()) return;
  const std::size_t i = static_cast<std::size_t>(index);
  if (stampitem[i] == open.serial || stampselection[i] == open.serial) return;
  stampselection[i] = open.serial;
  const Item& it = items[i];
  try {
    open.entries.push_back(Entry{Kind::Selection, it.highlighted, index, it.selected, {}});
  } catch (const std::bad_alloc&) {
    fatal_alloc(__LINE__, "journal");
  }
  if ((open.entries.size() & 1023) == 0) check_bound();
}

void journal_record_layers() {
  if (open.layertable) return;
  name_open();
  try {
    open.layertable = std::make_unique<std::array<Layer, MAXLAYERS>>(layers);
  } catch (const std::bad_alloc&) {
    fatal_alloc(__LINE__, "journal");
  }
}

void journal_forget() {
  drop_all();
  baseserial = nextserial++;
  savedserial = -1;
  update_dirty();
}

namespace {
// The model's touch hooks lead here from the start.
[[maybe_unused]] const bool hooks_installed = [] {
  journal_hooks = {journal_record_item, journal_record_geometry, journal_record_selection,
                   journal_record_layers, journal_forget};
  return true;
}();
}  // namespace

std::string journal_undo() {
  const bool reopen = isopen;
  if (isopen) close_step();
  std::string name;
  if (!undos.empty()) {
    Step s = std::move(undos.back());
    undos.pop_back();
    take_back(s);
    modified = modified_at(s.modifiedbefore);
    name = s.name;
    redos.push_back(std::move(s));
  }
  if (reopen) open_step();
  update_dirty();
  return name;
}

std::string journal_redo() {
  const bool reopen = isopen;
  if (isopen) close_step();
  std::string name;
  if (!redos.empty()) {
    Step s = std::move(redos.back());
    redos.pop_back();
    do_again(s);
    name = s.name;
    undos.push_back(std::move(s));
    modified = modified_at(undos.back().modifiedafter);
  }
  if (reopen) open_step();
  update_dirty();
  return name;
}

std::string journal_cancel_open() {
  if (!isopen) return {};
  std::string name = open.name;
  if (!overflow) {
    take_back(open);
    modified = modified_at(open.modifiedbefore);
  }
  open = Step{};
  isopen = false;
  held = false;
  journal_recording = false;
  if (depth > 0) open_step();
  update_dirty();
  return name;
}

bool journal_can_undo() {
  return !undos.empty();
}
bool journal_can_redo() {
  return !redos.empty();
}
int journal_undo_count() {
  return static_cast<int>(undos.size());
}
int journal_redo_count() {
  return static_cast<int>(redos.size());
}
std::uint32_t journal_position() {
  return position();
}

std::size_t journal_bytes() {
  return totalbytes;
}

void journal_mark_saved() {
  savedserial = isopen ? open.serial : position();
  update_dirty();
}

void reset_journal() {
  drop_all();
  open = Step{};
  isopen = overflow = held = false;
  depth = 0;
  actor.clear();
  journal_max_steps = 1000;
  nextserial = 1;
  baseserial = 0;
  savedserial = 0;
  journal_recording = false;
  update_dirty();
  std::vector<std::uint32_t>().swap(stampitem);
  std::vector<std::uint32_t>().swap(stampgeometry);
  std::vector<std::uint32_t>().swap(stampselection);
}

}  // namespace sketra
