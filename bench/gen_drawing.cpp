// Writes the generated drawing of the given number of items (shared groups) into /tmp and
// prints its path, for the scripts that launch the real program on it.
#include <cstdio>
#include <cstdlib>

#include "drawing_gen.h"

int main(int argc, char** argv) {
  const long items = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
  if (items <= 0 || items > 100000000) {
    std::fprintf(stderr, "usage: gen_drawing ITEMS\n");
    return 2;
  }
  std::printf("%s\n",
              sketra::bench::write_generated_drawing(static_cast<int>(items), false).c_str());
  return 0;
}
