#include "dxf/dxf_summary.h"

#include <algorithm>
#include <vector>

namespace sketra::dxf {

namespace {

void count(std::string& out, int n, const char* one, const char* many) {
  if (n == 0) return;
  if (!out.empty()) out += ", ";
  out += std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string Summary::text() const {
  std::string made;
  count(made, points, "point", "points");
  count(made, lines, "line", "lines");
  count(made, arcs, "arc", "arcs");
  if (fills > 0) {
    count(made, fills, "fill", "fills");
    if (holes > 0) made += " with " + std::to_string(holes) + (holes == 1 ? " hole" : " holes");
  }
  count(made, pattern_hatches, "pattern hatch as its outline", "pattern hatches as outlines");
  // The most frequent first.
  std::vector<std::pair<std::string, int>> left(skipped.begin(), skipped.end());
  std::stable_sort(left.begin(), left.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  std::string rest;
  for (const auto& [what, n] : left) {
    if (!rest.empty()) rest += ", ";
    rest += std::to_string(n) + " " + what;
  }
  std::string out = " (" + unit + (unit_from_file ? "" : ", as the file names no unit") + ")";
  if (!made.empty()) out += ": " + made;
  if (!rest.empty()) out += (made.empty() ? ": skipped " : "; skipped ") + rest;
  return out;
}

}  // namespace sketra::dxf
