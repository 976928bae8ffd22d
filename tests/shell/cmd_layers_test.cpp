// The layer commands typed after "Set Layer", and what hidden and locked layers mean to every
// pass: drawing, click and box selection, extents, print, select-all, delete and save.
#include "commands/cmd_layers.h"

#include <gtest/gtest.h>

#include <string>

#include "commands/cmd_select.h"
#include "commands/cmd_undo.h"
#include "engine/pass.h"
#include "engine/readers/export_drawing.h"
#include "engine/select.h"
#include "engine/spider.h"
#include "files/loader.h"
#include "model/items.h"
#include "model/journal.h"
#include "model/layers.h"
#include "render/render.h"
#include "shell/command_driver.h"
#include "state/requests.h"
#include "support/capture.h"
#include "support/drawing.h"
#include "widgets/cmdline.h"
#include "widgets/menu.h"

namespace sketra {
namespace {

using test::capture;
using test::layer;
using test::line;
using test::typed;

// A layer command runs here the way it does in the program: the text goes through typed, inside
// one journal frame, so that whatever the command changes can be undone together.
class LayerCommandTest : public test::DrawingTest {
 protected:
  // The line as typed in one frame, which is one undo step.
  static test::Output step(const std::string& line) {
    // The output handed back is the one typed collects for the command itself. The outer capture
    // only keeps the surrounding journal calls quiet, and its own result is dropped.
    test::Output o;
    capture([&] {
      journal_frame_begin();
      o = typed(line + "\n");
      journal_frame_end();
    });
    return o;
  }
};

// Rows that expect an error still compare a whole layer, which shows that a refused command
// changed nothing there. "L 300 HIDE" looks at layer 5 because 300 is no valid index into layers.
// The two rows for layer 40 differ on purpose: NAME defines a layer that was undefined, while HIDE
// refuses one.
TEST_F(LayerCommandTest, EachCommandChangesOnlyTheLayerItNames) {
  struct Case {
    const char* line;
    int layer;
    bool defined;
    const char* name;
    int r, g, b, a, visible, locked;
    const char* error;  // part of the standard error line, or empty
  } cases[] = {
      {"L 5 NAME Walls", 5, true, "Walls", 255, 255, 0, 127, 1, 0, ""},
      {"L 5 NAME Outer walls", 5, true, "Outer walls", 255, 255, 0, 127, 1, 0, ""},
      {"L 5 COLOR 200,40,40", 5, true, "Yellow", 200, 40, 40, 127, 1, 0, ""},
      {"L 5 COLOR 200,40,40,64", 5, true, "Yellow", 200, 40, 40, 64, 1, 0, ""},
      {"L 5 COLOR 200,40", 5, true, "Yellow", 255, 255, 0, 127, 1, 0, "R,G,B or R,G,B,A"},
      {"L 5 COLOR 300,0,0", 5, true, "Yellow", 255, 255, 0, 127, 1, 0, "R,G,B or R,G,B,A"},
      {"L 5 HIDE", 5, true, "Yellow", 255, 255, 0, 127, 0, 0, ""},
      {"L 5 LOCK", 5, true, "Yellow", 255, 255, 0, 127, 1, 1, ""},
      {"L 7 DELETE", 7, false, "", 0, 0, 0, 0, 0, 0, ""},
      {"L 40 NAME Doors", 40, true, "Doors", 230, 25, 75, 127, 1, 0, ""},
      {"L 40 HIDE", 40, false, "", 0, 0, 0, 0, 0, 0, "has not been defined"},
      {"L 300 HIDE", 5, true, "Yellow", 255, 255, 0, 127, 1, 0, "out of range"},
      {"L 5 FROB", 5, true, "Yellow", 255, 255, 0, 127, 1, 0, "Unknown layer command"},
      {"L 5 NAME", 5, true, "Yellow", 255, 255, 0, 127, 1, 0, "name is needed"},
  };
  for (const Case& c : cases) {
    // Rows must not see each other's changes. "L 40 NAME Doors" defines layer 40 and the next row
    // needs it undefined, so it is emptied by hand after the defaults are loaded.
    reset_items();
    load_default_layers();
    layers[40] = Layer{};
    style.layer = 0;
    const test::Output o = step(c.line);
    const Layer& l = layers[c.layer];
    EXPECT_EQ(l.defined != 0, c.defined) << c.line;
    // For an undefined layer the name, colour and flags are not compared; the zeros in such a row
    // are fillers.
    if (c.defined) {
      EXPECT_EQ(l.name, c.name) << c.line;
      EXPECT_EQ(l.r, c.r) << c.line;
      EXPECT_EQ(l.g, c.g) << c.line;
      EXPECT_EQ(l.b, c.b) << c.line;
      EXPECT_EQ(l.a, c.a) << c.line;
      EXPECT_EQ(l.visible, c.visible) << c.line;
      EXPECT_EQ(l.locked, c.locked) << c.line;
    }
    // An empty error string marks a row that must succeed. Otherwise a part of the message is
    // enough, so the rest of its wording can change without breaking the row.
    if (*c.error) {
      EXPECT_NE(o.err.find(c.error), std::string::npos) << c.line << ": " << o.err;
      EXPECT_EQ(modified, 0) << c.line;
    } else {
      EXPECT_EQ(o.err, "") << c.line;
      // The exact count is left open here; a successful command just has to mark the drawing as
      // changed.
      EXPECT_GT(modified, 0) << c.line;
    }
    EXPECT_EQ(style.layer, 0) << c.line;  // the current layer stays
    // Success and failure alike must leave some text for the user in style.message.
    EXPECT_FALSE(style.message.empty()) << c.line;
  }
}

// The default layers end below 19, so once 19 is taken the lowest free number is 20.
TEST_F(LayerCommandTest, NewDefinesTheLowestFreeLayerAndMakesItCurrent) {
  layer(19, "Taken", 1, 2, 3, 4);
  step("L NEW Walls");
  EXPECT_EQ(style.layer, 20);
  EXPECT_EQ(layers[20].name, "Walls");
  EXPECT_EQ(layers[20].visible, 1);
  // With 19 and 20 already in use, defining 21 up to MAXLAYERS - 1 leaves no free layer, and the
  // next NEW has to fail.
  for (int l = 21; l < MAXLAYERS; ++l) layers[l].defined = 1;
  const test::Output o = step("L NEW More");
  EXPECT_NE(o.err.find("No layer is free"), std::string::npos) << o.err;
  // The failed NEW must not move the current layer away from 20.
  EXPECT_EQ(style.layer, 20);
}

// The two reasons for refusing are tested apart: layer 6 holds items but is not made current, and
// layer 7 is made current without the test putting items on it.
TEST_F(LayerCommandTest, DeleteRefusesALayerThatHoldsItemsOrIsCurrent) {
  line(6, {{0, 0}});
  line(6, {{1, 1}});
  // Two lines were put on layer 6, so the message must give the count 2 and not just say that the
  // layer is in use.
  test::Output o = step("L 6 DELETE");
  EXPECT_NE(o.err.find("holds 2 items"), std::string::npos) << o.err;
  EXPECT_EQ(layers[6].defined, 1);
  style.layer = 7;
  o = step("L 7 DELETE");
  EXPECT_NE(o.err.find("current layer"), std::string::npos) << o.err;
  EXPECT_EQ(layers[7].defined, 1);
}

// Each command is done, undone, redone and undone again, with the layer compared after the first
// undo and after the redo. One undo has to bring back the whole layer, which fails if a command is
// split over several journal steps.
TEST_F(LayerCommandTest, EveryCommandIsOneUndoStep) {
  const Layer before = layers[5];
  for (const char* line : {"L 5 NAME Walls", "L 5 COLOR 1,2,3,4", "L 5 HIDE", "L 5 LOCK"}) {
    step(line);
    // This copy is taken before the undo, because it is what the redo has to restore.
    const Layer changed = layers[5];
    capture([] { command_undo(); });
    EXPECT_EQ(layers[5].name, before.name) << line;
    EXPECT_EQ(layers[5].r, before.r) << line;
    EXPECT_EQ(layers[5].a, before.a) << line;
    EXPECT_EQ(layers[5].visible, before.visible) << line;
    EXPECT_EQ(layers[5].locked, before.locked) << line;
    capture([] { command_redo(); });
    EXPECT_EQ(layers[5].name, changed.name) << line;
    EXPECT_EQ(layers[5].visible, changed.visible) << line;
    EXPECT_EQ(layers[5].locked, changed.locked) << line;
    // The second undo puts layer 5 back for the next command. Without it the name "Walls" would
    // remain, and the comparison with before would fail from the COLOR line on.
    capture([] { command_undo(); });
  }
  step("L NEW Walls");
  capture([] { command_undo(); });
  // NEW had taken 19, the lowest free layer after the defaults, so undoing it must make 19
  // undefined again.
  EXPECT_EQ(layers[19].defined, 0);
}

// The keys go in one at a time, with the menu rebuilt after each as it would be between key
// presses. The command words are in small letters and must still be recognised, while the name has
// to arrive exactly as typed.
TEST_F(LayerCommandTest, ALayerNameKeepsTheCaseItIsTypedIn) {
  capture([] {
    for (char c : std::string("l 5 name Outer Walls\n")) {
      handlekeypresses(0, c);
      menu_rebuild_step();
    }
    // After the last key the order matters: the Enter is handled first, then cmd is derived from
    // the line, and then the command is dispatched.
    enter_step();
    derive_cmd();
    dispatch_commands();
  });
  EXPECT_EQ(layers[5].name, "Outer Walls");
  // NEW takes its name by a different form of the command, without a layer number, so it is
  // checked separately. The first command defined no new layer, so 19 is still the lowest free
  // one.
  capture([] {
    for (char c : std::string("l new Doors\n")) {
      handlekeypresses(0, c);
      menu_rebuild_step();
    }
    enter_step();
    derive_cmd();
    dispatch_commands();
  });
  EXPECT_EQ(layers[19].name, "Doors");
}

// The selection numbers 2, 3 and 4 differ so that the line on layer 0 can be seen to keep its own
// number, rather than merely staying selected.
TEST_F(LayerCommandTest, HidingOrLockingALayerUnselectsItsItems) {
  int a = line(5, {{0, 0}}).selected(2);
  int b = line(6, {{0, 0}}).selected(3);
  int c = line(0, {{0, 0}}).selected(4);
  step("L 5 HIDE");
  step("L 6 LOCK");
  EXPECT_EQ(items[a].selected, 0);
  EXPECT_EQ(items[b].selected, 0);
  EXPECT_EQ(items[c].selected, 4);
}

// What the commands made is saved and loads back the same into a new drawing.
TEST_F(LayerCommandTest, NamesColoursAndFlagsAreSavedAndLoadBack) {
  test::ScratchDir dir;
  for (const char* line : {"L 5 NAME Walls", "L 5 COLOR 200,40,40,64", "L 5 HIDE", "L 6 LOCK",
                           "L NEW Doors", "L 7 DELETE"})
    step(line);
  line(19, {{1, 1}});
  const auto before = layers;
  capture([] { spider_save("layers.skt"); });
  // Items and layers are both cleared before loading, so the values compared below can come only
  // from the file.
  reset_items();
  reset_layers();
  capture([] { loadcadfile("layers.skt"); });
  for (int l = 0; l < MAXLAYERS; ++l) {
    SCOPED_TRACE(l);
    // A wrong defined flag ends the test at once, since comparing the other fields of that layer
    // would say nothing more.
    ASSERT_EQ(layers[l].defined, before[l].defined);
    if (!before[l].defined) continue;
    EXPECT_EQ(layers[l].name, before[l].name);
    EXPECT_EQ(layers[l].r, before[l].r);
    EXPECT_EQ(layers[l].g, before[l].g);
    EXPECT_EQ(layers[l].b, before[l].b);
    EXPECT_EQ(layers[l].a, before[l].a);
    EXPECT_EQ(layers[l].visible, before[l].visible);
    EXPECT_EQ(layers[l].locked, before[l].locked);
  }
  // These fixed values show that the commands took effect before the save. The loop alone would
  // also pass if nothing had been changed on either side.
  EXPECT_EQ(layers[5].name, "Walls");
  EXPECT_EQ(layers[5].visible, 0);
  EXPECT_EQ(layers[6].locked, 1);
  EXPECT_EQ(layers[7].defined, 0);
  EXPECT_EQ(layers[19].name, "Doors");
}

// Items on a normal (0), a hidden (5) and a locked (6) layer, side by side.
class HiddenLockedTest : public test::DrawingTest {
 protected:
  // Slots of the three items, -1 until SetUp has made them.
  int normal = -1, hidden = -1, locked = -1;
  void SetUp() override {
    // The base SetUp has to come first, as the lines and layer flags below are added to the
    // drawing it prepares. The lines lie at x 0 to 1, 10 to 11 and 20 to 21, so a coordinate in a
    // result tells which item it came from.
    DrawingTest::SetUp();
    normal = line(0, {{0, 0}, {1, 0}});
    hidden = line(5, {{10, 0}, {11, 0}});
    locked = line(6, {{20, 0}, {21, 0}});
    layers[5].visible = 0;
    layers[6].locked = 1;
  }
  // Tells whether a drawing pass with this filter would visit the slot, by searching the order
  // that spider_walk_order returns.
  bool walked(int slot, const char* filter = "All") {
    const int* order = nullptr;
    const int n = spider_walk_order(filter, &order);
    for (int k = 0; k < n; ++k)
      if (order[k] == slot) return true;
    return false;
  }
};

TEST_F(HiddenLockedTest, DrawingLeavesHiddenOutAndDimsLocked) {
  EXPECT_TRUE(walked(normal));
  EXPECT_FALSE(walked(hidden));
  EXPECT_TRUE(walked(locked));
  // The locked item keeps its colour but has half the alpha: 127 / 2 is 63 in whole numbers.
  EXPECT_EQ(resolve_colour(items[normal]).a, 127);
  EXPECT_EQ(resolve_colour(items[locked]).a, 63);
}

TEST_F(HiddenLockedTest, ClicksAndBoxesTakeNeitherHiddenNorLocked) {
  for (int slot : {normal, hidden, locked}) {
    // The click lands in the middle of the line, at x 0.5, 10.5 or 20.5, so the hidden and locked
    // items are each the nearest one once and must still be passed over.
    const double x = items[slot].line->points[0].x + 0.5;
    capture([&] { spider_select_item_nearest(x, 0, 0); });
  }
  EXPECT_NE(items[normal].selected, 0);
  EXPECT_EQ(items[hidden].selected, 0);
  EXPECT_EQ(items[locked].selected, 0);

  items[normal].selected = 0;
  for (bool greedy : {false, true}) {
    // The box covers x -1 to 30 and y -1 to 1, which encloses the three lines completely. It is
    // dragged from left to right first, then from right to left for the greedy case, and the
    // result must be the same.
    GlobalDoubles_MX1 = greedy ? 30 : -1, GlobalDoubles_MY1 = -1;
    GlobalDoubles_MX2 = greedy ? -1 : 30, GlobalDoubles_MY2 = 1;
    capture([] { spider_select_box(0); });
    EXPECT_NE(items[normal].selected, 0) << greedy;
    EXPECT_EQ(items[hidden].selected, 0) << greedy;
    EXPECT_EQ(items[locked].selected, 0) << greedy;
    // Cleared so that the second drag has to select the item by itself.
    items[normal].selected = 0;
  }
}

TEST_F(HiddenLockedTest, SelectAllAndDeleteLeaveThemAlone) {
  capture([] { select_all(); });
  EXPECT_NE(items[normal].selected, 0);
  EXPECT_EQ(items[hidden].selected, 0);
  EXPECT_EQ(items[locked].selected, 0);

  // Set directly, because select_all has just left this item out. Deleting must check the lock
  // itself and not rely on the selection being free of locked items.
  items[locked].selected = 1;  // as a file may hold it
  capture([] { spider_delete_selected(); });
  EXPECT_FALSE(items[normal].active);
  EXPECT_TRUE(items[locked].active);
  EXPECT_TRUE(items[hidden].active);
}

// The hidden line at 10 to 11 lies between the other two and cannot show in the first result. Once
// layer 6 is hidden too, a maximum of 1 instead of 11 proves that hidden items are left out.
TEST_F(HiddenLockedTest, ExtentsCountLockedButNotHidden) {
  spider_find_extents();
  EXPECT_DOUBLE_EQ(globalxmin, 0);
  EXPECT_DOUBLE_EQ(globalxmax, 21);
  layers[6].visible = 0;
  spider_find_extents();
  EXPECT_DOUBLE_EQ(globalxmax, 1);
}

TEST_F(HiddenLockedTest, PrintLeavesHiddenOutAndSaveAndNewKeepOrTakeEverything) {
  test::ExportFiles files;
  files.target("Set Print Output GCode");
  const std::string path = files.path("out.ngc");
  ASSERT_EQ(test::print_drawing(path), 0);
  const std::string gcode = test::read_file(path);
  EXPECT_NE(gcode.find("X0.000000 Y0.000000"), std::string::npos) << gcode;
  EXPECT_NE(gcode.find("X20.000000 Y0.000000"), std::string::npos) << gcode;
  // Only the X word is searched for, so a move to x 10 is caught whatever its Y is.
  EXPECT_EQ(gcode.find("X10.000000"), std::string::npos) << gcode;

  const std::string saved = files.path("d.skt");
  capture([&] { spider_save(saved.c_str()); });
  const std::string text = test::read_file(saved);
  // Unlike printing, saving must keep the hidden item's points, and its layer must be written with
  // visible=0, or the item would be lost or reappear on loading.
  EXPECT_NE(text.find("10.000000,0.000000"), std::string::npos);
  EXPECT_NE(text.find("id=5\n\tname=Yellow\n\tcolor=255,255,0,127\n\tlocked=0\n\tvisible=0"),
            std::string::npos)
      << text;

  // A new drawing removes the hidden and locked items as well, although deleting the selection
  // spares them.
  capture([] { spider_new(); });
  EXPECT_EQ(itemscount(), 0);
}

}  // namespace
}  // namespace sketra
