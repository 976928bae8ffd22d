// The properties panel: what it shows for a selection, in which units, how it follows the
// selection, and where it draws.
#include "widgets/properties_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/items.h"
#include "model/layers.h"
#include "state/input.h"
#include "state/window.h"
#include "support/bitmap.h"
#include "support/capture.h"
#include "support/drawing.h"
#include "support/text_target.h"
#include "widgets/layers_panel.h"

namespace sketra {
namespace {

using test::arc;
using test::line;

// Checks the properties panel from its text to its pixels. Small drawings with easily worked
// figures are built and selected, and properties_lines is compared with whole expected lines.
// Further tests run properties_panel_step, which notices changes, prints them and asks for a
// redraw, and then draw_properties_panel into a bitmap. The selection, style.snaptext, the mouse
// button and the panel flags are shared state, so each expectation depends on the statements
// before it.
class PropertiesPanelTest : public test::DrawingTest {
 protected:
  // Every expected line is among the panel's lines, every unwanted one is not.
  static void expect_lines(const std::vector<std::string>& expected,
                           const std::vector<std::string>& absent = {}) {
    // Taken once, so that all comparisons and the failure text refer to the same state. Lines must
    // match in full: a changed unit or rounding fails.
    const std::vector<std::string> got = properties_lines();
    std::string all;
    for (const std::string& s : got) all += s + "\n";
    for (const std::string& e : expected)
      EXPECT_NE(std::find(got.begin(), got.end(), e), got.end()) << e << " in\n" << all;
    for (const std::string& a : absent)
      EXPECT_EQ(std::find(got.begin(), got.end(), a), got.end()) << a << " in\n" << all;
  }
  // A filled 2 x 3 rectangle with a 1 x 1 hole on layer 5.
  static int holed(int selected = 1) {
    // The outer ring gives a perimeter of 2 x (2 + 3) = 10 and an area of 6 - 1 = 5; the hole
    // reduces the area but adds nothing to the perimeter. Passing 0 leaves the item unselected.
    return line(5, {{1, 1}, {3, 1}, {3, 4}, {1, 4}}, {.width = 0.02, .filled = true})
        .hole({{1.5, 1.5}, {2.5, 1.5}, {2.5, 2.5}, {1.5, 2.5}})
        .selected(selected);
  }
};

TEST_F(PropertiesPanelTest, OneItemOfEachKindShowsItsFiguresInInchesAndTheSnapUnit) {
  struct Case {
    const char* what;
    std::function<void()> build;
    std::vector<std::string> lines;
  } cases[] = {
      {"a filled ring with a hole",
       [] { holed(); },
       {"Items: 1 (1 filled linestring)", "Layer: 5 (Yellow)", "Colour: 255,255,0,127 (layer's)",
        "Width: 0.02 in (0.508 mm)", "Perimeter: 10 in (254 mm)", "Area: 5 sq in (3225.8 sq mm)",
        "Holes: 1", "Extents: 1, 1 to 3, 4 in", "Size: 2 in (50.8 mm) x 3 in (76.2 mm)"}},
      {"a line with its texts",
       [] {
         // The builder converts to the item's index, which is needed to set the texts afterwards.
         // The ends are 3 and 4 apart, hence the length of 5.
         const int i = line(0, {{0, 0}, {3, 4}}).own_colour(1, 2, 3, 4).selected();
         items[i].name = "door";
         items[i].group = "G7";
         items[i].net = "";
       },
       {"Items: 1 (1 line)", "Length: 5 in (127 mm)", "Colour: 1,2,3,4 (own)", "Name: door",
        "Group: G7"}},
      {"an open linestring",
       [] {
         line(2, {{0, 0}, {1, 0}, {1, 2}}).selected();
       },
       {"Items: 1 (1 open linestring)", "Length: 3 in (76.2 mm)", "Layer: 2 (Black)"}},
      {"a closed ring",
       [] {
         // Closing the ring makes a triangle of 2 x 1 / 2 = 1 square inch, although only three
         // points are given.
         line(0, {{0, 0}, {2, 0}, {2, 1}}, {.closed = true}).selected();
       },
       {"Items: 1 (1 closed linestring)", "Area: 1 sq in (645.16 sq mm)"}},
      {"an arc",
       [] {
         // Direction -1 takes the long way round from 0 to 90, so the sweep is 360 - 90 = 270
         // degrees and the length 2 x 4.71239 = 9.42478. That way passes the far left and the
         // bottom of the circle, so the extents are those of the full circle.
         arc(0, {1, 1}, 2, 0, 90, {.dir = -1}).selected();
       },
       {"Items: 1 (1 arc)", "Radius: 2 in (50.8 mm)", "Angles: 0 to 90 deg, anticlockwise",
        "Sweep: 270 deg", "Arc length: 9.42478 in (239.389 mm)", "Extents: -1, -1 to 3, 3 in"}},
      {"a point",
       [] {
         line(0, {{1.5, -2}}).selected();
       },
       {"Items: 1 (1 point)", "At: 1.5, -2 in"}},
      {"a text",
       [] {
         // Hidden lines together with showname make this two-point line count as a text. Its
         // height and angle come from the segment: 0.5 long and pointing straight up.
         const int i = line(0, {{1, 1}, {1, 1.5}}, {.showlines = false}).selected();
         items[i].showname = 1;
         items[i].name = "Hello";
       },
       {"Items: 1 (1 text)", "Text: Hello", "Height: 0.5 in (12.7 mm)", "Angle: 90 deg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Begins each case with a fresh drawing; otherwise the items of earlier cases would add to the
    // counts.
    SetUp();
    c.build();
    expect_lines(c.lines);
  }
  // Relies on the text case being last, since its item is still selected here.
  expect_lines({}, {"Name: Hello"});  // a text's name is shown as its text only
}

TEST_F(PropertiesPanelTest, LengthsFollowTheUnitTheSnapWasTypedIn) {
  holed();
  // Inches always come first and the snap's unit follows in brackets. Without a unit that is mm,
  // with IN the brackets go, and of two units the first counts: 0.02 in is 20 mil for "10MIL 5MM".
  struct Case {
    const char* snaptext;
    const char* width;
  } cases[] = {{"", "Width: 0.02 in (0.508 mm)"},     {"0.1", "Width: 0.02 in (0.508 mm)"},
               {"1CM", "Width: 0.02 in (0.0508 cm)"}, {"0.5FT", "Width: 0.02 in (0.00166667 ft)"},
               {"0.1IN", "Width: 0.02 in"},           {"10MIL 5MM", "Width: 0.02 in (20 mil)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.snaptext);
    style.snaptext = c.snaptext;
    expect_lines({c.width});
  }
  style.snaptext = "1CM";
  // Areas convert by the square of the factor: 5 x 2.54 x 2.54 = 32.258.
  expect_lines({"Area: 5 sq in (32.258 sq cm)"});
}

TEST_F(PropertiesPanelTest, ASelectionOfSeveralIsCountedAndSummed) {
  holed(2);
  line(0, {{4, 1}, {6, 1}}, {.width = 0.05}).selected(3);
  line(0, {{0, 0}, {1, 0}, {1, 1}}, {.width = 0.01}).selected(4);
  // No width is given, which supplies the 0 in the width range. This arc covers the half with x
  // from 0 to 1 and y from -1 to 1, so it sets the lower y of the extents while x stays at 0.
  arc(3, {0, 0}, 1, 0, 180).selected(5);
  line(0, {{100, 100}, {200, 100}}).item();  // not selected: counts nowhere
  for (int i = 0; i < 3; ++i) items[i].group = "G2";
  // Lines and open linestrings share one sum, 2 + 2 = 4; rings and arcs have their own. Layers are
  // listed in ascending order, not in order of selection.
  expect_lines({"Items: 4 (1 line, 1 open linestring, 1 filled linestring, 1 arc)",
                "Layers: 0 (White), 3 (Red), 5 (Yellow)", "Colour: mixed",
                "Width: 0 in (0 mm) to 0.05 in (1.27 mm)", "Length, all lines: 4 in (101.6 mm)",
                "Perimeter, all rings: 10 in (254 mm)", "Area, all rings: 5 sq in (3225.8 sq mm)",
                "Length, all arcs: 3.14159 in (79.7965 mm)", "Extents: 0, -1 to 6, 4 in"},
               {"Group: G2"});  // the arc has none: no one group
  // The group line needs the same group on every selected item; the unselected fifth item still
  // has none and does not prevent it.
  items[3].group = "G2";
  expect_lines({"Group: G2"});

  UnselectAllItems();
  EXPECT_EQ(properties_lines(),
            (std::vector<std::string>{"Properties (M P; Escape closes)", "Nothing selected."}));
}

TEST_F(PropertiesPanelTest, TheShownPanelFollowsTheSelectionAndPrintsWhatChanged) {
  const int a = holed(0);
  const int b = line(0, {{4, 1}, {6, 1}});
  // Runs one step, returns what it printed and passes its redraw answer out through the reference,
  // as the two can differ.
  auto step = [](bool& redraw) {
    return test::capture([&] { redraw = properties_panel_step(); }).out;
  };
  bool redraw = false;
  EXPECT_EQ(step(redraw), "");
  EXPECT_FALSE(redraw) << "hidden: nothing worked out";

  propertiespanel = true;
  std::string out = step(redraw);
  EXPECT_TRUE(redraw);
  EXPECT_NE(out.find("Properties: Nothing selected.\n"), std::string::npos) << out;

  // Selecting alone must be noticed by the next step; no other call announces it.
  SetItemSelected(a, 1);
  out = step(redraw);
  EXPECT_TRUE(redraw);
  EXPECT_NE(out.find("Properties: Area: 5 sq in (3225.8 sq mm)\n"), std::string::npos) << out;
  EXPECT_EQ(step(redraw), "") << "nothing changed";
  EXPECT_FALSE(redraw);

  SetItemSelected(b, 2);
  out = step(redraw);
  EXPECT_NE(out.find("Properties: Items: 2 (1 line, 1 filled linestring)\n"), std::string::npos)
      << out;
  EXPECT_EQ(step(redraw), "");

  style.snaptext = "1CM";  // the unit changes what is shown without any item changing
  out = step(redraw);
  EXPECT_NE(out.find("(32.258 sq cm)"), std::string::npos) << out;

  // While a button is held (a drag) the panel follows without printing; the end prints.
  mouse_lb_down = 1;
  // The point is written directly, so mark_item_changed has to follow to report the change. The
  // line now ends at x = 7, which becomes the right extent.
  items[b].line->points[1].x = 7;
  mark_item_changed(b);
  EXPECT_EQ(step(redraw), "");
  EXPECT_TRUE(redraw);
  mouse_lb_down = 0;
  // Redrawing and printing are tracked apart: the drag step already had the new figures drawn, so
  // the release only prints them.
  out = step(redraw);
  EXPECT_FALSE(redraw) << "already drawn";
  EXPECT_NE(out.find("Properties: Extents: 1, 1 to 7, 4 in\n"), std::string::npos) << out;

  EXPECT_TRUE(close_properties_panel());
  EXPECT_FALSE(propertiespanel);
  EXPECT_FALSE(close_properties_panel()) << "already hidden: Escape goes on to its key command";
}

TEST_F(PropertiesPanelTest, ItDrawsAtTheRightUnderTheLayersPanelAndTakesThePointer) {
  ALLEGRO_BITMAP* target = test::text_target(800, 600);
  ASSERT_TRUE(target);
  winw = 800, winh = 600;
  holed();
  propertiespanel = true;
  // The panel's lines are worked out by a step before drawing; capture keeps the printed ones out
  // of the test output.
  test::capture([] { properties_panel_step(); });
  // Counts bright green pixels in a rectangle whose right and bottom edges are excluded, so
  // neighbouring areas do not share pixels.
  auto lit = [&](int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = y1; y < y2; ++y)
      for (int x = x1; x < x2; ++x) n += test::rgb(target, x, y).g > 200;
    return n;
  };
  al_clear_to_color(al_map_rgb(0, 0, 0));
  draw_properties_panel();
  const int left = static_cast<int>(properties_panel_left());
  EXPECT_GT(lit(left, 44, 790, 180), 100) << "green text in the panel";
  EXPECT_EQ(lit(0, 0, left - 1, 600), 0) << "nothing left of it";
  EXPECT_TRUE(properties_panel_over(left + 10, 50));
  EXPECT_FALSE(properties_panel_over(left - 10, 50));

  layerspanel = true;  // the panel moves down below the layers panel
  al_clear_to_color(al_map_rgb(0, 0, 0));
  draw_properties_panel();
  const int below = static_cast<int>(layers_panel_bottom());
  EXPECT_GT(lit(left, below, 790, 600), 100);
  // Only the properties panel is drawn here, so this space stays black although the layers panel
  // is switched on.
  EXPECT_EQ(lit(left, 44, 790, below), 0);
  EXPECT_FALSE(properties_panel_over(left + 10, 50));

  close_properties_panel();
  al_clear_to_color(al_map_rgb(0, 0, 0));
  draw_properties_panel();
  // The bitmap was cleared first, so any lit pixel would come from drawing a closed panel.
  EXPECT_EQ(lit(0, 0, 800, 600), 0) << "hidden";
  test::release_text_target(target);
}

}  // namespace
}  // namespace sketra
