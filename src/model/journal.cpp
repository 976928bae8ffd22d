// The undo journal. A step holds, for each slot it touched, the slot as it was before (whole,
// or only its points, or only its selection), in the order they were touched. Undo swaps them
// back in from the last to the first, so the step then holds the state after it; redo swaps
// them again from the first. Slots added by a step are kept aside while it is undone.
// A move, a delete and a restyle of many slots are compact records instead (model/
// step_records): the offset and the slots, the freed slots whose items stay in them, the
// looks replaced. A slot already held whole or by its points in the step needs no move
// record, nor a restyle record when held whole.
#include "model/journal.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>
#include <memory>
#include <new>
#include <vector>

#include "base/fatal.h"
#include "base/settings.h"
#include "model/items.h"
#include "model/layers.h"
#include "model/step_records.h"

namespace sketra {

int journal_max_steps = 1000;

namespace {

constexpr double DEFAULTUNDOMB = 256;

enum class Kind : std::uint8_t { Item, Geometry, Selection, Moved, Freed, Style };

struct Entry {
  Kind kind;
  std::uint8_t highlighted;  // Selection: the highlight
  std::int32_t index;
  std::int32_t selected;  // Selection: the selection number
  union {
    std::size_t at;  // Item: place in `fulls`; Moved, Freed, Style: the record's place
    Point3* points;  // Geometry: the first of the slot's points, in a block of `Points`
  };
};

// Mappings of point blocks the journal let go, kept for the next step to record into: a move
// of a large drawing at the undo limit drops a step as large as the one it records, and
// fresh memory costs the kernel a fault and a clearing per page. When a step closes, the
// spares let go before it opened go back to the system (in the window, at the next frame's
// step, which changes nothing), and of those it let go no more are kept than it recorded.
struct Spare {
  void* at;
  std::size_t length;
  std::uint32_t since;  // the `sparegeneration` it was let go in
};
std::vector<Spare> spares;
std::size_t sparebytes = 0;
std::uint32_t sparegeneration = 0;  // counts the steps opened

void unmap_spare(std::size_t i) {
  ::munmap(spares[i].at, spares[i].length);
  sparebytes -= spares[i].length;
  spares[i] = spares.back();
  spares.pop_back();
}

// Gives back the spares let go before the open step began, then the largest of the rest
// until `keep` bytes at most are left.
void release_spares(std::size_t keep) {
  for (std::size_t i = spares.size(); i-- > 0;)
    if (spares[i].since != sparegeneration) unmap_spare(i);
  while (sparebytes > keep) {
    std::size_t largest = 0;
    for (std::size_t i = 1; i < spares.size(); ++i)
      if (spares[i].length > spares[largest].length) largest = i;
    unmap_spare(largest);
  }
}

// The points a step keeps, in blocks that never move: a step that grows appends a block
// instead of copying what it holds, and the first blocks are small for the many small steps.
// Large blocks are mappings of their own, so that the memory of a step dropped at the undo
// limit can go back to the system: from the heap, the allocator kept that memory and the
// process grew with each move of a large drawing after the journal reached its limit. The
// largest ask for huge pages, which spares the kernel a fault per 4 KiB page.
struct Points {
  static constexpr std::size_t FIRST = 16, LARGEST = std::size_t{1} << 18;
  static constexpr std::size_t MAPPED = std::size_t{256} << 10;  // a block from this size up
  static constexpr std::size_t HUGEPAGE = std::size_t{2} << 20;
  struct Free {
    std::size_t mapped = 0;  // the mapping's length, or 0 for a block of the heap
    void operator()(Point3* p) const noexcept {
      if (!mapped) {
        std::free(p);
        return;
      }
      try {
        spares.push_back(Spare{p, mapped, sparegeneration});
        sparebytes += mapped;
      } catch (const std::bad_alloc&) {
        ::munmap(p, mapped);
      }
    }
  };
  std::vector<std::unique_ptr<Point3[], Free>> blocks;
  std::size_t used = 0, room = 0;  // points used of the last block, and its size
  std::size_t bytes = 0;           // the blocks' memory

