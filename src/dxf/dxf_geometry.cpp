/*
 * Turns arcs, ellipses and splines into point lists that follow the curve within a tolerance, and
 * holds the plane transforms, colour split and unit lookups that go with them. Circular and
 * elliptic pieces share one step count derived from the tolerance, while splines are halved span
 * by span until each piece is flat enough. A spline known by its fit points first goes through a
 * banded linear solve, which yields knots and control points in the form the spline sampler
 * accepts. Bad input is answered with false, an empty list, 0 or -1, and no state is kept between
 * calls.
 */
#include "dxf/dxf_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace sketra::dxf {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kMaxArcSteps = 1 << 16;  // a huge circle at a fine tolerance stays bounded
constexpr int kMaxSplineDepth = 12;    // halvings of a span at most

// `inches` is the length of one unit. `name` must stay in lower case, because unit_from_setting()
// lowers the user's text before comparing.
struct Unit {
  double inches;
  const char* name;
};

// Indexed by the $INSUNITS code.
constexpr Unit kUnits[] = {
    {0, ""},
    {1, "inches"},
    {12, "feet"},
    {63360, "miles"},
    {1 / 25.4, "millimetres"},
    {1 / 2.54, "centimetres"},
    {1000 / 25.4, "metres"},
    {1e6 / 25.4, "kilometres"},
    {1e-6, "microinches"},
    {1e-3, "mils"},
    {36, "yards"},
    {1e-7 / 25.4, "angstroms"},
    {1e-6 / 25.4, "nanometres"},
    {1e-3 / 25.4, "microns"},
    {100 / 25.4, "decimetres"},
    {1e4 / 25.4, "decametres"},
    {1e5 / 25.4, "hectometres"},
    {1e12 / 25.4, "gigametres"},
    {1.495978707e14 / 25.4, "astronomical units"},
    {9.4607304725808e18 / 25.4, "light years"},
    {3.0856775814913673e19 / 25.4, "parsecs"},
    {1200.0 / 3937 * 1000 / 25.4, "US survey feet"},
    {100.0 / 3937 * 1000 / 25.4, "US survey inches"},
    {3600.0 / 3937 * 1000 / 25.4, "US survey yards"},
    {6336000.0 / 3937 * 1000 / 25.4, "US survey miles"},
};
constexpr int kUnitCount = static_cast<int>(std::size(kUnits));

}  // namespace

// The result applies this transform first and `o` second. With a scale by 2 here and a move by (3,
// 0) in `o`, x = 1 goes to 5; the other order would give 8.
Xform Xform::then(const Xform& o) const {
  return {o.a * a + o.c * b, o.b * a + o.d * b,       o.a * c + o.c * d,
          o.b * c + o.d * d, o.a * e + o.c * f + o.e, o.b * e + o.d * f + o.f};
}

// True for a rotation with one scale (a = d, b = -c) or its mirror image (a = -d, b = c), the
// cases in which circles stay circles. Scales 2 and -2 pass, 2 and 3 do not. The tolerance grows
// with the entries, so the size of the drawing does not matter.
bool Xform::similar() const {
  const double s = std::abs(a) + std::abs(b) + std::abs(c) + std::abs(d);
  const double eps = 1e-12 * s;
  return (std::abs(a - d) <= eps && std::abs(b + c) <= eps) ||
         (std::abs(a + d) <= eps && std::abs(b - c) <= eps);
}

double Xform::max_scale() const {
  // The largest singular value of the linear part.
  const double p = a * a + b * b + c * c + d * d;
  // `p` is the sum of the squared singular values and `q` their product, up to sign. Scales 3 and
  // 2 give p = 13, q = 6, root = 2.5 and so sqrt(6.5 + 2.5) = 3. The max() below catches a
  // difference that rounding makes slightly negative when both scales are equal.
  const double q = det();
  const double root = std::sqrt(std::max(0.0, p * p / 4 - q * q));
  return std::sqrt(p / 2 + root);
}

