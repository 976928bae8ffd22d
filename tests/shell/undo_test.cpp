// Undo and redo of whole commands: each step undone and redone against the whole drawing.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/events.h"
#include "base/view.h"
#include "commands/cmd_edit.h"
#include "commands/cmd_file.h"
#include "commands/cmd_undo.h"
#include "model/journal.h"
#include "model/step_records.h"
#include "model/touch.h"
#include "shell/command_cases.h"
#include "shell/tool_driver.h"
#include "support/ask_script.h"
#include "support/drawing.h"
#include "tools/arc.h"
#include "tools/line.h"
#include "tools/linestring.h"
#include "tools/move.h"
#include "tools/text.h"
#include "tools/tool_table.h"

namespace sketra::test {
namespace {

std::string text(const std::optional<std::string>& t) {
  return t ? "\"" + *t + "\"" : "-";
}

// Everything undo must put back: every slot with every field, the layers, the style's layer
// and width.
std::string snapshot() {
  std::ostringstream o;
  o.precision(17);
  o << "slots " << items.size() << "\n";
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Item& it = items[i];
    o << i << " a" << int(it.active) << " s" << it.selected << " h" << int(it.highlighted) << " l"
      << it.layer << " c" << int(it.r) << "," << int(it.g) << "," << int(it.b) << "," << int(it.a)
      << " o" << int(it.useowncolor) << " n" << int(it.showname) << " " << text(it.name)
      << text(it.group) << text(it.subgroup) << text(it.category) << text(it.net)
      << text(it.description) << text(it.id);
    if (it.line) {
      const ItemLine& l = *it.line;
      o << " line w" << l.width << " f" << int(l.showpoints) << int(l.showlines) << int(l.closed)
        << int(l.filled) << int(l.endcaps);
      for (const Point3& p : l.points) o << " " << p.x << "," << p.y << "," << p.z;
      for (const Cutout& c : l.cutouts) {
        o << " hole";
        for (const Point3& p : c.points) o << " " << p.x << "," << p.y << "," << p.z;
      }
    }
    if (it.arc) {
      const ItemArc& a = *it.arc;
      o << " arc " << a.center.x << "," << a.center.y << "," << a.center.z << " r" << a.radius
        << " " << a.angle1 << " " << a.angle2 << " w" << a.width << " e" << int(a.endcaps) << " d"
        << int(a.dir);
    }
    o << "\n";
  }
  for (int l = 0; l < MAXLAYERS; ++l) {
    const Layer& y = layers[l];
    if (y.defined || !y.name.empty())
      o << "layer " << l << " " << int(y.defined) << " " << y.name << " " << int(y.r) << ","
        << int(y.g) << "," << int(y.b) << "," << int(y.a) << " " << int(y.locked) << int(y.visible)
        << "\n";
  }
  o << "style " << style.layer << " " << style.width << "\n";
  return o.str();
}

class UndoTest : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    capture([] {
      layer(30, "Thirty", 1, 2, 3, 4);
      line(1, {{0, 0}, {1, 0}}, {.width = 0.1}).selected(3);
      line(2, {{0, 0}, {2, 0}, {2, 2}}, {.width = 0.1, .closed = true, .filled = true})
          .hole({{0.5, 0.5}, {1, 0.5}, {1, 1}});
      arc(1, {1, 1}, 0.5, 0, 90).selected(5);
      line(3, {{4, 4}}).highlighted();
      items[1].name = "kept";
      items[3].group = "G1";
    });
    modified = 0;
  }

  static void tool_frame() {
    in_frame([] { tool_step(); });
    mouse_lb_downed = mouse_rb_downed = mouse_lb_upped = mouse_rb_upped = 0;
  }
  static void tool_click(double x, double y) {
    xc = x, yc = y;
    tool_frame();
    mouse_lb_down = mouse_lb_downed = 1;
    tool_frame();
    mouse_lb_down = 0;
    mouse_lb_upped = 1;
    tool_frame();
    tool_frame();
  }
  static void tool_start(const std::string& name) {
    run(name);
    tool_frame();
    tool_frame();
  }
  // One frame with the pointer at window pixel (px, py) and the wheel at `wheel`: the
  // pointer step (world cursor, the wheel over the swatch), then the tools or the pointer
  // selection, as one step.
  static void pointer_frame(int px, int py, int wheel = 0) {
    in_frame([&] {
      mxold = mx, myold = my, mzold = mz;
      mx = px, my = py, mz = wheel;
      pointer_step();
      tool_step();
    });
    mouse_lb_downed = mouse_rb_downed = mouse_lb_upped = mouse_rb_upped = 0;
  }

  // Undoes the steps from the last to the first, each giving back the drawing before it, then
  // redoes them, each giving back the drawing after it. `states` holds the drawing before the
  // first step and after each one; `names` the steps' names.
  static void undo_and_redo_each(const std::vector<std::string>& states,
                                 const std::vector<std::string>& names) {
    ASSERT_EQ(states.size(), names.size() + 1);
    for (std::size_t k = names.size(); k-- > 0;) {
      run("Undo");
      EXPECT_EQ(style.message, "Undo: " + names[k]);
      EXPECT_EQ(snapshot(), states[k]) << "undo of " << names[k];
    }
    for (std::size_t k = 0; k < names.size(); ++k) {
      run("Redo");
      EXPECT_EQ(style.message, "Redo: " + names[k]);
      EXPECT_EQ(snapshot(), states[k + 1]) << "redo of " << names[k];
    }
  }
};

