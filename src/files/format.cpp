// Line handling of the drawing file reader.
#include "files/format.h"

#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sketra {

namespace {

constexpr std::size_t READCHUNK = 1 << 18;
constexpr std::size_t READPAD = 16;  // the line scan reads whole 16-byte blocks past the data

constexpr double kPowersOfTen[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                     1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

bool is_c_space(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

CadLineReader::CadLineReader(std::FILE* f) : f_(f), buf_(READCHUNK + CADLINEMAX + READPAD) {}

// Keeps the unread tail at the front and appends what the file has next.
bool CadLineReader::fill() {
  if (eof_) return false;
  if (pos_ > 0) {
    std::memmove(buf_.data(), buf_.data() + pos_, len_ - pos_);
    len_ -= pos_;
    pos_ = 0;
  }
  std::size_t got = std::fread(buf_.data() + len_, 1, buf_.size() - READPAD - len_, f_);
  if (got == 0) eof_ = true;  // end of file or read error (a directory, say)
  len_ += got;
  return got > 0;
}

bool CadLineReader::next(std::string_view& piece) {
  const std::size_t want = CADLINEMAX - 1;
  for (;;) {
    std::size_t avail = len_ - pos_;
    std::size_t look = avail < want ? avail : want;
    const char* start = buf_.data() + pos_;
    const void* nl = std::memchr(start, '\n', look);
    if (nl || avail >= want || (eof_ && avail > 0)) {
      std::size_t n = nl ? static_cast<const char*>(nl) - start + 1 : look;
      piece = std::string_view(start, n);
      pos_ += n;
      consumed_ += n;
      return true;
    }
    if (!fill() && len_ == pos_) return false;
  }
}

namespace {

// Per-byte tests on eight bytes at once: the high bit of each byte of the result is set
// where the byte matches, and no other bit is.
static_assert(std::endian::native == std::endian::little, "byte 0 is the low byte");
constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
constexpr std::uint64_t kHigh = 0x8080808080808080ull;
constexpr std::uint64_t kOnes = 0x0101010101010101ull;

inline std::uint64_t bytes_equal(std::uint64_t w, unsigned char c) {
  const std::uint64_t x = w ^ (kOnes * c);
  return ~(((x & kLow7) + kLow7) | x) & kHigh;
}

inline std::uint64_t bytes_below_32(std::uint64_t w) {
  return ~(((w & kLow7) + kOnes * 0x60) | w) & kHigh;
}

}  // namespace

namespace {

// The shape of a cleaned line of `n` characters from what its scan noted (positions in it).
CadLineShape shape_of(std::size_t n, std::size_t eq, int commas, std::size_t lastcomma) {
  CadLineShape shape;
  if (eq != std::string_view::npos && eq >= n) eq = std::string_view::npos;
  shape.eq = eq;
  std::size_t liststart = eq == std::string_view::npos ? 0 : eq + 1;
  if (liststart >= n)
    shape.values = 0;
  else if (commas == 0)
    shape.values = 1;
  else
    shape.values = commas + (lastcomma + 1 < n ? 1 : 0);
  return shape;
}

}  // namespace

std::string_view clean_cad_line(std::string_view piece, char* out, CadLineShape* shape) {
  const unsigned char* in = reinterpret_cast<const unsigned char*>(piece.data());
  std::size_t size = piece.size();
  std::size_t start = 0;
  // Leading blanks and TABs never reach the result.
  while (start < size && (in[start] == ' ' || in[start] == '\t')) ++start;
  // Find where the line ends, noting TABs, the first "=" and the commas on the way, eight
  // bytes at a time; the kept bytes are then copied in one go.
  std::size_t i = start;
  std::size_t eq = std::string_view::npos, lastcomma = 0;
  int commas = 0;
  bool tabs = false;
  while (i < size) {
    std::uint64_t w = 0;
    const std::size_t take = size - i < 8 ? size - i : 8;
    if (take == 8) {
      std::memcpy(&w, in + i, 8);
    } else if (size >= 8) {  // the last eight bytes of the piece, shifted down
      std::memcpy(&w, in + size - 8, 8);
      w >>= 8 * (8 - take);
    } else {
      for (std::size_t k = 0; k < take; ++k) w |= std::uint64_t{in[i + k]} << (8 * k);
    }
    const std::uint64_t valid =
        take == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * take)) - 1;
    const std::uint64_t tab = bytes_equal(w, '\t');
    std::uint64_t end = (bytes_below_32(w) & ~tab) | bytes_equal(w, '#') | bytes_equal(w, 127);
    end |= ~valid & kHigh;  // past the piece
    std::uint64_t keep = valid;
    if (end) keep = (end & (0 - end)) - 1;  // the bytes before the first end
    const std::uint64_t live = keep & kHigh;
    tabs = tabs || (tab & live) != 0;
    std::uint64_t comma = bytes_equal(w, ',') & live;
    if (eq == std::string_view::npos) {
      if (const std::uint64_t q = bytes_equal(w, '=') & live) {
        const int at = std::countr_zero(q) / 8;
        eq = i + at - start;
        commas = 0;  // the value list starts after the first "="
        comma &= ~((q & (0 - q)) | ((q & (0 - q)) - 1));
      }
    }
    if (comma) {
      commas += static_cast<int>(((comma >> 7) * kOnes) >> 56);  // one per marked byte
      lastcomma = i + (63 - std::countl_zero(comma)) / 8 - start;
    }
    if (end) {
      i += static_cast<std::size_t>(std::countr_zero(end) / 8);
      break;
    }
    i += 8;
  }
  std::size_t n = i - start;
  std::memcpy(out, in + start, n);
  if (tabs)
    for (std::size_t k = 0; k < n; ++k)
      if (out[k] == '\t') out[k] = ' ';
  while (n > 0 && out[n - 1] == ' ') --n;
  out[n] = '\0';
  if (shape) *shape = shape_of(n, eq, commas, lastcomma);
  return std::string_view(out, n);
}

#if defined(__SSE2__)

// Sixteen bytes at a time: each test gives a mask with one bit per byte. The piece ends at
// its line feed, after 1999 characters or at the end of the file, exactly as next() cuts it.
bool CadLineReader::next_clean(std::string_view& line, CadLineShape& shape, char* spare) {
  const std::size_t want = CADLINEMAX - 1;
  while (!eof_ && len_ - pos_ < want) fill();
  const std::size_t avail = len_ - pos_;
  if (avail == 0) return false;
  const std::size_t limit = avail < want ? avail : want;
  unsigned char* in = reinterpret_cast<unsigned char*>(buf_.data() + pos_);

  const __m128i tab = _mm_set1_epi8('\t'), blank = _mm_set1_epi8(' ');
  const __m128i hash = _mm_set1_epi8('#'), del = _mm_set1_epi8(127);
  const __m128i equal = _mm_set1_epi8('='), comma = _mm_set1_epi8(',');
  const __m128i c31 = _mm_set1_epi8(31);
  auto mask = [](__m128i v, __m128i c) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, c)));
  };
  std::size_t start = 0, stop = limit, eq = std::string_view::npos, lastcomma = 0;
  int commas = 0;
  bool started = false, tabs = false;
  for (std::size_t i = 0; i < limit; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    const unsigned valid = limit - i >= 16 ? 0xFFFFu : (1u << (limit - i)) - 1;
    const unsigned t = mask(v, tab);
    const unsigned control = mask(_mm_min_epu8(v, c31), v);  // bytes up to 31
    const unsigned ends = ((control & ~t) | mask(v, hash) | mask(v, del) | ~valid) & 0xFFFFu;
    unsigned live = ends ? (ends & (0u - ends)) - 1 : 0xFFFFu;  // the bytes before the end
    if (!started) {  // leading blanks and TABs never reach the result
      const unsigned text = ~(t | mask(v, blank)) & live;
      if (text) {
        const int at = std::countr_zero(text);
        start = i + static_cast<std::size_t>(at);
        live &= ~((1u << at) - 1);
        started = true;
      }
    }
    if (started) {
      tabs = tabs || (t & live) != 0;
      unsigned c = mask(v, comma) & live;
      if (eq == std::string_view::npos) {
        if (const unsigned q = mask(v, equal) & live) {
          const int at = std::countr_zero(q);
          eq = i + static_cast<std::size_t>(at);
          commas = 0;  // the value list starts after the first "="
          c &= ~((2u << at) - 1);
        }
      }
      if (c) {
        for (unsigned rest = c; rest; rest &= rest - 1) ++commas;  // a few at most
        lastcomma = i + static_cast<std::size_t>(31 - std::countl_zero(c));
      }
    }
    if (ends) {
      stop = i + static_cast<std::size_t>(std::countr_zero(ends));
      break;
    }
  }

  std::size_t piecelen = limit;
  if (stop < limit) {
    if (in[stop] == '\n') {
      piecelen = stop + 1;
    } else if (const void* nl = std::memchr(in + stop, '\n', limit - stop)) {
      piecelen = static_cast<std::size_t>(static_cast<const unsigned char*>(nl) - in) + 1;
    }
  }
  std::size_t n = started ? stop - start : 0;
  if (!started) start = 0;
  unsigned char* text = in + start;
  if (tabs)
    for (std::size_t k = 0; k < n; ++k)
      if (text[k] == '\t') text[k] = ' ';
  while (n > 0 && text[n - 1] == ' ') --n;
  char* out = reinterpret_cast<char*>(text);
  if (start + n == piecelen) {  // no room for the terminating NUL inside the piece
    std::memcpy(spare, text, n);
    out = spare;
  }
  out[n] = '\0';
  shape = shape_of(n, eq == std::string_view::npos ? eq : eq - start, commas,
                   commas ? lastcomma - start : 0);
  line = std::string_view(out, n);
  pos_ += piecelen;
  consumed_ += piecelen;
  return true;
}

