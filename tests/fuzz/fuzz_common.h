// Shared set-up of the fuzz targets: a private scratch directory and silenced diagnostics.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace sketra::fuzz {

// Makes a fresh temporary directory the working directory, once per process. Memory-backed
// where there is such a file system: every save and settings write syncs its file.
inline const std::string& scratch_dir() {
  static const std::string dir = [] {
    char shm[] = "/dev/shm/sketra-fuzz-XXXXXX";
    char tmp[] = "/tmp/sketra-fuzz-XXXXXX";
    char* name = mkdtemp(shm);
    if (!name) name = mkdtemp(tmp);
    if (!name || chdir(name) != 0) std::abort();
    // Removed at exit; the name is kept where no destructor can reach it first.
    static char removed[sizeof shm];
    std::snprintf(removed, sizeof removed, "%s", name);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(removed, ec);
    });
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

// The start of a drawing-file target: the scratch directory, silenced diagnostics, and the
// bytes written as a file whose extension the low bit of the first byte picks, so that
// templates (which renumber their groups) are covered too. Returns the file's name.
inline const char* drawing_input(const unsigned char* data, std::size_t size) {
  scratch_dir();
  silence_diagnostics();
  const char* path = size > 0 && (data[0] & 1) ? "input.sktt" : "input.skt";
  write_input(path, data, size);
  return path;
}

}  // namespace sketra::fuzz
