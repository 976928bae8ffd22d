// The settings and view commands, run as a user reaches them: the typed path through the
// menu, the Enter handling and the dispatch, or the command name the menu sends.
#include "commands/cmd_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "app/dispatch.h"
#include "base/settings.h"
#include "base/view.h"
#include "commands/cmd_file.h"
#include "engine/pass.h"
#include "engine/select.h"
#include "engine/spider.h"
#include "export/export.h"
#include "export/page.h"
#include "model/annotation.h"
#include "model/items.h"
#include "model/layers.h"
#include "shell/command_driver.h"
#include "state/pointer.h"
#include "state/requests.h"
#include "support/ask_script.h"
#include "support/capture.h"
#include "support/drawing.h"
#include "widgets/buttons.h"
#include "widgets/cmdline.h"
#include "widgets/menu.h"

namespace sketra {
namespace {

using test::typed;

// Adds scripted answers to the drawing fixture, so commands that ask a question can run without a
// user. Commands are entered either through typed(), which goes through the menu, or through
// run(), which starts from the command name.
class SettingsCommandTest : public test::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    test::capture([] { get(""); });  // no settings file yet: its one message
    test::install_ask_script(ask_);
  }
  // The script is taken out while ask_ still exists, and before the base fixture is torn down.
  // Tests change ask_ after it was installed and expect that to count, so the installed script
  // refers to this very member.
  void TearDown() override {
    test::uninstall_ask_script();
    DrawingTest::TearDown();
  }

  // A command as the menu sends it, without typed parameters.
  test::Output run(const std::string& command) {
    // cmdcur and pathlen are left over from an earlier typed line. Both are cleared before
    // derive_cmd(), which would otherwise work from old input; derive_cmd() has to come before the
    // dispatch, as it does in typed().
    return test::capture([&] {
      callback = command;
      cmdcur.clear();
      pathlen = 0;
      derive_cmd();
      dispatch_commands();
    });
  }
  // Compares whole lines, not parts of them, so a line with extra text before or behind does not
  // count as found.
  static bool has_line(const std::string& text, const std::string& line) {
    const std::vector<std::string> v = test::lines(text);
    return std::find(v.begin(), v.end(), line) != v.end();
  }
  // A two-point line on `layer`, selected or not.
  static int add_line(int layer, bool selected, double width = 0.01) {
    int i = -1;
    test::capture([&] {
      i = AddItem(layer, 0, 1, 2, 3, 255, 0);
      AddLine(i, width, 0, 1, 0, 0, 0);
      AddPoint(i, 0, 0, 0);
      AddPoint(i, 1, 1, 0);
    });
    items[i].selected = selected ? 1 : 0;
    return i;
  }

  test::ScratchDir dir_;
  // Tests fill alerts with the number of the button to press, counted from 1 in the order of the
  // labels, and read the questions put to the user from asked.
  test::AskScript ask_;
};

TEST_F(SettingsCommandTest, TypedSnapSpacingAndOriginWithArithmeticAndUnits) {
  struct Case {
    const char* typed;
    double xcs, ycs, xcso, ycso;
    const char* snaptext;
  } cases[] = {
      // x spacing only: y follows it, the origin keeps its x and its y takes that x.
      {"OS 1MM\n", 1 / 25.4, 1 / 25.4, 0.3, 0.3, "1MM"},
      {"OS 1MM,2MM;0.5\n", 1 / 25.4, 2 / 25.4, 0.5, 0.5, "1MM 2MM 0.5"},
      {"OS 1/16\n", 0.0625, 0.0625, 0.3, 0.3, "1/16"},
      {"OS 2*3\n", 6, 6, 0.3, 0.3, "2*3"},
      {"OS -5\n", -5, -5, 0.3, 0.3, "-5"},
      {"OS 2MM*3\n", 6, 6, 0.3, 0.3, "2MM*3"},  // unit letters that do not end the value
      {"OS 1+1/2\n", 1, 1, 0.3, 0.3, "1+1/2"},  // strictly left to right
      {"OS 6/2*3-1\n", 8, 8, 0.3, 0.3, "6/2*3-1"},
      {"OS 1IN 2FT 3 4MIL\n", 1, 24, 3, 0.004, "1IN 2FT 3 4MIL"},
      {"OS1MM\n", 1 / 25.4, 1 / 25.4, 0.3, 0.3, "1MM"},  // no blank behind the hotkeys
      {"OS X\n", 0, 0, 0.3, 0.3, "X"},
      {"OS 1 -2\n", 1, 1, 0.3, 0.3, "1 -2"},  // further values start with a digit or "."
      {"OS .5 .25\n", 0.5, 0.25, 0.3, 0.3, ".5 .25"},
      {"OS 1/0\n", 0, 0, 0.3, 0.3, "1/0"},  // an infinite spacing is none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    xcso = 0.3, ycso = 0.7;
    typed(c.typed);
    EXPECT_NEAR(xcs, c.xcs, 1e-12);
    EXPECT_NEAR(ycs, c.ycs, 1e-12);
    EXPECT_NEAR(xcso, c.xcso, 1e-12);
    EXPECT_NEAR(ycso, c.ycso, 1e-12);
    EXPECT_EQ(style.snaptext, c.snaptext);
    EXPECT_EQ(cmdstr, "") << "the menu path closes";
  }
}

