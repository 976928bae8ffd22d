// Hit testing, click and box selection and the drawing's extents, measured inside a pass.
#pragma once

#include "base/geometry.h"
#include "model/items.h"

namespace sketra {

// Results of a pass, readable until the next pass resets them.
extern int closestitem;         // item that gave the smallest distance, -1 when none
extern double mindist;          // that distance, +infinity when none
extern int lastselected;        // active item with the highest selection number, -1 when none
extern int nextselectsequence;  // the number a selection in this pass gives
extern double globalxmin, globalxmax, globalymin, globalymax, globalzmin, globalzmax;

// Select box of the current "SelectBox" pass and the counters of the item being examined.
extern bool greedyselect;  // dragged right to left: anything touching the box is taken
extern double sbl, sbr, sbb, sbt;
extern int pointsinsidebox, pointsoutsidebox;

// Group rule state of the last click selection.
extern int requiresubgroup, requirecategory, requireid;
extern bool skipselectunselect;

// Distance from (px, py) to the segment (x1, y1)-(x2, y2); the nearer end when the foot of
// the perpendicular falls outside the segment or the segment has no length.
double find_distance_to_line(double px, double py, double x1, double y1, double x2, double y2);
double find_distance_to_line3d(double px, double py, double pz, double x1, double y1, double z1,
                               double x2, double y2, double z2);

// Pass hooks, called by the walk at fixed places.
void selection_pass_begin(int bitmask);  // resets the results, scans the last selected, the box
void extents_reset();                    // "FindExtents": everything at the infinities
void resolve_selection(int bitmask);     // after the walk: group rule, select or unselect

// Keeps (index, d) when it beats the best candidate so far; ties keep the earlier one.
inline void hit_candidate(int index, double d) {
  if (d < mindist) {
    mindist = d;
    closestitem = index;
  }
}

// Distance of the pointer (mx, my) to an arc centred at (cx, cy), before taking off half
// its width: radial inside the sweep, to the nearer end outside it.
double arc_distance(double mx, double my, double cx, double cy, const ItemArc& arc, double angle1,
                    double angle2, float angledelta, int dir);

// Box counting of one item: points, segments (greedy mode only) and arcs at stored positions.
inline bool box_point_inside(double x, double y) {
  return sbl <= x && x <= sbr && sbb <= y && y <= sbt;
}
inline void box_count_point(double x, double y) {
  if (box_point_inside(x, y))
    ++pointsinsidebox;
  else
    ++pointsoutsidebox;
}

// One segment in greedy mode: one count for each box edge it crosses. The crossing point is
// only worked out for an edge whose height (or x) the segment spans.
inline int box_segment_crossings(double x1, double y1, double x2, double y2) {
  int crossings = 0;
  // Top and bottom edges, with the ends ordered by y; a horizontal segment never counts.
  if (y1 != y2) {
    double ax = x1, ay = y1, bx = x2, by = y2;
    if (ay > by) {
      ax = x2, ay = y2, bx = x1, by = y1;
    }
    if (ay <= sbt && sbt <= by) {
      double x = xofy(ax, ay, bx, by, sbt);
      if (sbl <= x && x <= sbr) ++crossings;
    }
    if (ay <= sbb && sbb <= by) {
      double x = xofy(ax, ay, bx, by, sbb);
      if (sbl <= x && x <= sbr) ++crossings;
    }
  }
  // Left and right edges, with the ends ordered by x; a vertical segment never counts.
  if (x1 != x2) {
    double ax = x1, ay = y1, bx = x2, by = y2;
    if (ax > bx) {
      ax = x2, ay = y2, bx = x1, by = y1;
    }
    if (ax <= sbl && sbl <= bx) {
      double y = yofx(ax, ay, bx, by, sbl);
      if (sbb <= y && y <= sbt) ++crossings;
    }
    if (ax <= sbr && sbr <= bx) {
      double y = yofx(ax, ay, bx, by, sbr);
      if (sbb <= y && y <= sbt) ++crossings;
    }
  }
  return crossings;
}
inline void box_count_segment(double x1, double y1, double x2, double y2) {
  pointsinsidebox += box_segment_crossings(x1, y1, x2, y2);
}
void box_count_arc(double cx, double cy, double radius);
inline bool box_takes() {
  return greedyselect ? pointsinsidebox > 0 : pointsoutsidebox == 0;
}

inline void extents_point(double x, double y, double z, double w) {
  if (x - w < globalxmin) globalxmin = x - w;
  if (x + w > globalxmax) globalxmax = x + w;
  if (y - w < globalymin) globalymin = y - w;
  if (y + w > globalymax) globalymax = y + w;
  if (z - w < globalzmin) globalzmin = z - w;
  if (z + w > globalzmax) globalzmax = z + w;
}
void extents_arc(double cx, double cy, double cz, const ItemArc& arc);

void reset_select();  // results and box state to their start values (tests)

}  // namespace sketra
