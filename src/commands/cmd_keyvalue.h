// KEY=VALUE typed on the command line: sets that text of the style and of every selected item,
// as one undo step, or one of the few settings typed that way.
#pragma once

#include <cstddef>

namespace sketra {

constexpr std::size_t STYLETEXTMAX = 2047;  // characters of a style text set by KEY=VALUE

// The command string holds KEY=VALUE and a line end: sets the texts the key names and
// empties the command string. DIMUNITS=... and DIMDECIMALS=... set the dimension settings
// instead.
void command_set_texts();

}  // namespace sketra
