// The kinds of linestring, one row each: the flags the linestring tool gives a new one
// ("Add Linestring <name>") and which ones "Select Linestrings <name>" selects.
#pragma once

#include <string_view>

#include "model/items.h"

namespace sketra {

struct LinestringKind {
  const char* name;  // the last word of the tool's and the selection command's name
  int showpoints, showlines, closed, filled;  // the new item's line flags
  bool bordered;  // closed and drawn with lines too when the style borders filled polygons
  bool (*selects)(const ItemLine& line);  // null when no selection command names the kind
};

// The kind named by the text after `prefix` in `name` ("Add Linestring Open" with "Add
// Linestring "); null when `name` does not start with `prefix` or names no kind.
const LinestringKind* linestring_kind(std::string_view name, std::string_view prefix);

}  // namespace sketra
