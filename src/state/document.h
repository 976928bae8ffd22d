// The current drawing's file names, which the file commands set and autosave and recovery read.
#pragma once

#include <cstddef>
#include <string>

namespace sketra {

constexpr std::size_t FILENAMEMAX = 1023;  // characters `filename` and `filenameexport` hold

extern std::string filename;        // path of the current drawing, empty when none
extern std::string filenameexport;  // the last export path

}  // namespace sketra