  // A mapping of `length` bytes (a multiple of the page size) that starts on a multiple of
  // `align`: a spare of that length, or a new one; null when there is no room.
  static void* map(std::size_t length, std::size_t align) {
    for (std::size_t i = spares.size(); i-- > 0;)
      if (spares[i].length == length) {
        void* const at = spares[i].at;
        sparebytes -= length;
        spares[i] = spares.back();
        spares.pop_back();
        return at;
      }
    const std::size_t extra = align > 4096 ? align : 0;
    void* got =
        ::mmap(nullptr, length + extra, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (got == MAP_FAILED) return nullptr;
    char* const start = static_cast<char*>(got);
    if (!extra) return start;
    const std::size_t lead = (align - reinterpret_cast<std::uintptr_t>(start) % align) % align;
    if (lead) ::munmap(start, lead);
    if (extra > lead) ::munmap(start + lead + length, extra - lead);
    if (align == HUGEPAGE) ::madvise(start + lead, length, MADV_HUGEPAGE);
    return start + lead;
  }

  // Room for `n` points, left for the caller to fill.
  Point3* take(std::size_t n) {
    if (room - used < n) {
      std::size_t size = std::max(n, blocks.empty() ? FIRST : std::min(2 * room, LARGEST));
      std::size_t length = size * sizeof(Point3);
      void* block = nullptr;
      std::size_t mapped = 0;
      if (length >= MAPPED) {
        const std::size_t unit = length >= HUGEPAGE ? HUGEPAGE : 4096;
        length = (length + unit - 1) / unit * unit;
        block = map(length, unit);
        size = length / sizeof(Point3);
        mapped = length;
      } else {
        block = std::malloc(length);
      }
      if (!block) throw std::bad_alloc();
      blocks.emplace_back(static_cast<Point3*>(block), Free{mapped});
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
  std::vector<MoveRecord> moves;
  std::vector<FreedRecord> freeds;
  std::vector<StyleRecord> styles;
  std::size_t recordbytes = 0;  // what the three hold
  std::uint32_t lastmove = 0;   // names the last move record, for `stampmoved`
  std::size_t touches = 0;      // records made, for the bound's check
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
std::vector<std::uint32_t> stampitem, stampgeometry, stampselection, stampstyle;
// Per slot, the move record that holds it (a new record starts when it is there already).
std::vector<std::uint32_t> stampmoved;
std::uint32_t nextmove = 1;
// Per slot, the kept steps whose delete keeps the item in the slot; at none, an inactive
// slot's contents go.
std::vector<std::uint32_t> deadrefs;

std::size_t record_bytes(const Step& s) {
  std::size_t n = s.moves.capacity() * sizeof(MoveRecord) +
                  s.freeds.capacity() * sizeof(FreedRecord) +
                  s.styles.capacity() * sizeof(StyleRecord);
  for (const MoveRecord& r : s.moves) n += r.bytes();
  for (const FreedRecord& r : s.freeds) n += r.bytes();
  for (const StyleRecord& r : s.styles) n += r.bytes();
  return n;
}

bool kept_dead(std::size_t slot) {
  return slot < deadrefs.size() && deadrefs[slot] > 0;
}

// A step goes: the items its deletes kept go with it, unless another kept step needs them or
// the slot is in use again.
void discard(Step& s) {
  for (const FreedRecord& r : s.freeds)
    for (const std::uint32_t slot : r.slots) {
      if (slot >= deadrefs.size() || deadrefs[slot] == 0 || --deadrefs[slot] > 0) continue;
      if (slot < items.size() && !items[slot].active) release_item_contents(items[slot]);
    }
  s.freeds.clear();
}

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
  for (Step& s : undos) discard(s);
  for (Step& s : redos) discard(s);
  undos.clear();
  redos.clear();
  totalbytes = 0;
}

std::size_t open_bytes() {
  return open.entries.capacity() * sizeof(Entry) + open.points.bytes + open.bytes +
         open.recordbytes + (open.layertable ? sizeof(*open.layertable) : 0);
}

// The open step outgrew the bound: it cannot be undone, and no earlier step can be either.
void check_bound() {
  if (open_bytes() <= limitbytes) return;
  overflow = true;
  journal_recording = false;
  drop_all();
  discard(open);
  std::vector<Entry>().swap(open.entries);
  std::vector<Item>().swap(open.fulls);
  std::vector<MoveRecord>().swap(open.moves);
  std::vector<StyleRecord>().swap(open.styles);
  open.recordbytes = 0;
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
    ++sparegeneration;
    open.serial = nextserial++;
    open.nb = itemscount();
    open.stylelayer = style.layer;
    open.stylewidth = style.width;
    open.modifiedbefore = modified;
    stamps_to(stampitem, static_cast<std::size_t>(open.nb));
    stamps_to(stampgeometry, static_cast<std::size_t>(open.nb));
    stamps_to(stampselection, static_cast<std::size_t>(open.nb));
    stamps_to(stampstyle, static_cast<std::size_t>(open.nb));
    stamps_to(stampmoved, static_cast<std::size_t>(open.nb));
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

// Swaps one record with the slot it belongs to; a compact record undoes (`backward`) or
// redoes its change.
void swap_entry(Step& s, Entry& e, bool backward) {
  switch (e.kind) {
    case Kind::Moved:
      if (backward)
        s.moves[e.at].undo();
      else
        s.moves[e.at].redo();
      return;
    case Kind::Freed:
      s.freeds[e.at].set_active(backward ? 1 : 0);
      return;
    case Kind::Style:
      s.styles[e.at].swap();
      return;
    default:
      break;
  }
  Item& it = items[static_cast<std::size_t>(e.index)];
  switch (e.kind) {
    case Kind::Item:
      std::swap(it, s.fulls[e.at]);
      // An inactive item no delete keeps any more holds nothing.
      if (!it.active && !kept_dead(static_cast<std::size_t>(e.index))) release_item_contents(it);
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
    default:
      break;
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
    swap_entry(s, s.entries[backward ? n - 1 - i : i], backward);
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
  const std::size_t recorded = open.points.bytes;  // what a step like it would take again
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
    release_spares(recorded);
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
  for (Step& r : redos) discard(r);
  redos.clear();
  if (overflow) {
    baseserial = open.serial;
    style.message = open.name + ": too large to undo (Undo Memory MB).";
    open = Step{};
    release_spares(0);
    update_dirty();
    return;
  }
  try {
    for (int i = open.nb; i < open.na; ++i)
      open.bytes += item_bytes(items[static_cast<std::size_t>(i)]);
    for (MoveRecord& r : open.moves) r.shrink();
    for (FreedRecord& r : open.freeds) r.shrink();
    for (StyleRecord& r : open.styles) r.shrink();
    open.recordbytes = record_bytes(open);
    open.bytes += open.entries.capacity() * sizeof(Entry) + open.points.bytes + open.recordbytes +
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
      discard(undos.front());
      undos.pop_front();
    }
    if (lost) style.message = name + ": too large to undo (Undo Memory MB).";
  } catch (const std::bad_alloc&) {
    fatal_alloc(__LINE__, "journal");
  }
  release_spares(recorded);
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

namespace {

// The open step's last entry, when it is of this kind.
bool last_is(Kind kind) {
  return !open.entries.empty() && open.entries.back().kind == kind;
}

// A new entry for the last record added to `records`, whose first slot is `index`.
template <typename R>
R& start_record(std::vector<R>& records, Kind kind, int index) {
  const std::size_t before = records.capacity();
  records.emplace_back();
  open.recordbytes += (records.capacity() - before) * sizeof(R) + sizeof(R);
  Entry e{kind, 0, index, 0, {}};
  e.at = records.size() - 1;
  open.entries.push_back(e);
  return records.back();
}

// Adds a slot to a record, counting what the record grew by.
template <typename R>
void add_to(R& r, int index) {
  const std::size_t before = r.bytes();
  r.add(index);
  open.recordbytes += r.bytes() - before;
}

void check_bound_now_and_then() {
  if ((++open.touches & 1023) == 0) check_bound();
}

bool same_bits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

void journal_record_moved(int index, double dx, double dy, double dz) {
  name_open();
  if (index < 0 || index >= open.nb || index >= itemscount()) return;
  const std::size_t i = static_cast<std::size_t>(index);
  if (stampitem[i] == open.serial || stampgeometry[i] == open.serial) return;
  try {
    MoveRecord* r = nullptr;
    if (last_is(Kind::Moved) && stampmoved[i] != open.lastmove) {
      MoveRecord& last = open.moves.back();
      if (same_bits(last.offset.x, dx) && same_bits(last.offset.y, dy) &&
          same_bits(last.offset.z, dz))
        r = &last;
    }
    if (!r) {
      r = &start_record(open.moves, Kind::Moved, index);
      r->offset = Point3{dx, dy, dz};
      open.lastmove = nextmove++;
    }
    stampmoved[i] = open.lastmove;
    add_to(*r, index);
  } catch (const std::bad_alloc&) {
    fatal_alloc(__LINE__, "journal");
  }
  check_bound_now_and_then();
}

bool journal_record_freed(int index) {
  name_open();
  if (index < 0 || index >= open.nb || index >= itemscount()) return false;
  const std::size_t i = static_cast<std::size_t>(index);
  if (stampitem[i] == open.serial || !items[i].active) return false;
  try {
    FreedRecord& r =
        last_is(Kind::Freed) ? open.freeds.back() : start_record(open.freeds, Kind::Freed, index);
    if (deadrefs.size() <= i) deadrefs.resize(std::max(i + 1, deadrefs.size() * 2));
    add_to(r, index);
    ++deadrefs[i];
  } catch (const std::bad_alloc&) {
    fatal_alloc(__LINE__, "journal");
  }
  check_bound_now_and_then();
  return !overflow;  // a step that outgrew the bound keeps nothing
}

void journal_record_style(int index) {
  name_open();
  if (index < 0 || index >= open.nb || index >= itemscount()) return;
  const std::size_t i = static_cast<std::size_t>(index);
  if (stampitem[i] == open.serial || stampstyle[i] == open.serial) return;
  stampstyle[i] = open.serial;
  try {
    StyleRecord& r =
        last_is(Kind::Style) ? open.styles.back() : start_record(open.styles, Kind::Style, index);
    add_to(r, index);
  } catch (const std::bad_alloc&) {
    fatal_alloc(__LINE__, "journal");
  }
  check_bound_now_and_then();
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
  journal_hooks = {journal_record_item,   journal_record_geometry, journal_record_selection,
                   journal_record_layers, journal_forget,          journal_record_moved,
                   journal_record_freed,  journal_record_style};
  return true;
}();
}  // namespace

namespace {
// A restyle record keeps the looks of the other side after an undo or a redo, which may take
// more or less room than before.
void recount(Step& s) {
  if (s.styles.empty()) return;
  const std::size_t now = record_bytes(s);
  s.bytes = s.bytes + now - s.recordbytes;
  totalbytes = totalbytes + now - s.recordbytes;
  s.recordbytes = now;
}
}  // namespace

std::string journal_undo() {
  const bool reopen = isopen;
  if (isopen) close_step();
  std::string name;
  if (!undos.empty()) {
    Step s = std::move(undos.back());
    undos.pop_back();
    take_back(s);
    recount(s);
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
    recount(s);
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
  discard(open);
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

bool journal_at_saved() {
  return !isopen && savedserial >= 0 && static_cast<std::int64_t>(position()) == savedserial;
}

void reset_journal() {
  drop_all();
  discard(open);
  open = Step{};
  release_spares(0);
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
  std::vector<std::uint32_t>().swap(stampstyle);
  std::vector<std::uint32_t>().swap(stampmoved);
  std::vector<std::uint32_t>().swap(deadrefs);
  nextmove = 1;
}

}  // namespace sketra