TEST_F(UndoTest, EveryKindOfStepIsUndoneAndRedoneExactly) {
  ScratchDir files;  // clipboard and loaded files
  write_merge_file();
  // The shared commands, then what only the undo test runs.
  std::vector<CommandCase> cases = shared_command_cases();
  const std::vector<CommandCase> more = {
      {"Set Layer",
       {},
       [] {
         cmd = "30";
         run("Set Layer");
       }},
      {"KEY=VALUE",
       {},
       [] {
         in_frame([] {
           for (char c : std::string("NAME=zz\n")) frame_keypress(c);
         });
       }},
      {"Unselect all", {}, [] { in_frame([] { UnselectAllItems(); }); }},
      {"Invert Selection", {}, [] { run("Invert Selection"); }},
      {"Select None", [] { capture([] { items[0].selected = 3, items[0].highlighted = 1; }); },
       [] { run("Select None"); }},
      {"Add Line", [] { tool_start("Add Line"); },
       [] {
         tool_click(5, 5);
         tool_click(6, 6);
       }},
  };
  cases.insert(cases.end(), more.begin(), more.end());
  for (const CommandCase& c : cases) {
    SetUp();
    if (c.prepare) c.prepare();
    const std::string before = snapshot();
    const int undos = journal_undo_count();
    c.step();
    uninstall_ask_script();
    const std::string after = snapshot();
    ASSERT_NE(before, after) << c.name << ": the step changes the drawing";
    EXPECT_EQ(journal_undo_count(), undos + 1) << c.name << ": one step";
    run("Undo");
    EXPECT_EQ(snapshot(), before) << c.name;
    EXPECT_EQ(style.message.rfind("Undo: ", 0), 0u) << c.name << ": " << style.message;
    run("Redo");
    EXPECT_EQ(snapshot(), after) << c.name;
    EXPECT_EQ(style.message.rfind("Redo: ", 0), 0u) << c.name << ": " << style.message;
    run("Undo");
    EXPECT_EQ(snapshot(), before) << c.name << ": undone again";
  }
}

// A linestring handed over to an arc and back gives the steps the user saw: the linestring up
// to the arc, the arc, and the linestring that goes on from the arc's end.
TEST_F(UndoTest, ALinestringHandedOverToAnArcAndBackIsUndoneStepByStep) {
  std::vector<std::string> states{snapshot()};
  const int steps = journal_undo_count();
  tool_start("Add Linestring Open");
  tool_click(5, 5);
  tool_click(6, 5);
  cmdstr = "R";  // hands over to the arc, which starts at (6, 5)
  tool_frame();
  ASSERT_EQ(currentactivity, "Add Arc RSEC");
  ASSERT_EQ(journal_undo_count(), steps + 1) << "the linestring so far is one step";
  states.push_back(snapshot());
  tool_frame();
  tool_frame();
  tool_click(8, 5);  // the end; the next click places the centre
  ASSERT_GE(singleitem, 0) << "the arc is being built";
  xc = 7, yc = 5;
  tool_frame();
  mouse_lb_down = mouse_lb_downed = 1;
  tool_frame();  // the arc is done and the linestring takes over
  ASSERT_EQ(currentactivity, "Add Linestring Open");
  ASSERT_EQ(journal_undo_count(), steps + 2) << "the arc is one step";
  states.push_back(snapshot());
  mouse_lb_down = 0;
  mouse_lb_upped = 1;
  tool_frame();  // the linestring's first point at the arc's end
  tool_frame();
  tool_click(9, 6);
  mouse_lb_down = mouse_rb_down = 1;  // both buttons finish it
  tool_frame();
  mouse_lb_down = mouse_rb_down = 0;
  tool_frame();
  tool_frame();
  ASSERT_EQ(journal_undo_count(), steps + 3);
  states.push_back(snapshot());
  ASSERT_EQ(itemscount(), 7) << "two linestrings and an arc added";
  EXPECT_DOUBLE_EQ(items[6].line->points.front().x, 8) << "the second goes on from the arc's end";
  undo_and_redo_each(states, {"Add Linestring Open", "Add Arc RSEC", "Add Linestring Open"});
}

