// The settings and view commands, run as a user reaches them: the typed path through the
// menu, the Enter handling and the dispatch, or the command name the menu sends.
#include "commands/cmd_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/dispatch.h"
#include "base/settings.h"
#include "base/view.h"
#include "commands/cmd_file.h"
#include "engine/pass.h"
#include "engine/select.h"
#include "engine/spider.h"
#include "export/page.h"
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

class SettingsCommandTest : public test::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    test::capture([] { get(""); });  // no settings file yet: its one message
    test::install_ask_script(ask_);
  }
  void TearDown() override {
    test::uninstall_ask_script();
    DrawingTest::TearDown();
  }

  // A command as the menu sends it, without typed parameters.
  test::Output run(const std::string& command) {
    return test::capture([&] {
      callback = command;
      cmdcur.clear();
      pathlen = 0;
      derive_cmd();
      dispatch_commands();
    });
  }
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
      {"OS\n", 0, 0, 0.3, 0.3, ""},                      // no number: snapping off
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

  typed("W\n");
  EXPECT_EQ(style.width, 0);
  EXPECT_EQ(items[a].line->width, 0) << "no number is width 0";
  EXPECT_EQ(modified, 2);

  typed("W -0.1\n");
  EXPECT_DOUBLE_EQ(style.width, -0.1) << "stored as typed";
  EXPECT_DOUBLE_EQ(items[a].line->width, -0.1);

  items[a].selected = items[b].selected = 0;
  modified = 0;
  typed("W 0.2\n");
  EXPECT_EQ(modified, 0) << "nothing selected: nothing changed";
}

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
  ASSERT_EQ(want.size(), 19u);
  want.push_back("Layer is currently 5. Not changed.");
  want.push_back("(" + layers[5].name + ")");
  const std::vector<std::string> got = test::lines(out.out);
  const auto first = std::find(got.begin(), got.end(), want.front());
  ASSERT_NE(first, got.end()) << out.out;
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
      {"Set Zoom Ratio", "Zoom Ratio", &zoomratio, 0, "set zoomratio=0.000000"},
      {"Set Pan Ratio 5.5x", "Pan Ratio", &panratio, 5.5, "set panratio=5.500000"},
      {"Set Pan Ratio", "Pan Ratio", &panratio, 0, "set panratio=0.000000"},
  };
  for (const Case& c : cases) {
    *c.ratio = 99;
    const test::Output out = run(c.command);
    EXPECT_EQ(*c.ratio, c.value) << c.command;
    EXPECT_EQ(get(c.key), c.command);
    EXPECT_TRUE(has_line(out.out, c.line)) << out.out;
  }
}

TEST_F(SettingsCommandTest, ZoomToExtentsFitsTheDrawingAndCentresTheSpareAxis) {
  // An empty drawing: the message and the square from -0.1 to 1.1.
  const test::Output out = typed("ZE\n");
  EXPECT_TRUE(has_line(out.out, "Cannot zoom extents because no objects were found."));
  EXPECT_EQ(style.message, "Cannot zoom extents because no objects were found.");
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

TEST_F(SettingsCommandTest, ZoomOneToOneKeepsTheViewAboutItsCentre) {
  xscale = yscale = 2.5;
  xoffset = 1.25, yoffset = -3;
  const double cx = screen2realx(400), cy = screen2realy(300);
  run("Zoom One To One");
  EXPECT_NEAR(screen2realx(400), cx, 1e-12);
  EXPECT_NEAR(screen2realy(300), cy, 1e-12);
  EXPECT_EQ(xscale, 2.5);
  EXPECT_EQ(needtodrawscene, 1);
}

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
    EXPECT_EQ(cmdstr, path);
    menu_rebuild_step();
    bool starred = false;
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

  items[a].selected = items[arc].selected = 0;
  run("End Caps");
  EXPECT_EQ(modified, 2) << "no selected item changed";
}

TEST_F(SettingsCommandTest, BorderToggleRestylesFilledLinestringsOnly) {
  int filled = -1;
  test::capture([&] {
    filled = AddItem(0, 0, 1, 2, 3, 255, 0);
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
  EXPECT_EQ(items[filled].line->showlines, 0);
  EXPECT_EQ(modified, 2);
}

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
  EXPECT_EQ(queuedcallback, "Replay Start");
  EXPECT_EQ(callback, "File Save As");

  // SAVE with a file name saves, then replays.
  callback.clear();
  queuedcallback.clear();
  filename = "drawing.skt";
  ask_.alerts = {1};
  run("Replay Start");
  EXPECT_EQ(modified, 0);
  EXPECT_EQ(replay, 1);
  EXPECT_NE(test::read_file("drawing.skt"), "");

  run("Replay Cancel");
  modified = 1;
  ask_.alerts = {3};  // DISCARD
  run("Replay Start");
  EXPECT_EQ(replay, 1);
}

}  // namespace
}  // namespace sketra
