// Silences standard output for a scope: the loader, the export and the group rule report
// on it, and only the benchmark's own table should reach the console.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace sketra::bench {

struct QuietStdout {
  int saved;
  QuietStdout() {
    std::fflush(stdout);
    saved = dup(STDOUT_FILENO);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    close(null);
  }
  ~QuietStdout() {
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
  }
  QuietStdout(const QuietStdout&) = delete;
  QuietStdout& operator=(const QuietStdout&) = delete;
};

}  // namespace sketra::bench
