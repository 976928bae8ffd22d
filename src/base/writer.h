// Text output of the save and the exports: numbers formatted exactly as printf's "%f", "%F",
// "%.Nf", "%d" and "%X" write them (never with the locale's decimal separator), gathered in
// one large buffer that reaches the file in few writes.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace sketra {

constexpr std::size_t FIXEDTEXTMAX = 330;  // longest "%f" of a double: sign, 309 digits, 7

// Writes `v` as "%f" does (six decimals; "inf", "nan" with their sign) or, with `upper`,
// as "%F" does ("INF", "NAN"); returns the end of the text. `out` needs FIXEDTEXTMAX bytes.
char* format_fixed(char* out, double v, bool upper = false);

// Appends formatted text to a buffer and hands it to a stream in large pieces. The first
// failed write is kept; later output is dropped, so a save can report that error.
class TextWriter {
 public:
  static constexpr std::size_t CAPACITY = 1 << 20;

  void start(std::FILE* f);             // write into `f` from now on; clears any earlier failure
  bool flush();                         // hands the buffer to the stream; false once a write failed
  int error() const { return error_; }  // errno of the first failed write, 0 when none
  std::size_t written() const { return written_ + static_cast<std::size_t>(pos_ - buf_); }

  TextWriter& text(std::string_view s) {
    if (static_cast<std::size_t>(end_ - pos_) < s.size()) return long_text(s);
    if (s.empty()) return *this;  // an absent text has no data pointer to copy from
    std::memcpy(pos_, s.data(), s.size());
    pos_ += s.size();
    return *this;
  }
  TextWriter& ch(char c) {
    if (pos_ == end_) flush();
    *pos_++ = c;
    return *this;
  }
  TextWriter& fixed(double v) {  // "%f"
    room(FIXEDTEXTMAX);
    pos_ = format_fixed(pos_, v, false);
    return *this;
  }
  TextWriter& fixed_upper(double v) {  // "%F"
    room(FIXEDTEXTMAX);
    pos_ = format_fixed(pos_, v, true);
    return *this;
  }
  TextWriter& fixed(double v, int decimals) {  // "%.<decimals>f"
    room(FIXEDTEXTMAX + static_cast<std::size_t>(decimals));
    pos_ = std::to_chars(pos_, end_, v, std::chars_format::fixed, decimals).ptr;
    return *this;
  }
  TextWriter& integer(long long v) {  // "%d", "%lld"
    room(24);
    pos_ = std::to_chars(pos_, end_, v).ptr;
    return *this;
  }
  TextWriter& hex_upper(unsigned v);  // "%X"

 private:
  void room(std::size_t n) {
    if (static_cast<std::size_t>(end_ - pos_) < n) flush();
  }
  TextWriter& long_text(std::string_view s);

  std::vector<char> storage_;
  char* buf_ = nullptr;
  char* pos_ = nullptr;
  char* end_ = nullptr;
  std::FILE* f_ = nullptr;
  std::size_t written_ = 0;
  int error_ = 0;
};

}  // namespace sketra
