// Hit testing, click and box selection and the drawing's extents, measured inside a pass.
#include "engine/select.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>

#include "base/geometry.h"
#include "engine/pass.h"
#include "model/journal.h"

namespace sketra {

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();

// An absent text reads as empty.
const std::string& text_of(const std::optional<std::string>& t) {
  static const std::string empty;
  return t ? *t : empty;
}

// Both present and equal.
bool same_text(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  return a && b && *a == *b;
}

// Rounding can push a law-of-cosines argument a hair past +-1, which would make acos a NaN
// and send a point lying on the segment to the nearer end; a NaN from a degenerate triangle
// (no length, pointer on an end) stays a NaN and takes the end-point branch on purpose.
double clamp_cos(double v) {
  if (v > 1) return 1;
  if (v < -1) return -1;
  return v;
}

// The shared rule once the three side lengths are known.
double distance_from_sides(double a, double b, double c) {
  double atb = 180 - degreesof(std::acos(clamp_cos((a * a - (b * b + c * c)) / (2 * b * c))));
  double ata = 180 - degreesof(std::acos(clamp_cos((c * c - (b * b + a * a)) / (2 * b * a))));
  if (atb <= 90 && ata <= 90) {
    double s = (a + b + c) / 2;
    double q = s * (s - a) * (s - b) * (s - c);
    if (q < 0) q = 0;  // a flat triangle rounded below zero: the pointer is on the line
    return 2 * std::sqrt(q) / b;
  }
  return a < c ? a : c;
}

// The number after `n`, without running past the largest int.
int next_number(int n) {
  return n == INT_MAX ? INT_MAX : n + 1;
}

// Clicking an item of a group extends the click to the group, narrowed by the clicked item's
// subgroup and category, or (with an id) only highlights the group's items with that id.
void group_rule(int bitmask) {
  const Item& k = items[closestitem];
  std::printf("Selecting all of group %s\n", text_of(k.group).c_str());
  if (k.name) std::printf("name=\"%s\"\n", k.name->c_str());
  requiresubgroup = requirecategory = requireid = 0;
  if (!text_of(k.id).empty()) {
    requireid = 1;
    skipselectunselect = true;
    std::printf("id=%s\n", k.id->c_str());
  }
  if (!text_of(k.subgroup).empty()) {
    requiresubgroup = 1;
    std::printf("subgroup=%s\n", k.subgroup->c_str());
  }
  if (!text_of(k.category).empty()) {
    requirecategory = 1;
    std::printf("category=%s\n", k.category->c_str());
  }
  if (!text_of(k.net).empty()) std::printf("net=%s\n", k.net->c_str());

  const bool selecting = (bitmask & SelectNearest) != 0;
  const bool kidempty = text_of(k.id).empty();
  // Copies: K itself is a member and changes while the array is walked.
  const std::optional<std::string> kgroup = k.group, kcategory = k.category, ksubgroup = k.subgroup,
                                   kid = k.id;
  for (Item& j : items) {
    if (!j.active) continue;
    bool member = same_text(j.group, kgroup);
    if (member || kidempty) journal_touch_selection(static_cast<int>(&j - items.data()));
    if (member) {
      if (requireid) {
        member = same_text(j.id, kid);
      } else {
        if (requirecategory && !same_text(j.category, kcategory)) member = false;
        if (requiresubgroup && !same_text(j.subgroup, ksubgroup)) member = false;
      }
    }
    if (member || kidempty) journal_touch_selection(static_cast<int>(&j - items.data()));
    if (member) {
      if (requireid)
        j.highlighted = selecting ? 1 : 0;
      else
        j.selected = selecting ? nextselectsequence : 0;
    } else if (kidempty && j.group && j.category && kcategory && !j.group->empty() &&
               *j.group == *kgroup && *j.category != *kcategory) {
      j.highlighted = selecting ? 1 : 0;
    }
  }
}

}  // namespace

int closestitem = -1;
double mindist = kInf;
int lastselected = -1;
int nextselectsequence = 0;
double globalxmin = kInf, globalxmax = -kInf, globalymin = kInf, globalymax = -kInf,
       globalzmin = kInf, globalzmax = -kInf;

bool greedyselect = false;
double sbl = 0, sbr = 0, sbb = 0, sbt = 0;
int pointsinsidebox = 0, pointsoutsidebox = 0;

int requiresubgroup = 0, requirecategory = 0, requireid = 0;
bool skipselectunselect = false;

double find_distance_to_line(double px, double py, double x1, double y1, double x2, double y2) {
  return distance_from_sides(distanceof(x1, y1, px, py), distanceof(x1, y1, x2, y2),
                             distanceof(x2, y2, px, py));
}

