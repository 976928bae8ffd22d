// Change marks and kept extents through every kind of change to the drawing: each changed
// slot takes a new revision and is listed, and what is kept equals what the item holds now.
// A change that no mark announces would leave a cached picture stale; these tests fill the
// caches before each change so that such a change shows.
#include <cstdio>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "commands/cmd_undo.h"
#include "model/extents.h"
#include "model/journal.h"
#include "shell/command_cases.h"
#include "shell/tool_driver.h"
#include "support/ask_script.h"
#include "support/drawing.h"

namespace sketra::test {
namespace {

// Everything of one slot that a drawing or a cache could depend on.
std::string describe(const Item& it) {
  std::ostringstream o;
  o.precision(17);
  o << int(it.active) << " s" << it.selected << " h" << int(it.highlighted) << " l" << it.layer
    << " c" << int(it.r) << "," << int(it.g) << "," << int(it.b) << "," << int(it.a) << " o"
    << int(it.useowncolor) << " " << it.name.value_or("-") << it.group.value_or("-");
  if (it.line) {
    const ItemLine& l = *it.line;
    o << " line " << l.width << " " << int(l.showpoints) << int(l.showlines) << int(l.closed)
      << int(l.filled) << int(l.endcaps);
    for (const Point3& p : l.points) o << " " << p.x << "," << p.y;
    for (const Cutout& c : l.cutouts) {
      o << " hole";
      for (const Point3& p : c.points) o << " " << p.x << "," << p.y;
    }
  }
  if (it.arc) {
    const ItemArc& a = *it.arc;
    o << " arc " << a.center.x << "," << a.center.y << " " << a.radius << " " << a.angle1 << " "
      << a.angle2 << " " << a.width << " " << int(a.endcaps) << int(a.dir);
  }
  return o.str();
}

struct Seen {
  std::vector<std::string> slots;
  std::vector<std::uint64_t> revisions;
};

class MarksTest : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    build();
  }
  static void build() {
    capture([] {
      line(1, {{0, 0}, {1, 0}}, {.width = 0.1}).selected(3);
      line(2, {{0, 0}, {2, 0}, {2, 2}}, {.width = 0.1, .closed = true, .filled = true})
          .hole({{0.5, 0.5}, {1, 0.5}, {1, 1}});
      arc(1, {1, 1}, 0.5, 0, 90).selected(5);
      line(3, {{4, 4}}).highlighted();
      std::vector<Point3> walk;
      for (int i = 0; i < 150; ++i) walk.push_back({i * 0.1, (i % 7) * 0.3, 0});
      line(4, walk, {.width = 0.05}).selected(5);
      line(4, walk, {.width = 0.05, .closed = true});
    });
  }

  // Fills the kept extents of every slot and empties the list of changed slots, as a redraw
  // would, and notes what each slot holds.
  static Seen prime() {
    Seen s;
    for (int i = 0; i < itemscount(); ++i) {
      item_extents(i);
      s.slots.push_back(describe(items[i]));
      s.revisions.push_back(item_revision(i));
    }
    std::vector<int> changed;
    bool all;
    take_changed_slots(changed, all);
    return s;
  }

  // Every slot that holds something else than at `before` has a new revision and is listed;
  // every slot's kept extents are those of what it holds now.
  static void expect_marked(const Seen& before, const std::string& where) {
    std::vector<int> changed;
    bool all = false;
    take_changed_slots(changed, all);
    const std::set<int> listed(changed.begin(), changed.end());
    int differing = 0;
    for (int i = 0; i < itemscount(); ++i) {
      const bool existed = i < static_cast<int>(before.slots.size());
      if (!existed || before.slots[i] != describe(items[i])) {
        ++differing;
        if (existed) {
          EXPECT_NE(item_revision(i), before.revisions[i]) << where << ": slot " << i;
        }
        EXPECT_TRUE(all || listed.count(i)) << where << ": slot " << i << " not listed";
      }
      EXPECT_TRUE(item_extents(i) == compute_item_extents(items[i])) << where << ": slot " << i;
    }
    EXPECT_TRUE(differing > 0 || itemscount() != static_cast<int>(before.slots.size()))
        << where << ": the change changes the drawing";
  }
};

