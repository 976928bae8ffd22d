// The program's one reaction to exhausted memory.
#pragma once

namespace sketra {

// Prints the failed-reallocation message naming `routine`, flushes both streams,
// waits one second and exits with status 255.
[[noreturn]] void fatal_alloc(int line, const char* routine);

}  // namespace sketra
