// The compact undo records. A move's kept coordinates are a byte stream of varints: the count
// of coordinates since the previous kept one, then the zigzagged difference of the old value's
// bits from the bits the subtraction gives (a few ulps: one or two bytes, at most ten).
#include "model/step_records.h"

#include <array>
#include <cstring>
#include <limits>

namespace sketra {

namespace {

std::uint64_t bits_of(double v) {
  std::uint64_t u;
  std::memcpy(&u, &v, sizeof u);
  return u;
}

double from_bits(std::uint64_t u) {
  double v;
  std::memcpy(&v, &u, sizeof v);
  return v;
}

void put_varint(std::vector<std::uint8_t>& out, std::uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<std::uint8_t>(v | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(v));
}

std::uint64_t get_varint(const std::uint8_t*& p) {
  std::uint64_t v = 0;
  for (int shift = 0;; shift += 7) {
    const std::uint8_t b = *p++;
    v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
    if (!(b & 0x80)) return v;
  }
}

std::uint64_t zigzag(std::uint64_t difference) {
  const auto d = static_cast<std::int64_t>(difference);
  return (static_cast<std::uint64_t>(d) << 1) ^ static_cast<std::uint64_t>(d >> 63);
}

std::uint64_t unzigzag(std::uint64_t z) {
  return (z >> 1) ^ (~(z & 1) + 1);
}

// The coordinates the move pass displaces, in one fixed order: a line's points and its holes'
// points (none when the line has no points of its own), then the arc's centre.
template <typename It, typename F>
void each_point(It& it, F&& f) {
  if (it.line && !it.line->points.empty()) {
    for (auto& p : it.line->points) f(p);
    for (auto& c : it.line->cutouts)
      for (auto& p : c.points) f(p);
  }
  if (it.arc) f(it.arc->center);
}

// Calls `f` with each slot's item, in order, and marks it changed. The slots lie scattered as
// the pass walked them, which defeats the hardware's own prefetching: the slot, its line and
// its first points are asked for ahead.
template <typename F>
void each_slot(const std::vector<std::uint32_t>& slots, F&& f) {
  const std::size_t n = slots.size();
  const std::uint32_t* const s = slots.data();
  for (std::size_t k = 0; k < n; ++k) {
    if (k + 16 < n) {
      const Item& ahead = items[s[k + 16]];
      __builtin_prefetch(&ahead);
      __builtin_prefetch(&ahead.line);
    }
    if (k + 8 < n) {
      const Item& ahead = items[s[k + 8]];
      if (ahead.line) __builtin_prefetch(ahead.line.get());
      if (ahead.arc) __builtin_prefetch(ahead.arc.get());
    }
    if (k + 4 < n) {
      const Item& ahead = items[s[k + 4]];
      if (ahead.line && !ahead.line->points.empty()) {
        const char* p = reinterpret_cast<const char*>(ahead.line->points.data());
        const std::size_t bytes = ahead.line->points.size() * sizeof(Point3);
        for (std::size_t at = 0; at < bytes && at < 512; at += 64) __builtin_prefetch(p + at);
      }
    }
    f(items[s[k]]);
    mark_item_changed(static_cast<int>(s[k]));
  }
}

template <typename T>
std::size_t vector_bytes(const std::vector<T>& v) {
  return v.capacity() * sizeof(T);
}

void give_look(Item& it, const Look& l) {
  it.layer = l.layer;
  if (it.line) {
    it.line->width = l.linewidth;
    it.line->endcaps = l.lineendcaps;
    it.line->closed = l.closed;
    it.line->showlines = l.showlines;
  }
  if (it.arc) {
    it.arc->width = l.arcwidth;
    it.arc->endcaps = l.arcendcaps;
  }
}

// The recent distinct looks of the table being filled, by hash; an entry is only a hint and
// is checked against the table, so a stale one costs a duplicate look, never a wrong one.
struct LookCache {
  static constexpr std::size_t SIZE = 16384;
  std::array<std::uint32_t, SIZE> at{};

  static std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h ^= h >> 30;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 27;
    h *= 0x94D049BB133111EBull;
    return h ^ (h >> 31);
  }

  static std::size_t slot(const Look& l) {
    std::uint64_t h = mix(0, bits_of(l.linewidth));
    h = mix(h, bits_of(l.arcwidth));
    h = mix(h, static_cast<std::uint64_t>(static_cast<std::uint32_t>(l.layer)) << 32 |
                   static_cast<std::uint64_t>(l.lineendcaps) << 24 |
                   static_cast<std::uint64_t>(l.closed) << 16 |
                   static_cast<std::uint64_t>(l.showlines) << 8 | l.arcendcaps);
    return static_cast<std::size_t>(h % SIZE);
  }