// A fast move: a right drag that starts on the selection, then a click where it goes.
TEST_F(UndoTest, AFastMoveIsOneStepUndoneAndRedoneExactly) {
  reset_view();
  set_viewport(0, 0, 800, 600);
  const int px = static_cast<int>(std::lround(real2screenx(0.5)));
  const int py = static_cast<int>(std::lround(real2screeny(0)));
  ASSERT_NEAR(screen2realy(py), 0, 0.01) << "the press lies on the selected line";
  const std::vector<std::string> states{snapshot()};
  const int steps = journal_undo_count();
  pointer_frame(px, py);
  mouse_rb_down = mouse_rb_downed = 1;
  mouse_lb_or_rb_downed_at_x_int = px, mouse_lb_or_rb_downed_at_y_int = py;
  pointer_frame(px, py);
  pointer_frame(px + 40, py - 30);
  ASSERT_EQ(currentactivity, "MoveFast");
  mouse_rb_down = 0;
  mouse_rb_upped = 1;
  pointer_frame(px + 40, py - 30);
  pointer_frame(px + 60, py - 40);
  mouse_lb_down = mouse_lb_downed = 1;
  pointer_frame(px + 60, py - 40);
  mouse_lb_down = 0;
  mouse_lb_upped = 1;
  pointer_frame(px + 60, py - 40);
  pointer_frame(px + 60, py - 40);
  ASSERT_EQ(currentactivity, "");
  EXPECT_EQ(GlobalChars_DrawSelectedOffset, 0);
  ASSERT_EQ(journal_undo_count(), steps + 1) << "the whole drag is one step";
  const std::vector<std::string> moved{states[0], snapshot()};
  ASSERT_NE(moved[1], moved[0]);
  EXPECT_NE(items[0].line->points[0].x, 0) << "the selected line moved";
  EXPECT_EQ(items[1].line->points[0].x, 0) << "the unselected one did not";
  undo_and_redo_each(moved, {"MoveFast"});
}

// The wheel over the layer swatch changes the current layer and the selected items' layer:
// undo puts both back.
TEST_F(UndoTest, TheWheelOverTheSwatchIsUndoneAndRedoneExactly) {
  const int sx = (SWATCHX1 + SWATCHX2) / 2, sy = (SWATCHY1 + SWATCHY2) / 2;
  pointer_frame(sx, sy);
  std::vector<std::string> states{snapshot()};
  pointer_frame(sx, sy, 2);  // two steps of the wheel in one frame
  ASSERT_EQ(style.layer, 2);
  ASSERT_EQ(items[0].layer, 2) << "a selected item follows";
  ASSERT_EQ(items[3].layer, 3) << "an unselected one does not";
  states.push_back(snapshot());
  pointer_frame(sx, sy, 1);
  ASSERT_EQ(items[2].layer, 1);
  states.push_back(snapshot());
  undo_and_redo_each(states, {"Set Layer", "Set Layer"});
}

// A move of items of every size: the kept points fill blocks of growing size, one item may
// need more than the largest block, and each must come back to its own slot exactly.
TEST_F(UndoTest, AMoveOfManyPointsIsUndoneAndRedoneExactly) {
  capture([] {
    for (int n : {1, 15, 17, 40, 1000, 5000, 263000, 3}) {
      const int k = AddItem(1, 0, 0, 0, 0, 0, 0);
      AddLine(k, 0, 0, 1, 0, 0, 0);
      for (int i = 0; i < n; ++i) AddPoint(k, i * 0.1, n + 1.0 / (i + 1), i);
      items[k].selected = 1;
    }
  });
  const std::vector<std::string> states{snapshot(), [] {
                                          in_frame([] { spider_offset_selected(0.3, -0.7, 2); });
                                          return snapshot();
                                        }()};
  ASSERT_NE(states[0], states[1]);
  undo_and_redo_each(states, {"Set Layer"});
}

