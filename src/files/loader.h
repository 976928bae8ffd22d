// Reads a drawing file and merges it into the current drawing.
#pragma once

#include <span>

#include "files/filekeys.h"

namespace sketra {

// The key rows of the layer, item, line and arc sections, in the order a save writes them.
std::span<const KeyRow> layer_file_keys();
std::span<const KeyRow> item_file_keys();
std::span<const KeyRow> line_file_keys();
std::span<const KeyRow> arc_file_keys();

int loadcadfile(const char* path);  // always 0; every problem is reported with its line number

}  // namespace sketra
