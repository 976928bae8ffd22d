// Buffered text output of the plotter and board writers: whole numbers and fixed decimals
// without the C library's locale-aware formatting, handed to a stream in large pieces.
#pragma once

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

namespace sketra {

class TextOut {
 public:
  explicit TextOut(std::FILE* f) : f_(f) { buf_.reserve(Capacity + 64); }
  ~TextOut() { flush(); }
  TextOut(const TextOut&) = delete;
  TextOut& operator=(const TextOut&) = delete;

  TextOut& text(std::string_view s) {
    buf_.append(s);
    if (buf_.size() >= Capacity) flush();
    return *this;
  }
  TextOut& integer(long long v) {
    char tmp[24];
    return text(std::string_view(tmp, std::to_chars(tmp, tmp + sizeof tmp, v).ptr - tmp));
  }
  TextOut& fixed(double v, int decimals) {  // "%.<decimals>f" with "." whatever the locale
    char tmp[400];
    auto r = std::to_chars(tmp, tmp + sizeof tmp, v, std::chars_format::fixed, decimals);
    return text(std::string_view(tmp, r.ptr - tmp));
  }
  bool flush() {  // false once a write has failed
    if (!buf_.empty() && std::fwrite(buf_.data(), 1, buf_.size(), f_) != buf_.size())
      failed_ = true;
    buf_.clear();
    return !failed_;
  }

 private:
  static constexpr std::size_t Capacity = 1 << 16;
  std::FILE* f_;
  std::string buf_;
  bool failed_ = false;
};

}  // namespace sketra