// Each kind of change, then its undo and redo: the slots it changed are marked each time.
TEST_F(MarksTest, EveryKindOfChangeAndItsUndoAndRedoMarkTheSlotsTheyChange) {
  write_merge_file();
  // The model operations one by one, then the shared commands.
  std::vector<CommandCase> changes = {
      {"AddItem, AddLine, AddPoint",
       {},
       [] {
         in_frame([] {
           const int i = AddItem(1, 0, 1, 2, 3, 4, 0);
           AddLine(i, 0.1, 0, 1, 0, 0, 0);
           AddPoint(i, 9, 9, 0);
         });
       }},
      {"AddArc",
       {},
       [] {
         in_frame([] { AddArc(AddItem(1, 0, 1, 2, 3, 4, 0), 5, 5, 0, 1, 0, 90, 0.1, 1, 0); });
       }},
      {"EditPoint", {}, [] { in_frame([] { EditPoint(0, 1, 3, 4, 0); }); }},
      {"EditPoint of a long line", {}, [] { in_frame([] { EditPoint(4, 100, 3, 40, 0); }); }},
      {"DelPoint", {}, [] { in_frame([] { DelPoint(0); }); }},
      {"UpdateArc", {}, [] { in_frame([] { UpdateArc(2, 2, 2, 0, 3, 0, 180, 0.2, -1, 1); }); }},
      {"DelArc", {}, [] { in_frame([] { DelArc(2); }); }},
      {"DelLine", {}, [] { in_frame([] { DelLine(1); }); }},
      {"DelItem", {}, [] { in_frame([] { DelItem(5); }); }},
      {"SetItemLayer", {}, [] { in_frame([] { SetItemLayer(1, 7); }); }},
      {"SetLineWidth", {}, [] { in_frame([] { SetLineWidth(1, 0.7); }); }},
      {"SetItemStyle", [] { style.width = 0.3; }, [] { in_frame([] { SetItemStyle(2); }); }},
      {"SetSelectedItemsToLayer", {}, [] { in_frame([] { SetSelectedItemsToLayer(9); }); }},
      {"SetItemText", {}, [] { in_frame([] { SetItemText(0, ItemText::Name, "new"); }); }},
      {"SetItemSelected", {}, [] { in_frame([] { SetItemSelected(1, 4); }); }},
      {"SetItemHighlighted", {}, [] { in_frame([] { SetItemHighlighted(1, 1); }); }},
      {"UnselectAllItems", {}, [] { in_frame([] { UnselectAllItems(); }); }},
  };
  const std::vector<CommandCase> shared = shared_command_cases();
  changes.insert(changes.end(), shared.begin(), shared.end());
  for (const CommandCase& c : changes) {
    reset();
    build();
    if (c.prepare) c.prepare();
    Seen seen = prime();
    c.step();
    uninstall_ask_script();
    expect_marked(seen, c.name);
    seen = prime();
    run("Undo");
    expect_marked(seen, std::string(c.name) + ", undone");
    seen = prime();
    run("Redo");
    expect_marked(seen, std::string(c.name) + ", redone");
  }
}

// A long random run of edits, moves, deletes, pastes, undos and redos: after each, what is
// kept is what the items hold.
TEST_F(MarksTest, KeptExtentsFollowARandomRunOfChanges) {
  std::mt19937 rng(11);
  auto slot = [&] { return itemscount() ? static_cast<int>(rng() % itemscount()) : 0; };
  auto real = [&] { return std::uniform_real_distribution<double>(-5, 5)(rng); };
  for (int step = 0; step < 300; ++step) {
    const Seen seen = prime();
    const int kind = static_cast<int>(rng() % 12);
    const int i = slot();
    const double x = real(), y = real();
    switch (kind) {
      case 0:
        in_frame([&] {
          if (i < itemscount() && items[i].line && items[i].line->pointscount() > 0)
            EditPoint(i, static_cast<int>(rng() % items[i].line->pointscount()), x, y, 0);
          else
            AddArc(AddItem(2, 0, 1, 1, 1, 1, 0), x, y, 0, 1, 0, 90, 0.1, 1, 0);
        });
        break;
      case 1:
        in_frame([&] {
          if (i < itemscount() && items[i].line) AddPoint(i, x, y, 0);
          if (i < itemscount() && items[i].line && rng() % 2) DelPoint(i);
        });
        break;
      case 2:
        in_frame([&] { SetItemSelected(i, 1); });
        in_frame([&] { spider_offset_selected(x, y, 0); });
        break;
      case 3:
        in_frame([&] { SetItemSelected(i, 1); });
        run("Delete");
        break;
      case 4:
        run("Copy");
        run("Paste");
        break;
      case 5:
        run("Duplicate");
        break;
      case 6:
      case 7:
        run("Undo");
        break;
      case 8:
        run("Redo");
        break;
      case 9:
        in_frame([&] {
          if (i < itemscount() && items[i].arc)
            UpdateArc(i, x, y, 0, std::abs(y), 10, 200, 0.3, 1, 1);
          else if (i < itemscount())
            SetLineWidth(i, std::abs(x));
        });
        break;
      case 10:
        in_frame([&] { UnselectAllItems(); });
        break;
      default:
        if (rng() % 8 == 0) {
          modified = 0;
          run("File New");
          build();
        } else {
          in_frame([&] { SetItemLayer(i, static_cast<int>(rng() % 20)); });
        }
        break;
    }
    // Only the kept extents are checked here: a random step may change nothing.
    for (int k = 0; k < itemscount(); ++k)
      ASSERT_TRUE(item_extents(k) == compute_item_extents(items[k]))
          << "step " << step << " kind " << kind << " slot " << k << " was "
          << (k < static_cast<int>(seen.slots.size()) ? seen.slots[k] : "new");
  }
}