double find_distance_to_line3d(double px, double py, double pz, double x1, double y1, double z1,
                               double x2, double y2, double z2) {
  return distance_from_sides(distanceof3d(x1, y1, z1, px, py, pz),
                             distanceof3d(x1, y1, z1, x2, y2, z2),
                             distanceof3d(x2, y2, z2, px, py, pz));
}

void selection_pass_begin(int bitmask) {
  nextselectsequence = 0;
  lastselected = -1;
  closestitem = -1;
  mindist = kInf;
  if (bitmask & (SelectNearest | UnselectLastSelected)) {
    int highest = 0;
    for (int i = 0; i < itemscount(); ++i) {
      const Item& it = items[i];
      if (it.active && it.selected > highest) {
        highest = it.selected;
        lastselected = i;
      }
    }
    nextselectsequence = next_number(highest);
  }
  if (bitmask & SelectBox) {
    greedyselect = GlobalDoubles_MX1 > GlobalDoubles_MX2;
    sbl = GlobalDoubles_MX1 < GlobalDoubles_MX2 ? GlobalDoubles_MX1 : GlobalDoubles_MX2;
    sbr = GlobalDoubles_MX1 < GlobalDoubles_MX2 ? GlobalDoubles_MX2 : GlobalDoubles_MX1;
    sbb = GlobalDoubles_MY1 < GlobalDoubles_MY2 ? GlobalDoubles_MY1 : GlobalDoubles_MY2;
    sbt = GlobalDoubles_MY1 < GlobalDoubles_MY2 ? GlobalDoubles_MY2 : GlobalDoubles_MY1;
  }
}

void extents_reset() {
  globalxmin = globalymin = globalzmin = kInf;
  globalxmax = globalymax = globalzmax = -kInf;
}

void resolve_selection(int bitmask) {
  if (!(bitmask & (SelectNearest | UnSelectNearest | UnselectLastSelected))) return;
  skipselectunselect = false;
  if (closestitem >= 0 && closestitem < itemscount() && !text_of(items[closestitem].group).empty())
    group_rule(bitmask);
  if ((bitmask & SelectNearest) && !skipselectunselect && closestitem >= 0 &&
      closestitem < itemscount()) {
    journal_touch_selection(closestitem);
    items[closestitem].selected = nextselectsequence;
  }
  if (skipselectunselect) {
    std::printf("Skipping select/unselect\n");
    return;
  }
  if ((bitmask & UnselectLastSelected) && lastselected >= 0) {
    journal_touch_selection(lastselected);
    items[lastselected].selected = 0;
  }
  if ((bitmask & UnSelectNearest) && closestitem >= 0 && closestitem < itemscount()) {
    journal_touch_selection(closestitem);
    items[closestitem].selected = 0;
  }
}

double arc_distance(double mx, double my, double cx, double cy, const ItemArc& arc, double angle1,
                    double angle2, float angledelta, int dir) {
  double beta = angleof(cx, cy, mx, my);
  if (beta < 0) beta += 360;  // angleof gives [-180, 180]
  double a1 = angle1, a2 = angle2;
  bool insweep;
  if (angledelta == 360.0f) {
    insweep = true;
  } else if (dir > 0) {
    while (a1 > a2) a2 += 360;
    while (a1 > beta) beta += 360;
    insweep = a1 <= beta && beta <= a2;
  } else {
    while (a2 > a1) a1 += 360;
    while (a2 > beta) beta += 360;
    insweep = a2 <= beta && beta <= a1;
  }
  if (insweep) return posof(distanceof(mx, my, cx, cy) - arc.radius);
  double r1 = radiansof(angle1), r2 = radiansof(angle2);
  double d1 = distanceof(mx, my, cx + arc.radius * std::sin(r1), cy + arc.radius * std::cos(r1));
  double d2 = distanceof(mx, my, cx + arc.radius * std::sin(r2), cy + arc.radius * std::cos(r2));
  return d1 < d2 ? d1 : d2;
}

void box_count_arc(double cx, double cy, double r) {
  if (sbl - r <= cx && cx <= sbr + r && sbb - r <= cy && cy <= sbt + r)
    ++pointsinsidebox;
  else
    ++pointsoutsidebox;
  if (sbl + r <= cx && cx <= sbr - r && sbb + r <= cy && cy <= sbt - r)
    ++pointsinsidebox;
  else
    ++pointsoutsidebox;
}

void extents_arc(double cx, double cy, double cz, const ItemArc& arc) {
  const float reach = static_cast<float>(arc.width / 2 + arc.radius);
  extents_point(cx, cy, cz, reach);
}

void reset_select() {
  closestitem = -1;
  mindist = kInf;
  lastselected = -1;
  nextselectsequence = 0;
  extents_reset();
  greedyselect = false;
  sbl = sbr = sbb = sbt = 0;
  pointsinsidebox = pointsoutsidebox = 0;
  requiresubgroup = requirecategory = requireid = 0;
  skipselectunselect = false;
}

}  // namespace sketra
