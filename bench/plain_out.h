// The plainest fast writer, for the baselines of the save and export benchmarks: numbers by
// std::to_chars appended to one buffer that goes to the file descriptor whenever it passes
// 1 MiB, then a sync.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sketra::bench {

struct PlainOut {
  int fd = -1;
  std::string buf;

  explicit PlainOut(const char* path) : fd(open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644)) {
    if (fd < 0) throw std::runtime_error("cannot open the baseline file");
    buf.reserve((1u << 20) + 4096);
  }
  void flush() {
    if (!buf.empty() && write(fd, buf.data(), buf.size()) != static_cast<ssize_t>(buf.size()))
      throw std::runtime_error("baseline write failed");
    buf.clear();
  }
  // Everything written, on the disk, closed.
  void finish() {
    flush();
    if (fsync(fd) != 0 || close(fd) != 0) throw std::runtime_error("baseline sync failed");
    fd = -1;
  }
  PlainOut& s(std::string_view t) {
    buf.append(t);
    return *this;
  }
  PlainOut& i(int v) {
    char t[16];
    buf.append(t, std::to_chars(t, t + sizeof t, v).ptr);
    return *this;
  }
  PlainOut& x(unsigned v) {  // "%X"
    char t[16];
    char* e = std::to_chars(t, t + sizeof t, v, 16).ptr;
    for (char* p = t; p < e; ++p)
      if (*p >= 'a') *p = static_cast<char>(*p - 'a' + 'A');
    buf.append(t, e);
    return *this;
  }
  PlainOut& f(double v, bool upper = false) {  // "%f", or "%F" with `upper`
    char t[400];
    char* e = std::to_chars(t, t + sizeof t, v, std::chars_format::fixed, 6).ptr;
    if (upper)
      for (char* p = t; p < e; ++p)
        if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
    buf.append(t, e);
    return *this;
  }
  void line_end() {
    buf.push_back('\n');
    if (buf.size() >= (1u << 20)) flush();
  }
};

}  // namespace sketra::bench