TEST_F(UndoTest, MessagesNameTheStepAndSayWhenThereIsNone) {
  run("Undo");
  EXPECT_EQ(style.message, "Nothing to undo.");
  run("Delete");
  run("Undo");
  EXPECT_EQ(style.message, "Undo: Delete");
  run("Redo");
  EXPECT_EQ(style.message, "Redo: Delete");
  run("Redo");
  EXPECT_EQ(style.message, "Nothing to redo.");
  in_frame([] { AddItem(1, 0, 0, 0, 0, 0, 0); });
  EXPECT_EQ(journal_undo_count(), 2);
  run("Undo");
  EXPECT_EQ(style.message, "Undo: Set Layer") << "a change from input before any command";
}

TEST_F(UndoTest, ModifiedFollowsTheFile) {
  ScratchDir files;
  filename = "saved.skt";
  run("Delete");
  EXPECT_NE(modified, 0);
  run("File Save");
  ASSERT_EQ(modified, 0);
  run("Undo");  // back before the save's state
  EXPECT_NE(modified, 0);
  run("Redo");  // the state the file holds
  EXPECT_EQ(modified, 0);
  in_frame([] {
    AddItem(1, 0, 0, 0, 0, 0, 0);
    ++modified;  // a free slot taken is counted by the caller
  });
  EXPECT_NE(modified, 0);
  run("Undo");
  EXPECT_EQ(modified, 0) << "back at what the file holds";
  run("Undo");
  EXPECT_NE(modified, 0) << "the file holds the deletion";
  run("Redo");
  run("Redo");
  EXPECT_NE(modified, 0);
}

TEST_F(UndoTest, ANewStepDropsWhatCouldBeRedone) {
  run("Delete");
  run("Undo");
  ASSERT_EQ(journal_redo_count(), 1);
  in_frame([] { spider_offset_selected(1, 0, 0); });
  EXPECT_EQ(journal_redo_count(), 0);
  const std::string now = snapshot();
  run("Redo");
  EXPECT_EQ(style.message, "Nothing to redo.");
  EXPECT_EQ(snapshot(), now);
}

TEST_F(UndoTest, UndoWhileAToolBuildsCancelsTheItemFirst) {
  tool_start("Add Line");
  tool_click(5, 5);
  tool_click(6, 6);  // one line done
  const std::string oneline = snapshot();
  tool_click(7, 7);  // the first end of a second line
  xc = 8, yc = 8;
  tool_frame();
  ASSERT_GE(singleitem, 0) << "the second line is being built";
  run("Undo");
  EXPECT_EQ(snapshot(), oneline) << "only the line being built goes";
  EXPECT_EQ(singleitem, -1);
  EXPECT_EQ(currentactivity, "Add Line") << "the tool stays";
  EXPECT_EQ(style.message, "Undo: Add Line");
  tool_frame();
  tool_click(1, 1);  // the tool starts over at its first end
  tool_click(2, 2);
  EXPECT_EQ(journal_undo_count(), 2);
  run("Undo");
  EXPECT_EQ(snapshot(), oneline);
}

// The tool is back at its start as soon as the undo has taken its item: a frame that does not
// reach the tool step (a button of the panel held) must not find the tool naming a gone slot.
TEST_F(UndoTest, UndoWhileBuildingLeavesNoToolNamingTheGoneItem) {
  // One name for each tool row that builds an item; every such row must be here.
  const char* const tools[] = {"Add Line", "Add Linestring Open",  "Add Arc LCSE", "Add Hole",
                               "Add Text", "Add Dimension Aligned"};
  std::size_t building = 0;
  for (const ToolRow& row : tool_table()) {
    if (!row.item) continue;
    ++building;
    const auto named = std::find_if(std::begin(tools), std::end(tools), [&](const char* t) {
      return name_matches(t, row.name, row.match);
    });
    ASSERT_NE(named, std::end(tools)) << "no case for the tool row " << row.name;
    const char* const tool = *named;
    SetUp();
    if (std::string(tool) == "Add Hole") {
      // The hole tool starts with the filled linestring alone selected.
      for (Item& it : items) it.selected = 0;
      items[1].selected = 1;
    }
    tool_start(tool);
    if (row.item == text_tool_item) {  // a text is typed, then follows the cursor
      for (const int c : {'a', '\r'}) text_prompt_key(c);
    } else {
      tool_click(5, 5);
    }
    xc = 6, yc = 6;
    tool_frame();
    ASSERT_GE(singleitem, 0) << tool;
    ASSERT_EQ(row.item(), singleitem) << tool;
    run("Undo");
    EXPECT_EQ(row.item(), -1) << tool;
    EXPECT_EQ(currentactivity, tool);
  }
  EXPECT_EQ(building, std::size(tools));
}

