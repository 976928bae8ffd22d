// Shared set-up of the fuzz targets: a private scratch directory and silenced diagnostics.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace sketra::fuzz {

// Makes a fresh temporary directory the working directory, once per process.
inline const std::string& scratch_dir() {
  static const std::string dir = [] {
    char name[] = "/tmp/sketra-fuzz-XXXXXX";
    if (!mkdtemp(name) || chdir(name) != 0) std::abort();
    return std::string(name);
  }();
  return dir;
}

// The program's diagnostics would flood the fuzzer's log: the stdio streams go to /dev/null
// while descriptors 1 and 2 stay, so sanitizer reports and the fuzzer's own lines still show.
inline void silence_diagnostics() {
  static const bool done = [] {
    std::FILE* null = std::fopen("/dev/null", "w");
    if (!null) std::abort();
    stdout = null;
    stderr = null;
    return true;
  }();
  (void)done;
}

inline void write_input(const char* path, const unsigned char* data, std::size_t size) {
  std::FILE* f = std::fopen(path, "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

}  // namespace sketra::fuzz
