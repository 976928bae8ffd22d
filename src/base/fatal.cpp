// The program's one reaction to exhausted memory.
#include "base/fatal.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace sketra {

void fatal_alloc(int line, const char* routine) {
  std::fprintf(stderr, "ERROR: Failed to reallocate at line %d in %s (in %s()). Exiting!\n", line,
               "sketra", routine);
  std::fflush(stdout);
  std::fflush(stderr);
  sleep(1);
  std::exit(255);
}

}  // namespace sketra