// Scales first, then turns counterclockwise, then moves to (x, y).
Xform Xform::insert(double x, double y, double sx, double sy, double degrees) {
  const double r = degrees * kPi / 180;
  const double cs = std::cos(r), sn = std::sin(r);
  return {cs * sx, sn * sx, -sn * sy, cs * sy, x, y};
}

// The arc comes out counterclockwise from a1 to a2, in degrees, so a negative bulge swaps the two
// ends. False means a straight segment or no segment at all, and `out` is then untouched.
bool bulge_arc(P2 p, P2 q, double bulge, Arc& out) {
  const double dx = q.x - p.x, dy = q.y - p.y;
  const double chord = std::hypot(dx, dy);
  if (bulge == 0 || !(chord > 0) || !std::isfinite(bulge)) return false;
  // The bulge is the tangent of a quarter of the included angle: 1 gives half a turn, and the
  // radius is then half the chord.
  const double theta = 4 * std::atan(bulge);  // included angle, signed
  const double radius = chord / (2 * std::sin(std::abs(theta) / 2));
  // Direction from `p` to the centre: the chord's direction turned by 90 degrees less half the
  // included angle, to the left for a positive bulge. Beyond half a turn that difference is
  // negative, which puts the centre on the chord's other side.
  const double dir = std::atan2(dy, dx) + (bulge > 0 ? 1 : -1) * (kPi / 2 - std::abs(theta) / 2);
  out.center = {p.x + radius * std::cos(dir), p.y + radius * std::sin(dir)};
  out.radius = radius;
  const double ap = std::atan2(p.y - out.center.y, p.x - out.center.x) * 180 / kPi;
  const double aq = std::atan2(q.y - out.center.y, q.x - out.center.x) * 180 / kPi;
  out.a1 = bulge > 0 ? ap : aq;
  out.a2 = bulge > 0 ? aq : ap;
  return true;
}

int arc_steps(double radius, double sweep, double tol) {
  sweep = std::abs(sweep);
  if (!(radius > 0) || !(sweep > 0) || !std::isfinite(radius * sweep)) return 1;
  double step = 2 * kPi;
  // A chord over the angle s strays radius * (1 - cos(s / 2)) from its arc; solved for s at `tol`.
  // Radius 1 and tolerance 0.01 give about 0.283, so a full circle takes 23 steps.
  if (tol < radius) step = 2 * std::acos(1 - tol / radius);
  // The small deduction keeps rounding from adding a step when the sweep is a whole multiple of
  // the step.
  const double n = std::ceil(sweep / step - 1e-9);
  // More than half a turn gets at least three steps, or a coarse tolerance would collapse a full
  // circle into a single point. A step of 0 makes `n` infinite, which the upper bound catches.
  return static_cast<int>(std::clamp(n, sweep > kPi ? 3.0 : 1.0, double{kMaxArcSteps}));
}

void sample_arc(P2 center, double radius, double from, double sweep, double tol,
                std::vector<P2>& out) {
  // The start point is not added, so the caller must already have it; angles are in radians and
  // the sign of `sweep` sets the direction.
  const int n = arc_steps(radius, sweep, tol);
  for (int i = 1; i <= n; ++i) {
    const double t = from + sweep * i / n;
    out.push_back({center.x + radius * std::cos(t), center.y + radius * std::sin(t)});
  }
}

// `t1` and `t2` are ellipse parameters in radians, counted from the major axis, not polar angles.
// Unlike sample_arc(), this adds the start point too. Equal parameters give the full ellipse, as
// `t2` is raised by whole turns until it exceeds `t1`.
void sample_ellipse(P2 center, P2 major, double ratio, double t1, double t2, double tol,
                    std::vector<P2>& out) {
  while (t2 <= t1) t2 += 2 * kPi;
  if (t2 - t1 > 2 * kPi + 1e-12) t2 = t1 + 2 * kPi;
  const P2 minor{-major.y * ratio, major.x * ratio};
  // A ratio above 1 makes the minor axis the longer one; stepping by the longer keeps the chords
  // within tolerance on both.
  const double big = std::max(std::hypot(major.x, major.y), std::hypot(minor.x, minor.y));
  const int n = arc_steps(big, t2 - t1, tol);
  for (int i = 0; i <= n; ++i) {
    const double t = t1 + (t2 - t1) * i / n;
    const double cs = std::cos(t), sn = std::sin(t);
    out.push_back({center.x + major.x * cs + minor.x * sn, center.y + major.y * cs + minor.y * sn});
  }
}

