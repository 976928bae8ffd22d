// Object snaps: the point of the drawing's geometry nearest in rank and distance to the
// pointer (ends, midpoints, arc centres and quadrants, intersections, the perpendicular foot
// from a reference point, the nearest point). Only items near the pointer are looked at,
// through the spatial index the redraw keeps.
#pragma once

#include <optional>
#include <vector>

#include "model/items.h"

namespace sketra {

// In rank order: an earlier kind wins over a nearer candidate of a later kind.
enum class SnapKind { End, Intersection, Centre, Quadrant, Mid, Perpendicular, Nearest };
constexpr int SNAPKINDS = 7;

constexpr unsigned snap_bit(SnapKind k) {
  return 1u << static_cast<unsigned>(k);
}
constexpr unsigned ALLSNAPS = (1u << SNAPKINDS) - 1;

struct SnapCandidate {
  SnapKind kind = SnapKind::End;
  double x = 0, y = 0;
  double distance = 0;  // from the pointer, world units
  bool onarc = false;   // found on an arc (a midpoint is named by it)
};

struct SnapQuery {
  double x = 0, y = 0;   // the pointer, world units
  double aperture = 0;   // how far from it a candidate may lie, world units
  unsigned kinds = 0;    // snap_bit()s
  bool hasfrom = false;  // a reference point for Perpendicular
  double fromx = 0, fromy = 0;
  int building = -1;  // the item a tool is building: only its fixed points take part
};

// Whether an item's geometry takes part in object snaps: only on a layer that shows.
bool takes_part_in_snaps(const Item& item);

// The best candidate within the aperture, or none. `scratch` keeps its storage between calls.
std::optional<SnapCandidate> find_object_snap(const SnapQuery& q, std::vector<int>& scratch);

// "End", "Mid of segment", ... as the status line names a candidate.
const char* snap_kind_name(SnapKind k, bool onarc);

}  // namespace sketra
