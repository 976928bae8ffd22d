// The angle modes.
#include "state/anglemode.h"

#include <algorithm>
#include <cmath>

#include "base/geometry.h"

namespace sketra {

namespace {

constexpr double PI = 3.14159265358979323846;

// Eight directions. The bounds are inclusive and a later rule overrides an earlier one, so an
// exact 22.5, 67.5, 112.5 or 157.5 degrees (bearings) ends on the diagonal.
WorldXY eight_directions(WorldXY o, WorldXY p) {
  const double dx = p.x - o.x, dy = p.y - o.y;
  const double a = angleof(o.x, o.y, p.x, p.y);
  double d = posof(dx) > posof(dy) ? dx : dy;
  if ((-22.5 <= a && a <= 22.5) || a >= 157.5 || a <= -157.5) p.x = o.x;
  if ((67.5 <= a && a <= 112.5) || (-112.5 <= a && a <= -67.5)) p.y = o.y;
  if ((22.5 <= a && a <= 67.5) || (-157.5 <= a && a <= -112.5)) {
    p.x = o.x + d;
    p.y = o.y + d;
  }
  if ((112.5 <= a && a <= 157.5) || (-67.5 <= a && a <= -22.5)) {
    if (posof(dy) >= posof(dx)) d = -d;
    p.x = o.x + d;
    p.y = o.y - d;
  }
  return p;
}

// The nearer axis: the other coordinate is the anchor's (a tie goes to the horizontal).
WorldXY axes(WorldXY o, WorldXY p) {
  if (std::fabs(p.x - o.x) >= std::fabs(p.y - o.y))
    p.y = o.y;
  else
    p.x = o.x;
  return p;
}

// The diagonal of the quadrant `p` lies in, at the larger of its two offsets.
WorldXY diagonals(WorldXY o, WorldXY p) {
  const double dx = p.x - o.x, dy = p.y - o.y;
  const double d = std::max(std::fabs(dx), std::fabs(dy));
  return {o.x + (dx < 0 ? -d : d), o.y + (dy < 0 ? -d : d)};
}

// Multiples of 10 degrees from `previous`, at the distance `p` has.
WorldXY ten_degrees(WorldXY o, WorldXY p, double previous) {
  const double dx = p.x - o.x, dy = p.y - o.y;
  const double r = std::hypot(dx, dy);
  if (r == 0) return p;
  const double a = std::atan2(dy, dx) * 180 / PI;
  const double k = std::round((a - previous) / 10);
  const double locked = (previous + 10 * k) * PI / 180;
  return {o.x + r * std::cos(locked), o.y + r * std::sin(locked)};
}

}  // namespace

AngleMode angle_mode_of(const std::string& setting) {
  if (setting == "Set Angle Any") return AngleMode::Any;
  if (setting == "Set Angle Orthogonal") return AngleMode::Orthogonal;
  if (setting == "Set Angle Diagonal") return AngleMode::Diagonal;
  if (setting == "Set Angle Ten Degrees from Last") return AngleMode::TenFromLast;
  return AngleMode::OrthogonalAndDiagonal;
}

AngleMode shift_inverted(AngleMode mode) {
  return mode == AngleMode::Any ? AngleMode::OrthogonalAndDiagonal : AngleMode::Any;
}

WorldXY angle_locked(AngleMode mode, WorldXY anchor, WorldXY p, double previous) {
  switch (mode) {
    case AngleMode::Any:
      return p;
    case AngleMode::Orthogonal:
      return axes(anchor, p);
    case AngleMode::Diagonal:
      return diagonals(anchor, p);
    case AngleMode::OrthogonalAndDiagonal:
      return eight_directions(anchor, p);
    case AngleMode::TenFromLast:
      return ten_degrees(anchor, p, previous);
  }
  return p;
}

const char* angle_mode_label(AngleMode mode) {
  switch (mode) {
    case AngleMode::Any:
      return "Angle Any";
    case AngleMode::Orthogonal:
      return "Angle Orthogonal";
    case AngleMode::Diagonal:
      return "Angle Diagonal";
    case AngleMode::OrthogonalAndDiagonal:
      return "Angle Orthogonal And Diagonal";
    case AngleMode::TenFromLast:
      return "Angle Ten Degrees from Last";
  }
  return "";
}

}  // namespace sketra