namespace {

// De Boor's evaluation of a (rational) B-spline at parameter u.
struct Spline {
  int p;
  const std::vector<double>& k;
  const std::vector<P2>& c;
  const std::vector<double>& w;
  // Scratch for at(): weighted coordinates and weights, kept to spare allocations. As the const
  // at() writes to them, two threads must not share one Spline.
  mutable std::vector<double> hx, hy, hw;

  P2 at(double u) const {
    const int n = static_cast<int>(c.size());
    // The search stops at the last span, so the curve's end parameter is evaluated there and not
    // past the control points.
    int span = p;
    while (span < n - 1 && u >= k[span + 1]) ++span;
    hx.assign(p + 1, 0);
    hy.assign(p + 1, 0);
    hw.assign(p + 1, 0);
    for (int j = 0; j <= p; ++j) {
      const int i = span - p + j;
      const double wi = w.empty() ? 1 : w[i];
      hx[j] = c[i].x * wi;
      hy[j] = c[i].y * wi;
      hw[j] = wi;
    }
    for (int r = 1; r <= p; ++r) {
      // Runs downwards because entry j - 1 must still hold the previous round's value.
      for (int j = p; j >= r; --j) {
        const int i = span - p + j;
        // Repeated knots can make this 0; the left entry is then taken unchanged instead of
        // dividing by zero.
        const double den = k[i + p - r + 1] - k[i];
        const double a = den > 0 ? (u - k[i]) / den : 0;
        hx[j] = (1 - a) * hx[j - 1] + a * hx[j];
        hy[j] = (1 - a) * hy[j - 1] + a * hy[j];
        hw[j] = (1 - a) * hw[j - 1] + a * hw[j];
      }
    }
    const double ww = hw[p] != 0 ? hw[p] : 1;
    return {hx[p] / ww, hy[p] / ww};
  }

  // Adds only the end `b` of each final piece, left half before right, so the points come in curve
  // order and `a` must already be in `out`.
  void refine(double u0, P2 a, double u1, P2 b, double tol, int depth, std::vector<P2>& out) const {
    const double um = (u0 + u1) / 2;
    const P2 m = at(um);
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len = std::hypot(dx, dy);
    // Distance of the middle from the chord's line, or from `a` when both ends coincide, as on a
    // closed loop.
    const double off = len > 0 ? std::abs((m.x - a.x) * dy - (m.y - a.y) * dx) / len
                               : std::hypot(m.x - a.x, m.y - a.y);
    // The quarter points too, so that an S-shaped piece whose middle sits on the chord
    // is still divided.
    bool close = off <= tol;
    // The first three halvings happen whatever the distance, so a span yields at least 8 pieces,
    // and at most 4096 through the depth limit.
    if (close && depth < 3) close = false;
    if (depth >= kMaxSplineDepth || close) {
      out.push_back(b);
      return;
    }
    refine(u0, a, um, m, tol, depth + 1, out);
    refine(um, m, u1, b, tol, depth + 1, out);
  }
};

}  // namespace

