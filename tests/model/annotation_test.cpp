// Dimensions worked out by hand: where each part goes for every kind and both orders of the
// measured points, the measured text in every unit, and the settings they read.
#include "model/annotation.h"

#include <gtest/gtest.h>

#include <string>

#include "base/settings.h"
#include "support/capture.h"
#include "support/reset.h"

namespace sketra::test {
namespace {

// Compares the coordinates one by one, with a tolerance because factors such as 0.6 and 0.8 have
// no exact binary form. A mismatch is reported under the given label and the test goes on, so one
// run shows every part that is out of place.
void expect_at(PlaneXY got, PlaneXY want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-12) << what;
  EXPECT_NEAR(got.y, want.y, 1e-12) << what;
}

// The length always goes in as inches and the text carries no unit. 2 inches are 50.8 mm, which
// rounds to 51 without decimals, and 0.0508 m, which rounds to 0.051. Trailing zeros stay, as in
// 2.000.
TEST(DimensionTextTest, TheMeasuredLengthInEachUnitAndDecimals) {
  const struct {
    double inches;
    const char* unit;
    int decimals;
    const char* text;
  } cases[] = {
      {2, "MM", 1, "50.8"},
      {2, "MM", 0, "51"},
      {2, "CM", 2, "5.08"},
      {2, "ME", 3, "0.051"},
      {2, "IN", 3, "2.000"},
      {3, "FT", 2, "0.25"},
      {1.23456789, "IN", 6, "1.234568"},
      {0.0001, "MM", 0, "0"},
      {12, "FT", 0, "1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(format_dimension(c.inches, c.unit, c.decimals), c.text)
        << c.inches << " in as " << c.unit << " with " << c.decimals;
}

TEST(DimensionTextTest, UnitsAndDecimalsSettingsFallBackToMillimetresAndNone) {
  ScratchDir dir;
  reset_all();
  // Read inside capture so that whatever it prints is kept out of the test's own output.
  capture([] { get(""); });  // no settings file yet
  EXPECT_EQ(dimension_units_setting(), "MM");
  EXPECT_EQ(dimension_decimals_setting(), 0);
  EXPECT_DOUBLE_EQ(text_height_setting(), 0.125);
  capture([] {
    set("Dimension Units", "FT");
    set("Dimension Decimals", "6");
    set("Text Height", "0.5");
  });
  EXPECT_EQ(dimension_units_setting(), "FT");
  EXPECT_EQ(dimension_decimals_setting(), 6);
  EXPECT_DOUBLE_EQ(text_height_setting(), 0.5);
  // What a hand-edited settings file may hold instead.
  capture([] {
    set("Dimension Units", "mm");
    set("Dimension Decimals", "7");
    set("Text Height", "-1");
  });
  // A bad value gives the default and is not pulled to the nearest good one: 7 decimals become 0,
  // not 6. Unit names are matched by case, so mm counts as unknown, which the fallback to MM hides
  // unless another unit was set before, as FT was here.
  EXPECT_EQ(dimension_units_setting(), "MM");
  EXPECT_EQ(dimension_decimals_setting(), 0);
  EXPECT_DOUBLE_EQ(text_height_setting(), 0.125);
  // Only a single digit from 0 to 6 is accepted. The list holds the values just outside the range
  // and a digit followed by a space, which must not pass as 2.
  for (const char* bad : {"", "-1", "7", "1.5", "x", "2 "})
    EXPECT_FALSE(read_dimension_decimals(bad)) << "[" << bad << "]";
  EXPECT_EQ(read_dimension_decimals("0"), 0);
  EXPECT_EQ(read_dimension_decimals("6"), 6);
  reset_all();
}

TEST(DimensionShapeTest, EveryKindInBothOrdersOfItsPoints) {
  const double h = 0.125, adv = 4;  // the text is 0.5 long
  // The extension lines run half a text height past the dimension line. An arrowhead is one text
  // height long and its base a third of one wide, so half is measured from the line to either
  // side.
  const double past = h / 2, half = h / 6;
  const struct {
    const char* name;
    DimensionKind kind;
    // Of place only the distance from the measured points counts: for a horizontal dimension its y
    // sets the line's height and its x is ignored, for a vertical one the reverse. In the 3-4-5
    // case (-4, 3) lies 5 to the left of the direction (0.6, 0.8), so both ends shift by (-4, 3).
    PlaneXY a, b, place;
    double length;
    PlaneXY d1, d2;           // the dimension line's ends
    PlaneXY e1, e2;           // where the extension lines end, past the line
    PlaneXY along;            // from d1 to d2
    // The text starts a quarter unit, half its length, before the line's middle and h / 2 to the
    // left of its reading direction. For the first case the middle (1, -1) gives (0.75, -0.9375).
    PlaneXY textat, textdir;  // the text
  } cases[] = {
      {"horizontal below",
       DimensionKind::Horizontal,
       {0, 0},
       {2, 1},
       {1, -1},
       2,
       {0, -1},
       {2, -1},
       {0, -1 - past},
       {2, -1 - past},
       {1, 0},
       {1 - 0.25, -1 + h / 2},
       {1, 0}},
      // Right to left: the text still reads left to right.
      {"horizontal right to left",
       DimensionKind::Horizontal,
       {2, 1},
       {0, 0},
       {0, 3},
       2,
       {2, 3},
       {0, 3},
       {2, 3 + past},
       {0, 3 + past},
       {-1, 0},
       {1 - 0.25, 3 + h / 2},
       {1, 0}},
      // Upright: the text reads upwards, left of the line.
      {"vertical downwards",
       DimensionKind::Vertical,
       {0, 3},
       {1, 0},
       {-1, 5},
       3,
       {-1, 3},
       {-1, 0},
       {-1 - past, 3},
       {-1 - past, 0},
       {0, -1},
       {-1 - h / 2, 1.5 - 0.25},
       {0, 1}},
      {"aligned 3-4-5",
       DimensionKind::Aligned,
       {0, 0},
       {3, 4},
       {-4, 3},
       5,
       {-4, 3},
       {-1, 7},
       {-4 - 0.8 * past, 3 + 0.6 * past},
       {-1 - 0.8 * past, 7 + 0.6 * past},
       {0.6, 0.8},
       {-2.5 - 0.6 * 0.25 - 0.8 * h / 2, 5 - 0.8 * 0.25 + 0.6 * h / 2},
       {0.6, 0.8}},
      {"aligned backwards",
       DimensionKind::Aligned,
       {3, 4},
       {0, 0},
       {3.8, 3.4},
       5,
       {3.8, 3.4},
       {0.8, -0.6},
       {3.8 + 0.8 * past, 3.4 - 0.6 * past},
       {0.8 + 0.8 * past, -0.6 - 0.6 * past},
       {-0.6, -0.8},
       {2.3 - 0.6 * 0.25 - 0.8 * h / 2, 1.4 - 0.8 * 0.25 + 0.6 * h / 2},
       {0.6, 0.8}},
  };
  for (const auto& c : cases) {
    // Names the case in each failure below, since those raised inside expect_at would otherwise
    // point only at the helper.
    SCOPED_TRACE(c.name);
    const std::optional<DimensionShape> d = dimension_shape(c.kind, c.a, c.b, c.place, h, adv);
    ASSERT_TRUE(d);
    EXPECT_NEAR(d->length, c.length, 1e-12);
    expect_at(d->line[0], c.d1, "line start");
    expect_at(d->line[1], c.d2, "line end");
    expect_at(d->extension1[0], c.a, "first extension from the first point");
    expect_at(d->extension1[1], c.e1, "first extension past the line");
    expect_at(d->extension2[0], c.b, "second extension from the second point");
    expect_at(d->extension2[1], c.e2, "second extension past the line");
    // Arrowheads: the tip on the line's end, the base one text height inwards.
    const PlaneXY side{-c.along.y, c.along.x};
    expect_at(d->arrow1[0], c.d1, "first tip");
    expect_at(d->arrow1[1],
              {c.d1.x + c.along.x * h + side.x * half, c.d1.y + c.along.y * h + side.y * half},
              "first base");
    expect_at(d->arrow1[2],
              {c.d1.x + c.along.x * h - side.x * half, c.d1.y + c.along.y * h - side.y * half},
              "first base");
    expect_at(d->arrow2[0], c.d2, "second tip");
    // The second arrowhead is the first one turned by half a circle, so the signs of both along
    // and side flip, and the base corners come in the same turning order.
    expect_at(d->arrow2[1],
              {c.d2.x - c.along.x * h - side.x * half, c.d2.y - c.along.y * h - side.y * half},
              "second base");
    expect_at(d->arrow2[2],
              {c.d2.x - c.along.x * h + side.x * half, c.d2.y - c.along.y * h + side.y * half},
              "second base");
    expect_at(d->textat, c.textat, "text");
    expect_at(d->textdir, c.textdir, "text direction");
  }
}

TEST(DimensionShapeTest, PointsThatMeasureNothingMakeNoDimension) {
  // Only the measured direction matters: these points are 5 apart in y, yet their horizontal
  // distance is 0.
  EXPECT_FALSE(dimension_shape(DimensionKind::Horizontal, {1, 0}, {1, 5}, {0, 9}, 0.1, 1));
  EXPECT_FALSE(dimension_shape(DimensionKind::Vertical, {0, 2}, {5, 2}, {9, 0}, 0.1, 1));
  EXPECT_FALSE(dimension_shape(DimensionKind::Aligned, {3, 3}, {3, 3}, {0, 0}, 0.1, 1));
  // A measured point on the dimension line gets a stub on the text's side.
  const std::optional<DimensionShape> d =
      dimension_shape(DimensionKind::Horizontal, {0, 0}, {2, 1}, {5, 0}, 0.1, 1);
  ASSERT_TRUE(d);
  // With the point at y = 0 and the line at y = 0 there is no side to extend to, so the stub goes
  // up by h / 2 = 0.05. The other point, at y = 1, lies above the line, so its extension passes it
  // downwards.
  expect_at(d->extension1[1], {0, 0.05}, "stub");
  expect_at(d->extension2[1], {2, -0.05}, "extension down to the line and past it");
}

}  // namespace
}  // namespace sketra::test