TEST_F(UndoTest, BoundsDropTheOldestStepsAndRefuseAStepTooLarge) {
  for (int i = 0; i < 1001; ++i) in_frame([] { spider_offset_selected(1, 0, 0); });
  EXPECT_EQ(journal_undo_count(), 1000);
  for (int i = 0; i < 1000; ++i) run("Undo");
  run("Undo");
  EXPECT_EQ(style.message, "Nothing to undo.");
  EXPECT_DOUBLE_EQ(items[0].line->points[0].x, 1) << "the first move was dropped, not undone";

  reset_journal();
  set("Undo Memory MB", "0.001");  // about a thousand bytes
  in_frame([] { spider_offset_selected(1, 0, 0); });
  EXPECT_EQ(journal_undo_count(), 1) << "a small step fits";
  in_frame([] {
    for (int i = 0; i < 200; ++i) {
      const int k = AddItem(1, 0, 0, 0, 0, 0, 0);
      AddLine(k, 0, 0, 1, 0, 0, 0);
      AddPoint(k, i, i, 0);
    }
  });
  EXPECT_EQ(journal_undo_count(), 0) << "the large step cannot be undone, nor those before it";
  EXPECT_EQ(style.message, "Set Layer: too large to undo (Undo Memory MB).");
  const int count = itemscount();
  run("Undo");
  EXPECT_EQ(style.message, "Nothing to undo.");
  EXPECT_EQ(itemscount(), count) << "the large step was done";
}

// At the bound, each change of a large item kept as its old points (as a rotation or a scale
// keeps it) drops the oldest step and the next one records into the memory it held: the steps
// kept still give back exactly the drawing before them.
TEST_F(UndoTest, MovesAtTheBoundRecordIntoTheMemoryOfDroppedSteps) {
  capture([] {
    const int k = AddItem(1, 0, 0, 0, 0, 0, 0);
    AddLine(k, 0, 0, 1, 0, 0, 0);
    for (int i = 0; i < 300000; ++i) AddPoint(k, i * 0.5, std::sin(i), i);
    items[k].selected = 1;
  });
  auto same = [](const std::vector<Point3>& a, const std::vector<Point3>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Point3& p, const Point3& q) {
      return p.x == q.x && p.y == q.y && p.z == q.z;
    });
  };
  // Moves each point by the offset, recorded by the item's points.
  const auto displace = [](double dx, double dy, double dz) {
    in_frame([&] {
      journal_touch_geometry(0);
      for (Point3& p : items[0].line->points) p = Point3{p.x + dx, p.y + dy, p.z + dz};
    });
  };
  std::vector<std::vector<Point3>> states{items[0].line->points};
  for (int move = 1; move <= 5; ++move) {
    displace(move, -0.25 * move, 1);
    states.push_back(items[0].line->points);
    if (move == 1)  // a bound of two and a half such steps
      set("Undo Memory MB", std::to_string(2.5 * journal_bytes() / (1024 * 1024)));
  }
  ASSERT_EQ(journal_undo_count(), 2);
  for (int back : {4, 3}) {
    run("Undo");
    EXPECT_TRUE(same(items[0].line->points, states[back])) << "undone to after move " << back;
  }
  run("Undo");
  EXPECT_EQ(style.message, "Nothing to undo.");
  // A new step here drops the redos.
  displace(0, 10, 0);
  const std::vector<Point3> after = items[0].line->points;
  run("Undo");
  EXPECT_TRUE(same(items[0].line->points, states[3]));
  run("Redo");
  EXPECT_TRUE(same(items[0].line->points, after));
}