// Returns an empty list for input it refuses. The knot count must be control points plus degree
// plus one: a cubic with 4 points needs 8 knots. Weights are either absent or one positive number
// per control point.
std::vector<P2> sample_spline(int degree, const std::vector<double>& knots,
                              const std::vector<P2>& control, const std::vector<double>& weights,
                              double tol) {
  std::vector<P2> out;
  const int n = static_cast<int>(control.size());
  if (degree < 1 || degree > 11 || n < degree + 1 ||
      static_cast<int>(knots.size()) != n + degree + 1)
    return out;
  if (!weights.empty() && static_cast<int>(weights.size()) != n) return out;
  // Written as a negated comparison so that a NaN knot is refused as well; the weights below are
  // tested the same way.
  for (std::size_t i = 1; i < knots.size(); ++i)
    if (!(knots[i] >= knots[i - 1])) return out;
  for (double w : weights)
    if (!(w > 0)) return out;
  const Spline s{degree, knots, control, weights, {}, {}, {}};
  // The curve exists only between these two knots; the ones outside merely shape its ends.
  const double u0 = knots[degree], u1 = knots[n];
  if (!(u1 > u0)) return out;
  out.push_back(s.at(u0));
  // Each knot span on its own, as the curve may turn sharply at a knot.
  for (int i = degree; i < n; ++i) {
    const double a = knots[i], b = knots[i + 1];
    if (!(b > a)) continue;
    s.refine(a, s.at(a), b, s.at(b), tol, 0, out);
  }
  return out;
}

namespace {

// The four cubic basis functions that are not zero at u, and the first control point they
// weigh (knots clamped, `count` control points).
int cubic_basis(const std::vector<double>& k, int count, double u, double out[4]) {
  // A parameter at the last knot belongs to the final span, where the weights come out as 0, 0, 0,
  // 1; the search alone would find no span holding it.
  int span = count - 1;
  if (u < k[count]) {
    span = 3;
    while (span < count - 1 && u >= k[span + 1]) ++span;
  }
  double left[4] = {}, right[4] = {};
  out[0] = 1;
  for (int j = 1; j <= 3; ++j) {
    left[j] = u - k[span + 1 - j];
    right[j] = k[span + j] - u;
    double saved = 0;
    for (int r = 0; r < j; ++r) {
      const double den = right[r + 1] + left[j - r];
      const double t = den != 0 ? out[r] / den : 0;
      out[r] = saved + right[r + 1] * t;
      saved = left[j - r] * t;
    }
    out[j] = saved;
  }
  return span - 3;
}

// The end directions estimated from five points: a weighted mean of the chords beside each
// end, the chords beyond the ends extrapolated.
void five_point_ends(const std::vector<P2>& p, P2& start, P2& end) {
  // Needs at least three points, since each extrapolation starts from two real chords.
  const int n = static_cast<int>(p.size());
  // q[i + 2] is the chord p[i] -> p[i + 1]; two extrapolated chords on either side.
  std::vector<P2> q(static_cast<std::size_t>(n + 3));
  for (int i = 0; i + 1 < n; ++i) q[i + 2] = {p[i + 1].x - p[i].x, p[i + 1].y - p[i].y};
  const auto ext = [](P2 a, P2 b) { return P2{2 * a.x - b.x, 2 * a.y - b.y}; };
  q[1] = ext(q[2], q[3]);
  q[0] = ext(q[1], q[2]);
  q[n + 1] = ext(q[n], q[n - 1]);
  q[n + 2] = ext(q[n + 1], q[n]);
  const auto cross = [](P2 a, P2 b) { return std::abs(a.x * b.y - a.y * b.x); };
  const auto at = [&](int k) {  // the direction at point k
    // Compares the turn before the point with the turn after it; the chord on the straighter side
    // gets more weight, and without any turn both count half. Points (0,0), (1,0), (2,1) give the
    // start direction (1, -0.5).
    const double v1 = cross(q[k], q[k + 1]), v2 = cross(q[k + 2], q[k + 3]);
    const double a = v1 + v2 > 0 ? v1 / (v1 + v2) : 0.5;
    return P2{(1 - a) * q[k + 1].x + a * q[k + 2].x, (1 - a) * q[k + 1].y + a * q[k + 2].y};
  };
  start = at(0);
  end = at(n - 1);
}

// Solves the banded system a x = b in place (rows of width 2 kl + ku + 1, column c of row r
// at c - r + kl) with partial pivoting; false when it is singular.
bool solve_banded(std::vector<double>& a, int m, int kl, int ku, std::vector<P2>& b) {
  // The extra `kl` columns hold the entries that row swaps push to the right of the original band.
  const int w = 2 * kl + ku + 1;
  const auto at = [&](int r, int c) -> double& {
    return a[static_cast<std::size_t>(r) * w + (c - r + kl)];
  };
  for (int k = 0; k < m; ++k) {
    const int last = std::min(m - 1, k + kl), right = std::min(m - 1, k + kl + ku);
    int piv = k;
    for (int r = k + 1; r <= last; ++r)
      if (std::abs(at(r, k)) > std::abs(at(piv, k))) piv = r;
    // Also true for a NaN pivot. After a false return `a` and `b` are left half reduced.
    if (!(std::abs(at(piv, k)) > 1e-300)) return false;
    if (piv != k) {
      for (int c = k; c <= right; ++c) std::swap(at(k, c), at(piv, c));
      std::swap(b[k], b[piv]);
    }
    for (int r = k + 1; r <= last; ++r) {
      const double f = at(r, k) / at(k, k);
      if (f == 0) continue;
      for (int c = k; c <= right; ++c) at(r, c) -= f * at(k, c);
      b[r].x -= f * b[k].x;
      b[r].y -= f * b[k].y;
    }
  }
  // Back substitution from the last row; `b` ends up holding the solution.
  for (int k = m - 1; k >= 0; --k) {
    P2 s = b[k];
    for (int c = k + 1; c <= std::min(m - 1, k + kl + ku); ++c) {
      s.x -= at(k, c) * b[c].x;
      s.y -= at(k, c) * b[c].y;
    }
    b[k] = {s.x / at(k, k), s.y / at(k, k)};
  }
  return true;
}

}  // namespace

