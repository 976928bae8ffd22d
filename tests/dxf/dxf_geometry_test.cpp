// The conversions of the DXF import that need no file.
#include "dxf/dxf_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sketra::dxf {
namespace {

TEST(DxfGeometry, BulgesBecomeArcs) {
  struct Case {
    P2 p, q;
    double bulge;
    P2 center;
    double radius, a1, a2;  // counter-clockwise from a1 to a2
  };
  const Case cases[] = {
      {{0, 0}, {2, 0}, 1, {1, 0}, 1, 180, 360},                // half turn to the left of the chord
      {{0, 0}, {2, 0}, -1, {1, 0}, 1, 0, 180},                 // to the right: runs q to p
      {{1, 0}, {0, 1}, std::tan(M_PI / 8), {0, 0}, 1, 0, 90},  // a quarter
      {{0, 0},
       {0, 2},
       -std::tan(M_PI / 8),
       {-std::sqrt(2.0) * 0 + -1, 1},
       std::sqrt(2.0),
       45,
       135 - 90},
  };
  for (const Case& c : cases) {
    Arc a;
    ASSERT_TRUE(bulge_arc(c.p, c.q, c.bulge, a));
    EXPECT_NEAR(a.radius, c.radius, 1e-12);
    // Both end points lie on the circle, and the arc's start is p (counter-clockwise) or q.
    const P2 start = c.bulge > 0 ? c.p : c.q;
    const P2 end = c.bulge > 0 ? c.q : c.p;
    const double r = a.a1 * M_PI / 180, s = a.a2 * M_PI / 180;
    EXPECT_NEAR(a.center.x + a.radius * std::cos(r), start.x, 1e-12);
    EXPECT_NEAR(a.center.y + a.radius * std::sin(r), start.y, 1e-12);
    EXPECT_NEAR(a.center.x + a.radius * std::cos(s), end.x, 1e-12);
    EXPECT_NEAR(a.center.y + a.radius * std::sin(s), end.y, 1e-12);
    // The included angle is four times the arc tangent of the bulge.
    double sweep = std::fmod(a.a2 - a.a1 + 720, 360);
    EXPECT_NEAR(sweep, std::abs(4 * std::atan(c.bulge)) * 180 / M_PI, 1e-9);
  }
  Arc a;
  EXPECT_FALSE(bulge_arc({0, 0}, {1, 0}, 0, a));
  EXPECT_FALSE(bulge_arc({1, 1}, {1, 1}, 1, a));
}

TEST(DxfGeometry, ChordsStayWithinTheTolerance) {
  for (double radius : {0.01, 1.0, 37.0, 5000.0}) {
    for (double tol : {0.001, 0.01}) {
      std::vector<P2> pts{{radius, 0}};
      sample_arc({0, 0}, radius, 0, 2 * M_PI, tol, pts);
      EXPECT_NEAR(pts.back().x, radius, 1e-9 * radius);
      for (std::size_t i = 1; i < pts.size(); ++i) {
        const P2 m{(pts[i].x + pts[i - 1].x) / 2, (pts[i].y + pts[i - 1].y) / 2};
        EXPECT_LE(radius - std::hypot(m.x, m.y), tol * (1 + 1e-9));
      }
      // And not far more segments than that needs.
      if (radius > tol * 100) {
        const double needed = 2 * M_PI / (2 * std::acos(1 - tol / radius));
        EXPECT_LE(pts.size() - 1, needed + 2);
      }
    }
  }
  // A full turn keeps a few segments even at a huge tolerance, and never too many.
  EXPECT_EQ(arc_steps(1, 2 * M_PI, 10), 3);
  EXPECT_EQ(arc_steps(1e9, 2 * M_PI, 1e-9), 1 << 16);
}

TEST(DxfGeometry, EllipseAndSplinePoints) {
  std::vector<P2> e;
  sample_ellipse({1, 1}, {2, 0}, 0.5, 0, M_PI, 0.001, e);
  EXPECT_NEAR(e.front().x, 3, 1e-12);
  EXPECT_NEAR(e.back().x, -1, 1e-12);
  for (P2 p : e) EXPECT_NEAR(std::pow((p.x - 1) / 2, 2) + std::pow(p.y - 1, 2), 1, 1e-12);
  // A clamped quadratic with weight 1 in the middle is a parabola through its ends; its
  // middle is half-way between the middle control point and the chord.
  const std::vector<double> knots{0, 0, 0, 1, 1, 1};
  const std::vector<P2> control{{0, 0}, {1, 2}, {2, 0}};
  const std::vector<P2> s = sample_spline(2, knots, control, {}, 0.001);
  ASSERT_GT(s.size(), 8u);
  EXPECT_NEAR(s.front().x, 0, 1e-12);
  EXPECT_NEAR(s.back().x, 2, 1e-12);
  double top = 0;
  for (P2 p : s) top = std::max(top, p.y);
  EXPECT_NEAR(top, 1, 1e-6);
  // A rational quadratic with the middle weight cos 45 degrees is an exact quarter circle.
  const std::vector<P2> quarter =
      sample_spline(2, knots, {{1, 0}, {1, 1}, {0, 1}}, {1, std::sqrt(0.5), 1}, 0.001);
  for (P2 p : quarter) EXPECT_NEAR(std::hypot(p.x, p.y), 1, 1e-12);
  // Inconsistent data give nothing.
  EXPECT_TRUE(sample_spline(2, {0, 1}, control, {}, 0.001).empty());
  EXPECT_TRUE(sample_spline(2, {0, 0, 0, 2, 1, 1}, control, {}, 0.001).empty());
  EXPECT_TRUE(sample_spline(2, knots, control, {1, -1, 1}, 0.001).empty());
}

// The curve through fit points passes through every one of them, leaves the ends in the
// given directions, needs two distinct points and lets repeated points go.
TEST(DxfGeometry, FitPointsGiveTheCurveThroughThem) {
  struct Case {
    const char* what;
    std::vector<P2> fit;
    P2 start, end;
    bool ok;
  };
  const std::vector<Case> cases = {
      {"five points, ends estimated", {{0, 0}, {3, 4}, {5, 1}, {9, 6}, {12, 0}}, {}, {}, true},
      {"three points, ends given", {{0, 0}, {2, 2}, {4, 0}}, {0, 1}, {1, -1}, true},
      {"a repeated point", {{0, 0}, {1, 1}, {1, 1}, {3, 0}}, {}, {}, true},
      {"two points: the chord", {{1, 1}, {4, 5}}, {}, {}, true},
      {"one point", {{1, 1}}, {}, {}, false},
      {"one point repeated", {{1, 1}, {1, 1}}, {}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<double> knots;
    std::vector<P2> control;
    ASSERT_EQ(interpolate_fit_points(c.fit, c.start, c.end, knots, control), c.ok);
    if (!c.ok) continue;
    const std::vector<P2> curve = sample_spline(3, knots, control, {}, 1e-4);
    ASSERT_FALSE(curve.empty());
    for (const P2& f : c.fit) {
      double best = 1e9;
      for (const P2& q : curve) best = std::min(best, std::hypot(q.x - f.x, q.y - f.y));
      EXPECT_LT(best, 1e-9) << f.x << " " << f.y;
    }
    // The first control leg lies along the start direction.
    if (c.start.x != 0 || c.start.y != 0) {
      const P2 leg{control[1].x - control[0].x, control[1].y - control[0].y};
      EXPECT_NEAR(leg.x * c.start.y - leg.y * c.start.x, 0, 1e-12);
      EXPECT_GT(leg.x * c.start.x + leg.y * c.start.y, 0);
      const P2 last{control.back().x - control[control.size() - 2].x,
                    control.back().y - control[control.size() - 2].y};
      EXPECT_NEAR(last.x * c.end.y - last.y * c.end.x, 0, 1e-12);
    }
    if (c.fit.size() == 2) {
      for (const P2& q : curve)
        EXPECT_NEAR((q.x - 1) * 4 - (q.y - 1) * 3, 0, 1e-9) << "off the chord";
    }
  }
}

TEST(DxfGeometry, PlacementsKnowWhenCirclesStayCircles) {
  const Xform turn = Xform::insert(3, 4, 2, 2, 30);
  EXPECT_TRUE(turn.similar());
  EXPECT_NEAR(turn.max_scale(), 2, 1e-12);
  const Xform mirror = Xform::insert(0, 0, -2, 2, 30);
  EXPECT_TRUE(mirror.similar());
  EXPECT_LT(mirror.det(), 0);
  const Xform stretch = Xform::insert(0, 0, 3, 1, 0);
  EXPECT_FALSE(stretch.similar());
  EXPECT_NEAR(stretch.max_scale(), 3, 1e-12);
  // `then` applies the inner placement first.
  const P2 p = Xform::insert(1, 0, 1, 1, 0).then(Xform::insert(0, 0, 1, 1, 90)).apply({1, 0});
  EXPECT_NEAR(p.x, 0, 1e-12);
  EXPECT_NEAR(p.y, 2, 1e-12);
}

TEST(DxfGeometry, UnitsFromTheSetting) {
  EXPECT_EQ(unit_from_setting(""), -1);
  EXPECT_EQ(unit_from_setting("inches"), 1);
  EXPECT_EQ(unit_from_setting("Millimeters"), 4);
  EXPECT_EQ(unit_from_setting("metres"), 6);
  EXPECT_EQ(unit_from_setting("6"), 6);
  EXPECT_EQ(unit_from_setting("0"), -1);
  EXPECT_EQ(unit_from_setting("furlongs"), -1);
  EXPECT_DOUBLE_EQ(inches_per_unit(4), 1 / 25.4);
  EXPECT_EQ(inches_per_unit(0), 0);
  EXPECT_EQ(inches_per_unit(99), 0);
}

TEST(DxfGeometry, ColourIndexTable) {
  EXPECT_EQ(colour_index_table[1].r, 255);
  EXPECT_EQ(colour_index_table[1].g, 0);
  EXPECT_EQ(colour_index_table[5].b, 255);
  EXPECT_EQ(colour_index_table[7].g, 255);
  const Rgb t = true_colour(0x0c2238);
  EXPECT_EQ(t.r, 12);
  EXPECT_EQ(t.g, 34);
  EXPECT_EQ(t.b, 56);
}

}  // namespace
}  // namespace sketra::dxf
