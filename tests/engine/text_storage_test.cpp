// Texts are ordinary line items: saved and loaded back, each keeps its text exactly, its
// insertion point, its height and its direction, and is still read as a text.
#include <cmath>
#include <string>
#include <vector>

#include "files/loader.h"
#include "model/text_item.h"
#include "pass_fixture.h"
#include "support/capture.h"

namespace sketra::test {
namespace {

class TextStorageTest : public PassTest {
 protected:
  ScratchDir dir;
};

TEST_F(TextStorageTest, TextsLoadBackAsTheSameTexts) {
  const struct {
    const char* text;
    double x, y, height, degrees;
  } cases[] = {
      {"lower case kept", 1, 2, 0.125, 0},
      {"  blanks before", -3.5, 0.25, 0.5, 90},
      {"KEY=VALUE, 1; @2<3", 10, -10, 1 / 25.4, 30},
      {"Grüße é€", 0, 0, 2, -135},
  };
  std::vector<int> made;
  for (const auto& c : cases) {
    const double a = c.degrees * M_PI / 180;
    const int i =
        line(3, {{c.x, c.y}, {c.x + c.height * std::cos(a), c.y + c.height * std::sin(a)}},
             {.width = 0.01, .showlines = false});
    items[i].showname = 1;
    items[i].name = c.text;
    made.push_back(i);
  }
  // Lines that are not texts stay lines.
  line(3, {{0, 0}, {1, 1}}).item().name = "a shown line";
  const int named = line(3, {{0, 0}, {1, 1}}, {.showlines = false});
  items[named].name = "shows no name";

  ASSERT_EQ(capture([] { spider_save("texts.skt"); }).err, "");
  reset_items();
  const Output load = capture([] { loadcadfile("texts.skt"); });
  ASSERT_EQ(load.err, "");

  std::vector<int> loaded;
  for (int i = 0; i < itemscount(); ++i)
    if (is_text_item(items[i])) loaded.push_back(i);
  ASSERT_EQ(loaded.size(), std::size(cases)) << load.out;
  for (std::size_t k = 0; k < loaded.size(); ++k) {
    const auto& c = cases[k];
    SCOPED_TRACE(c.text);
    const Item& it = items[loaded[k]];
    EXPECT_EQ(*it.name, c.text);
    EXPECT_NEAR(it.line->points[0].x, c.x, 1e-6);
    EXPECT_NEAR(it.line->points[0].y, c.y, 1e-6);
    // A save keeps six decimals of each coordinate.
    EXPECT_NEAR(text_item_height(it), c.height, 2e-6);
    EXPECT_NEAR(text_item_angle(it) * 180 / M_PI, c.degrees, 0.01);
    EXPECT_EQ(it.line->width, 0.01);
  }
}

}  // namespace
}  // namespace sketra::test