TEST_F(UndoTest, ARandomSequenceAllUndoneAndRedoneGivesBothEndsBack) {
  ScratchDir files;
  std::mt19937 rng(11);
  const std::string first = snapshot();
  std::vector<std::function<void()>> commands = {
      [] { run("Delete"); },
      [] { run("Duplicate"); },
      [] { run("Copy"); },
      [] { run("Paste"); },
      [] {
        cmd = "0.3";
        run("Set Width");
      },
      [] { run("End Caps"); },
      [] { run("Border on Filled Poly"); },
      [] {
        cmd = "30";
        run("Set Layer");
      },
      [] { in_frame([] { spider_offset_selected(0.5, -0.25, 0); }); },
      [] { in_frame([] { UnselectAllItems(); }); },
      [] {
        in_frame([] {
          GlobalDoubles_MX1 = -5, GlobalDoubles_MY1 = -5;
          GlobalDoubles_MX2 = 5, GlobalDoubles_MY2 = 5;
          spider_select_box(0);
        });
      },
      [] { in_frame([] { spider_select_item_nearest(1, 1, 0); }); },
      [] {
        in_frame([] {
          for (char c : std::string("GROUP=g\n")) frame_keypress(c);
        });
      },
      [] {
        in_frame([] {
          const int k = AddItem(2, 0, 0, 0, 0, 0, 0);
          AddArc(k, 3, 3, 0, 1, 0, 180, 0.1, 1, 0);
        });
      },
  };
  journal_max_steps = 2000;  // every step of the sequence is kept
  frame_output_captured = true;
  const auto sequence = capture([&] {
    for (int i = 0; i < 2000; ++i) {
      commands[rng() % commands.size()]();
      if (itemscount() > 60) {  // keep the drawing small: select everything and delete it
        in_frame([] {
          GlobalDoubles_MX1 = -1e9, GlobalDoubles_MY1 = -1e9;
          GlobalDoubles_MX2 = 1e9, GlobalDoubles_MY2 = 1e9;
          spider_select_box(0);
        });
        run("Delete");
      }
    }
  });
  ASSERT_GT(journal_undo_count(), 500) << "most commands are steps";
  const std::string last = snapshot();
  capture([] {
    while (journal_can_undo()) run("Undo");
  });
  EXPECT_EQ(snapshot(), first);
  capture([] {
    while (journal_can_redo()) run("Redo");
  });
  frame_output_captured = false;
  EXPECT_EQ(snapshot(), last);
}

// The bits of every number a slot holds, which the text of `snapshot` rounds (and a -0 beside
// a 0 is what an exact undo must tell apart).
std::string bits_snapshot() {
  std::ostringstream o;
  o << std::hex;
  const auto num = [&o](double v) {
    std::uint64_t u;
    std::memcpy(&u, &v, sizeof u);
    o << ' ' << u;
  };
  for (const Item& it : items) {
    if (it.line) {
      num(it.line->width);
      for (const Point3& p : it.line->points) num(p.x), num(p.y), num(p.z);
      for (const Cutout& c : it.line->cutouts)
        for (const Point3& p : c.points) num(p.x), num(p.y), num(p.z);
    }
    if (it.arc) num(it.arc->center.x), num(it.arc->center.y), num(it.arc->center.z);
    num(it.arc ? it.arc->width : 0);
    o << '\n';
  }
  return o.str();
}

std::string exact_snapshot() {
  return snapshot() + bits_snapshot();
}

// Coordinates of the selected items that subtracting `d` from their sum with `d` does not give
// back, bit for bit: what a move by `d` has to keep of the old values.
std::size_t coordinates_not_given_back(const Point3& d) {
  std::size_t n = 0;
  const auto count = [&](const Point3& p) {
    const double v[3] = {p.x, p.y, p.z}, o[3] = {d.x, d.y, d.z};
    for (int k = 0; k < 3; ++k) {
      const double back = (v[k] + o[k]) - o[k];
      n += std::memcmp(&back, &v[k], sizeof back) != 0;
    }
  };
  for (const Item& it : items) {
    if (!it.active || it.selected == 0) continue;
    if (it.line && !it.line->points.empty()) {
      for (const Point3& p : it.line->points) count(p);
      for (const Cutout& c : it.line->cutouts)
        for (const Point3& p : c.points) count(p);
    }
    if (it.arc) count(it.arc->center);
  }
  return n;
}

// The first line where two snapshots differ, or empty when they are the same.
std::string first_difference(const std::string& a, const std::string& b) {
  std::istringstream x(a), y(b);
  std::string p, q;
  for (int line = 1;; ++line) {
    const bool more = static_cast<bool>(std::getline(x, p)),
               also = static_cast<bool>(std::getline(y, q));
    if (!more && !also) return "";
    if (more != also || p != q) return "line " + std::to_string(line) + ": " + p + " | " + q;
  }
}

