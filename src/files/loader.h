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

// Every problem is reported with its line number. Returns LOADED when the file was read as a
// drawing (an empty file is an empty drawing), NOTOPENED when it could not be opened, and
// NOTADRAWING when it has lines but no layer or item section among them.
enum LoadResult { LOADED = 0, NOTOPENED = -1, NOTADRAWING = 1 };
int loadcadfile(const char* path);

}  // namespace sketra