// Finds a cubic through the fit points with the given end directions. False when fewer than two
// distinct points remain or the solve fails; `control` is then unchanged, though `knots` may
// already be overwritten.
bool interpolate_fit_points(const std::vector<P2>& fit, P2 start_dir, P2 end_dir,
                            std::vector<double>& knots, std::vector<P2>& control) {
  std::vector<P2> p;
  // Consecutive duplicates are dropped: they would share one parameter and make the system
  // singular.
  for (const P2& f : fit)
    if (p.empty() || f.x != p.back().x || f.y != p.back().y) p.push_back(f);
  const int n = static_cast<int>(p.size()) - 1;  // the last fit point's index
  if (n < 1) return false;
  // Parameters follow the chord length, scaled to 0..1: points (0,0), (3,0), (3,1) get 0, 0.75 and
  // 1.
  std::vector<double> t(static_cast<std::size_t>(n + 1), 0.0);
  for (int i = 1; i <= n; ++i)
    t[i] = t[i - 1] + std::hypot(p[i].x - p[i - 1].x, p[i].y - p[i - 1].y);
  const double total = t[n];
  if (!(total > 0) || !std::isfinite(total)) return false;
  for (double& v : t) v /= total;
  t[n] = 1;
  P2 es{}, ee{};
  if (n >= 2) {
    five_point_ends(p, es, ee);
  } else {
    es = ee = {p[1].x - p[0].x, p[1].y - p[0].y};
  }
  const auto zero = [](P2 v) { return v.x == 0 && v.y == 0; };
  // One missing direction replaces both with the estimates, even if the other was given.
  if (zero(start_dir) || zero(end_dir)) {
    start_dir = es;
    end_dir = ee;
  }
  // Only the direction of a tangent counts; its length becomes the total chord length, the natural
  // speed over a parameter range of 1.
  const auto scaled = [&](P2 v) {
    const double len = std::hypot(v.x, v.y);
    return len > 0 ? P2{v.x / len * total, v.y / len * total} : P2{};
  };
  start_dir = scaled(start_dir);
  end_dir = scaled(end_dir);

  // Three fit points give n = 2, hence 5 control points and 4 + 1 + 4 = 9 knots.
  const int m = n + 3;  // control points: one per fit point and one per end derivative
  knots.assign(4, 0.0);
  for (int i = 1; i < n; ++i) knots.push_back(t[i]);
  knots.insert(knots.end(), 4, 1.0);
  // Rows: the first point, the start derivative, the interior points, the end derivative,
  // the last point.
  std::vector<std::vector<std::pair<int, double>>> rows;
  std::vector<P2> rhs;
  const auto point_row = [&](double u, P2 value) {
    double nb[4];
    const int first = cubic_basis(knots, m, u, nb);
    rows.push_back({{first, nb[0]}, {first + 1, nb[1]}, {first + 2, nb[2]}, {first + 3, nb[3]}});
    rhs.push_back(value);
  };
  point_row(0, p[0]);
  rows.push_back({{0, -1.0}, {1, 1.0}});
  // At a clamped end the derivative is 3 times the difference of the two outer control points over
  // the span's length; this row solves that for the difference, and the end row does the same with
  // the last span.
  rhs.push_back({start_dir.x * knots[4] / 3, start_dir.y * knots[4] / 3});
  for (int i = 1; i < n; ++i) point_row(t[i], p[i]);
  rows.push_back({{m - 2, -1.0}, {m - 1, 1.0}});
  const double back = 1 - knots[static_cast<std::size_t>(m - 1)];
  rhs.push_back({end_dir.x * back / 3, end_dir.y * back / 3});
  point_row(1, p[n]);
  // The band is measured from the entries that are not zero, and the row layout below must match
  // the one solve_banded() uses.
  int kl = 0, ku = 0;
  for (int r = 0; r < m; ++r)
    for (const auto& [c, v] : rows[r])
      if (v != 0) {
        kl = std::max(kl, r - c);
        ku = std::max(ku, c - r);
      }
  const int w = 2 * kl + ku + 1;
  std::vector<double> a(static_cast<std::size_t>(m) * w, 0.0);
  for (int r = 0; r < m; ++r)
    for (const auto& [c, v] : rows[r])
      if (v != 0) a[static_cast<std::size_t>(r) * w + (c - r + kl)] += v;
  if (!solve_banded(a, m, kl, ku, rhs)) return false;
  for (const P2& c : rhs)
    if (!std::isfinite(c.x) || !std::isfinite(c.y)) return false;
  control = std::move(rhs);
  return true;
}