// The distinct looks of the selected items: what a restyle keeps once each.
std::size_t selected_looks() {
  std::set<std::tuple<int, double, int, int, int, double, int>> looks;
  for (const Item& it : items) {
    if (!it.active || it.selected == 0) continue;
    const ItemLine* l = it.line.get();
    const ItemArc* a = it.arc.get();
    looks.insert({it.layer, l ? l->width : 0, l ? l->endcaps : 0, l ? l->closed : 0,
                  l ? l->showlines : 0, a ? a->width : 0, a ? a->endcaps : 0});
  }
  return looks.size();
}

int selected_count() {
  return static_cast<int>(std::count_if(
      items.begin(), items.end(), [](const Item& it) { return it.active && it.selected != 0; }));
}

// Far more items than the small drawing, every one selected, with the numbers a move has to
// keep: huge coordinates, tiny ones that an offset swallows, negative zeros, holes, arcs, a
// line whose points are all in its hole (the move leaves it where it is).
class CompactUndoTest : public UndoTest {
 protected:
  static constexpr int ITEMS = 1500;

  void SetUp() override {
    UndoTest::SetUp();
    capture([] {
      for (int i = 0; i < ITEMS; ++i) {
        const int layer = 1 + i % 3;
        const LineShape shape{.width = 0.1 * (i % 3), .endcaps = i % 2};
        const double big = 1e6 + 0.3 + i, tiny = 1e-20 * (i + 1), z = i % 2 ? -0.0 : 0.25;
        switch (i % 5) {
          case 0:
            line(layer, {{big, tiny, z}, {big + 0.5, -tiny, 1}, {0.3 + i * 1e-3, big, z}}, shape);
            break;
          case 1:
            line(layer, {{0, 0, z}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}},
                 {.width = shape.width,
                  .closed = true,
                  .filled = true,
                  .showlines = false,
                  .endcaps = shape.endcaps})
                .hole({{1, 1, tiny}, {2, 1, -0.0}, {2, 2, 0}});
            break;
          case 2:
            arc(layer, {big, tiny, z}, 1 + i, 0, 90, {.width = shape.width});
            break;
          case 3:
            line(layer, {{tiny, big, 0}}, shape).with_arc({-big, 0.1, z}, 2, 10, 20);
            break;
          case 4:
            line(layer, {}, shape).hole({{tiny, tiny, tiny}, {1, 1, 1}});
            break;
        }
      }
      for (Item& it : items)
        if (it.active) it.selected = 1;
    });
    modified = 0;
  }
};

// One change in a sequence, and what its step may take: `perslot` bytes a slot it changes
// (0: an ordinary step, not held to a bound), for a move by `offset` at most 15 bytes more
// for each coordinate that subtracting the offset does not give back, for a restyle (8 bytes
// a slot) 24 bytes for each distinct look it replaced, twice over for the looks it may keep
// again.
struct Change {
  const char* name;
  std::function<void()> step;
  std::size_t perslot = 0;
  std::optional<Point3> offset = std::nullopt;
};

Change move_by(double dx, double dy, double dz) {
  return {"Move", [=] { in_frame([=] { commit_move(dx, dy, dz); }); }, 4, Point3{dx, dy, dz}};
}

Change typed_command(const char* name, const char* text, std::size_t perslot) {
  return {name,
          [=] {
            cmd = text;
            run(name);
          },
          perslot};
}