#else

bool CadLineReader::next_clean(std::string_view& line, CadLineShape& shape, char* spare) {
  std::string_view piece;
  if (!next(piece)) return false;
  line = clean_cad_line(piece, spare, &shape);
  return true;
}

#endif

int read_int_prefix(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && is_c_space(s[i])) ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  long long v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    if (v <= static_cast<long long>(INT_MAX) + 1) v = v * 10 + (s[i] - '0');
  }
  if (neg) v = -v;
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

namespace {

constexpr std::uint64_t kPow10u[9] = {1,      10,      100,      1000,     10000,
                                      100000, 1000000, 10000000, 100000000};

// The run of decimal digits at `p` (up to eight, none past `last`): how many there are, and
// their value in `value` (0 for none). Eight bytes are tested at once; `base` is where the text
// starts, so that a short tail can be read as the last eight bytes of the text.
inline int eight_digits(const char* p, const char* last, const char* base, std::uint64_t& value) {
  const std::size_t avail = static_cast<std::size_t>(last - p);
  value = 0;
  if (avail == 0) return 0;
  std::uint64_t w = 0;
  if (avail >= 8) {
    std::memcpy(&w, p, 8);
  } else if (last - base >= 8) {  // the tail, shifted down: the bytes past it read as 0
    std::memcpy(&w, last - 8, 8);
    w >>= 8 * (8 - avail);
  } else {
    for (std::size_t k = 0; k < avail; ++k)
      w |= std::uint64_t{static_cast<unsigned char>(p[k])} << (8 * k);
  }
  // High bit of each byte that is not a digit. A carry or borrow only runs upward, from a
  // byte that is not a digit, so every byte up to the first such one is judged right.
  const std::uint64_t notdigit =
      ((w + 0x4646464646464646ull) | (w - 0x3030303030303030ull)) & kHigh;
  const int k = notdigit ? std::countr_zero(notdigit) / 8 : 8;
  if (k == 0) return 0;
  std::uint64_t d = w - 0x3030303030303030ull;
  if (k < 8) d = (d & ((std::uint64_t{1} << (8 * k)) - 1)) << (8 * (8 - k));  // leading zeros
  // The first digit is the low byte: pairs, then all eight in two multiplications.
  d = d * 10 + (d >> 8);
  d = (((d & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
       (((d >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
      32;
  value = d;
  return k;
}

// Appends the digit run at `p` to `m`, eight at a time, while at most 19 digits are taken in
// all (so that `m` stays exact); returns false when the run holds more than that.
inline bool take_digits(const char*& p, const char* last, const char* base, std::uint64_t& m,
                        int& digits, int* decimals) {
  for (;;) {
    std::uint64_t v;
    const int k = eight_digits(p, last, base, v);
    if (k == 0) return true;
    if (digits + k > 19) return false;
    m = m * kPow10u[k] + v;
    digits += k;
    if (decimals) *decimals += k;
    p += k;
    if (k < 8) return true;
  }
}

}  // namespace

double read_real_prefix(std::string_view s, std::size_t* used) {
  // The writer's form first, "-12.345678": fewer than eight digits on each side of the
  // point fit an exact integer below 2^53, so one division by an exact power of ten rounds
  // correctly and gives strtod's value. Anything else takes the longer way below.
  {
    const char* base = s.data();
    const char* last = base + s.size();
    const char* p = base;
    const bool neg = p < last && *p == '-';
    p += neg;
    std::uint64_t m;
    const int k = eight_digits(p, last, base, m);
    if (k > 0 && k < 8) {
      p += k;
      int decimals = 0;
      if (p < last && *p == '.') {
        std::uint64_t f;
        decimals = eight_digits(p + 1, last, base, f);
        if (decimals < 8) {
          m = m * kPow10u[decimals] + f;
          p += 1 + decimals;
        } else {
          p = nullptr;
        }
      }
      // An exponent, a second point or the "x" of a hexadecimal number go the longer way.
      if (p && !(p < last && (*p == 'e' || *p == 'E' || *p == '.' || *p == 'x' || *p == 'X'))) {
        double d = static_cast<double>(m);
        if (decimals > 0) d /= kPowersOfTen[decimals];
        if (used) *used = static_cast<std::size_t>(p - base);
        return neg ? -d : d;
      }
    }
  }
  std::size_t i = 0;
  while (i < s.size() && is_c_space(s[i])) ++i;
  std::size_t signpos = i;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {  // a second sign: no number
    if (used) *used = 0;
    return 0;
  }
  const char* first = s.data() + i;
  const char* last = s.data() + s.size();
  bool unusual =
      i < s.size() && (s[i] == 'i' || s[i] == 'I' || s[i] == 'n' || s[i] == 'N' ||
                       (s[i] == '0' && i + 1 < s.size() && (s[i + 1] == 'x' || s[i + 1] == 'X')));
  if (!unusual) {
    // Plain decimals ("-12.345678", as the writer puts them) in a few steps: up to 19
    // digits are exact as an integer and, below 2^53 with at most 22 decimals, one division
    // by an exact power of ten rounds correctly, giving strtod's value.
    std::uint64_t m = 0;
    int digits = 0, decimals = 0;
    const char* p = first;
    bool fits = take_digits(p, last, s.data(), m, digits, nullptr);
    if (fits && p < last && *p == '.') {
      ++p;
      fits = take_digits(p, last, s.data(), m, digits, &decimals);
    }
    const bool more =
        p < last && (static_cast<unsigned>(*p - '0') < 10 || *p == 'e' || *p == 'E' || *p == '.');
    if (fits && digits > 0 && !more && m <= (std::uint64_t{1} << 53) && decimals <= 22) {
      double d = static_cast<double>(m);
      if (decimals > 0) d /= kPowersOfTen[decimals];
      if (used) *used = static_cast<std::size_t>(p - s.data());
      return neg ? -d : d;
    }
    double d = 0;
    auto r = std::from_chars(first, last, d, std::chars_format::general);
    if (r.ec == std::errc()) {
      if (used) *used = static_cast<std::size_t>(r.ptr - s.data());
      return neg ? -d : d;
    }
    if (r.ec == std::errc::invalid_argument) {  // no number here
      if (used) *used = 0;
      return 0;
    }
  }
  // Hexadecimal, infinities, NaN and values out of range: strtod itself, on a terminated copy.
  char tmp[CADLINEMAX + 1];
  std::size_t n = s.size() - signpos < CADLINEMAX ? s.size() - signpos : CADLINEMAX;
  std::memcpy(tmp, s.data() + signpos, n);
  tmp[n] = '\0';
  char* end = nullptr;
  double d = std::strtod(tmp, &end);
  if (used) *used = end == tmp ? 0 : signpos + static_cast<std::size_t>(end - tmp);
  return d;
}

int count_values(std::string_view s) {
  int n = 0;
  std::size_t p = 0;
  while (p < s.size()) {
    ++n;
    std::size_t comma = s.find(',', p);
    if (comma == std::string_view::npos) break;
    p = comma + 1;
  }
  return n;
}

int read_values(std::string_view s, double* out, int max) {
  int n = 0;
  std::size_t p = 0;
  while (p < s.size() && n < max) {
    std::size_t used = 0;
    out[n++] = read_real_prefix(s.substr(p), &used);
    // A number never holds a comma; in a saved file the comma follows it at once.
    std::size_t comma = p + used;
    if (comma >= s.size() || s[comma] != ',') comma = s.find(',', comma);
    if (comma == std::string_view::npos) break;
    p = comma + 1;
  }
  return n;
}

std::uint8_t low_byte_of_real(double v) {
  if (!std::isfinite(v)) return 0;
  double m = std::fmod(std::trunc(v), 256.0);
  if (m < 0) m += 256.0;
  return static_cast<std::uint8_t>(m);
}

}  // namespace sketra