// Red sits in the highest of the three bytes: 0xFF8000 gives 255, 128, 0. Bits above them are
// ignored.
Rgb true_colour(int value) {
  return {static_cast<std::uint8_t>((value >> 16) & 255),
          static_cast<std::uint8_t>((value >> 8) & 255), static_cast<std::uint8_t>(value & 255)};
}

// 0 stands for no known unit, both for code 0 and for codes outside the table, so test it before
// scaling by it.
double inches_per_unit(int insunits) {
  return insunits > 0 && insunits < kUnitCount ? kUnits[insunits].inches : 0;
}

const char* unit_name(int insunits) {
  return insunits > 0 && insunits < kUnitCount ? kUnits[insunits].name : "";
}

// Accepts a code or a plural unit name in any letter case: "4" and "Millimetres" both give 4.
// Empty or unknown text and codes outside the table, 0 included, give -1.
int unit_from_setting(const std::string& text) {
  if (text.empty()) return -1;
  char* end = nullptr;
  const long code = std::strtol(text.c_str(), &end, 10);
  // Counts as a code only when the whole text is a number; otherwise it is tried as a name.
  if (end && *end == '\0') return code > 0 && code < kUnitCount ? static_cast<int>(code) : -1;
  std::string lower;
  for (char ch : text) lower += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
  for (int i = 1; i < kUnitCount; ++i) {
    std::string name = kUnits[i].name;
    if (lower == name) return i;
    // "millimeters" and the like.
    if (name.size() > 4 && name.ends_with("tres") &&
        lower == name.substr(0, name.size() - 4) + "ters")
      return i;
  }
  return -1;
}

}  // namespace sketra::dxf
