// Text output of the save and the exports.
#include "base/writer.h"

#include <cerrno>
#include <cmath>

namespace sketra {

char* format_fixed(char* out, double v, bool upper) {
  // Both this and printf round the exact binary value correctly, so the digits agree.
  char* end = std::to_chars(out, out + FIXEDTEXTMAX, v, std::chars_format::fixed, 6).ptr;
  if (upper && !std::isfinite(v))  // "inf" and "nan" are the only letters
    for (char* p = out; p < end; ++p)
      if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
  return end;
}

void TextWriter::start(std::FILE* f) {
  if (storage_.empty()) {
    storage_.resize(CAPACITY);
    buf_ = storage_.data();
    end_ = buf_ + storage_.size();
  }
  pos_ = buf_;
  f_ = f;
  written_ = 0;
  error_ = 0;
}

bool TextWriter::flush() {
  const std::size_t n = static_cast<std::size_t>(pos_ - buf_);
  pos_ = buf_;
  if (n == 0 || error_ != 0) return error_ == 0;
  errno = 0;
  if (!f_ || std::fwrite(buf_, 1, n, f_) != n) error_ = errno ? errno : EIO;
  written_ += n;
  return error_ == 0;
}

TextWriter& TextWriter::long_text(std::string_view s) {
  flush();
  if (s.size() <= static_cast<std::size_t>(end_ - pos_)) return text(s);
  errno = 0;
  if (error_ == 0 && (!f_ || std::fwrite(s.data(), 1, s.size(), f_) != s.size()))
    error_ = errno ? errno : EIO;
  written_ += s.size();
  return *this;
}

TextWriter& TextWriter::hex_upper(unsigned v) {
  room(16);
  char* start = pos_;
  pos_ = std::to_chars(pos_, end_, v, 16).ptr;
  for (char* p = start; p < pos_; ++p)
    if (*p >= 'a') *p = static_cast<char>(*p - 'a' + 'A');
  return *this;
}

}  // namespace sketra
