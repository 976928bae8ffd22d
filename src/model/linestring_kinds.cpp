// The kinds of linestring.
#include "model/linestring_kinds.h"

namespace sketra {

namespace {

// Linestring kinds are rows of a constant table; lookup strips the caller's prefix and returns a
// pointer into that table, valid for the whole run.
const LinestringKind kinds[] = {
    {"Open", 0, 1, 0, 0, false, [](const ItemLine& l) { return l.closed == 0; }},
    {"Points", 1, 0, 0, 0, false, nullptr},
    {"Closed", 0, 1, 1, 0, false, [](const ItemLine& l) { return l.closed == 1 && l.filled == 0; }},
    {"Filled", 0, 0, 0, 1, true, [](const ItemLine& l) { return l.filled == 1; }},
};

}  // namespace

const LinestringKind* linestring_kind(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix)) return nullptr;
  name.remove_prefix(prefix.size());
  // The remaining text must match exactly, case included; a bare prefix leaves an empty name,
  // which no row has.
  for (const LinestringKind& k : kinds)
    if (name == k.name) return &k;
  return nullptr;
}

}  // namespace sketra
