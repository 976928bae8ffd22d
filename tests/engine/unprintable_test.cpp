// Records the page, plotter and board writers cannot draw (values that are not finite, or
// beyond any page or plotter unit) are left out of the print and of its extents: the rest of
// the drawing prints exactly as it does without them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/readers/export_drawing.h"

namespace sketra::test {
namespace {

class UnprintableTest : public DrawingTest {
 protected:
  ExportFiles files;

  void SetUp() override {
    DrawingTest::SetUp();
    capture([] { set("Image DPI", "40"); });  // a small picture keeps the test quick
  }

  // The drawing printed to `target`; the print must succeed.
  std::string printed(const std::string& target, const std::string& name) {
    files.target(target);
    const std::string path = files.path(name);
    Output o;
    EXPECT_EQ(print_drawing(path, "All", &o), 0) << target << ": " << o.err;
    return read_file(path);
  }

  // What the writers can draw: a line and an arc beside it.
  void drawable() {
    line(3, {{0, 0}, {2, 1}}, {.width = 0.05});
    arc(8, {1, 2}, 0.5, 0, 270, {.width = 0.02});
  }
};

// Each of these, printed alone, makes an empty page; beside the drawable items it changes
// nothing. Before, an angle that is not finite ended the process in cairo's assertion, and a
// huge arc froze a page print.
TEST_F(UnprintableTest, RecordsThatCannotBeDrawnAreLeftOut) {
  const double nan = NAN, inf = INFINITY;
  const struct {
    double cx, cy, radius, a1, a2, width;
  } arcs[] = {
      {1, 1, 1, inf, 90, 0.1},   {1, 1, 1, nan, 90, 0.1}, {1, 1, 1, 0, -inf, 0.1},
      {1, 1, inf, 0, 90, 0.1},   {1, 1, nan, 0, 90, 0.1}, {nan, 1, 1, 0, 90, 0.1},
      {1, -inf, 1, 0, 90, 0.1},  {1, 1, 1, 0, 90, inf},   {1e300, 1e300, 1e300, 0, 270, 0},
      {1, 1, 1e300, 0, 90, 0.1}, {1, 1, 1, 0, 90, 1e300}, {-2e9, 0, 1, 0, 360, 0.1},
  };
  using Ring = std::vector<Point3>;
  const Ring rings[] = {
      {{1e300, 1e300}, {-1e300, -1e300}}, {{0, 0}, {nan, 1}}, {{0, inf}, {1, 1}, {2, 0}}};
  auto unprintable = [&] {
    for (const auto& a : arcs)
      for (int dir : {1, -1})
        arc(5, {a.cx, a.cy}, a.radius, a.a1, a.a2, {.dir = dir, .width = a.width});
    for (const Ring& r : rings)
      for (bool filled : {false, true}) {
        line(5, r, {.width = 0.1, .closed = filled, .filled = filled, .showpoints = true});
        line(5, {{0, 0}, {1, 1}, {1, 0}}, {.closed = true, .filled = filled}).hole(r);
      }
    line(5, {{0, 0}, {1, 1}}, {.width = inf});
  };

  // Formats whose bytes depend only on what is drawn are compared whole; the others carry a
  // creation time or numbered names, and must print.
  const struct {
    const char* target;
    bool exact;
  } targets[] = {{"Set Print Output HPGL", true},       {"Set Print Output RS274X", true},
                 {"Set Print Output RS274X2", true},    {"Set Print Output Image", true},
                 {"Set Print Output PDF", false},       {"Set Print Output SVG", false},
                 {"Set Print Output Postscript", false}};
  for (const auto& t : targets) {
    SCOPED_TRACE(t.target);
    reset_items();
    const std::string empty = printed(t.target, "empty.out");
    drawable();
    const std::string alone = printed(t.target, "alone.out");
    unprintable();
    const std::string beside = printed(t.target, "beside.out");
    reset_items();
    unprintable();
    const std::string only = printed(t.target, "only.out");
    EXPECT_FALSE(beside.empty());
    if (t.exact) {
      EXPECT_EQ(beside, alone);
      EXPECT_EQ(only, empty);
    }
  }
}

}  // namespace
}  // namespace sketra::test
