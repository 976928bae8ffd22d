// Annotation: text height, dimension settings and a dimension's shape.
#include "model/annotation.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "base/settings.h"

namespace sketra {

namespace {

constexpr int MAXDIMENSIONDECIMALS = 6;
constexpr double EXTENSIONPAST = 0.5;   // text heights an extension line reaches past the line
constexpr double TEXTGAP = 0.5;         // text heights between the dimension line and the text
constexpr double ARROWWIDTH = 1.0 / 3;  // an arrowhead's width over its length
constexpr double UPRIGHT = 1e-9;        // a text direction with |x| below this reads upwards

struct UnitRow {
  const char* name;
  double perinch;
};
const UnitRow dimensionunits[] = {
    {"MM", 25.4}, {"CM", 2.54}, {"ME", 0.0254}, {"IN", 1}, {"FT", 1.0 / 12},
};

PlaneXY plus(PlaneXY p, PlaneXY d, double k) {
  return {p.x + d.x * k, p.y + d.y * k};
}

}  // namespace

double text_height_setting() {
  const std::string& text = get("Text Height");
  double h = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), h);
  if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(h) || !(h > 0))
    return DEFAULTTEXTHEIGHT;
  return h;
}

std::optional<double> dimension_units_per_inch(std::string_view unit) {
  for (const UnitRow& u : dimensionunits)
    if (unit == u.name) return u.perinch;
  return std::nullopt;
}

std::optional<int> read_dimension_decimals(std::string_view text) {
  int n = -1;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || ptr != text.data() + text.size() || n < 0 || n > MAXDIMENSIONDECIMALS)
    return std::nullopt;
  return n;
}

std::string dimension_units_setting() {
  const std::string& unit = get("Dimension Units");
  return dimension_units_per_inch(unit) ? unit : "MM";
}

int dimension_decimals_setting() {
  return read_dimension_decimals(get("Dimension Decimals")).value_or(0);
}

std::string format_dimension(double inches, std::string_view unit, int decimals) {
  const double value = inches * dimension_units_per_inch(unit).value_or(1);
  char text[400];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string s = text;
  // A length that rounds to nothing reads as 0, never as "-0".
  if (s.front() == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

std::optional<DimensionShape> dimension_shape(DimensionKind kind, PlaneXY a, PlaneXY b,
                                              PlaneXY place, double height, double advance) {
  DimensionShape d;
  PlaneXY d1, d2;  // where the extension lines meet the dimension line
  switch (kind) {
    case DimensionKind::Horizontal:
      d1 = {a.x, place.y};
      d2 = {b.x, place.y};
      break;
    case DimensionKind::Vertical:
      d1 = {place.x, a.y};
      d2 = {place.x, b.y};
      break;
    case DimensionKind::Aligned: {
      const double len = std::hypot(b.x - a.x, b.y - a.y);
      if (!(len > 0) || !std::isfinite(len)) return std::nullopt;
      const PlaneXY n{-(b.y - a.y) / len, (b.x - a.x) / len};
      const double offset = (place.x - a.x) * n.x + (place.y - a.y) * n.y;
      d1 = plus(a, n, offset);
      d2 = plus(b, n, offset);
      break;
    }
  }
  d.length = std::hypot(d2.x - d1.x, d2.y - d1.y);
  if (!(d.length > 0) || !std::isfinite(d.length)) return std::nullopt;
  const PlaneXY along{(d2.x - d1.x) / d.length, (d2.y - d1.y) / d.length};
  const PlaneXY side{-along.y, along.x};

  // The text reads left to right, or upwards when the line is upright.
  PlaneXY t = along;
  if (t.x < -UPRIGHT || (std::abs(t.x) <= UPRIGHT && t.y < 0)) t = {-t.x, -t.y};
  const PlaneXY up{-t.y, t.x};

  // An extension line points from its measured point to the dimension line; a point on the
  // line gets a stub on the text's side.
  auto extension = [&](PlaneXY p, PlaneXY onto, PlaneXY out[2]) {
    const double len = std::hypot(onto.x - p.x, onto.y - p.y);
    const PlaneXY dir = len > 0 ? PlaneXY{(onto.x - p.x) / len, (onto.y - p.y) / len} : up;
    out[0] = p;
    out[1] = plus(onto, dir, height * EXTENSIONPAST);
  };
  extension(a, d1, d.extension1);
  extension(b, d2, d.extension2);

  d.line[0] = d1;
  d.line[1] = d2;
  const double half = height * ARROWWIDTH / 2;
  const PlaneXY base1 = plus(d1, along, height), base2 = plus(d2, along, -height);
  d.arrow1[0] = d1;
  d.arrow1[1] = plus(base1, side, half);
  d.arrow1[2] = plus(base1, side, -half);
  d.arrow2[0] = d2;
  d.arrow2[1] = plus(base2, side, -half);
  d.arrow2[2] = plus(base2, side, half);

  const PlaneXY middle{(d1.x + d2.x) / 2, (d1.y + d2.y) / 2};
  d.textat = plus(plus(middle, t, -advance * height / 2), up, height * TEXTGAP);
  d.textdir = t;
  return d;
}

}  // namespace sketra