  // The look's number in `looks`, added at the end when it is not found. A look may sit in
  // any of four places from its own, so that looks that share a place alternate without
  // being added again and again.
  std::uint32_t intern(std::vector<Look>& looks, const Look& l) {
    static constexpr std::size_t WAYS = 4;
    const std::size_t h = slot(l);
    for (std::size_t k = 0; k < WAYS; ++k) {
      const std::uint32_t hint = at[(h + k) % SIZE];
      if (hint < looks.size() && same_look(looks[hint], l)) return hint;
    }
    looks.push_back(l);
    const auto n = static_cast<std::uint32_t>(looks.size() - 1);
    at[(h + n % WAYS) % SIZE] = n;
    return n;
  }
};

// The cache of the record being filled by `add`; another record starts it afresh.
LookCache addcache;
const StyleRecord* addcacheowner = nullptr;

}  // namespace

Look look_of(const Item& it) {
  Look l;
  l.layer = it.layer;
  if (it.line) {
    l.linewidth = it.line->width;
    l.lineendcaps = it.line->endcaps;
    l.closed = it.line->closed;
    l.showlines = it.line->showlines;
  }
  if (it.arc) {
    l.arcwidth = it.arc->width;
    l.arcendcaps = it.arc->endcaps;
  }
  return l;
}

bool same_look(const Look& a, const Look& b) {
  return bits_of(a.linewidth) == bits_of(b.linewidth) &&
         bits_of(a.arcwidth) == bits_of(b.arcwidth) && a.layer == b.layer &&
         a.lineendcaps == b.lineendcaps && a.closed == b.closed && a.showlines == b.showlines &&
         a.arcendcaps == b.arcendcaps;
}

void MoveRecord::add(int index) {
  slots.push_back(static_cast<std::uint32_t>(index));
  const double d[3] = {offset.x, offset.y, offset.z};
  each_point(items[static_cast<std::size_t>(index)], [&](const Point3& p) {
    const double v[3] = {p.x, p.y, p.z};
    for (int k = 0; k < 3; ++k) {
      const double back = (v[k] + d[k]) - d[k];
      if (bits_of(back) != bits_of(v[k])) {
        put_varint(fixes, walked - nextfree);
        put_varint(fixes, zigzag(bits_of(v[k]) - bits_of(back)));
        nextfree = walked + 1;
      }
      ++walked;
    }
  });
}

void MoveRecord::undo() const {
  const std::uint8_t* p = fixes.data();
  const std::uint8_t* const end = p + fixes.size();
  constexpr std::uint64_t NONE = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t next = p < end ? get_varint(p) : NONE;  // the next kept coordinate
  std::uint64_t at = 0;
  auto mend = [&](double& v, double d) {
    double back = v - d;
    if (at == next) {
      back = from_bits(bits_of(back) + unzigzag(get_varint(p)));
      next = p < end ? at + 1 + get_varint(p) : NONE;
    }
    v = back;
    ++at;
  };
  const double dx = offset.x, dy = offset.y, dz = offset.z;
  each_slot(slots, [&](Item& it) {
    each_point(it, [&](Point3& q) {
      mend(q.x, dx);
      mend(q.y, dy);
      mend(q.z, dz);
    });
  });
}

void MoveRecord::redo() const {
  const double dx = offset.x, dy = offset.y, dz = offset.z;
  each_slot(slots, [=](Item& it) {
    each_point(it, [=](Point3& q) {
      q.x += dx;
      q.y += dy;
      q.z += dz;
    });
  });
}

std::size_t MoveRecord::bytes() const {
  return sizeof(MoveRecord) + vector_bytes(slots) + vector_bytes(fixes);
}

void MoveRecord::shrink() {
  slots.shrink_to_fit();
  fixes.shrink_to_fit();
}

void FreedRecord::set_active(std::uint8_t active) const {
  for (const std::uint32_t s : slots) {
    items[s].active = active;
    mark_item_changed(static_cast<int>(s));
  }
}

std::size_t FreedRecord::bytes() const {
  return sizeof(FreedRecord) + vector_bytes(slots);
}

void FreedRecord::shrink() {
  slots.shrink_to_fit();
}

void StyleRecord::add(int index) {
  if (addcacheowner != this) {
    addcache = LookCache{};
    addcacheowner = this;
  }
  slots.push_back(static_cast<std::uint32_t>(index));
  which.push_back(addcache.intern(looks, look_of(items[static_cast<std::size_t>(index)])));
}

void StyleRecord::swap() {
  std::vector<std::uint32_t> nowwhich(slots.size());
  std::vector<Look> nowlooks;
  static LookCache cache;  // large for the stack; the next swap starts it afresh
  cache = LookCache{};
  std::size_t k = 0;
  each_slot(slots, [&](Item& it) {
    nowwhich[k] = cache.intern(nowlooks, look_of(it));
    give_look(it, looks[which[k]]);
    ++k;
  });
  nowlooks.shrink_to_fit();
  which.swap(nowwhich);
  looks.swap(nowlooks);
  if (addcacheowner == this) addcacheowner = nullptr;
}

std::size_t StyleRecord::bytes() const {
  return sizeof(StyleRecord) + vector_bytes(slots) + vector_bytes(which) + vector_bytes(looks);
}

void StyleRecord::shrink() {
  slots.shrink_to_fit();
  which.shrink_to_fit();
  looks.shrink_to_fit();
}

}  // namespace sketra
