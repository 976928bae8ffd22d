// The conversions a DXF import needs that do not touch the drawing: placements of blocks,
// bulges to arcs, arcs, ellipses and splines to point runs within a tolerance, the colour
// index and the drawing units.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sketra::dxf {

struct P2 {
  double x = 0, y = 0;
};

// An affine placement: x' = a x + c y + e, y' = b x + d y + f.
struct Xform {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  P2 apply(P2 p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
  P2 apply_vector(P2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  Xform then(const Xform& outer) const;  // this placement, then `outer`
  double det() const { return a * d - b * c; }
  bool similar() const;      // keeps circles circles (rotation, uniform scale, mirroring)
  double max_scale() const;  // the largest stretch of any direction
  static Xform insert(double x, double y, double sx, double sy, double degrees);
};

// A circular arc, counter-clockwise from a1 to a2 (degrees from +x); full when a2 - a1 is 360.
struct Arc {
  P2 center;
  double radius = 0;
  double a1 = 0, a2 = 0;
};

// The arc from p to q whose bulge (tan of a quarter of the included angle, positive
// counter-clockwise) is `bulge`; false when the bulge is 0 or the points coincide.
bool bulge_arc(P2 p, P2 q, double bulge, Arc& out);

// Segments, each straying at most `tol` from a circle of `radius`, for `sweep` radians.
int arc_steps(double radius, double sweep, double tol);

// Appends the points of the arc from `from` radians, turning by `sweep` (signed), after its
// first point, through its last.
void sample_arc(P2 center, double radius, double from, double sweep, double tol,
                std::vector<P2>& out);

// Appends the points of the elliptic arc around `center` with major axis end `major`, minor
// to major `ratio`, from parameter t1 to t2 (radians, counter-clockwise), first point included.
void sample_ellipse(P2 center, P2 major, double ratio, double t1, double t2, double tol,
                    std::vector<P2>& out);

// The points of a B-spline (rational when `weights` are given) of `degree` with `knots`
// over `control`, each chord within `tol` of the curve; empty when the data are inconsistent.
std::vector<P2> sample_spline(int degree, const std::vector<double>& knots,
                              const std::vector<P2>& control, const std::vector<double>& weights,
                              double tol);

// The cubic B-spline through `fit` (a spline given by fit points only): parameters by chord
// length, the interior parameters as knots, and first derivatives at both ends whose
// directions are `start_dir` and `end_dir` or, where either is zero, estimated from the five
// points around each end; their length is the fit polygon's. Sets `knots` and `control`
// for sample_spline at degree 3; false when fewer than two distinct points are given or the
// system has no solution.
bool interpolate_fit_points(const std::vector<P2>& fit, P2 start_dir, P2 end_dir,
                            std::vector<double>& knots, std::vector<P2>& control);

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
};
extern const std::array<Rgb, 256> colour_index_table;  // the standard colour index
Rgb true_colour(int value);                            // 0xRRGGBB of group 420

// $INSUNITS: inches per unit, 0 for "unitless" and for codes DXF does not define.
double inches_per_unit(int insunits);
const char* unit_name(int insunits);  // "millimetres", "inches", ...; "" for unknown
// A unit as the "DXF Import Units" setting gives it (a name or a $INSUNITS code); -1 unknown.
int unit_from_setting(const std::string& text);

}  // namespace sketra::dxf
