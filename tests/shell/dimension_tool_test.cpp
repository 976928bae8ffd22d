// The dimension tools driven frame by frame: the items one dimension leaves and its text in
// the typed units, typed points, the refusal, stepping back, Escape, and one undo step each.
#include <allegro5/allegro.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/events.h"
#include "app/frame.h"
#include "base/settings.h"
#include "base/text_font.h"
#include "commands/cmd_undo.h"
#include "model/annotation.h"
#include "model/journal.h"
#include "model/text_item.h"
#include "shell/tool_driver.h"
#include "tools/common.h"
#include "tools/dimension.h"

namespace sketra::test {
namespace {

// Drives the dimension tools through the frame's own steps, with no window. Tests type text
// through window_frame or set the pointer and button globals, then judge the items left in the
// drawing, found by group name. Those globals are shared with the tool, so each helper has to
// leave the button state ready for the next frame.
class DimensionToolTest : public ToolTest {
 protected:
  // One frame as the window runs it, less the pointer: the typed keys, Enter, the dispatch
  // and the tool step, bracketed as one journal step.
  static Output window_frame(const std::string& keys = "") {
    const Output o = capture([&] {
      journal_frame_begin();
      for (char c : keys) {
        // Typed text goes in as key events, so it takes the same route as real keys. Enter arrives
        // from Allegro as a carriage return, hence the swap for the newline used in the test
        // strings.
        ALLEGRO_EVENT ev{};
        ev.type = ALLEGRO_EVENT_KEY_CHAR;
        ev.keyboard.unichar = c == '\n' ? '\r' : c;
        handle_event(ev);
      }
      frame_enter();
      frame_dispatch();
      frame_tool();
      journal_frame_end();
    });
    // The downed and upped flags mark an edge and must last one frame only; left set, the next
    // frame would see a second click. mouse_lb_down is the held state and is left to click_at.
    mouse_lb_downed = mouse_rb_downed = mouse_lb_upped = mouse_rb_upped = 0;
    return o;
  }
  static void start(const std::string& name) {
    callback = name;
    window_frame();
    window_frame();
  }
  // A click takes three frames: the pointer arrives, the button goes down, the button comes up.
  // The position is in drawing coordinates.
  static void click_at(double x, double y) {
    xc = x, yc = y;
    window_frame();
    mouse_lb_down = mouse_lb_downed = 1;
    window_frame();
    mouse_lb_down = 0;
    mouse_lb_upped = 1;
    window_frame();
  }
  // Only the release edge is set, with no press frame before it.
  static void right_click() {
    mouse_rb_upped = 1;
    window_frame();
  }
  // Three clicks make a dimension: the two measured points, then the place of the dimension line.
  // The tool is still running afterwards, so further clicks begin another one.
  static void dimension(const std::string& name, XY a, XY b, XY place) {
    start(name);
    click_at(a.first, a.second);
    click_at(b.first, b.second);
    click_at(place.first, place.second);
  }
  // Parts come back in the order of live(), which the tests rely on when they take parts[2] as the
  // dimension line.
  static std::vector<int> in_group(const std::string& group) {
    std::vector<int> v;
    for (int i : live())
      if (items[i].group && *items[i].group == group) v.push_back(i);
    return v;
  }
  // The fallback text makes a missing text item show up as a readable mismatch instead of an
  // access to an item that is not there.
  static std::string text_of(const std::vector<int>& parts) {
    for (int i : parts)
      if (is_text_item(items[i])) return *items[i].name;
    return "(no text)";
  }
};

TEST_F(DimensionToolTest, AHorizontalDimensionIsSixItemsOfOneFreshGroup) {
  // A 2 in line to measure, and an item already in group G1.
  const int measured = create_styled_item();
  AddLine(measured, 0.01, 0, 1, 0, 0, 0);
  AddPoint(measured, 1, 1, 0);
  AddPoint(measured, 3, 1.5, 0);
  // With G1 taken, the dimension has to pick G2; reusing the name would mix the measured line into
  // its parts.
  SetItemText(measured, ItemText::Group, "G1");
  window_frame("DIMUNITS=MM\n");
  window_frame("DIMDECIMALS=1\n");
  set("Text Height", "0.2");
  style.layer = 4;
  style.width = 0.03;
  style.r = 9, style.g = 8, style.b = 7, style.a = 255;

  dimension("Add Dimension Horizontal", {1, 1}, {3, 1.5}, {2, 0.5});
  const std::vector<int> parts = in_group("G2");
  ASSERT_EQ(parts.size(), 6u) << "three lines, two arrowheads and the text";
  EXPECT_EQ(live().size(), 7u) << "nothing else: the preview went";
  int lines = 0, arrows = 0, texts = 0;
  for (int i : parts) {
    const Item& it = items[i];
    ASSERT_TRUE(it.line);
    EXPECT_EQ(it.category.value_or(""), "DIMENSION");
    EXPECT_EQ(it.layer, 4);
    EXPECT_EQ(it.line->width, 0.03);
    EXPECT_EQ((std::vector<int>{it.r, it.g, it.b, it.a}), (std::vector<int>{9, 8, 7, 255}));
    // Text is tested first because text items carry a line too, as the assertion above requires;
    // the filled test then tells arrowheads from plain lines.
    if (is_text_item(it)) {
      ++texts;
      EXPECT_EQ(*it.name, "50.8");
      EXPECT_DOUBLE_EQ(text_item_height(it), 0.2);
      EXPECT_DOUBLE_EQ(text_item_angle(it), 0);
      // Centred over the line's middle at x = 2, above the line at y = 0.5.
      const double width = layout_text("50.8").width * 0.2;
      EXPECT_NEAR(it.line->points[0].x + width / 2, 2, 1e-12);
      EXPECT_GT(it.line->points[0].y, 0.5);
    } else if (it.line->filled) {
      ++arrows;
      EXPECT_EQ(it.line->pointscount(), 3);
      EXPECT_NEAR(it.line->points[0].y, 0.5, 1e-12) << "the tip on the dimension line";
    } else {
      ++lines;
      EXPECT_EQ(it.line->showlines, 1);
      EXPECT_EQ(it.line->pointscount(), 2);
    }
  }
  EXPECT_EQ(lines, 3);
  EXPECT_EQ(arrows, 2);
  EXPECT_EQ(texts, 1);
  EXPECT_EQ(points(parts[2]), (std::vector<XY>{{1, 0.5}, {3, 0.5}})) << "the dimension line";
  EXPECT_EQ(currentactivity, "Add Dimension Horizontal") << "the tool goes on";
  EXPECT_EQ(singleitem, -1);
}

// Covers rounding, point order and direction. 2 in is 50.8 mm, which reads 51 with no decimals,
// also when measured right to left. The vertical tool ignores the 4 in across and reads 1.500; the
// aligned one measures 3-4-5, so 5 in gives 127 mm.
TEST_F(DimensionToolTest, TheTextInTheTypedUnitsAndDecimals) {
  const struct {
    const char* tool;
    const char* units;  // as typed: case does not matter
    const char* decimals;
    XY a, b, place;
    const char* text;
  } cases[] = {
      {"Add Dimension Horizontal", "mm", "1", {0, 0}, {2, 5}, {1, -1}, "50.8"},
      {"Add Dimension Horizontal", "MM", "0", {2, 0}, {0, 0}, {1, 1}, "51"},
      {"Add Dimension Vertical", "IN", "3", {0, 0}, {4, 1.5}, {-1, 0}, "1.500"},
      {"Add Dimension Vertical", "CM", "2", {0, 3}, {0, 1}, {1, 0}, "5.08"},
      {"Add Dimension Aligned", "MM", "0", {0, 0}, {3, 4}, {-1, 1}, "127"},
      {"Add Dimension Aligned", "FT", "2", {0, 0}, {0, 6}, {1, 1}, "0.50"},
      {"Add Dimension Aligned", "ME", "4", {0, 0}, {1, 0}, {0, 1}, "0.0254"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tool) + " " + c.units + " " + c.decimals);
    // An empty drawing for each case, so that the new group is G1 again.
    reset();
    window_frame(std::string("DIMUNITS=") + c.units + "\n");
    window_frame(std::string("DIMDECIMALS=") + c.decimals + "\n");
    dimension(c.tool, c.a, c.b, c.place);
    EXPECT_EQ(text_of(in_group("G1")), c.text);
  }
}

TEST_F(DimensionToolTest, RefusedSettingsLeaveTheOldValue) {
  window_frame("DIMUNITS=CM\n");
  window_frame("DIMDECIMALS=2\n");
  for (const char* line : {"DIMUNITS=YD\n", "DIMDECIMALS=7\n", "DIMDECIMALS=X\n"}) {
    SCOPED_TRACE(line);
    const Output o = window_frame(line);
    EXPECT_NE(o.err.find("is not a Dimension"), std::string::npos) << o.err;
    // rfind with position 0 matches only at the start, so this checks how the message begins.
    EXPECT_EQ(style.message.rfind("Not a Dimension", 0), 0u) << style.message;
    EXPECT_EQ(cmdstr, "");
  }
  EXPECT_EQ(get("Dimension Units"), "CM");
  EXPECT_EQ(get("Dimension Decimals"), "2");
}

TEST_F(DimensionToolTest, TypedPointsPlaceADimensionRelativeToTheLastPoint) {
  start("Add Dimension Aligned");
  window_frame("1,1\n");
  // The second point is (4,5), and the next offset counts from there, giving (0,8). The measured
  // direction (3,4) is square to (-4,3), so the whole line shifts by (-4,3): (1,1) goes to (-3,4)
  // and (4,5) to (0,8).
  window_frame("@3,4\n");
  window_frame("@-4,3\n");  // the line's place: 5 in to the left of the measured line
  const std::vector<int> parts = in_group("G1");
  ASSERT_EQ(parts.size(), 6u);
  EXPECT_EQ(text_of(parts), "127");
  const std::vector<XY> line = points(parts[2]);
  ASSERT_EQ(line.size(), 2u);
  EXPECT_NEAR(line[0].first, -3, 1e-12);
  EXPECT_NEAR(line[0].second, 4, 1e-12);
  EXPECT_NEAR(line[1].first, 0, 1e-12);
  EXPECT_NEAR(line[1].second, 8, 1e-12);
}

TEST_F(DimensionToolTest, PointsThatMeasureNothingAreRefusedAndTheToolWaits) {
  start("Add Dimension Horizontal");
  click_at(1, 1);
  click_at(1, 4);  // straight above: no horizontal distance
  EXPECT_EQ(style.message.rfind("Dimension: the two points measure nothing", 0), 0u)
      << style.message;
  // The first point (1,1) survives the refusal, so this click is the second point and the next one
  // places the line. The distance is 1 in, 25.4 mm, which reads 25. Had the first point been
  // dropped, two clicks would not have finished a dimension.
  click_at(2, 4);
  click_at(1, 0);
  EXPECT_EQ(text_of(in_group("G1")), "25");
}

TEST_F(DimensionToolTest, RightClickStepsBackAndEscapeEndsAtEveryStepKeepingTheSelection) {
  const int kept = create_styled_item();
  AddLine(kept, 0, 0, 1, 0, 0, 0);
  AddPoint(kept, 0, 0, 0);
  AddPoint(kept, 1, 0, 0);
  items[kept].selected = 1;

  start("Add Dimension Horizontal");
  click_at(1, 1);
  click_at(3, 1);
  // The preview is a real item held in singleitem; its index must be valid before its points are
  // read below.
  ASSERT_GE(singleitem, 0);
  EXPECT_NE(style.message.find("It reads 51."), std::string::npos) << style.message;
  xc = 2, yc = 2;
  window_frame();
  EXPECT_EQ(points(singleitem), (std::vector<XY>{{1, 1}, {1, 2}, {3, 2}, {3, 1}}))
      << "the preview: both extension lines and the dimension line";
  right_click();
  EXPECT_EQ(style.message.rfind("Dimension: second point", 0), 0u) << style.message;
  right_click();
  EXPECT_EQ(style.message.rfind("Dimension: first point", 0), 0u) << style.message;
  EXPECT_EQ(live(), std::vector<int>{kept});
  right_click();
  EXPECT_EQ(currentactivity, "") << "a right click at the first point ends the tool";

  // The step is the number of points given before Escape: none, one, or two with the preview
  // showing.
  for (int step = 0; step < 3; ++step) {
    SCOPED_TRACE(step);
    start("Add Dimension Vertical");
    if (step > 0) click_at(1, 1);
    if (step > 1) click_at(1, 3);
    window_frame("\x1b");
    EXPECT_EQ(currentactivity, "");
    EXPECT_EQ(live(), std::vector<int>{kept}) << "no preview left";
    EXPECT_EQ(items[kept].selected, 1) << "Escape was not Select None";
  }
}

TEST_F(DimensionToolTest, EachDimensionIsOneUndoStep) {
  // Twenty journal frames follow, two to start the tool and three for each of six clicks, yet only
  // the two finished dimensions may count as undo steps.
  const int before = journal_undo_count();
  dimension("Add Dimension Horizontal", {0, 0}, {1, 0}, {0.5, 1});
  click_at(0, 0);
  click_at(2, 0);
  click_at(1, -1);  // a second one, by the tool that goes on
  EXPECT_EQ(journal_undo_count(), before + 2);
  EXPECT_EQ(in_group("G1").size(), 6u);
  EXPECT_EQ(in_group("G2").size(), 6u);
  capture([] { command_undo(); });
  EXPECT_EQ(in_group("G2").size(), 0u);
  EXPECT_EQ(in_group("G1").size(), 6u);
  EXPECT_EQ(live().size(), 6u);
}

}  // namespace
}  // namespace sketra::test
