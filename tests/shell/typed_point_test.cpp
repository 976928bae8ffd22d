// Reading typed points: values with units and arithmetic, every form from a reference point,
// and every refusal with its reason.
#include "state/typed_point.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace sketra {
namespace {

// Operators apply strictly from left to right, without precedence: 1+2*3 is (1+2)*3 = 9, and
// 10-4/2 is (10-4)/2 = 3. A unit at the end converts the whole result to inches, so 1/2FT is half
// of 24/2, that is 6, and not 1/24.
TEST(TypedValueTest, NumbersUnitsAndLeftToRightArithmetic) {
  const struct {
    const char* text;
    double inches;
  } cases[] = {
      {"2", 2},        {"-2.5", -2.5},      {"+.5", 0.5},  {"3/8", 0.375},
      {"1+2*3", 9},    {"10-4/2", 3},       {"25.4MM", 1}, {"1200MM", 1200 / 25.4},
      {"2.54CM", 1},   {"1ME", 1 / 0.0254}, {"2FT", 24},   {"3IN", 3},
      {"500MIL", 0.5}, {"1E2", 100},        {"1/2FT", 6},  {"1YD", 36},
  };
  for (const auto& c : cases) {
    std::string why;
    const std::optional<double> v = read_typed_value(c.text, why);
    ASSERT_TRUE(v) << c.text << ": " << why;
    EXPECT_NEAR(*v, c.inches, 1e-12) << c.text;
  }
}

// A sign is accepted at the start of a value but not after an operator, so 2+-1 is refused at
// [-1]. The reason quotes the text from where reading stopped.
TEST(TypedValueTest, FaultsAreRefusedWithAReason) {
  const struct {
    const char* text;
    const char* why;
  } cases[] = {
      {"", "a number is missing"},
      {"1E999", "a number is out of range"},
      {"1/0", "the value is not finite"},
      {"2XY", "unknown unit [XY]"},
      {"2+", "a number is missing"},
      {"2+-1", "a number is expected at [-1]"},
      {"MM", "a number is expected at [MM]"},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(read_typed_value(c.text, why)) << c.text;
    EXPECT_EQ(why, c.why) << c.text;
  }
}

TEST(TypedPointTest, EveryFormFromTheReferencePoint) {
  // The cursor is straight above the reference, so a direct distance changes only y: 2 gives (3,
  // 3) and -1 gives (3, 0). Polar forms without @ start at the origin instead, so 2<0 is (2, 0).
  const WorldXY ref{3, 1};
  const WorldXY cursor{3, 5};  // straight up from the reference
  const struct {
    const char* line;
    double x, y;
  } cases[] = {
      {"1,1", 1, 1},
      {"1200MM,350MM", 1200 / 25.4, 350 / 25.4},
      {"-2, +4 ", -2, 4},  // blanks are ignored
      {"@2,0", 5, 1},
      {"@3/8,0", 3.375, 1},
      {"@-1,-1", 2, 0},
      {"@1<90", 3, 2},
      {"@2<180", 1, 1},
      {"@2<-90", 3, -1},
      {"@2<30", 3 + std::sqrt(3.0), 2},
      {"2<0", 2, 0},
      {"2<270", 0, -2},
      {"2", 3, 3},   // direct distance towards the cursor
      {"-1", 3, 0},  // backwards
      {"1FT", 3, 13},
      {"\n1,2\r", 1, 2},
  };
  for (const auto& c : cases) {
    std::string why;
    // Reading and resolving are separate steps: the first needs only the text, the second brings
    // in the reference point, the cursor and a waiting override.
    const std::optional<TypedForm> f = read_typed_form(c.line, why);
    ASSERT_TRUE(f) << c.line << ": " << why;
    const std::optional<TypedResult> r = resolve_typed_form(*f, ref, cursor, std::nullopt, why);
    ASSERT_TRUE(r && r->point) << c.line << ": " << why;
    EXPECT_NEAR(r->point->x, c.x, 1e-12) << c.line;
    EXPECT_NEAR(r->point->y, c.y, 1e-12) << c.line;
  }
}

TEST(TypedPointTest, PolarAtRightAnglesIsExact) {
  std::string why;
  const std::optional<TypedForm> f = read_typed_form("@1<90", why);
  ASSERT_TRUE(f);
  // The cosine of 90 degrees computed through radians is about 6e-17, not 0. Added to 0.1 that
  // would change the last digits, whereas a larger x could round it away, so this reference shows
  // whether right angles are treated exactly.
  const auto r = resolve_typed_form(*f, WorldXY{0.1, 0.7}, {0, 0}, std::nullopt, why);
  ASSERT_TRUE(r && r->point);
  EXPECT_EQ(r->point->x, 0.1);
  EXPECT_EQ(r->point->y, 1.7);
}

TEST(TypedPointTest, AnAngleOverrideWaitsAndADistanceGoesAlongIt) {
  std::string why;
  const std::optional<TypedForm> a = read_typed_form("<90", why);
  ASSERT_TRUE(a);
  // An angle alone yields a result that holds an override and no point; the caller has to pass
  // that angle back in with the next distance.
  const auto r = resolve_typed_form(*a, WorldXY{1, 1}, {5, 1}, std::nullopt, why);
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->point);
  EXPECT_EQ(r->override, 90);
  // With the override waiting, "2" goes up the ray although the cursor is to the right.
  const std::optional<TypedForm> d = read_typed_form("2", why);
  ASSERT_TRUE(d);
  const auto p = resolve_typed_form(*d, WorldXY{1, 1}, {5, 1}, 90.0, why);
  ASSERT_TRUE(p && p->point);
  EXPECT_EQ(p->point->x, 1);
  EXPECT_EQ(p->point->y, 3);
}

