// Counts the bytes that operator new hands out, so that a test can tell work that grows
// linearly from work that grows with the square of its input without timing anything.
// Linking this replaces the global operator new of the test program.
#pragma once

#include <cstddef>

namespace sketra::test {

std::size_t allocated_bytes();  // bytes handed out by operator new since the program started

}  // namespace sketra::test