// A move, a delete and each restyle of every item, alone and among other steps: each step
// fits its bound, undo gives back the drawing before it bit for bit, redo the drawing after
// it, and undo does so again.
TEST_F(CompactUndoTest, MovesDeletesAndRestylesAreUndoneAndRedoneBitForBitInLittleMemory) {
  const std::size_t fixed = 2048;  // a step's own records and bookkeeping
  const Change width = typed_command("Set Width", "0.3", 8),
               layer30 = typed_command("Set Layer", "30", 8);
  const Change endcaps = typed_command("End Caps", "", 8),
               border = typed_command("Border on Filled Poly", "", 8);
  const Change erase = typed_command("Delete", "", 4), paste = typed_command("Paste", "", 0);
  const Change rename = {"KEY=VALUE", [] {
                           in_frame([] {
                             for (char c : std::string("NAME=zz\n")) frame_keypress(c);
                           });
                         }};
  const struct {
    const char* name;
    std::vector<Change> changes;
  } cases[] = {
      {"a move by 0.1", {move_by(0.1, 0.1, 0)}},
      {"a move by huge and tiny offsets", {move_by(-1e300, 1e-300, 3)}},
      {"a delete", {erase}},
      {"each restyle", {width, layer30, endcaps, border}},
      {"among other steps",
       {move_by(0.1, 0, 0), layer30, rename, move_by(-1e-3, 2.5, 1), width, erase, paste,
        move_by(0.1, 0.1, 0), endcaps, erase, paste}},
  };
  for (const auto& c : cases) {
    SetUp();
    std::vector<std::string> states{exact_snapshot()};
    for (const Change& change : c.changes) {
      const std::size_t slots = static_cast<std::size_t>(selected_count());
      const std::size_t fixes = change.offset ? coordinates_not_given_back(*change.offset) : 0;
      const std::size_t looks = change.perslot == 8 ? 2 * selected_looks() : 0;
      const std::size_t before = journal_bytes();
      const int steps = journal_undo_count();
      change.step();
      ASSERT_EQ(journal_undo_count(), steps + 1) << c.name << ", " << change.name << ": one step";
      if (change.perslot) {
        EXPECT_LE(journal_bytes() - before,
                  fixed + change.perslot * slots + 15 * fixes + sizeof(Look) * looks)
            << c.name << ", " << change.name << " of " << slots << " slots, " << fixes
            << " coordinates kept, " << looks << " looks";
      }
      states.push_back(exact_snapshot());
      ASSERT_NE(first_difference(states.back(), states[states.size() - 2]), "")
          << c.name << ", " << change.name << " changes the drawing";
    }
    for (int round = 0; round < 2; ++round) {
      for (std::size_t k = c.changes.size(); k-- > 0;) {
        run("Undo");
        ASSERT_EQ(first_difference(exact_snapshot(), states[k]), "")
            << c.name << ": undo of " << c.changes[k].name;
      }
      if (round == 1) break;
      for (std::size_t k = 0; k < c.changes.size(); ++k) {
        run("Redo");
        ASSERT_EQ(first_difference(exact_snapshot(), states[k + 1]), "")
            << c.name << ": redo of " << c.changes[k].name;
      }
    }
  }
}

// The items a delete keeps in their slots for undo go when no kept step can bring them back:
// when the journal forgets, when the step is too large to keep, and when the only step that
// needed them is dropped; but not while another kept step still needs them.
TEST_F(CompactUndoTest, DeletedItemsStayOnlyWhileAStepCanBringThemBack) {
  const auto kept_contents = [] {
    return std::count_if(items.begin(), items.end(),
                         [](const Item& it) { return !it.active && (it.line || it.arc); });
  };
  run("Delete");
  ASSERT_EQ(selected_count(), 0);
  EXPECT_GT(kept_contents(), ITEMS - 10) << "kept whole for undo";
  journal_forget();
  EXPECT_EQ(kept_contents(), 0) << "nothing can bring them back";

  SetUp();
  set("Undo Memory MB", "0.001");
  run("Delete");
  EXPECT_EQ(style.message, "Delete: too large to undo (Undo Memory MB).");
  EXPECT_EQ(selected_count(), 0);
  EXPECT_EQ(kept_contents(), 0);
  set("Undo Memory MB", "");

  // A slot freed, taken again, freed again: with the steps that took it and freed it again
  // undone and dropped, the first delete still brings the first item back.
  SetUp();
  const std::string first = exact_snapshot();
  run("Delete");
  run("Paste");  // the pasted items take the freed slots
  run("Delete");
  run("Undo");
  run("Undo");
  in_frame([] {
    journal_touch_layers();
    layers[7].r ^= 1;
  });
  EXPECT_EQ(journal_redo_count(), 0);
  run("Undo");
  run("Undo");
  EXPECT_EQ(first_difference(exact_snapshot(), first), "");
  EXPECT_EQ(journal_undo_count(), 0);

  // The delete undone and dropped with the redos: the items are in use again, whole.
  run("Delete");
  run("Undo");
  in_frame([] {
    journal_touch_layers();
    layers[7].r ^= 1;
  });
  in_frame([] {
    journal_touch_layers();
    layers[7].r ^= 1;
  });
  EXPECT_EQ(first_difference(exact_snapshot(), first), "");
}

}  // namespace
}  // namespace sketra::test
