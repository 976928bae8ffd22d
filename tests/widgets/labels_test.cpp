// Units of typed lengths.
#include "widgets/labels.h"

#include <gtest/gtest.h>

namespace sketra {
namespace {

TEST(Dounits, EveryUnitAndTheTextsWithoutOne) {
  struct Case {
    double value;
    const char* text;
    int length;
    double inches;
  } cases[] = {
      {25400, "S25400UM", 8, 1},
      {25.4, "S25.4MM", 7, 1},
      {2.54, "2.54CM", 6, 1},
      {0.254, "0.254DM", 7, 1},
      {1, "1ME", 3, 1 / 0.0254},
      {1, "1KM", 3, 1 / 0.0000254},
      {1e6, "1000000UI", 9, 1},
      {3, "3IN", 3, 3},
      {1, "1FT", 3, 12},
      {1, "1YD", 3, 36},
      {2, "2MI", 3, 126720},
      {500, "500MIL", 6, 0.5},
      {3, "3", 1, 3},
      {3, "33", 2, 3},
      {5, "M", 1, 5},
      {5, "MM", 1, 5},            // one character is never converted
      {1, "1mm", 3, 1},           // lower case is no unit
      {2, "2MM*3", 5, 2},         // the unit must end the counted characters
      {2, "2MM 5", 3, 2 / 25.4},  // only the first `length` characters count
      {7, "7IL", 3, 7},           // "IL" alone is nothing
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(dounits(c.value, c.text, c.length), c.inches) << c.text << " " << c.length;
}

}  // namespace
}  // namespace sketra
