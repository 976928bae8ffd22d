// Plane-geometry helpers. Plain IEEE arithmetic without guards: a degenerate input gives an
// infinity or a NaN, which falls outside every finite range the callers test against.
#include "base/geometry.h"

#include <cmath>

namespace sketra {

namespace {
constexpr double kTwoPi = 6.283185307179586;
}

double posof(double v) {
  return v < 0 ? -v : v;
}
double degreesof(double r) {
  return 360.0 * r / kTwoPi;
}
double radiansof(double d) {
  return kTwoPi * d / 360.0;
}

double distanceof(double x1, double y1, double x2, double y2) {
  double dx = posof(x1 - x2), dy = posof(y1 - y2);
  return std::sqrt(dx * dx + dy * dy);
}

double distanceof3d(double x1, double y1, double z1, double x2, double y2, double z2) {
  double dx = x2 - x1, dy = y2 - y1, dz = z2 - z1;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

double angleof(double x1, double y1, double x2, double y2) {
  double dx = x1 - x2, dy = y1 - y2;
  double r = degreesof(std::atan(dx / dy));
  if (dy >= 0) r = dx <= 0 ? 180 + r : r - 180;
  return r;
}

double yofx(double x1, double y1, double x2, double y2, double x) {
  return y1 + (x - x1) * (y2 - y1) / (x2 - x1);
}

double xofy(double x1, double y1, double x2, double y2, double y) {
  return x1 + (y - y1) * (x2 - x1) / (y2 - y1);
}

}  // namespace sketra
