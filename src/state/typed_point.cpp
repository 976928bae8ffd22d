// Typed points: reading the forms and placing them.
#include "state/typed_point.h"

#include <array>
#include <charconv>
#include <cmath>

#include "base/units.h"

namespace sketra {

namespace {

// Turns typed text into a world point in two stages that share no state. read_typed_form strips
// blanks, picks the form from "@", "<" and ",", and reads the numbers through read_typed_value.
// resolve_typed_form then places that form against the reference point, the cursor and a waiting
// override. A fault at either stage gives an empty result with its reason in `why`. onto_ray uses
// the same exact cosines to hold a point on a ray.
constexpr double PI = 3.14159265358979323846;

// The unit endings a typed value may end in.
constexpr std::array<std::string_view, 12> unitnames = {"UM", "MM", "CM", "DM", "ME", "KM",
                                                        "UI", "IN", "FT", "YD", "MI", "MIL"};

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// A plain decimal number at `p` (digits, a fraction, an exponent), with a sign when `signed_`.
bool read_number(std::string_view s, std::size_t& p, bool signed_, double& v, std::string& why) {
  bool negative = false;
  // The sign is taken here because std::from_chars accepts no leading plus.
  if (signed_ && p < s.size() && (s[p] == '+' || s[p] == '-')) negative = s[p++] == '-';
  // This test also turns away a second sign and words such as "inf" or "nan", which
  // std::from_chars would otherwise read.
  if (p >= s.size() || !(is_digit(s[p]) || s[p] == '.')) {
    why = p >= s.size() ? "a number is missing"
                        : "a number is expected at [" + std::string(s.substr(p)) + "]";
    return false;
  }
  const auto [ptr, ec] = std::from_chars(s.data() + p, s.data() + s.size(), v);
  if (ec == std::errc::result_out_of_range) {
    why = "a number is out of range";
    return false;
  }
  if (ec != std::errc()) {
    why = "a number is expected at [" + std::string(s.substr(p)) + "]";
    return false;
  }
  p = static_cast<std::size_t>(ptr - s.data());
  if (negative) v = -v;
  return true;
}

// Angles in degrees, with the multiples of 90 exact.
double cos_deg(double a) {
  // std::fmod keeps the sign of `a`, which is why each right angle below is tested in both its
  // positive and negative form.
  const double r = std::fmod(a, 360.0);
  if (r == 0) return 1;
  if (r == 90 || r == -270) return 0;
  if (r == 180 || r == -180) return -1;
  if (r == 270 || r == -90) return 0;
  return std::cos(a * PI / 180);
}
double sin_deg(double a) {
  // The shift by 90 reuses the exact cases: the sine of 90 becomes the cosine of 0, which is 1.
  return cos_deg(a - 90);
}

}  // namespace

bool typed_point_start(char c) {
  return is_digit(c) || c == '.' || c == '@' || c == '-' || c == '+' || c == ',' || c == '<';
}

std::optional<double> read_typed_value(std::string_view s, std::string& why) {
  std::size_t p = 0;
  double v = 0;
  if (!read_number(s, p, true, v, why)) return std::nullopt;
  // Only the first number may carry a sign, so "2*-3" fails. "1+2*3MM" becomes 3, then 9, and the
  // unit applies to the 9. A minus inside an exponent, as in "1E-3", was already consumed with its
  // number.
  while (p < s.size() && (s[p] == '/' || s[p] == '*' || s[p] == '-' || s[p] == '+')) {
    const char op = s[p++];
    double n = 0;
    if (!read_number(s, p, false, n, why)) return std::nullopt;
    v = apply_typed_operator(v, op, n);
  }
  if (p < s.size()) {
    const std::string_view unit = s.substr(p);
    bool known = false;
    for (std::string_view u : unitnames) known = known || unit == u;
    if (!known) {
      why = "unknown unit [" + std::string(unit) + "]";
      return std::nullopt;
    }
    const std::string text(unit);
    v = dounits(v, text, static_cast<int>(text.size()));
  }
  // Each number read is finite, but the operators or the unit conversion can still leave the
  // finite range.
  if (!std::isfinite(v)) {
    why = "the value is not finite";
    return std::nullopt;
  }
  return v;
}

std::optional<TypedForm> read_typed_form(std::string_view line, std::string& why) {
  std::string s;
  // Blanks vanish before anything is read, so "1 2" is the single number 12.
  for (char c : line)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') s.push_back(c);
  TypedForm f;
  std::string_view rest = s;
  const bool relative = !rest.empty() && rest.front() == '@';
  if (relative) rest.remove_prefix(1);
  if (rest.empty()) {
    why = relative ? "nothing after @" : "nothing typed";
    return std::nullopt;
  }
  auto value = [&](std::string_view part, double& out) {
    const std::optional<double> v = read_typed_value(part, why);
    if (v) out = *v;
    return v.has_value();
  };
  const std::size_t lt = rest.find('<');
  const std::size_t comma = rest.find(',');
  if (lt != std::string_view::npos && comma != std::string_view::npos) {
    why = "both \",\" and \"<\"";
    return std::nullopt;
  }
  if (lt != std::string_view::npos) {
    const std::string_view d = rest.substr(0, lt), a = rest.substr(lt + 1);
    if (a.empty()) {
      why = "the angle is missing";
      return std::nullopt;
    }
    if (a.find('<') != std::string_view::npos) {
      why = "more than one \"<\"";
      return std::nullopt;
    }
    // The angle is read before the distance, so when both are faulty the message is about the
    // angle.
    if (!value(a, f.b)) return std::nullopt;
    if (d.empty()) {
      if (relative) {
        why = "the distance is missing";
        return std::nullopt;
      }
      f.kind = TypedForm::AngleOverride;
      // resolve_typed_form takes the override from `a`, while the angle was read into `b`.
      f.a = f.b;
      return f;
    }
    if (!value(d, f.a)) return std::nullopt;
    f.kind = relative ? TypedForm::PolarRelative : TypedForm::PolarAbsolute;
    return f;
  }
  if (comma != std::string_view::npos) {
    const std::string_view x = rest.substr(0, comma), y = rest.substr(comma + 1);
    if (x.empty() || y.empty()) {
      why = x.empty() ? "X is missing" : "Y is missing";
      return std::nullopt;
    }
    if (y.find(',') != std::string_view::npos) {
      why = "more than two values";
      return std::nullopt;
    }
    if (!value(x, f.a) || !value(y, f.b)) return std::nullopt;
    f.kind = relative ? TypedForm::Relative : TypedForm::Absolute;
    return f;
  }
  if (relative) {
    why = "@ needs DX,DY or D<A";
    return std::nullopt;
  }
  if (!value(rest, f.a)) return std::nullopt;
  f.kind = TypedForm::Distance;
  return f;
}

std::optional<TypedResult> resolve_typed_form(const TypedForm& form,
                                              std::optional<WorldXY> reference, WorldXY cursor,
                                              std::optional<double> pending, std::string& why) {
  // The cases below dereference `reference` unchecked, so a kind that uses it must be listed here.
  // An angle override does not use it but is refused without one too, since its ray would have no
  // start.
  const bool needs_reference =
      form.kind == TypedForm::Relative || form.kind == TypedForm::PolarRelative ||
      form.kind == TypedForm::Distance || form.kind == TypedForm::AngleOverride;
  if (needs_reference && !reference) {
    why = "no reference point";
    return std::nullopt;
  }
  TypedResult r;
  WorldXY p;
  switch (form.kind) {
    case TypedForm::Absolute:
      p = {form.a, form.b};
      break;
    case TypedForm::Relative:
      p = {reference->x + form.a, reference->y + form.b};
      break;
    case TypedForm::PolarRelative:
      p = {reference->x + form.a * cos_deg(form.b), reference->y + form.a * sin_deg(form.b)};
      break;
    case TypedForm::PolarAbsolute:
      p = {form.a * cos_deg(form.b), form.a * sin_deg(form.b)};
      break;
    case TypedForm::Distance: {
      // A waiting override wins over the cursor's direction, so the distance works even with the
      // cursor on the reference point.
      if (pending) {
        p = {reference->x + form.a * cos_deg(*pending), reference->y + form.a * sin_deg(*pending)};
        break;
      }
      const double dx = cursor.x - reference->x, dy = cursor.y - reference->y;
      const double len = std::hypot(dx, dy);
      if (!(len > 0)) {
        why = "the cursor is on the reference point and gives no direction";
        return std::nullopt;
      }
      // Dividing by the length keeps only the cursor's direction. From (1,1) with the cursor at
      // (4,5), the offset 3,4 has length 5, so a distance of 10 gives (7,9). A negative distance
      // goes the opposite way.
      p = {reference->x + form.a * dx / len, reference->y + form.a * dy / len};
      break;
    }
    case TypedForm::AngleOverride:
      r.override = form.a;
      return r;
  }
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
    why = "the point is not finite";
    return std::nullopt;
  }
  r.point = p;
  return r;
}

// `t` is the distance along the ray to the foot of the perpendicular from `p`. From (0,0) at 90
// degrees, the point (3,4) gives 4 and lands on (0,4), while (3,-4) gives -4 and returns the
// start.
WorldXY onto_ray(WorldXY from, double degrees, WorldXY p) {
  const double ux = cos_deg(degrees), uy = sin_deg(degrees);
  const double t = (p.x - from.x) * ux + (p.y - from.y) * uy;
  if (!(t > 0)) return from;
  return {from.x + t * ux, from.y + t * uy};
}

}  // namespace sketra