// A line can fail while it is read or only when it is resolved, and both report through the same
// string. The same text can fail for different reasons: 2 lacks a reference in one case and a
// direction in another. In 1E308*10 each number is in range and only the product overflows.
TEST(TypedPointTest, RefusalsSayWhy) {
  const struct {
    const char* line;
    bool reference;
    const char* why;
  } cases[] = {
      {"1,,2", true, "more than two values"},
      {",2", true, "X is missing"},
      {"1,", true, "Y is missing"},
      {"@", true, "nothing after @"},
      {"@5", true, "@ needs DX,DY or D<A"},
      {"3<", true, "the angle is missing"},
      {"@<30", true, "the distance is missing"},
      {"1<2<3", true, "more than one \"<\""},
      {"1,2<3", true, "both \",\" and \"<\""},
      {"1e999,0", true, "a number is out of range"},
      {"1/0,0", true, "the value is not finite"},
      {"1,2QQ", true, "unknown unit [QQ]"},
      {"@1,1", false, "no reference point"},
      {"@1<45", false, "no reference point"},
      {"2", false, "no reference point"},
      {"<45", false, "no reference point"},
      {"2", true, "the cursor is on the reference point and gives no direction"},
      {"1E308*10,0", true, "the value is not finite"},
  };
  for (const auto& c : cases) {
    std::string why;
    std::optional<TypedResult> r;
    if (const std::optional<TypedForm> f = read_typed_form(c.line, why)) {
      const std::optional<WorldXY> ref =
          c.reference ? std::optional<WorldXY>(WorldXY{1, 1}) : std::nullopt;
      // The cursor is put on the reference point (1, 1) so that a direct distance has no direction
      // to follow. When reading fails this call is skipped, and the reason from the reader stands.
      r = resolve_typed_form(*f, ref, {1, 1}, std::nullopt, why);
    }
    EXPECT_FALSE(r) << c.line;
    EXPECT_EQ(why, c.why) << c.line;
  }
}

TEST(TypedPointTest, FirstCharactersThatStartAPoint) {
  for (char c : std::string("0123456789.@-+,<")) EXPECT_TRUE(typed_point_start(c)) << c;
  // The slash and the star occur inside values such as 3/8 but cannot begin one, and a letter can
  // only follow a number as its unit or exponent.
  for (char c : std::string("AZ =?/*")) EXPECT_FALSE(typed_point_start(c)) << c;
}

TEST(TypedPointTest, OntoRayProjectsAndStopsAtItsStart) {
  // The ray goes straight up from (1, 1), so the projection keeps x at 1 and takes the height of
  // the given point.
  const WorldXY on = onto_ray({1, 1}, 90, {4, 3});
  EXPECT_EQ(on.x, 1);
  EXPECT_EQ(on.y, 3);
  // This point lies 4 below the start, behind the ray, so the result is held at the start instead
  // of going to (1, -3).
  const WorldXY behind = onto_ray({1, 1}, 90, {4, -3});
  EXPECT_EQ(behind.x, 1);
  EXPECT_EQ(behind.y, 1);
}

}  // namespace
}  // namespace sketra
