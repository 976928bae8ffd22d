// Line handling of the drawing file reader.
#include "files/format.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace sketra {

namespace {

constexpr std::size_t READCHUNK = 1 << 18;

bool is_c_space(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

CadLineReader::CadLineReader(std::FILE* f) : f_(f), buf_(READCHUNK + CADLINEMAX) {}

// Keeps the unread tail at the front and appends what the file has next.
bool CadLineReader::fill() {
  if (eof_) return false;
  if (pos_ > 0) {
    std::memmove(buf_.data(), buf_.data() + pos_, len_ - pos_);
    len_ -= pos_;
    pos_ = 0;
  }
  std::size_t got = std::fread(buf_.data() + len_, 1, buf_.size() - len_, f_);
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
      return true;
    }
    if (!fill() && len_ == pos_) return false;
  }
}

namespace {

// What each byte does to a line: 0 kept, 1 a TAB (becomes a blank), 2 ends the line,
// 3 "=" and 4 "," (kept, and noted for the key split and the value list).
struct ByteClasses {
  unsigned char c[256];
  constexpr ByteClasses() : c() {
    for (int i = 0; i < 32; ++i) c[i] = 2;
    c[127] = 2;
    c[static_cast<unsigned char>('#')] = 2;
    c[static_cast<unsigned char>('\t')] = 1;
    c[static_cast<unsigned char>('=')] = 3;
    c[static_cast<unsigned char>(',')] = 4;
  }
};
constexpr ByteClasses kBytes;

}  // namespace

std::string_view clean_cad_line(std::string_view piece, char* out, CadLineShape* shape) {
  const unsigned char* in = reinterpret_cast<const unsigned char*>(piece.data());
  std::size_t size = piece.size();
  std::size_t start = 0;
  // Leading blanks and TABs never reach the result.
  while (start < size && (in[start] == ' ' || in[start] == '\t')) ++start;
  // Find where the line ends, noting TABs, the first "=" and the commas on the way; the
  // kept bytes are then copied in one go.
  std::size_t i = start;
  std::size_t eq = std::string_view::npos, lastcomma = 0;
  int commas = 0;
  bool tabs = false;
  for (; i < size; ++i) {
    unsigned char cls = kBytes.c[in[i]];
    if (cls == 0) continue;
    if (cls == 2) break;
    if (cls == 1) {
      tabs = true;
    } else if (cls == 3) {
      if (eq == std::string_view::npos) {
        eq = i - start;
        commas = 0;  // the value list starts after the first "="
      }
    } else {
      ++commas;
      lastcomma = i - start;
    }
  }
  std::size_t n = i - start;
  std::memcpy(out, in + start, n);
  if (tabs)
    for (std::size_t k = 0; k < n; ++k)
      if (out[k] == '\t') out[k] = ' ';
  while (n > 0 && out[n - 1] == ' ') --n;
  out[n] = '\0';
  if (shape) {
    if (eq != std::string_view::npos && eq >= n) eq = std::string_view::npos;
    shape->eq = eq;
    std::size_t liststart = eq == std::string_view::npos ? 0 : eq + 1;
    if (liststart >= n)
      shape->values = 0;
    else if (commas == 0)
      shape->values = 1;
    else
      shape->values = commas + (lastcomma + 1 < n ? 1 : 0);
  }
  return std::string_view(out, n);
}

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

double read_real_prefix(std::string_view s, std::size_t* used) {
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
    std::size_t comma = s.find(',', p + used);  // a number never holds a comma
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