// The boxes and widths a redraw grows at its zoom, and the chunks of a long line.
TEST_F(MarksTest, ExtentsHoldEveryRingTheArcsCircleAndTheChunks) {
  const ItemExtents hole = item_extents(1);
  EXPECT_TRUE(hole.hasline && !hole.hasarc && !hole.unbounded);
  EXPECT_EQ(hole.linebox, (WorldBox{0, 0, 2, 2}));
  EXPECT_EQ(hole.linewidth, 0.1);
  EXPECT_TRUE(hole.chunks.empty());
  const ItemExtents arc = item_extents(2);
  EXPECT_TRUE(arc.hasarc && !arc.hasline);
  EXPECT_EQ(arc.arcbox, (WorldBox{0.5, 0.5, 1.5, 1.5}));

  // 150 points: chunks of 33 points sharing their ends, the last one short; a closed ring's
  // last chunk also holds its first point.
  const ItemExtents open = item_extents(4), closed = item_extents(5);
  ASSERT_EQ(open.chunks.size(), 5u);
  EXPECT_EQ(open.chunks[0].x1, 0);
  EXPECT_DOUBLE_EQ(open.chunks[0].x2, 3.2);
  EXPECT_DOUBLE_EQ(open.chunks[0].y2, 1.8);
  EXPECT_DOUBLE_EQ(open.chunks[4].x1, 12.8);
  EXPECT_DOUBLE_EQ(open.chunks[4].x2, 14.9);
  ASSERT_EQ(closed.chunks.size(), 5u);
  EXPECT_EQ(closed.chunks[4].x1, 0);

  const int bad = line(1, {{0, 0}, {1e308 * 10, 1}});
  EXPECT_TRUE(item_extents(bad).unbounded);
  EXPECT_FALSE(item_extents(itemscount()).hasline) << "out of range: empty";
}

// A slot whose item goes from one box to more (chunks, a line and an arc) and back keeps
// exactly what it holds at each step, and so do the slots kept beside it with more than one.
TEST_F(MarksTest, ExtentsFollowASlotBetweenOneBoxAndMore) {
  prime();
  const std::vector<std::pair<std::string, std::function<void()>>> steps = {
      {"long line",
       [] {
         for (int i = 0; i < 100; ++i) AddPoint(0, i, i % 3, 0);
       }},
      {"line and arc", [] { AddArc(0, 5, 5, 0, 2, 0, 90, 0.2, 1, 0); }},
      {"arc alone", [] { DelLine(0); }},
      {"nothing", [] { DelArc(0); }},
      {"short line",
       [] {
         AddLine(0, 0.3, 0, 1, 0, 0, 0);
         AddPoint(0, 1, 2, 0);
         AddPoint(0, 3, 4, 0);
       }},
      {"another slot long",
       [] {
         for (int i = 0; i < 80; ++i) AddPoint(3, i, -i, 0);
       }},
  };
  for (const auto& [what, change] : steps) {
    in_frame(change);
    for (int k = 0; k < itemscount(); ++k)
      EXPECT_TRUE(item_extents(k) == compute_item_extents(items[k])) << what << ": slot " << k;
  }
  const ItemExtents shortline = item_extents(0);
  EXPECT_TRUE(shortline.hasline && !shortline.hasarc && shortline.chunks.empty());
  EXPECT_EQ(shortline.linebox, (WorldBox{1, 2, 3, 4}));
  EXPECT_EQ(shortline.linewidth, 0.3);
  EXPECT_EQ(item_extents(3).chunks.size(), 3u);
  EXPECT_EQ(item_extents(4).chunks.size(), 5u);
}

}  // namespace
}  // namespace sketra::test
