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

Xform Xform::then(const Xform& o) const {
  return {o.a * a + o.c * b, o.b * a + o.d * b,       o.a * c + o.c * d,
          o.b * c + o.d * d, o.a * e + o.c * f + o.e, o.b * e + o.d * f + o.f};
}

bool Xform::similar() const {
  const double s = std::abs(a) + std::abs(b) + std::abs(c) + std::abs(d);
  const double eps = 1e-12 * s;
  return (std::abs(a - d) <= eps && std::abs(b + c) <= eps) ||
         (std::abs(a + d) <= eps && std::abs(b - c) <= eps);
}

double Xform::max_scale() const {
  // The largest singular value of the linear part.
  const double p = a * a + b * b + c * c + d * d;
  const double q = det();
  const double root = std::sqrt(std::max(0.0, p * p / 4 - q * q));
  return std::sqrt(p / 2 + root);
}

Xform Xform::insert(double x, double y, double sx, double sy, double degrees) {
  const double r = degrees * kPi / 180;
  const double cs = std::cos(r), sn = std::sin(r);
  return {cs * sx, sn * sx, -sn * sy, cs * sy, x, y};
}

bool bulge_arc(P2 p, P2 q, double bulge, Arc& out) {
  const double dx = q.x - p.x, dy = q.y - p.y;
  const double chord = std::hypot(dx, dy);
  if (bulge == 0 || !(chord > 0) || !std::isfinite(bulge)) return false;
  const double theta = 4 * std::atan(bulge);  // included angle, signed
  const double radius = chord / (2 * std::sin(std::abs(theta) / 2));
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
  if (tol < radius) step = 2 * std::acos(1 - tol / radius);
  const double n = std::ceil(sweep / step - 1e-9);
  return static_cast<int>(std::clamp(n, sweep > kPi ? 3.0 : 1.0, double{kMaxArcSteps}));
}

void sample_arc(P2 center, double radius, double from, double sweep, double tol,
                std::vector<P2>& out) {
  const int n = arc_steps(radius, sweep, tol);
  for (int i = 1; i <= n; ++i) {
    const double t = from + sweep * i / n;
    out.push_back({center.x + radius * std::cos(t), center.y + radius * std::sin(t)});
  }
}

void sample_ellipse(P2 center, P2 major, double ratio, double t1, double t2, double tol,
                    std::vector<P2>& out) {
  while (t2 <= t1) t2 += 2 * kPi;
  if (t2 - t1 > 2 * kPi + 1e-12) t2 = t1 + 2 * kPi;
  const P2 minor{-major.y * ratio, major.x * ratio};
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
  mutable std::vector<double> hx, hy, hw;

  P2 at(double u) const {
    const int n = static_cast<int>(c.size());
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
      for (int j = p; j >= r; --j) {
        const int i = span - p + j;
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

  void refine(double u0, P2 a, double u1, P2 b, double tol, int depth, std::vector<P2>& out) const {
    const double um = (u0 + u1) / 2;
    const P2 m = at(um);
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len = std::hypot(dx, dy);
    const double off = len > 0 ? std::abs((m.x - a.x) * dy - (m.y - a.y) * dx) / len
                               : std::hypot(m.x - a.x, m.y - a.y);
    // The quarter points too, so that an S-shaped piece whose middle sits on the chord
    // is still divided.
    bool close = off <= tol;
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

std::vector<P2> sample_spline(int degree, const std::vector<double>& knots,
                              const std::vector<P2>& control, const std::vector<double>& weights,
                              double tol) {
  std::vector<P2> out;
  const int n = static_cast<int>(control.size());
  if (degree < 1 || degree > 11 || n < degree + 1 ||
      static_cast<int>(knots.size()) != n + degree + 1)
    return out;
  if (!weights.empty() && static_cast<int>(weights.size()) != n) return out;
  for (std::size_t i = 1; i < knots.size(); ++i)
    if (!(knots[i] >= knots[i - 1])) return out;
  for (double w : weights)
    if (!(w > 0)) return out;
  const Spline s{degree, knots, control, weights, {}, {}, {}};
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

Rgb true_colour(int value) {
  return {static_cast<std::uint8_t>((value >> 16) & 255),
          static_cast<std::uint8_t>((value >> 8) & 255), static_cast<std::uint8_t>(value & 255)};
}

double inches_per_unit(int insunits) {
  return insunits > 0 && insunits < kUnitCount ? kUnits[insunits].inches : 0;
}

const char* unit_name(int insunits) {
  return insunits > 0 && insunits < kUnitCount ? kUnits[insunits].name : "";
}

int unit_from_setting(const std::string& text) {
  if (text.empty()) return -1;
  char* end = nullptr;
  const long code = std::strtol(text.c_str(), &end, 10);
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