TEST_F(SettingsCommandTest, TypedWidthGoesToTheStyleAndTheSelectedItemsAsOneUnsavedChange) {
  const int a = add_line(0, true), b = add_line(0, true), c = add_line(0, false);
  modified = 0;
  typed("W 0.5MM\n");
  EXPECT_DOUBLE_EQ(style.width, 0.5 / 25.4);
  EXPECT_EQ(style.widthtext, "0.5MM");
  EXPECT_EQ(style.changed, 1);
  EXPECT_DOUBLE_EQ(items[a].line->width, 0.5 / 25.4);
  EXPECT_DOUBLE_EQ(items[b].line->width, 0.5 / 25.4);
  EXPECT_DOUBLE_EQ(items[c].line->width, 0.01) << "not selected";
  EXPECT_EQ(modified, 1) << "one command, one change, however many items";
  EXPECT_EQ(needtodrawscene, 1);
  EXPECT_EQ(cmdstr, "");

  typed("W 0.5MM\n");
  EXPECT_EQ(modified, 1) << "the same width again changes no item";

  typed("W 0\n");
  EXPECT_EQ(style.width, 0);
  EXPECT_EQ(items[a].line->width, 0) << "a typed 0 is width 0";
  EXPECT_EQ(modified, 2);

  typed("W -0.1\n");
  EXPECT_DOUBLE_EQ(style.width, -0.1) << "stored as typed";
  EXPECT_DOUBLE_EQ(items[a].line->width, -0.1);

  items[a].selected = items[b].selected = 0;
  modified = 0;
  typed("W 0.2\n");
  EXPECT_EQ(modified, 0) << "nothing selected: nothing changed";
}

// A valid number changes the style and the selected items. A number out of range or an undefined
// layer only prints an error, and no number at all lists the defined layers.
TEST_F(SettingsCommandTest, SetLayerInRangeOutOfRangeUndefinedAndWithoutANumber) {
  const int a = add_line(0, true), b = add_line(0, false);
  modified = 0;
  test::Output out = typed("L 5\n");
  EXPECT_EQ(style.layer, 5);
  EXPECT_EQ(style.changed, 1);
  EXPECT_TRUE(has_line(out.out, "Layer=5(" + layers[5].name + ")")) << out.out;
  EXPECT_EQ(items[a].layer, 5);
  EXPECT_EQ(items[b].layer, 0);
  EXPECT_EQ(modified, 1);
  EXPECT_EQ(cmdstr, "");
  EXPECT_EQ(needtoshowmouse, 1);

  typed("L 5\n");
  EXPECT_EQ(modified, 1) << "already there: no change";

  // Cleared so that the two refused numbers below can be seen to leave the style unmarked as well
  // as unchanged.
  style.changed = 0;
  out = typed("L 300\n");
  EXPECT_EQ(out.err,
            "ERROR: Chosen layer number 300 is out of range! Must be at least 0 and less than "
            "256.\n");
  out = typed("L 200\n");
  EXPECT_EQ(out.err, "ERROR: Layer 200 has not been defined yet!\n");
  EXPECT_EQ(style.layer, 5);
  EXPECT_EQ(style.changed, 0);
  EXPECT_EQ(items[a].layer, 5);

  out = typed("L\n");
  std::vector<std::string> want;
  for (int l = 0; l < MAXLAYERS; ++l)
    if (layers[l].defined) want.push_back(std::to_string(l) + ": " + layers[l].name);
  // Guards the loop above: 19 layers are defined at the start, and an empty list would make the
  // comparison below prove little.
  ASSERT_EQ(want.size(), 19u);
  want.push_back("Layer is currently 5. Not changed.");
  want.push_back("(" + layers[5].name + ")");
  const std::vector<std::string> got = test::lines(out.out);
  const auto first = std::find(got.begin(), got.end(), want.front());
  ASSERT_NE(first, got.end()) << out.out;
  // The printed lines are compared from the first layer line on. The length is limited to what was
  // printed, so output that stops early fails the comparison and does not read past the end of the
  // vector.
  EXPECT_EQ(std::vector<std::string>(
                first, first + static_cast<long>(std::min(
                                   want.size(), static_cast<std::size_t>(got.end() - first)))),
            want);

  style.layer = 77;  // undefined: no name line
  out = typed("L\n");
  EXPECT_TRUE(has_line(out.out, "Layer is currently 77. Not changed."));
  EXPECT_FALSE(has_line(out.out, "()"));
}

