// The traversal pass: walk order, filters, delete, restyle, move and the print hooks' place.
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/settings.h"
#include "pass_fixture.h"
#include "support/capture.h"

namespace sketra::test {
namespace {

namespace fs = std::filesystem;

// Item indices in the order a save wrote them (each item is named after its index).
std::vector<int> saved_order(const std::string& file) {
  std::vector<int> order;
  for (const std::string& l : lines(file))
    if (l.rfind("\tname=", 0) == 0 && l.size() > 6) order.push_back(std::stoi(l.substr(6)));
  return order;
}

// The walk as the layer-by-layer definition has it: every defined layer from 255 down,
// every index on it, the item taking part when active, on that layer and through the filter.
std::vector<int> reference_order(const std::string& filter) {
  std::vector<int> order;
  for (int l = 255; l >= 0; --l) {
    if (!layers[l].defined) continue;
    for (int i = 0; i < itemscount(); ++i) {
      if (filter == "SingleItem" && i != singleitem) continue;
      const Item& it = items[i];
      if (!it.active || it.layer != l) continue;
      if (filter == "Selected" && it.selected == 0) continue;
      if (filter == "UnSelected" && it.selected != 0) continue;
      if (filter == "AllButSingleItem" && i == singleitem) continue;
      order.push_back(i);
    }
  }
  return order;
}

TEST_F(PassTest, WalkOrderMatchesTheLayerByLayerWalkForEveryFilter) {
  ScratchDir dir;
  std::mt19937 rng(12345);
  reset_layers();
  for (int l = 0; l < 256; ++l) layers[l].defined = rng() % 3 != 0;
  const int candidates[] = {-1, 0, 1, 2, 7, 100, 254, 255, 256, 300};
  for (int i = 0; i < 400; ++i) {
    int layer = rng() % 4 == 0 ? candidates[rng() % 10] : static_cast<int>(rng() % 256);
    int index = line(layer, {{double(i), 0, 0}});
    items[index].name = std::to_string(index);
    items[index].active = rng() % 8 != 0;
    items[index].selected = rng() % 3 == 0 ? static_cast<int>(rng() % 2000) + 1 : 0;
  }
  const char* filters[] = {"All", "Selected", "UnSelected", "SingleItem", "AllButSingleItem"};
  for (int single : {-1, 0, 17, 399, 400}) {
    singleitem = single;
    for (const char* f : filters) {
      Output o = capture([&] { spider("Save", f, "order.skt"); });
      EXPECT_EQ(saved_order(read_file("order.skt")), reference_order(f))
          << f << " singleitem=" << single;
    }
  }
}

// Which items a pass touches, seen through "SetWidth" with each filter text.
TEST_F(PassTest, FilterTextsChooseTheItems) {
  const int a = line(0, {{0, 0, 0}});  // selected
  const int b = line(0, {{1, 0, 0}});  // unselected, the single item
  const int c = line(0, {{2, 0, 0}});  // unselected
  items[a].selected = 3;
  singleitem = b;
  struct Case {
    const char* filter;
    bool a, b, c;
  } cases[] = {
      {"Selected", true, false, false},
      {"UnSelected", false, true, true},
      {"SingleItem", false, true, false},
      {"SingleItemsOnly", false, true, false},
      {"AllButSingleItem", true, false, true},
      {"All", true, true, true},
      {"Displayed", true, true, true},
      {"selected", true, true, true},
      {"", true, true, true},
  };
  for (const Case& k : cases) {
    for (int i : {a, b, c}) items[i].line->width = 0;
    GlobalDoubles_Width = 1;
    EXPECT_EQ(spider("SetWidth", k.filter, nullptr), 0);
    EXPECT_EQ(items[a].line->width == 1, k.a) << k.filter;
    EXPECT_EQ(items[b].line->width == 1, k.b) << k.filter;
    EXPECT_EQ(items[c].line->width == 1, k.c) << k.filter;
  }
}

TEST_F(PassTest, UnknownOperationNamesDoNothing) {
  ScratchDir dir;
  int a = line(0, {{1, 1, 1}});
  items[a].selected = 1;
  GlobalDoubles_MX1 = 5;
  modified = 0;
  for (const char* op : {"delete", "Save ", "move", "Moves", ""}) {
    Output o = capture([&] { EXPECT_EQ(spider(op, "All", "out.skt"), 0); });
    EXPECT_EQ(o.out + o.err, "") << op;
  }
  EXPECT_TRUE(items[a].active);
  EXPECT_EQ(items[a].line->points[0].x, 1);
  EXPECT_EQ(modified, 0);
  EXPECT_FALSE(fs::exists("out.skt"));
}

// Every release counts once in `modified`: texts, point arrays, each cutout, the cutout
// array, the line, the arc and the deactivation.
TEST_F(PassTest, DeleteSelectedReleasesEverythingAndCountsEachRelease) {
  int a = line(0, {{0, 0, 0}, {1, 1, 1}}).hole({{0, 0, 0}}).hole({{1, 0, 0}}).selected(1000);
  items[a].name = "n";
  items[a].group = "";  // present though empty
  items[a].arc = std::make_unique<ItemArc>();
  int b = line(0, {{5, 5, 5}});  // not selected
  int c = line(0, {});           // selected, a line without points
  items[c].selected = 1;
  int hidden = line(100, {{1, 1, 1}});  // undefined layer: not part of any pass
  items[hidden].selected = 1;
  modified = 0;

  spider_delete_selected();
  EXPECT_EQ(modified, 2 + 1 + 2 + 1 + 1 + 1 + 1 /* a */ + 1 + 1 /* c: line, deactivation */);
  EXPECT_EQ(itemscount(), 4);
  EXPECT_FALSE(items[a].active);
  EXPECT_FALSE(items[a].name || items[a].group || items[a].line || items[a].arc);
  EXPECT_FALSE(items[c].active);
  EXPECT_FALSE(items[c].line);
  EXPECT_TRUE(items[b].active);
  EXPECT_TRUE(items[hidden].active);

  spider_new();  // removes everything, the hidden item with the array
  EXPECT_EQ(itemscount(), 0);
  EXPECT_EQ(items.capacity(), 0u);
}

// A drawing of exactly one item: "Delete" frees its slot only when it is selected and keeps
// the slot in the array; "New" then empties the array.
TEST_F(PassTest, DeleteOnADrawingOfExactlyOneItem) {
  for (bool selected : {false, true}) {
    SCOPED_TRACE(selected ? "selected" : "not selected");
    reset_items();
    int a = line(0, {{0, 0, 0}, {1, 1, 0}}).selected(selected ? 1 : 0);
    modified = 0;
    spider_delete_selected();
    ASSERT_EQ(itemscount(), 1);
    EXPECT_EQ(items[a].active, selected ? 0 : 1);
    EXPECT_EQ(items[a].line != nullptr, !selected);
    EXPECT_EQ(modified, selected ? 3 : 0);  // points, line, deactivation
  }
  spider_new();
  EXPECT_EQ(itemscount(), 0);
  EXPECT_EQ(items.capacity(), 0u);
}

TEST_F(PassTest, NewEmptiesTheDrawingAndLeavesLayersAlone) {
  layers[40] = Layer{1, "Forty", 1, 2, 3, 4, 0, 1};
  Output o = capture([] { spider_new(); });  // an empty drawing: nothing happens
  EXPECT_EQ(o.out + o.err, "");
  EXPECT_EQ(modified, 0);
  EXPECT_EQ(itemscount(), 0);

  line(0, {{0, 0, 0}});
  line(40, {{0, 0, 0}});
  modified = 0;
  spider_new();
  EXPECT_EQ(itemscount(), 0);
  EXPECT_EQ(modified, 2 * (1 + 1 + 1) + 1);  // points, line, deactivation each; the array
  EXPECT_TRUE(layers[40].defined);
  EXPECT_EQ(layers[40].name, "Forty");
  EXPECT_EQ(layers[3].name, "Red");
}

TEST_F(PassTest, OffsetMovesEveryRingAndArcCentreOfSelectedItemsOnly) {
  int a = line(0, {{0, 0, 0}, {1, 1, 1}}).hole({{2, 2, 2}});
  items[a].arc = std::make_unique<ItemArc>();
  items[a].arc->center = {3, 3, 3};
  items[a].selected = 1000;
  int b = line(0, {{0, 0, 0}});
  int c = arc(5, {1, 1}, 1, 0, 90);
  items[c].selected = 1;
  modified = 0;
  EXPECT_EQ(spider_offset_selected(1, -2, 0.5), 2) << "items moved";
  auto at = [](const Point3& p) { return std::vector<double>{p.x, p.y, p.z}; };
  using V = std::vector<double>;
  EXPECT_EQ(at(items[a].line->points[0]), (V{1, -2, 0.5}));
  EXPECT_EQ(at(items[a].line->points[1]), (V{2, -1, 1.5}));
  EXPECT_EQ(at(items[a].line->cutouts[0].points[0]), (V{3, 0, 2.5}));
  EXPECT_EQ(at(items[a].arc->center), (V{4, 1, 3.5}));
  EXPECT_EQ(at(items[c].arc->center), (V{2, -1, 0.5}));
  EXPECT_EQ(items[b].line->points[0].x, 0);
  EXPECT_EQ(modified, 0);
}

TEST_F(PassTest, RestylesApplyToSelectedLinesAndArcs) {
  int pointless = line(0, {});
  int filled = line(0, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {.closed = true, .filled = true});
  int filledempty = line(0, {}, {.closed = true, .filled = true});
  int open = line(0, {{0, 0, 0}, {1, 0, 0}}, {.closed = true});
  int a = arc(0, {0, 0}, 1, 0, 90);
  int other = line(0, {{0, 0, 0}});
  for (int i : {pointless, filled, filledempty, open, a}) items[i].selected = 1;

  spider_set_width(0.5);
  EXPECT_EQ(items[pointless].line->width, 0.5);  // with no points too
  EXPECT_EQ(items[a].arc->width, 0.5);
  EXPECT_EQ(items[other].line->width, 0);

  spider_set_endcaps(0);
  EXPECT_EQ(items[pointless].line->endcaps, 0);
  EXPECT_EQ(items[a].arc->endcaps, 0);
  EXPECT_EQ(items[other].line->endcaps, 1);

  spider_set_border_on_filled_polygons(0);
  EXPECT_EQ(items[filled].line->closed, 0);
  EXPECT_EQ(items[filled].line->showlines, 0);
  EXPECT_EQ(items[filledempty].line->closed, 1);  // no points: untouched
  EXPECT_EQ(items[open].line->closed, 1);         // not filled: untouched
  EXPECT_EQ(items[open].line->showlines, 1);
  spider_set_border_on_filled_polygons(1);
  EXPECT_EQ(items[filled].line->closed, 1);
  EXPECT_EQ(items[filled].line->showlines, 1);
}

// The export sees stored positions even while the move preview displaces the selection,
// and a file that cannot be created is reported as a failed print with nothing written.
TEST_F(PassTest, PrintSeesStoredPositionsAndReportsUnopenableFiles) {
  ScratchDir dir;
  capture([] { set("Print Target", "Set Print Output GCode"); });
  int a = line(0, {{1, 2, 0}});
  items[a].selected = 1;
  GlobalChars_DrawSelectedOffset = 1;
  GlobalDoubles_MX1 = 10, GlobalDoubles_MY1 = 10;
  Output o = capture([] { EXPECT_EQ(spider_print("out.ngc", "All"), 0); });
  EXPECT_EQ(read_file("out.ngc"), "G00 X1.000000 Y2.000000\nG01 Z-.01\nZ.01\n");
  EXPECT_FALSE(spider_write_failed());

  o = capture([] { EXPECT_EQ(spider_print("missing/out.ngc", "All"), -1); });
  EXPECT_TRUE(spider_write_failed());
  EXPECT_FALSE(fs::exists("missing"));

  // A write that fails part-way (past the file-size limit) is a failed print too.
  for (int i = 0; i < 300; ++i) line(0, {{double(i), 0, 0}, {1, 1, 0}});
  struct rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  sighandler_t oldsig = signal(SIGXFSZ, SIG_IGN);
  o = capture([&] {
    struct rlimit small = old;
    small.rlim_cur = 2048;
    setrlimit(RLIMIT_FSIZE, &small);
    EXPECT_EQ(spider_print("big.ngc", "All"), -1);
    setrlimit(RLIMIT_FSIZE, &old);
  });
  signal(SIGXFSZ, oldsig);
  EXPECT_TRUE(spider_write_failed());
  reset_settings();
}

}  // namespace
}  // namespace sketra::test
