// Item operations: slots, geometry, styles and their diagnostics.
#include "model/items.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <functional>
#include <string>

#include "base/fatal.h"
#include "base/settings.h"
#include "model/layers.h"
#include "support/capture.h"
#include "support/reset.h"

namespace sketra {
namespace {

using test::capture;

// Items, style and the change counter are global, so they are reset before each test and again
// afterwards; the plain tests further down do not use this fixture and would otherwise inherit
// what was left. The two helpers return the slot number of the new item.
class ItemsTest : public ::testing::Test {
 protected:
  void SetUp() override { test::reset_all(); }
  void TearDown() override { test::reset_all(); }
  // A new item on layer 0 with a line, its messages swallowed.
  int line_item() {
    int i = -1;
    capture([&] {
      // The arguments are the layer, the showname flag, four colour values ending in alpha, and
      // the flag for using the item's own colour. The line added next has width 0.5 and no points
      // yet.
      i = AddItem(0, 0, 1, 2, 3, 4, 0);
      AddLine(i, 0.5, 0, 1, 0, 0, 1);
    });
    return i;
  }
  int plain_item() {
    int i = -1;
    capture([&] { i = AddItem(0, 0, 1, 2, 3, 4, 0); });
    return i;
  }
};

// AddItem takes its texts from the global style, not from arguments, so two calls with different
// numbers print the same six lines. Texts that the style leaves empty are stored as empty strings,
// while the description, which is not printed, stays absent.
TEST_F(ItemsTest, AddItemCopiesTheStyleTextsAndPrintsThem) {
  style.name = "N";
  style.group = "G1";
  style.id = "7";
  auto o = capture([] {
    EXPECT_EQ(AddItem(4, 1, 10, 20, 30, 40, 1), 0);
    EXPECT_EQ(AddItem(0, 0, 0, 0, 0, 0, 0), 1);
  });
  std::string one =
      "Created an item with name [N]\n"
      "Created an item with group [G1]\n"
      "Created an item with subgroup []\n"
      "Created an item with category []\n"
      "Created an item with net []\n"
      "Created an item with id [7]\n";
  EXPECT_EQ(o.out, one + one);
  const Item& it = items[0];
  EXPECT_EQ(it.active, 1);
  EXPECT_EQ(it.layer, 4);
  EXPECT_EQ(it.showname, 1);
  EXPECT_EQ(it.r, 10);
  EXPECT_EQ(it.a, 40);
  EXPECT_EQ(it.useowncolor, 1);
  ASSERT_TRUE(it.subgroup.has_value());  // empty, not absent
  EXPECT_EQ(*it.subgroup, "");
  EXPECT_FALSE(it.description.has_value());
  EXPECT_FALSE(it.line);
  EXPECT_FALSE(it.arc);
  // One change for each call, because both had to grow the array.
  EXPECT_EQ(modified, 2);
}

TEST_F(ItemsTest, FreedSlotsAreReusedAndTheLastSlotShrinks) {
  for (int i = 0; i < 5; i++) plain_item();
  EXPECT_EQ(modified, 5);
  DelItem(2);
  // Deleting in the middle only marks the slot as free. The later items keep their indices, which
  // callers hold as plain numbers.
  EXPECT_EQ(itemscount(), 5);
  EXPECT_EQ(items[2].active, 0);
  EXPECT_EQ(modified, 6);
  EXPECT_EQ(plain_item(), 2);  // reuse does not count as a change
  EXPECT_EQ(itemscount(), 5);
  EXPECT_EQ(modified, 6);

  // Slot 3 is freed in place and the count stays 5; deleting slot 4 then brings it to 4. That
  // makes the free slot 3 the last one, and deleting it once more brings the count to 3. All three
  // calls add to modified, from 6 to 9.
  DelItem(3);
  DelItem(4);  // last slot: shrinks by exactly one even though slot 3 is free
  EXPECT_EQ(itemscount(), 4);
  DelItem(3);  // a free last slot again: counts and shrinks
  EXPECT_EQ(itemscount(), 3);
  EXPECT_EQ(modified, 9);
  DelItem(0);
  EXPECT_EQ(itemscount(), 3);  // not the last slot: freed in place
  EXPECT_EQ(items[0].active, 0);
}

TEST_F(ItemsTest, DeletingTheOnlyItemEmptiesTheArray) {
  plain_item();
  DelItem(0);
  EXPECT_EQ(itemscount(), 0);
}

TEST_F(ItemsTest, PointsAreAppendedEditedAndDropped) {
  int i = line_item();
  // AddPoint returns the new number of points, while EditPoint takes an index from 0. With two
  // points, index 2 is therefore the first one refused.
  EXPECT_EQ(AddPoint(i, 1, 2, 3), 1);
  EXPECT_EQ(AddPoint(i, 4, 5, 6), 2);
  EXPECT_EQ(EditPoint(i, 1, 7, 8, 9), 0);
  EXPECT_EQ(items[i].line->points[1].x, 7);
  EXPECT_EQ(items[i].line->points[0].x, 1);
  auto o = capture([&] { EditPoint(i, 2, 0, 0, 0); });
  EXPECT_EQ(o.out,
            "OOPS! Tried to EditPoint() on item 0.line, but specified point 2 is out of range! "
            "(point<items[0].line->pointscount=2)\n");
  EXPECT_EQ(DelPoint(i), 1);
  EXPECT_EQ(DelPoint(i), 0);
  // Starts at a value that DelPoint does not return here, so the check proves that the call inside
  // the lambda ran. An empty line gives 0 just as dropping the last point does; only the message
  // tells them apart.
  int result = -5;
  o = capture([&] { result = DelPoint(i); });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(o.out, "Oops! Tried to DelPoint when there weren't any left!\n");
}

TEST_F(ItemsTest, ChangesAreCounted) {
  int i = line_item();  // AddItem grows the array, AddLine
  // AddItem and AddLine count once each. The five point and arc edits that follow bring the total
  // to 7, and the two deletions at the end to 9.
  EXPECT_EQ(modified, 2);
  AddPoint(i, 0, 0, 0);
  EditPoint(i, 0, 1, 1, 1);
  DelPoint(i);
  AddArc(i, 0, 0, 0, 1, 0, 90, 0.1, 1, 1);
  UpdateArc(i, 0, 0, 0, 2, 0, 90, 0.1, -1, 1);
  EXPECT_EQ(modified, 7);
  SetItemLayer(i, 3);
  SetLineWidth(i, 0.2);
  SetItemStyle(i);
  SetSelectedItemsToLayer(5);
  EXPECT_EQ(modified, 7);  // restyling is not counted here
  // Captured because DelLine announces each removal on standard output.
  capture([&] {
    DelLine(i);
    DelArc(i);
  });
  EXPECT_EQ(modified, 9);
  EXPECT_EQ(items[i].arc, nullptr);
}

TEST_F(ItemsTest, ArcsKeepTheirValuesAndDirectionAsSignedByte) {
  int i = plain_item();
  AddArc(i, 1, 2, 3, 4, -90, 450, 0.25, -1, 1);
  const ItemArc& a = *items[i].arc;
  EXPECT_EQ(a.center.y, 2);
  EXPECT_EQ(a.radius, 4);
  // Angles are not brought into the range 0 to 360 when stored, so code that reads them has to
  // cope with values such as -90 and 450.
  EXPECT_EQ(a.angle1, -90);  // stored as given
  EXPECT_EQ(a.angle2, 450);
  EXPECT_EQ(a.dir, -1);
  EXPECT_EQ(a.endcaps, 1);
  UpdateArc(i, 0, 0, 0, 1, 10, 20, 0, 255, 0);
  // Read through the item again, so the check does not rely on the update keeping the arc object
  // that the reference above was bound to.
  EXPECT_EQ(items[i].arc->dir, -1);  // 255 as a signed byte
  EXPECT_EQ(items[i].arc->angle2, 20);
}

// Every refusal: one line on standard output, nothing changed.
TEST_F(ItemsTest, RefusalsPrintTheirLineAndChangeNothing) {
  // Four slots cover the cases: one with a line, one with neither line nor arc, one free, and a
  // filler. Without the filler, deleting slot 2 would shrink the array and the inactive cases
  // would become out of range ones. Index 4 is the first past the end.
  int withline = line_item();   // 0
  int bare = plain_item();      // 1
  int inactive = plain_item();  // 2
  plain_item();                 // 3 keeps 2 from being the last slot
  DelItem(inactive);
  // Taken after the setup, whose own additions and deletion count as changes.
  int before = modified;
  // The calls differ in arguments and captures, so each is wrapped in a std::function. DelLine
  // announces the removal before it checks the item, which is why its refusals expect two lines of
  // output.
  struct Case {
    std::function<void()> call;
    std::string out;
  } cases[] = {
      {[] { DelItem(9); }, "OOPS! Tried to DelItem(9) (Out of range!)\n"},
      {[] { AddLine(-1, 0, 0, 0, 0, 0, 0); },
       "OOPS! Tried to add a line to a non-existing item -1! itemscount=4.\n"},
      {[&] { AddLine(inactive, 0, 0, 0, 0, 0, 0); },
       "OOPS! Tried to add a line to inactive item 2!\n"},
      {[] { DelLine(7); },
       "Removing Line from 7\nOOPS! Tried to DelLine(7) which is out of range! (itemscount=4)\n"},
      {[&] { DelLine(bare); },
       "Removing Line from 1\nOOPS! Tried to free an unallocated line in item 1!\n"},
      {[] { AddPoint(4, 0, 0, 0); },
       "OOPS! Tried to AddPoint() to item 4 which is out of range! (itemscount=4)\n"},
      {[&] { EXPECT_EQ(AddPoint(bare, 0, 0, 0), 0); },
       "OOPS! Tried to AddPoint() to item 1 but .line==(nil)\n"},
      {[] { EditPoint(4, 0, 0, 0, 0); },
       "OOPS! Tried to EditPoint() to item 4 which is out of range! (itemscount=4)\n"},
      {[&] { EditPoint(bare, 0, 0, 0, 0); },
       "OOPS! Tried to EditPoint() to item 1 but .line==(nil)\n"},
      {[] { EXPECT_EQ(DelPoint(-2), -1); },
       "OOPS! Tried to DelPoint(-2) which is out of range! (itemscount=4)\n"},
      {[] { AddArc(5, 0, 0, 0, 0, 0, 0, 0, 1, 0); },
       "OOPS! Tried to add an arc to a non-existing item 5! itemscount=4.\n"},
      {[&] { AddArc(inactive, 0, 0, 0, 0, 0, 0, 0, 1, 0); },
       "OOPS! Tried to add an arc to inactive item 2!\n"},
      {[] { UpdateArc(5, 0, 0, 0, 0, 0, 0, 0, 1, 0); },
       "OOPS! Tried to update an arc in a non-existing item 5! itemscount=4.\n"},
      {[&] { UpdateArc(inactive, 0, 0, 0, 0, 0, 0, 0, 1, 0); },
       "OOPS! Tried to update an arc in an inactive item 2!\n"},
      {[&] { UpdateArc(bare, 0, 0, 0, 0, 0, 0, 0, 1, 0); },
       "OOPS! Tried to update an arc in item 1 which has no arc!\n"},
      {[] { DelArc(4); }, "OOPS! Tried to DelArc(4) which is out of range! (itemscount=4)\n"},
      {[&] { DelArc(bare); }, "OOPS! Tried to free an unallocated arc in item 1!\n"},
      {[] { SetItemLayer(4, 1); },
       "OOPS! Tried to SetItemLayer() to item 4 which is out of range! (itemscount=4)\n"},
      {[] { SetLineWidth(4, 1); },
       "OOPS! Tried to SetLineWidth() to item 4 which is out of range! (itemscount=4)\n"},
      {[&] { SetLineWidth(bare, 1); },
       "OOPS! Tried to SetLineWidth() to item 1 but .line==(nil)\n"},
      {[] { SetItemStyle(4); },
       "OOPS! Tried to SetLineStyle() to item 4 which is out of range! (itemscount=4)\n"},
      {[&] { SetItemStyle(bare); },
       "OOPS! Tried to SetItemStyle() to item 1 but .line==(nil) and .arc==(nil)\n"},
  };
  // The cases share the same four items and run one after another, so a call that did change
  // something could also upset the cases after it, besides failing the checks at the end.
  for (const Case& c : cases) {
    auto o = capture(c.call);
    EXPECT_EQ(o.out, c.out);
    EXPECT_EQ(o.err, "");
  }
  EXPECT_EQ(modified, before);
  EXPECT_EQ(itemscount(), 4);
  EXPECT_EQ(items[withline].line->pointscount(), 0);
  EXPECT_FALSE(items[inactive].line);
  EXPECT_FALSE(items[inactive].arc);
}

// A bad item index is reported on standard output, but a bad value for a valid item on standard
// error. Layers run from 0 to 255, so 256 is the first one refused, and the item keeps its old
// layer and width.
TEST_F(ItemsTest, LayerAndWidthErrorsGoToStandardError) {
  int i = line_item();
  auto o = capture([&] {
    SetItemLayer(i, 256);
    SetLineWidth(i, -0.5);
  });
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err,
            "ERROR: SetItemLayer() tried to set a layer of 256. Layer must be at least 0 and less "
            "than 256!\n"
            "ERROR: Tried to set negative line width! (Tried to set to -0.500000.)\n");
  EXPECT_EQ(items[i].layer, 0);
  EXPECT_EQ(items[i].line->width, 0.5);
}

TEST_F(ItemsTest, SetItemStyleAppliesLayerWidthCapsAndBorder) {
  int i = line_item();
  // Filled together with borderonfilled = 0 is the combination that clears closed and showlines.
  // Both are set up so that the clearing shows.
  items[i].line->filled = 1;
  items[i].line->closed = 1;
  style.layer = 7;
  style.width = -1;
  style.endcaps = 0;
  style.borderonfilled = 0;
  auto o = capture([&] { SetItemStyle(i); });
  EXPECT_EQ(o.err,
            "ERROR: Tried to set negative line width! (Tried to set to -1.000000 on item 0.)\n");
  EXPECT_EQ(style.width, 0);  // the style itself is corrected
  EXPECT_EQ(items[i].layer, 7);
  EXPECT_EQ(items[i].line->width, 0);
  EXPECT_EQ(items[i].line->endcaps, 0);
  EXPECT_EQ(items[i].line->closed, 0);
  EXPECT_EQ(items[i].line->showlines, 0);

  // borderonfilled is still 0 here, so only the missing fill keeps the two flags. The refused
  // layer does not stop the rest of the style: width 0.3 is applied although the layer stays 0.
  int open = line_item();  // unfilled: closed and showlines stay
  items[open].line->closed = 1;
  style.layer = 300;
  style.width = 0.3;
  o = capture([&] { SetItemStyle(open); });
  EXPECT_EQ(o.err,
            "ERROR: SetItemStyle() tried to set a layer of 300. Layer must be at least 0 and less "
            "than 256!\n");
  EXPECT_EQ(items[open].layer, 0);
  EXPECT_EQ(items[open].line->width, 0.3);
  EXPECT_EQ(items[open].line->closed, 1);
  EXPECT_EQ(items[open].line->showlines, 1);

  int arc = plain_item();
  AddArc(arc, 0, 0, 0, 1, 0, 90, 0.1, 1, 0);
  style.layer = 2;
  style.endcaps = 1;
  o = capture([&] { SetItemStyle(arc); });
  EXPECT_EQ(o.out, "Updating styles.* to arc in item 2\n");
  // The width comes from the style as the previous step left it, not from the 0.1 the arc was made
  // with.
  EXPECT_EQ(items[arc].arc->width, 0.3);
  EXPECT_EQ(items[arc].arc->endcaps, 1);
  EXPECT_EQ(items[arc].layer, 2);
}

TEST_F(ItemsTest, SelectedItemsMoveToAClampedLayerAndAreUnselectedTogether) {
  for (int i = 0; i < 4; i++) plain_item();
  items[0].selected = 1;
  // Any value other than 0 counts as selected, not just 1.
  items[2].selected = 1000;
  items[3].selected = 1;
  DelItem(3);  // last slot gone
  plain_item();
  items[3].selected = 0;
  // Cleared directly rather than through DelItem, so that the slot can be marked as selected while
  // free.
  items[1].active = 0;
  items[1].selected = 1;                       // free slot: untouched
  // Unlike SetItemLayer, which refuses a bad layer, this one clamps it: 300 becomes 255 and -5
  // becomes 0. The result counts the items whose layer really changed, so repeating the move with
  // 255 gives 0.
  EXPECT_EQ(SetSelectedItemsToLayer(300), 2);  // the two active selected items
  EXPECT_EQ(items[0].layer, 255);
  EXPECT_EQ(items[2].layer, 255);
  EXPECT_EQ(items[1].layer, 0);
  EXPECT_EQ(items[3].layer, 0);
  EXPECT_EQ(SetSelectedItemsToLayer(255), 0);  // already there: none changed layer
  items[2].layer = 7;
  // Item 0 goes from 255 to 0 and item 2 from 7 to 0, so both count.
  EXPECT_EQ(SetSelectedItemsToLayer(-5), 2);
  EXPECT_EQ(items[0].layer, 0);
  const int before = modified;
  UnselectAllItems();
  EXPECT_EQ(items[0].selected, 0);
  EXPECT_EQ(items[2].selected, 0);
  EXPECT_EQ(items[1].selected, 1) << "a free slot is not touched";
  EXPECT_EQ(modified, before);
}

// Meant to run only in the child process of a death test: it caps the address space of its process
// and does not return. It is marked as maybe unused because builds with AddressSanitizer leave out
// the one call to it.
[[maybe_unused]] void append_points_until_memory_runs_out() {
  reset_items();
  capture([] {
    int i = AddItem(0, 0, 0, 0, 0, 0, 0);
    AddLine(i, 0, 0, 1, 0, 0, 0);
  });
  // 512u << 20 is 512 MiB, set as both the soft and the hard limit. The cap comes after the item
  // and its line exist, so the allocation that fails is one made by AddPoint.
  rlimit cap{512u << 20, 512u << 20};
  setrlimit(RLIMIT_AS, &cap);
  // There is no exit condition; the loop ends when AddPoint ends the program. Item 0 is the one
  // just added, as the array was emptied first.
  for (;;) AddPoint(0, 1, 2, 3);
}

// GoogleTest runs suites whose names end in DeathTest before the others. The patterns are matched
// against standard error of the child process and leave the line number open. AddressSanitizer
// reserves far more address space than the cap allows, so the real exhaustion is tried only
// without it.
TEST(ItemsDeathTest, ExhaustedMemoryEndsTheProgramNamingTheOperation) {
  EXPECT_EXIT(fatal_alloc(42, "loadcadfile"), ::testing::ExitedWithCode(255),
              "^ERROR: Failed to reallocate at line [0-9]+ in sketra \\(in loadcadfile\\(\\)\\)\\. "
              "Exiting!\n$");
#if !defined(__SANITIZE_ADDRESS__)
  // A real exhaustion: with the address space capped, appending points runs out.
  EXPECT_EXIT(append_points_until_memory_runs_out(), ::testing::ExitedWithCode(255),
              "\\(in AddPoint\\(\\)\\)\\. Exiting!");
#endif
}

TEST(Layers, BuiltinLayersAndStyleStartValues) {
  reset_layers();
  load_default_layers();
  EXPECT_EQ(layers[0].name, "White");
  EXPECT_EQ(layers[4].name, "Orange");
  EXPECT_EQ(layers[4].g, 128);
  EXPECT_EQ(layers[17].name, "Violet2");
  EXPECT_EQ(layers[17].r, 63);
  EXPECT_EQ(layers[18].name, "Magenta2");
  // The built-in layers fill slots 0 to 18, so slot 19 is the first that must stay undefined.
  for (int i = 0; i <= 18; i++) {
    EXPECT_EQ(layers[i].defined, 1);
    EXPECT_EQ(layers[i].a, 127);
    EXPECT_EQ(layers[i].visible, 1);
    EXPECT_EQ(layers[i].locked, 0);
  }
  EXPECT_EQ(layers[19].defined, 0);

  // A loaded redefinition of a built-in layer is undone; other layers stay.
  layers[3].name = "Mine";
  // Slot 40 lies outside the built-in range, so loading the defaults again must leave it alone,
  // whereas slot 3 is overwritten.
  layers[40].defined = 1;
  layers[40].name = "Forty";
  load_default_layers();
  EXPECT_EQ(layers[3].name, "Red");
  EXPECT_EQ(layers[40].name, "Forty");
  reset_layers();
}

TEST(Layers, StyleFlagsComeFromTheSettings) {
  test::ScratchDir dir;
  // A flag is on when its setting holds text, here its own name, and off when the value is empty.
  // The file has to exist before the settings are reset and style_defaults reads them.
  test::write_file("settings.txt", "End Caps=End Caps\nBorder on Filled Poly=\n");
  sketra::reset_settings();
  style_defaults();
  EXPECT_EQ(style.endcaps, 1);
  EXPECT_EQ(style.borderonfilled, 0);
  EXPECT_EQ(style.width, 0.08);
  EXPECT_EQ(style.r, 255);
  EXPECT_EQ(style.g, 126);
  EXPECT_EQ(style.b, 29);
  EXPECT_EQ(style.a, 64);
  EXPECT_EQ(style.showlines, 1);
  // Puts back the global settings and style, so that values from this scratch file do not reach
  // later tests.
  sketra::reset_settings();
  style = Style{};
}

}  // namespace
}  // namespace sketra
