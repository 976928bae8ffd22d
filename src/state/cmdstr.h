// The typed command string, which the command line edits and the pointer step, the tools and
// the dispatch read.
#pragma once

#include <cstddef>
#include <string>

namespace sketra {

constexpr std::size_t CMDSTRMAX = 255;  // characters `cmdstr` holds

extern std::string cmdstr;  // the typed command string

void reset_cmdstr();  // empty again (tests)

}  // namespace sketra