TEST_F(SettingsCommandTest, RatiosAreReadFromTheStoredChoice) {
  struct Case {
    const char* command;
    const char* key;
    double* ratio;
    double value;
    const char* line;
  } cases[] = {
      {"Set Zoom Ratio -10", "Zoom Ratio", &zoomratio, -10, "set zoomratio=-10.000000"},
      {"Set Pan Ratio 5.5x", "Pan Ratio", &panratio, 5.5, "set panratio=5.500000"},
  };
  for (const Case& c : cases) {
    *c.ratio = 99;
    const test::Output out = run(c.command);
    EXPECT_EQ(*c.ratio, c.value) << c.command;
    EXPECT_EQ(get(c.key), c.command);
    EXPECT_TRUE(has_line(out.out, c.line)) << out.out;
  }
}

// Snap, width and the two ratios given no value ask for it: the command string keeps the
// path and a blank, the status line says what is waited for, and the value stays until one
// is typed; Escape then puts the question away without selecting nothing.
TEST_F(SettingsCommandTest, CommandsWithoutAValueAskForIt) {
  xcs = ycs = 0.1;
  style.width = 0.08;
  zoomratio = 1, panratio = 1.1;
  struct Case {
    const char* typed;    // the line, or a menu command when it has no line end
    const char* waiting;  // the command string then
    const char* message;
    const char* answer;  // typed behind it
    double* value;
    double before, after;
  } cases[] = {
      {"OS\n", "OS ", "Snap: type a value and Enter (now 0.1 in)", "0.25\n", &xcs, 0.1, 0.25},
      {"Set Snap", "OS ", "Snap: type a value and Enter (now 0.25 in)", "1MM\n", &xcs, 0.25,
       1 / 25.4},
      {"W\n", "W ", "Width: type a value and Enter (now 0.08 in)", "0.5\n", &style.width, 0.08,
       0.5},
      {"OZ\n", "OZ ", "Zoom Ratio: type a value and Enter (now 1)", "5\n", &zoomratio, 1, 5},
      {"Set Pan Ratio", "OP ", "Pan Ratio: type a value and Enter (now 1.1)", "2\n", &panratio, 1.1,
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    if (std::string(c.typed).back() == '\n')
      typed(c.typed);
    else
      run(c.typed);
    EXPECT_EQ(cmdstr, c.waiting);
    EXPECT_EQ(style.message, c.message);
    EXPECT_DOUBLE_EQ(*c.value, c.before);
    EXPECT_TRUE(value_prompt_waiting());
    typed(cmdstr + c.answer);
    EXPECT_NEAR(*c.value, c.after, 1e-12);
    EXPECT_EQ(cmdstr, "");
  }
  EXPECT_EQ(get("Zoom Ratio"), "Set Zoom Ratio 5");

  typed("OS\n");
  int a = add_line(0, true);
  ASSERT_TRUE(escape_value_prompt());
  EXPECT_EQ(cmdstr, "");
  EXPECT_NEAR(xcs, 1 / 25.4, 1e-12);
  EXPECT_NE(items[a].selected, 0) << "Escape put the question away only";
  EXPECT_FALSE(escape_value_prompt()) << "nothing waits now: Escape selects nothing";
}

TEST_F(SettingsCommandTest, ZoomToExtentsFitsTheDrawingAndCentresTheSpareAxis) {
  // An empty drawing: the message and the square from -0.1 to 1.1.
  const test::Output out = typed("ZE\n");
  EXPECT_TRUE(has_line(out.out, "Cannot zoom extents because no objects were found."));
  EXPECT_EQ(style.message, "Cannot zoom extents because no objects were found.");
  // The window is 800 by 600 pixels. The square is 1.1 - (-0.1) = 1.2 high, and its height has to
  // fit into 600 pixels; the width has room to spare, so the middle column 400 shows x = 0.5.
  // Screen y grows downwards: row 0 is the top, 1.1.
  EXPECT_DOUBLE_EQ(xscale, 600 / (1.2 * yscreendpi)) << "the height limits";
  EXPECT_DOUBLE_EQ(screen2realy(0), 1.1);
  EXPECT_DOUBLE_EQ(screen2realy(600), -0.1);
  EXPECT_NEAR(screen2realx(400), 0.5, 1e-12) << "centred across";
  EXPECT_EQ(needtodrawscene, 1);
  EXPECT_EQ(cmdstr, "");

  // A wide drawing: its width fills the window, centred vertically.
  const int i = add_line(0, false, 0);
  test::capture([&] {
    EditPoint(i, 0, -2, 1, 0);
    EditPoint(i, 1, 6, 2, 0);
  });
  style.message.clear();
  run("Zoom To Extents");
  EXPECT_EQ(style.message, "");
  EXPECT_DOUBLE_EQ(xscale, yscale);
  EXPECT_NEAR(screen2realx(0), -2, 1e-9);
  EXPECT_NEAR(screen2realx(800), 6, 1e-9);
  EXPECT_NEAR(screen2realy(300), 1.5, 1e-9);
}

// One point has no extent, and three items at the same place have none either, so a scale worked
// out from the extent alone would divide by zero. A square with side 0.0001 is used instead, which
// keeps scale and offsets finite.
TEST_F(SettingsCommandTest, ZoomToExtentsOfOnePointOrOneLocationUsesATinySquare) {
  for (int count : {1, 3}) {
    reset_items();
    for (int k = 0; k < count; ++k) {
      test::capture([] {
        const int i = AddItem(0, 0, 1, 2, 3, 255, 0);
        AddLine(i, 0, 1, 0, 0, 0, 0);
        AddPoint(i, 2, 3, 0);
      });
    }
    run("Zoom To Extents");
    // The square is centred on the location: measured from its corner, the point would sit
    // on the window's bottom edge and not be seen.
    EXPECT_DOUBLE_EQ(xscale, 600 / (0.0001 * yscreendpi)) << count;
    EXPECT_NEAR(screen2realx(400), 2, 1e-9);
    EXPECT_NEAR(screen2realy(300), 3, 1e-9);
    EXPECT_TRUE(std::isfinite(xoffset) && std::isfinite(yoffset));
  }
}

// Finite but huge coordinates are objects too: an arc of radius 1e300 made its reach infinite
// (and the message said none were found), as did points at +-1e300 beside an ordinary item.
// The view stays finite and shows the drawing's middle, up to the farthest view there is.
TEST_F(SettingsCommandTest, ZoomToExtentsOfHugeFiniteCoordinates) {
  const double big = std::numeric_limits<double>::max();
  const struct {
    const char* what;
    std::vector<Point3> points;  // one-point lines
    bool arc;                    // the arc at 1e300, 1e300 of radius 1e300
    double cx, cy;               // the middle the view shows
  } cases[] = {
      {"the huge arc", {}, true, 1e300, 1e300},
      {"points at +-1e300 beside a line", {{1e300, 1e300}, {-1e300, -1e300}}, false, 0, 0},
      {"points at the largest doubles", {{big, big}, {-big, -big}}, false, 0, 0},
      {"a point at the largest double", {{big, 1}}, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reset_items();
    test::line(0, {{0, 0}, {1, 1}});
    for (const Point3& p : c.points) test::line(0, {p});
    if (c.arc) test::arc(0, {1e300, 1e300}, 1e300, 0, 270);
    style.message.clear();
    const test::Output out = run("Zoom To Extents");
    EXPECT_EQ(style.message, "");
    EXPECT_FALSE(has_line(out.out, "Cannot zoom extents because no objects were found."));
    EXPECT_TRUE(std::isfinite(xscale) && xscale > 0 && xscale == yscale);
    EXPECT_TRUE(std::isfinite(xoffset) && std::isfinite(yoffset));
    const double mx = screen2realx(400), my = screen2realy(300);
    EXPECT_TRUE(std::isfinite(mx) && std::isfinite(my));
    if (c.cx != 0) {
      EXPECT_NEAR(mx / c.cx, 1, 1e-6);
      EXPECT_NEAR(my / c.cy, 1, 1e-6);
    } else if (c.points.size() == 2 && c.points[0].x == 1e300) {
      EXPECT_LT(std::abs(mx), 1e290);
      EXPECT_LT(std::abs(my), 1e290);
      EXPECT_LE(screen2realx(0), -1e300) << "the whole width";
      EXPECT_GE(screen2realx(800), 1e300);
    }
  }
}

// The 800 x 600 start view shows x 0 to 8 and y 0 to 6 inches. A drawing that lies wholly
// in it opens exactly there; one that reaches out of it opens at Zoom To Extents.
TEST_F(SettingsCommandTest, TheStartViewFitsOnlyADrawingThatLeavesIt) {
  struct Case {
    const char* name;
    bool items;
    double x1, y1, x2, y2;
    bool fits;
  };
  const Case cases[] = {
      {"no items", false, 0, 0, 0, 0, false},
      {"inside", true, 1, 1, 7, 5, false},
      {"on the edges", true, 0, 0, 8, 6, false},
      {"past the right edge", true, 1, 1, 8.01, 2, true},
      {"below the origin", true, 1, -0.5, 2, 2, true},
      {"a room in millimetres", true, 0, 0, 196.85, 150, true},
      {"small and far away", true, 100, 100, 101, 101, true},
  };
  for (const Case& c : cases) {
    reset_items();
    reset_view();
    if (c.items) {
      const int i = add_line(0, false, 0);
      test::capture([&] {
        EditPoint(i, 0, c.x1, c.y1, 0);
        EditPoint(i, 1, c.x2, c.y2, 0);
      });
    }
    bool fitted = !c.fits;
    const test::Output o = test::capture([&] { fitted = fit_start_view(); });
    EXPECT_EQ(fitted, c.fits) << c.name;
    EXPECT_EQ(o.out, "") << c.name;
    if (!c.fits) {
      EXPECT_EQ(std::make_tuple(xoffset, yoffset, xscale), std::make_tuple(0.0, 0.0, 1.0))
          << c.name << ": the start view as it was";
      continue;
    }
    // The whole drawing in the window, filling it across or up.
    EXPECT_LE(screen2realx(0), c.x1 + 1e-9) << c.name;
    EXPECT_GE(screen2realx(800), c.x2 - 1e-9) << c.name;
    EXPECT_LE(screen2realy(600), c.y1 + 1e-9) << c.name;
    EXPECT_GE(screen2realy(0), c.y2 - 1e-9) << c.name;
    const bool across = std::abs(screen2realx(800) - screen2realx(0) - (c.x2 - c.x1)) < 1e-9;
    const bool up = std::abs(screen2realy(0) - screen2realy(600) - (c.y2 - c.y1)) < 1e-9;
    EXPECT_TRUE(across || up) << c.name;
  }
}

TEST_F(SettingsCommandTest, ZoomOneToOneKeepsTheViewAboutItsCentre) {
  xscale = yscale = 2.5;
  xoffset = 1.25, yoffset = -3;
  // Read before the command runs, because both values depend on the scale and offset that it may
  // change.
  const double cx = screen2realx(400), cy = screen2realy(300);
  run("Zoom One To One");
  EXPECT_NEAR(screen2realx(400), cx, 1e-12);
  EXPECT_NEAR(screen2realy(300), cy, 1e-12);
  EXPECT_EQ(xscale, 2.5);
  EXPECT_EQ(needtodrawscene, 1);
}

// Width and height come from the label of the chosen entry, in the form width x height. The
// command itself is stored under "Paper Size", so the menu can mark it.
TEST_F(SettingsCommandTest, PaperSizeFromTheMenuLabel) {
  struct Case {
    const char* typed;
    double w, h;
  } cases[] = {
      {"FPOPLA\n", 8.5, 11},
      {"FPOPI2\n", 16.54, 23.39},
      {"FPOPR1\n", 30, 42},
      {"FPOPLC\n", 8.0, 5.0},
  };
  for (const Case& c : cases) {
    const test::Output out = typed(c.typed);
    EXPECT_DOUBLE_EQ(paperwidth, c.w) << c.typed;
    EXPECT_DOUBLE_EQ(paperheight, c.h) << c.typed;
    char line[64];
    std::snprintf(line, sizeof line, "PAPER: %f x %f", c.w, c.h);
    EXPECT_TRUE(has_line(out.out, line)) << out.out;
    EXPECT_EQ(get("Paper Size"), handledcallback);
    // The first five letters are the path to the column; the sixth is the hotkey of the entry,
    // which is dropped again after the choice.
    EXPECT_EQ(cmdstr, std::string(c.typed).substr(0, 5)) << "the column stays open";
  }
  run("Set Paper Size Custom 7");
  EXPECT_EQ(paperwidth, 7);
  EXPECT_EQ(paperheight, 0) << "no x: no height";
}

TEST_F(SettingsCommandTest, StoredChoicesAndTogglesAreMarkedInTheMenuThatStaysOpen) {
  const test::Output out = typed("FPOTFD\n");
  EXPECT_EQ(PrintFileType, "DXF");
  EXPECT_TRUE(has_line(out.out, "Set PrintFileType=\"DXF\""));
  EXPECT_EQ(get("Print Target"), "Set Print Output DXF");
  EXPECT_EQ(cmdstr, "FPOTF");

  // after_once and after_twice tell two kinds apart: a plain choice stays stored when it is typed
  // again, a toggle goes back to empty. Print Scale is both, as its modes replace each other and
  // the same mode twice switches it off.
  struct Case {
    const char* typed;
    const char* key;
    const char* after_once;
    const char* after_twice;
  } cases[] = {
      {"FPOOL\n", "Print Orientation", "Set Print Orientation to Landscape",
       "Set Print Orientation to Landscape"},
      {"FPOST\n", "Print Scale", "Set Print Scale To Scale", ""},
      {"FPOV\n", "Show Preview Frame", "Show Preview Frame", ""},
      {"AMS\n", "Line Mode", "Set Line Mode Stretch", "Set Line Mode Stretch"},
      {"ASMF\n", "Linestring Mode", "Set Linestring Mode Freehand", "Set Linestring Mode Freehand"},
      {"GA\n", "Auto Center", "Auto Center", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    typed(c.typed);
    EXPECT_EQ(get(c.key), c.after_once);
    // The column of the choice is still open and shows the stored choice.
    const std::string path = std::string(c.typed).substr(0, std::string(c.typed).size() - 2);
    // Two characters are dropped, the entry's hotkey and the line end: "FPOOL\n" leaves "FPOO".
    EXPECT_EQ(cmdstr, path);
    // The labels are made when the menu is built, so it is rebuilt here, after the setting was
    // stored, to look for the star.
    menu_rebuild_step();
    bool starred = false;
    // The first empty path ends the list of slots in use. A path of a command ends with the line
    // end, so it can be compared with the typed text as it stands.
    for (int s = 0; s < MENUSLOTS && !button_paths[s].empty(); ++s)
      if (button_paths[s] == std::string(c.typed))
        starred = button.buttons[button_ids[s]].text.ends_with("*");
    EXPECT_TRUE(starred);
    typed(c.typed);
    EXPECT_EQ(get(c.key), c.after_twice);
  }
  typed("FPOSF\n");
  typed("FPOST\n");
  EXPECT_EQ(get("Print Scale"), "Set Print Scale To Scale") << "another mode replaces the first";
}

// Two separate targets: the selected items, line and arc alike, and the item under construction,
// which is not selected. Only a change to selected items counts as an unsaved change.
TEST_F(SettingsCommandTest, EndCapsToggleRestylesTheSelectionAndTheItemBeingBuilt) {
  const int a = add_line(0, true), b = add_line(0, false);
  int arc = -1, built = -1;
  test::capture([&] {
    arc = AddItem(0, 0, 1, 2, 3, 255, 0);
    AddArc(arc, 0, 0, 0, 1, 0, 90, 0.01, 1, 0);
    built = AddItem(0, 0, 1, 2, 3, 255, 0);
    AddLine(built, 0.01, 0, 1, 0, 0, 0);
  });
  items[arc].selected = 1;
  singleitem = built;
  modified = 0;
  run("End Caps");
  EXPECT_EQ(get("End Caps"), "End Caps");
  EXPECT_EQ(style.endcaps, 1);
  EXPECT_EQ(style.changed, 1);
  EXPECT_EQ(items[a].line->endcaps, 1);
  EXPECT_EQ(items[arc].arc->endcaps, 1);
  EXPECT_EQ(items[b].line->endcaps, 0);
  EXPECT_EQ(items[built].line->endcaps, 1) << "the item being built takes the style";
  EXPECT_EQ(modified, 1);
  EXPECT_EQ(needtodrawscene, 1);

  run("End Caps");
  EXPECT_EQ(get("End Caps"), "");
  EXPECT_EQ(style.endcaps, 0);
  EXPECT_EQ(items[a].line->endcaps, 0);
  EXPECT_EQ(modified, 2);

  // The item being built is still set and follows the style again, yet the counter stays at 2:
  // restyling it alone is no change to the drawing.
  items[a].selected = items[arc].selected = 0;
  run("End Caps");
  EXPECT_EQ(modified, 2) << "no selected item changed";
}

TEST_F(SettingsCommandTest, BorderToggleRestylesFilledLinestringsOnly) {
  int filled = -1;
  test::capture([&] {
    filled = AddItem(0, 0, 1, 2, 3, 255, 0);
    // Added as filled but not closed. The toggle is expected to close it as well as show its
    // border, while the line added next is selected but not filled and must keep closed at 0.
    AddLine(filled, 0.01, 0, 0, 0, 1, 0);
    AddPoint(filled, 0, 0, 0);
    AddPoint(filled, 1, 0, 0);
    AddPoint(filled, 1, 1, 0);
  });
  items[filled].selected = 1;
  const int open = add_line(0, true);
  int built = -1;
  test::capture([&] {
    built = AddItem(0, 0, 1, 2, 3, 255, 0);
    AddLine(built, 0.01, 0, 0, 0, 1, 0);
  });
  singleitem = built;
  modified = 0;
  run("Border on Filled Poly");
  EXPECT_EQ(items[built].line->showlines, 1) << "the item being built takes the style";
  EXPECT_EQ(style.borderonfilled, 1);
  EXPECT_EQ(style.changed, 1);
  EXPECT_EQ(items[filled].line->closed, 1);
  EXPECT_EQ(items[filled].line->showlines, 1);
  EXPECT_EQ(items[open].line->closed, 0) << "not filled: untouched";
  EXPECT_EQ(modified, 1);
  run("Border on Filled Poly");
  EXPECT_EQ(get("Border on Filled Poly"), "");
  // Switching off hides the border again and counts as a second change.
  EXPECT_EQ(items[filled].line->showlines, 0);
  EXPECT_EQ(modified, 2);
}

// File, Print, Options, Scale Mode, Ratio takes a typed ratio and keeps it in settings as
// typed; text that is no ratio keeps the old one and says so on the status line.
TEST_F(SettingsCommandTest, TypedPrintRatioIsKeptForToScale) {
  EXPECT_DOUBLE_EQ(print_ratio(), 1) << "1:1 while unset";
  const struct {
    const char* typed;
    const char* kept;
    double ratio;
  } cases[] = {
      {"FPOSR 1:50\n", "1:50", 0.02}, {"FPOSR 1/20\n", "1/20", 0.05}, {"FPOSR 2:1\n", "2:1", 2},
      {"FPOSR 0.01\n", "0.01", 0.01}, {"FPOSR 1:0\n", "0.01", 0.01},  // refused: the last one stays
      {"FPOSR\n", "0.01", 0.01},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    style.message.clear();
    const test::Output o = typed(c.typed);
    EXPECT_EQ(get("Print Ratio"), c.kept);
    EXPECT_DOUBLE_EQ(print_ratio(), c.ratio);
    EXPECT_EQ(style.message.empty(), o.err.empty()) << o.err;
    EXPECT_EQ(cmdstr, "") << "the menu path closes";
  }
  // The preview frame is the page at that ratio: Letter at 1:100 covers 850 x 1100 inches.
  test::capture([] { set("Print Scale", "Set Print Scale To Scale"); });
  test::capture([] { set("Print Ratio", "1:100"); });
  add_line(0, false);
  double xs[4], ys[4];
  ASSERT_TRUE(page_frame(xs, ys));
  EXPECT_NEAR(xs[1] - xs[0], 850, 1e-9);
  EXPECT_NEAR(ys[2] - ys[1], 1100, 1e-9);
}

// File, Print, Options, G-code Feed takes a typed length a minute (in inches, or with a unit)
// that the G-code export's F word uses; 10 while unset, and no feed above 0 is refused.
TEST_F(SettingsCommandTest, TypedGCodeFeed) {
  EXPECT_DOUBLE_EQ(gcode_feed(), 10);
  const struct {
    const char* typed;
    const char* kept;
    bool refused;
  } cases[] = {
      {"FPOG 20\n", "20", false}, {"FPOG 127MM\n", "5", false}, {"FPOG 0\n", "5", true},
      {"FPOG X\n", "5", true},    {"FPOG 2.5\n", "2.5", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    style.message.clear();
    const test::Output o = typed(c.typed);
    EXPECT_EQ(get("G-code Feed"), c.kept);
    EXPECT_DOUBLE_EQ(gcode_feed(), std::stod(c.kept));
    EXPECT_EQ(!style.message.empty(), c.refused) << style.message;
    EXPECT_EQ(!o.err.empty(), c.refused) << o.err;
    EXPECT_EQ(cmdstr, "");
  }
}

TEST_F(SettingsCommandTest, TypedTextHeightIsKeptInInchesAndRefusesNoLength) {
  EXPECT_DOUBLE_EQ(text_height_setting(), 0.125) << "the height before any is typed";
  typed("OT\n");
  EXPECT_EQ(cmdstr, "OT ");
  EXPECT_EQ(style.message, "Text Height: type a value and Enter (now 0.125 in)");
  const struct {
    const char* typed;
    double kept;
    bool refused;
  } cases[] = {
      {"OT 3MM\n", 3 / 25.4, false}, {"OT 0.25\n", 0.25, false},   {"OT 0\n", 0.25, true},
      {"OT -1MM\n", 0.25, true},     {"OT2MM\n", 2 / 25.4, false}, {"OT 1/8\n", 0.125, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const test::Output o = typed(c.typed);
    EXPECT_NEAR(text_height_setting(), c.kept, 1e-12);
    EXPECT_EQ(!o.err.empty(), c.refused) << o.err;
    EXPECT_EQ(cmdstr, "");
  }
  EXPECT_EQ(get("Text Height"), "0.125");
}

// The "Replay" setting holds the last state as a command name. Pausing writes "Replay Pause", and
// ending the pause writes "Replay Start" back, since the replay goes on.
TEST_F(SettingsCommandTest, ReplayStartsPausesAndCancels) {
  test::Output out = run("Replay Pause");
  EXPECT_EQ(replaypause, 0) << "not replaying: nothing";
  out = run("Replay Cancel");
  EXPECT_FALSE(has_line(out.out, "Replay Canceled."));

  out = run("Replay Start");
  EXPECT_TRUE(has_line(out.out, "Replay Started."));
  EXPECT_EQ(replay, 1);
  EXPECT_EQ(get("Replay"), "Replay Start");
  EXPECT_TRUE(ask_.asked.empty()) << "nothing unsaved: no question";

  out = run("Replay Pause");
  EXPECT_TRUE(has_line(out.out, "ReplayPause ON"));
  EXPECT_EQ(replaypause, 1);
  EXPECT_EQ(get("Replay"), "Replay Pause");
  out = run("Replay Pause");
  EXPECT_TRUE(has_line(out.out, "ReplayPause OFF"));
  EXPECT_EQ(get("Replay"), "Replay Start");
  // Paused once more, so that the cancel below has to clear both the replay and its pause.
  run("Replay Pause");

  out = run("Replay Cancel");
  EXPECT_TRUE(has_line(out.out, "Replay Canceled."));
  EXPECT_EQ(get("Replay"), "Replay Cancel");
  EXPECT_EQ(replay, 0);
  EXPECT_EQ(replaypause, 0);
}

TEST_F(SettingsCommandTest, ReplayWithUnsavedChangesAsksAsFileNewDoes) {
  add_line(0, false);
  modified = 1;
  // Answer 2 is the second label, CANCEL: one question is asked and the replay does not start.
  ask_.alerts = {2};  // CANCEL
  test::Output out = run("Replay Start");
  ASSERT_EQ(ask_.asked.size(), 1u);
  EXPECT_EQ(ask_.asked[0], "alert:Replay: Unsaved changes!|SAVE,CANCEL,DISCARD");
  EXPECT_EQ(replay, 0);
  EXPECT_FALSE(has_line(out.out, "Replay Started."));

  // SAVE without a file name: Save As first, the replay queued behind it.
  ask_.alerts = {1};
  run("Replay Start");
  EXPECT_EQ(replay, 0);
  // The replay cannot start before the drawing has a name. The command is queued and "File Save
  // As" becomes the next request, so the order is save first, replay second.
  EXPECT_EQ(queuedcallback, "Replay Start");
  EXPECT_EQ(callback, "File Save As");

  // SAVE with a file name saves, then replays.
  callback.clear();
  // The leftovers of the unfinished Save As are removed, so the next run starts with no command
  // waiting behind it.
  queuedcallback.clear();
  filename = "drawing.skt";
  ask_.alerts = {1};
  run("Replay Start");
  EXPECT_EQ(modified, 0);
  EXPECT_EQ(replay, 1);
  EXPECT_NE(test::read_file("drawing.skt"), "");

  // Brings replay back to 0. Without this the last check would hold even if DISCARD started
  // nothing.
  run("Replay Cancel");
  modified = 1;
  ask_.alerts = {3};  // DISCARD
  run("Replay Start");
  EXPECT_EQ(replay, 1);
}

}  // namespace
}  // namespace sketra
