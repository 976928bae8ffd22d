// What one DXF import made and what it left out, as the line the user reads.
#pragma once

#include <map>
#include <string>

namespace sketra::dxf {

struct Summary {
  int items = 0;  // every item made
  int points = 0, lines = 0, arcs = 0, fills = 0, holes = 0, pattern_hatches = 0;
  std::map<std::string, int> skipped;  // by entity type or reason
  std::string unit;                    // "millimetres", ...
  bool unit_from_file = false;

  void skip(const std::string& what) { ++skipped[what]; }
  // " (millimetres): 812 lines, 40 arcs, 3 fills with 5 holes; skipped 2 IMAGE, 1 3DSOLID"
  std::string text() const;
};

}  // namespace sketra::dxf
