// The keys of the drawing file's sections, one row each: the loader reads a key line by its
// row, and the writer writes a section's keys by walking the same rows in their order, so a
// key cannot be read without being written (or left out of a save on purpose, with no
// `write`). The rows are in files/loader.cpp.
#pragma once

#include <string_view>

#include "base/writer.h"
#include "model/items.h"
#include "model/layers.h"

namespace sketra {

class Loader;

// Texts of an item as the save writes them (cut to 1023 characters, absent as empty).
struct SavedTexts {
  std::string_view name, group, subgroup, category, net, id, description;
};

// The record a save is writing, as a row's `write` reads it: the layer, or the item with
// its texts and its line or arc.
struct SavedRecord {
  const Layer* layer = nullptr;
  int layer_id = 0;
  std::string_view layer_name = {};  // as saved
  const Item* item = nullptr;
  const SavedTexts* texts = nullptr;
  const ItemLine* line = nullptr;
  const ItemArc* arc = nullptr;
  double cx = 0, cy = 0, cz = 0;  // the arc's centre as displaced
};

// One row of a section's key table: the key before "=" it answers to (or, for the section's
// own "!+" and "!-" lines, the whole line), what reading the line does, and what a save
// writes after "<key>=". `read` returns false for a line it refuses, which is then reported
// as unknown stuff.
struct KeyRow {
  enum Match : bool { key, line } match;
  std::string_view text;
  bool (*read)(Loader& l, std::string_view ln);
  void (*write)(TextWriter& w, const SavedRecord& r);  // null: never written
};

}  // namespace sketra
