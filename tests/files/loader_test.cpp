// Drawing file loader: what a file puts into the drawing, and every diagnostic it prints.
#include "files/loader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

#include "model/items.h"
#include "model/layers.h"
#include "support/alloc_count.h"
#include "support/capture.h"
#include "support/drawing.h"

namespace sketra {
namespace {

using test::capture;
using test::Output;
using test::write_file;

// Every load adds to the drawing left by the one before it, so a test that loads repeatedly and
// counts items calls reset_items() in between. The helper returns just the printed text; tests
// that need the status code call loadcadfile() themselves inside capture().
class LoaderTest : public test::DrawingTest {
 protected:
  // Writes `content` to `name` in the scratch directory and loads it.
  Output load(const std::string& content, const std::string& name = "t.skt") {
    write_file(name, content);
    return capture([&] { loadcadfile(name.c_str()); });
  }
  // File names in these tests are bare relative names such as "t.skt", and diagnostics quote them
  // in that form, so the directory has to stay in place for the whole test.
  test::ScratchDir dir;
};

TEST_F(LoaderTest, WorkedExampleFillsEveryField) {
  Output o = capture([] { loadcadfile(SKETRA_TEST_DATA "/worked_example.skt"); });
  EXPECT_EQ(o.out, "");  // in particular no "Created an item" lines
  EXPECT_EQ(o.err, "");
  // One load counts as one change, however many layers and items the file brings in: two items
  // here, yet the counter stands at 1.
  EXPECT_EQ(modified, 1);
  ASSERT_EQ(itemscount(), 2);

  const Layer& l3 = layers[3];
  EXPECT_EQ(l3.name, "Red");
  EXPECT_EQ(l3.defined, 1);
  EXPECT_EQ(l3.a, 127);

  const Item& a = items[0];
  EXPECT_EQ(a.active, 1);
  EXPECT_EQ(a.layer, 3);
  EXPECT_EQ(std::tie(a.r, a.g, a.b, a.a), std::make_tuple(255, 126, 29, 64));
  EXPECT_EQ(a.name, std::optional<std::string>(""));  // empty, not absent
  EXPECT_EQ(a.group, std::optional<std::string>(""));
  EXPECT_EQ(a.description, std::optional<std::string>(""));
  // ASSERT rather than EXPECT, because the lines below dereference the pointer and must not run
  // when the item has no line.
  ASSERT_TRUE(a.line);
  EXPECT_FALSE(a.arc);
  EXPECT_EQ(a.line->showpoints, 0);
  EXPECT_EQ(a.line->closed, 1);
  EXPECT_EQ(a.line->filled, 1);
  // 0.08 has no exact binary form, so this comparison allows a few units of rounding; the
  // coordinates compared with EXPECT_EQ, such as 1.5 and 0.75, are exact.
  EXPECT_DOUBLE_EQ(a.line->width, 0.08);
  ASSERT_EQ(a.line->pointscount(), 4);
  EXPECT_EQ(a.line->points[2].x, 2.0);
  EXPECT_EQ(a.line->points[2].y, 1.0);
  ASSERT_EQ(a.line->cutoutscount(), 1);
  ASSERT_EQ(a.line->cutouts[0].pointscount(), 3);
  EXPECT_EQ(a.line->cutouts[0].points[1].x, 1.5);
  EXPECT_EQ(a.line->cutouts[0].points[2].y, 0.75);

  const Item& b = items[1];
  ASSERT_TRUE(b.arc);
  EXPECT_FALSE(b.line);
  EXPECT_EQ(b.arc->center.x, 4.0);
  EXPECT_EQ(b.arc->center.y, 0.5);
  EXPECT_EQ(b.arc->angle2, 90.0);
  EXPECT_EQ(b.arc->radius, 1.0);
  EXPECT_EQ(b.arc->dir, 1);
  EXPECT_EQ(b.arc->endcaps, 1);
}

TEST_F(LoaderTest, MissingKeysTakeTheReaderDefaults) {
  // Layer 40 gives nothing but its id, layer 41 a colour of three values, and the item opens an
  // empty line and an empty arc. One item can therefore carry both shapes, and an opened section
  // creates its record even when no key follows.
  Output o = load(
      "!+layer\nid=40\n!-layer\n"
      "!+layer\nid=41\ncolor=1,2,3\n!-layer\n"
      "!+item\n!+line\n!-line\n!+arc\n!-arc\n!-item\n");
  EXPECT_EQ(o.out + o.err, "");
  const Layer& l40 = layers[40];
  EXPECT_EQ(l40.defined, 1);
  EXPECT_EQ(l40.name, "Not specified in loaded file!");
  EXPECT_EQ(std::tie(l40.r, l40.g, l40.b, l40.a), std::make_tuple(255, 255, 255, 255));
  EXPECT_EQ(l40.locked, 0);
  EXPECT_EQ(l40.visible, 1);
  EXPECT_EQ(std::tie(layers[41].r, layers[41].a), std::make_tuple(1, 255));  // alpha stays

  ASSERT_EQ(itemscount(), 1);
  const Item& it = items[0];
  EXPECT_EQ(it.layer, 0);
  EXPECT_EQ(std::tie(it.r, it.g, it.b, it.a), std::make_tuple(255, 255, 255, 255));
  EXPECT_EQ(it.active, 1);
  EXPECT_EQ(it.useowncolor, 0);
  // An optional tests true as soon as it holds a string, even an empty one, so this shows that a
  // missing key leaves the field absent. The worked example covers the other case, a key that is
  // present with nothing after it.
  EXPECT_FALSE(it.name || it.group || it.subgroup || it.category || it.net || it.id ||
               it.description);
  ASSERT_TRUE(it.line && it.arc);
  EXPECT_EQ(std::tie(it.line->showpoints, it.line->showlines, it.line->closed, it.line->filled,
                     it.line->endcaps),
            std::make_tuple(1, 1, 0, 0, 1));
  EXPECT_EQ(it.line->width, 0);
  EXPECT_EQ(it.line->pointscount(), 0);
  // An arc without keys spans the full circle, 0 to 360 degrees, but with radius 0.
  EXPECT_EQ(it.arc->angle1, 0);
  EXPECT_EQ(it.arc->angle2, 360);
  EXPECT_EQ(it.arc->radius, 0);
  EXPECT_EQ(it.arc->dir, 1);
  EXPECT_EQ(it.arc->endcaps, 1);
}

TEST_F(LoaderTest, KeysAreReadWithTheirValueSyntax) {
  // None of the odd values here may cause a message: numbers too big for a byte, text after a
  // number, blanks around values, a second "=" and a point with two coordinates are all taken or
  // skipped quietly.
  Output o = load(
      "!+layer\nid=3\nname=Mine\ncolor=300,-1,256,1000\nlocked=257\nvisible=2\n!-layer\n"
      "!+item\nlayer=3\nshowname=1\nname=Part #3\nsubgroup=s\ncategory=c=d\nnet=n\nid=i\n"
      "description= spaced \ncolor=1,2,3,4\nuseowncolor=1\nselected=7\nhighlighted=1\n"
      "!+line\nwidth=1.5abc\nshowpoints=0\nshowlines=0\nclosed=1\nfilled=1\nendcaps=0\n"
      "!+points\n1,2,3\n4,5\n 6 , 7 , 8 \n!-points\n!-line\n"
      "!+arc\ncenter=1,2,3\nangle1=10\nangle2=20\nradius=abc\nwidth=-2\nendcaps=0\ndir=ccw\n"
      "!-arc\n!-item\n");
  EXPECT_EQ(o.out + o.err, "");
  const Layer& l = layers[3];
  EXPECT_EQ(l.name, "Mine");
  // Colour values keep their low byte instead of being clamped: 300 - 256 = 44, -1 becomes 255,
  // 256 becomes 0 and 1000 - 3 * 256 = 232.
  EXPECT_EQ(std::tie(l.r, l.g, l.b, l.a), std::make_tuple(44, 255, 0, 232));
  // Flags are cut to a byte as well, so 257 becomes 1, but they are not reduced to 0 or 1:
  // visible=2 stays 2.
  EXPECT_EQ(std::tie(l.locked, l.visible), std::make_tuple(1, 2));
  const Item& it = items.at(0);
  EXPECT_EQ(it.layer, 3);
  EXPECT_EQ(it.showname, 1);
  EXPECT_EQ(*it.name, "Part");  // comment cut, trailing blank trimmed
  // The key ends at the first "="; later ones belong to the value.
  EXPECT_EQ(*it.category, "c=d");
  // Blanks after the "=" are kept, those at the end of the line are dropped.
  EXPECT_EQ(*it.description, " spaced");
  EXPECT_EQ(std::tie(it.r, it.g, it.b, it.a), std::make_tuple(1, 2, 3, 4));
  EXPECT_EQ(it.useowncolor, 1);
  EXPECT_EQ(it.selected, 7);
  EXPECT_EQ(it.highlighted, 1);
  ASSERT_TRUE(it.line);
  // A number is read as far as it makes sense and the rest is ignored, so "1.5abc" gives 1.5. With
  // no leading number at all, as in radius=abc below, the result is 0.
  EXPECT_EQ(it.line->width, 1.5);
  EXPECT_EQ(std::tie(it.line->showpoints, it.line->showlines, it.line->closed, it.line->filled,
                     it.line->endcaps),
            std::make_tuple(0, 0, 1, 1, 0));
  ASSERT_EQ(it.line->pointscount(), 2);  // the two-value line is skipped silently
  EXPECT_EQ(it.line->points[1].x, 6);
  EXPECT_EQ(it.line->points[1].z, 8);
  ASSERT_TRUE(it.arc);
  EXPECT_EQ(it.arc->center.z, 3);
  EXPECT_EQ(it.arc->angle1, 10);
  EXPECT_EQ(it.arc->angle2, 20);
  EXPECT_EQ(it.arc->radius, 0);
  // Negative widths are stored as given, with no range check.
  EXPECT_EQ(it.arc->width, -2);
  EXPECT_EQ(it.arc->endcaps, 0);
  EXPECT_EQ(it.arc->dir, -1);
}

TEST_F(LoaderTest, ArcDirectionWords) {
  struct Case {
    const char* value;
    int dir;
  } cases[] = {{"1", 1},     {"-1", -1},   {"cw", 1},    {"CW", 1},    {"ccw", -1}, {"CcW", -1},
               {"right", 1}, {"RIGHT", 1}, {"Left", -1}, {"LEFT", -1}, {" cw", 1}};
  for (const auto& c : cases) {
    // Without this the second case would find two items and fail the count below.
    reset_items();
    Output o = load(std::string("!+item\n!+arc\ndir=") + c.value + "\n!-arc\n!-item\n");
    // A refused direction is reported on standard output and leaves the default of 1, so without
    // this check a refused "cw" or "right" would look the same as an accepted one.
    EXPECT_EQ(o.out, "") << c.value;
    ASSERT_EQ(itemscount(), 1);
    EXPECT_EQ(items[0].arc->dir, c.dir) << c.value;
  }
}

TEST_F(LoaderTest, RepeatedKeysAndSectionsStartNewRecords) {
  // The first line and the first arc set values that differ from the defaults (width 3, radius 5,
  // dir -1), so that anything carried over into their replacements would show.
  Output o = load(
      "!+item\nname=a\nname=b\n"
      "!+line\nwidth=3\n!+points\n1,1,1\n!-points\n!-line\n"
      "!+line\n!+points\n2,2,2\n!-points\n!+cutouts\n!+points\n1,0,0\n!-points\n!+points\n"
      "!-points\n!-cutouts\n!-line\n"
      "!+arc\nradius=5\ndir=-1\n!-arc\n!+arc\nangle1=1\n!-arc\n!-item\n");
  EXPECT_EQ(o.out + o.err, "");
  const Item& it = items.at(0);
  // For a plain key the last value wins.
  EXPECT_EQ(*it.name, "b");
  EXPECT_EQ(it.line->width, 0);  // the second line replaced the first
  ASSERT_EQ(it.line->pointscount(), 1);
  EXPECT_EQ(it.line->points[0].x, 2);
  ASSERT_EQ(it.line->cutoutscount(), 2);  // every cutout "!+points" adds a ring, even empty
  EXPECT_EQ(it.line->cutouts[1].pointscount(), 0);
  EXPECT_EQ(it.arc->radius, 0);  // the second arc starts from the defaults again
  EXPECT_EQ(it.arc->dir, 1);
  EXPECT_EQ(it.arc->angle1, 1);
}

TEST_F(LoaderTest, LayersTakeEffectWhenTheirSectionCloses) {
  // The id and name are read but held back until "!-layer". The refused "!+item" leaves the loader
  // in the layer section, and the file ends there, so the built-in layer 3 is untouched.
  Output o = load("!+layer\nid=3\nname=Late\n!+item\n");
  EXPECT_EQ(layers[3].name, "Red");  // never closed: nothing defined
  EXPECT_EQ(itemscount(), 0);        // "!+item" is not allowed inside a layer
  EXPECT_EQ(o.out,
            "ERROR: Tried to set unknown \"!+item\" mode while in \"!+layer\" mode on line 4!\n");
  load("!+layer\nid=3\nname=Now\n!-layer\n!+layer\nid=40\nname=Forty\n!-layer\n");
  EXPECT_EQ(layers[3].name, "Now");
  EXPECT_EQ(layers[40].name, "Forty");
  load_default_layers();  // what "File New" does: built-ins back, loaded layers stay
  EXPECT_EQ(layers[3].name, "Red");
  EXPECT_EQ(layers[40].name, "Forty");
}

TEST_F(LoaderTest, AppendsWithoutReusingFreeSlotsAndCountsEveryCall) {
  // Sets up a free slot: deleting item 0 marks it inactive but leaves it in the list, so the count
  // stays 2. The capture keeps what these calls print out of the test's own output.
  capture([] {
    AddItem(0, 0, 0, 0, 0, 0, 0);
    AddItem(0, 0, 0, 0, 0, 0, 0);
    DelItem(0);
  });
  ASSERT_EQ(itemscount(), 2);
  ASSERT_EQ(items[0].active, 0);
  // The checks below compare with this value because the set-up calls may have moved the counter
  // already.
  int before = modified;
  load("!+item\nname=x\n!-item\n!+item\nname=y\n");  // stops inside the second item
  EXPECT_EQ(modified, before + 1);
  ASSERT_EQ(itemscount(), 4);
  // The free slot stays free and the loaded items go to indexes 2 and 3, after those already
  // present.
  EXPECT_EQ(items[0].active, 0);
  EXPECT_EQ(*items[2].name, "x");
  EXPECT_EQ(*items[3].name, "y");  // kept as far as it was read
  load("!+item\nname=x\n!-item\n!+item\nname=y\n");
  EXPECT_EQ(itemscount(), 6);  // the same file again doubles its items
  EXPECT_EQ(modified, before + 2);
}

TEST_F(LoaderTest, RoomForTheItemsIsMadeOnceAndOnlyForRealItemLines) {
  std::string file;
  // A record is 317 bytes long, an odd number, so successive item lines begin at shifting offsets
  // within any block whose size is a power of two.
  for (int i = 0; i < 1000; ++i)  // ~300 kB, so that item lines straddle the reads
    file += "!+item\ndescription=" + std::string(290, 'd') + "\n!-item\n";
  // A plain search for the text "!+item" would count these three lines too and make room for 1003
  // items.
  file += "# !+item\nx!+item\n!+itemx\n";  // a comment and text that open no item
  load(file);
  EXPECT_EQ(itemscount(), 1000);
  // Exact capacity shows that the number of items was known before the first was added; growth by
  // doubling would have ended at 1024.
  EXPECT_EQ(items.capacity(), 1000u);  // no slack from item-by-item growth
  reset_items();
  // No newline follows, so the count must also accept an item line that is ended by the end of the
  // file.
  load("!+item");  // the file's last bytes
  EXPECT_EQ(items.capacity(), 1u);
}

// Only a regular file is read, after following links: a directory, a FIFO without a writer
// (which would block in open) and devices (which never end) are reported like a missing
// file. A guard alarm turns a hang into a failure.
TEST_F(LoaderTest, UnreadableFilesAreReportedAndStillCountAsAChange) {
  mkdir("adir.skt", 0755);
  // Has to succeed: if the FIFO were not there, its case below would pass as just another missing
  // file.
  ASSERT_EQ(mkfifo("fifo.skt", 0600), 0);
  symlink("/dev/zero", "zero.skt");
  // One alarm covers the whole loop. Its signal is not handled here, so after ten seconds it ends
  // the test process.
  alarm(10);
  for (const char* path :
       {"missing.skt", "adir.skt", "fifo.skt", "zero.skt", "/dev/zero", "/dev/null"}) {
    int before = modified;
    // Starts as the opposite of the expected value, so a result that was never assigned fails the
    // check.
    int result = LOADED;
    Output o = capture([&] { result = loadcadfile(path); });
    EXPECT_EQ(result, NOTOPENED) << path;
    // The message names the path as it was passed in, so the link shows up as zero.skt and not as
    // its target.
    EXPECT_EQ(o.out, std::string("Unable to open ") + path + " for reading.\n");
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(modified, before + 1);
    EXPECT_EQ(itemscount(), 0);
  }
  // Cancels the pending alarm, which would otherwise end the process during some later test.
  alarm(0);
  write_file("real.skt", "!+item\n!-item\n");
  // The counterpart of zero.skt: a link is accepted when what it leads to is a regular file.
  symlink("real.skt", "link.skt");
  capture([] { loadcadfile("link.skt"); });
  EXPECT_EQ(itemscount(), 1);
}

// What File Load needs to know before a file may name the drawing.
TEST_F(LoaderTest, TheResultSaysWhetherTheFileWasADrawing) {
  // A file passes if it holds nothing but empty lines, or if it opens at least one known section,
  // even after junk. Text without any known section does not pass, whether it is binary or looks
  // like the format, as "name=x" and "!+other" do.
  const struct {
    const char* content;
    int result;
  } cases[] = {
      {"", LOADED},
      {"\n\n", LOADED},
      {"!+layer\nid=2\n!-layer\n", LOADED},
      {"!+item\n!-item\n", LOADED},
      {"junk\n!+item\n", LOADED},
      {"\x89PNG\r\n\x1a\n", NOTADRAWING},
      {"name=x\n!+other\n!-other\n", NOTADRAWING},
  };
  for (const auto& c : cases) {
    write_file("t.skt", c.content);
    // A value outside the two expected results, so that an unassigned result cannot pass for
    // either.
    int result = -99;
    capture([&] { result = loadcadfile("t.skt"); });
    EXPECT_EQ(result, c.result) << c.content;
  }
}

// Many reopened point sections in one line: the points are trimmed once, when the line
// closes, so the bytes allocated grow with the file (trimming at every "!-points" copied the
// whole array each time, growing with the square of the sections).
TEST_F(LoaderTest, ReopenedPointSectionsLoadInLinearWork) {
  // Two sizes a factor of ten apart, because quadratic work may pass unnoticed at one small size.
  // Copying the array at every close would move about 2 million points for 2000 sections and about
  // 200 million for 20000.
  for (int sections : {2000, 20000}) {
    std::string file = "!+item\n!+line\n";
    for (int i = 0; i < sections; ++i) file += "!+points\n1,2,3\n!-points\n";
    file += "!-line\n!-item\n";
    reset_items();
    // Taken after the text is built and the old items are dropped, so that the difference covers
    // the load and its helper and not the test's own string.
    const std::size_t before = test::allocated_bytes();
    load(file);
    const std::size_t used = test::allocated_bytes() - before;
    ASSERT_EQ(itemscount(), 1);
    ASSERT_EQ(items[0].line->pointscount(), sections);
    // Capacity equal to the count shows that the points were trimmed when the line closed.
    EXPECT_EQ(items[0].line->points.capacity(), static_cast<std::size_t>(sections));
    // A section takes 24 bytes of file, so 20000 of them make about 480 kB and allow roughly 10.6
    // MB. The fixed megabyte covers costs that do not depend on the size of the file.
    EXPECT_LT(used, 20 * file.size() + (1 << 20)) << sections << " sections";
  }
  // A file that ends inside the line is trimmed as well.
  reset_items();
  // Three points, because an array that doubles grows 1, 2, 4 and would show a capacity of 4 if it
  // were not trimmed.
  load("!+item\n!+line\n!+points\n1,2,3\n4,5,6\n1,1,1\n");
  EXPECT_EQ(items[0].line->points.capacity(), 3u);
}

// Each case: the file, then the whole of standard output and standard error.
struct Diag {
  const char* what;
  // The file is a std::string and not a C string because one case contains a NUL byte and must
  // give its length, 16, explicitly.
  std::string file, out, err;
};

// Has to stay above kDiags: both are built at start-up in the order they are written, and the
// table copies this text into its entries.
const std::string kValid =
    "Valid options are -1, 1, CW, cw, CCW, ccw, right, RIGHT, left, or LEFT.\n";

// Messages starting "ERROR@" with a line number go to standard error, the others to standard
// output. The two streams are compared separately, so the order between them is not checked. A
// layer id that is too low is kept for the message at the close (-4), while one that is too high
// is replaced by -1. Numbers beyond int are clamped first, so the long layer value is reported as
// 2147483647. A refused value can give two messages, one about the value and one about the whole
// line.
const Diag kDiags[] = {
    {"layer id too low", "!+layer\nid=-4\n!-layer\n", "",
     "ERROR@2: id=-4 is too low of a layer ID! Must be at least 0!\n"
     "ERROR@3: Invalid layer of -4 defined in file. Skipping layer definition.\n"},
    {"layer id too high", "!+layer\nid=300\n!-layer\n", "",
     "ERROR@2: id=300 is too high of a layer ID! Must be less than 256.\n"
     "ERROR@3: Invalid layer of -1 defined in file. Skipping layer definition.\n"},
    {"layer without id", "!+layer\nname=x\n!-layer\n", "",
     "ERROR@3: Invalid layer of -1 defined in file. Skipping layer definition.\n"},
    {"layer colour with two values", "!+layer\nid=3\ncolor=1,2\n!-layer\n",
     "Color Format: r,g,b[,a]\nERROR: Unknown stuff \"color=1,2\" in item \"/layer/\" on line 3.\n",
     ""},
    {"item colour with five values", "!+item\ncolor=1,2,3,4,5\n",
     "Color Format: r,g,b[,a]\n"
     "ERROR: Unknown stuff \"color=1,2,3,4,5\" in item \"/item/\" on line 2.\n",
     ""},
    {"unknown layer key", "!+layer\nid=3\nfoo=1\n!-layer\n",
     "ERROR: Unknown stuff \"foo=1\" in item \"/layer/\" on line 3.\n", ""},
    {"item layer too high, autocreated", "!+item\nlayer=300\n", "",
     "ERROR@2: Item has layer=300 which must be less than 256 for this build. Setting to layer "
     "255. See MAXLAYERS in sketra\n"
     "ERROR@2: Item is trying to use layer 255 but that layer is not defined, so a white layer "
     "will be created for it.\n"},
    {"item layer too low", "!+item\nlayer=-3\n", "",
     "ERROR@2: Item has layer=-3 which is invalid! Layer must be at least 0. Setting to layer "
     "0.\n"},
    {"item layer beyond int", "!+item\nlayer=99999999999999999999\n", "",
     "ERROR@2: Item has layer=2147483647 which must be less than 256 for this build. Setting to "
     "layer 255. See MAXLAYERS in sketra\n"
     "ERROR@2: Item is trying to use layer 255 but that layer is not defined, so a white layer "
     "will be created for it.\n"},
    {"stray close at top level", "!-line\n",
     "ERROR: On line 1, found \"!-line\" while in \"!+\" section!\n", ""},
    {"path underflow", "\n\n!-\n", "ERROR: Path underflow at line 3 in t.skt!\n", ""},
    {"wrong close inside an item", "!+item\n!-line\n",
     "ERROR: On line 2, found \"!-line\" while in \"!+item\" section!\n", ""},
    {"unknown section at top level", "!+thing\n",
     "ERROR: Tried to set unknown \"!+thing\" mode while in \"!+\" mode on line 1!\n", ""},
    {"unknown section in an item", "!+item\n!+thing\n",
     "ERROR: Tried to set unknown \"!+thing\" mode while in \"!+item\" mode on line 2!\n", ""},
    {"line outside an item", "!+line\n",
     "ERROR: Tried to set unknown \"!+line\" mode while in \"!+\" mode on line 1!\n", ""},
    {"key at top level", "layer=3\n", "ERROR: Unknown stuff \"layer=3\" in item \"/\" on line 1.\n",
     ""},
    {"unknown item key", "!+item\n\tbogus = 1 \n",
     "ERROR: Unknown stuff \"bogus = 1\" in item \"/item/\" on line 2.\n", ""},
    {"item key inside a line", "!+item\n!+line\nlayer=3\n",
     "ERROR: Unknown stuff \"layer=3\" in item \"/item/line/\" on line 3.\n", ""},
    {"point line outside points", "!+item\n!+line\n1,2,3\n",
     "ERROR: Unknown stuff \"1,2,3\" in item \"/item/line/\" on line 3.\n", ""},
    {"two values in a cutout ring", "!+item\n!+line\n!+cutouts\n!+points\n1,2\n1,2,3\n",
     "ERROR: Unknown stuff \"1,2\" in item \"/item/line/cutouts/points/\" on line 5.\n", ""},
    {"point line directly in cutouts", "!+item\n!+line\n!+cutouts\n1,2,3\n",
     "ERROR: Unknown stuff \"1,2,3\" in item \"/item/line/cutouts/\" on line 4.\n", ""},
    {"other lines in the line's points", "!+item\n!+line\n!+points\n1,2\nfoo\nx=1\n", "", ""},
    {"arc centre with two values", "!+item\n!+arc\ncenter=1,2\n",
     "ERROR: Unknown stuff \"center=1,2\" in item \"/item/arc/\" on line 3.\n", ""},
    {"invalid arc direction", "!+item\n!+arc\ndir=2\n",
     "ERROR: Invalid Arc Direction \"2\" on line 3 in file \"t.skt\"!  " + kValid +
         "ERROR: Unknown stuff \"dir=2\" in item \"/item/arc/\" on line 3.\n",
     ""},
    {"arc direction word CW twice", "!+item\n!+arc\ndir=cwcw\n",
     "ERROR: Invalid Arc Direction \"cwcw\" on line 3 in file \"t.skt\"!  " + kValid +
         "ERROR: Unknown stuff \"dir=cwcw\" in item \"/item/arc/\" on line 3.\n",
     ""},
    {"CR LF line ends", "!+item\r\nlayer=3\r\n!-item\r\n\r\n", "", ""},
    {"NUL byte ends a line", std::string("!+item\nlay\0er=3\n", 16),
     "ERROR: Unknown stuff \"lay\" in item \"/item/\" on line 2.\n", ""},
    {"comments, blanks and empty lines", "# head\n\n   \n!+item # opens\n\t!-item\n", "", ""},
};

TEST_F(LoaderTest, Diagnostics) {
  for (const Diag& d : kDiags) {
    reset_items();
    // Layers need a full reset as well, since loading the defaults leaves added layers alone. The
    // "layer too high" case creates layer 255; if it survived, the "beyond int" case would not get
    // its message about an undefined layer.
    reset_layers();
    load_default_layers();
    Output o = load(d.file);
    EXPECT_EQ(o.out, d.out) << d.what;
    EXPECT_EQ(o.err, d.err) << d.what;
  }
}

TEST_F(LoaderTest, DiagnosedLinesStillChangeWhatTheyCan) {
  // "!+thing" and "!-line" are reported but leave the loader inside the item, so both layer keys
  // reach it: 300 is lowered to 255, which creates that layer, and then 5 replaces it. The refused
  // dir=2 leaves the arc at its default direction.
  Output o = load("!+item\n!+thing\nlayer=300\n!-line\nlayer=5\n!+arc\ndir=2\n!-arc\n!-item\n");
  ASSERT_EQ(itemscount(), 1);
  EXPECT_EQ(items[0].layer, 5);  // keys after an unknown section and a wrong close are item keys
  EXPECT_EQ(items[0].arc->dir, 1);
  // The layer made for the item remains even though the item moved to layer 5 afterwards.
  EXPECT_EQ(layers[255].name, "AutoCreated");
  EXPECT_EQ(std::tie(layers[255].r, layers[255].a, layers[255].visible, layers[255].locked),
            std::make_tuple(255, 255, 1, 0));
}

TEST_F(LoaderTest, MoreThan1023ValuesAreRefusedOneMessageEach) {
  // Short enough to be read in one piece, so what is tested here is the limit on values and not
  // the one on line length.
  std::string many = std::string(1029, ',') + "0";  // 1030 values in 1030 characters
  Output o = load("!+item\n!+line\n!+points\n" + many + "\n");
  std::string msg =
      "ERROR: On line 4 in file \"t.skt\" you tried to have more than 1024 comma seperated "
      "values!\n";
  std::string want;
  // Each value beyond the 1023rd gives its own message, here 1030 - 1023 = 7 identical lines.
  for (int i = 0; i < 1030 - 1023; ++i) want += msg;
  EXPECT_EQ(o.out, want);
  // Unlike a two-value line in this section, the overlong one is reported, but it adds no point
  // either.
  EXPECT_EQ(items[0].line->pointscount(), 0);
}

TEST_F(LoaderTest, LongLinesAreReadIn1999CharacterPiecesAndCountedAsLines) {
  std::string a(1994, 'a');  // "name=" plus 1994 characters fill one piece
  // The second name also fills its piece exactly, which leaves its newline to be read as an empty
  // line of its own. The count therefore runs: item 1, first name 2, tail 3, second name 4, the
  // empty rest 5, bogus 6.
  Output o = load("!+item\nname=" + a + "tail\nname=" + std::string(1994, 'b') + "\nbogus=x\n");
  EXPECT_EQ(o.out,
            "ERROR: Unknown stuff \"tail\" in item \"/item/\" on line 3.\n"
            "ERROR: Unknown stuff \"bogus=x\" in item \"/item/\" on line 6.\n");
  EXPECT_EQ(*items[0].name, std::string(1994, 'b'));
}

TEST_F(LoaderTest, NumbersOutOfRangeAreReadSafely) {
  Output o = load(
      "!+item\nselected=-99999999999999999999\nshowname=257\n"
      "!+line\nwidth=1e999\nclosed=4294967297\n!+points\n1e999,-1e999,nan\n!-points\n!-line\n"
      "!+arc\nradius=0x10\nangle1=1e-400\ndir=99999999999999999999999\n");
  const Item& it = items.at(0);
  // Whole numbers are clamped to the range of int, not wrapped.
  EXPECT_EQ(it.selected, INT_MIN);
  EXPECT_EQ(it.showname, 1);
  EXPECT_TRUE(std::isinf(it.line->width));
  // 4294967297 is 2^32 + 1, so wrapping would have given 1. Clamping to INT_MAX first leaves a low
  // byte of 255.
  EXPECT_EQ(it.line->closed, 255);  // low byte of the clamped INT_MAX
  ASSERT_EQ(it.line->pointscount(), 1);
  EXPECT_TRUE(std::isinf(it.line->points[0].y) && it.line->points[0].y < 0);
  EXPECT_TRUE(std::isnan(it.line->points[0].z));
  // Hexadecimal notation is accepted: 0x10 is 16.
  EXPECT_EQ(it.arc->radius, 16);
  // 1e-400 is too small for a double and comes out as 0.
  EXPECT_EQ(it.arc->angle1, 0);
  // The direction must match one of the accepted words, so a huge number is refused instead of
  // clamped, and the default stays.
  EXPECT_EQ(it.arc->dir, 1);
  EXPECT_NE(o.out.find("Invalid Arc Direction \"99999999999999999999999\""), std::string::npos);
}

TEST_F(LoaderTest, BrokenFilesLoadWithBoundedWork) {
  // Deterministic noise: every byte value, long lines, many lines.
  std::string noise;
  // A fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::uint32_t s = 12345;
  for (int i = 0; i < 300000; ++i) {
    // Unsigned arithmetic wraps modulo 2^32 by definition, which is what this generator relies on.
    s = s * 1664525u + 1013904223u;
    // Takes the top byte because the low bits of such a generator repeat after short cycles; the
    // lowest byte alone would recur every 256 steps at the latest.
    noise += static_cast<char>(s >> 24);
  }
  Output o = load(noise);
  EXPECT_NE(o.out.size(), 0u);

  // Thousands of nested openings never take the path deeper than the format's own sections.
  std::string nested;
  // In the first round item, line and points open in turn and "!+deeper" is refused. From then on
  // the loader stays in the points section and refuses every further opening.
  for (int i = 0; i < 5000; ++i) nested += "!+item\n!+line\n!+points\n!+deeper\n";
  reset_items();
  // Three closes are enough to get back to the top level, which shows that the path was just three
  // deep after 20000 openings. There "layer=4" is an unknown key.
  o = load(nested + "!-points\n!-line\n!-item\nlayer=4\n");
  EXPECT_EQ(itemscount(), 1);  // only the first "!+item" is at the top level
  auto out = test::lines(o.out);
  // 20000 openings less the three accepted ones, plus one message for the final key. The three
  // closes print nothing.
  ASSERT_EQ(out.size(), 5000u * 4 - 3 + 1);
  EXPECT_EQ(out[1],
            "ERROR: Tried to set unknown \"!+item\" mode while in \"!+points\" mode on line 5!");
  EXPECT_EQ(out.back(), "ERROR: Unknown stuff \"layer=4\" in item \"/\" on line 20004.");

  // A one-megabyte line is read in pieces without growing any text beyond a piece.
  reset_items();
  o = load("!+item\nname=" + std::string(1 << 20, 'x') + "\n!-item\n");
  ASSERT_EQ(itemscount(), 1);
  EXPECT_EQ(items[0].name->size(), 1994u);
  std::size_t rest = (1 << 20) - 1994;  // read as further lines of unknown stuff
  // Division rounded up: 1046582 remaining characters in pieces of 1999 make 524 lines, the last
  // one shorter, with one message for each.
  EXPECT_EQ(test::lines(o.out).size(), (rest + 1998) / 1999);
}

// Only a last extension ".sktt", in any case, makes the file a template, whose groups take
// the lowest free numbers; the renumbering rules themselves are the group tests'.
TEST_F(LoaderTest, TemplatesAreKnownByTheirLastExtension) {
  struct Case {
    const char* name;
    // The file always asks for G7. In a template that becomes G0, the lowest free number;
    // otherwise it stays G7. The bare name "sktt" has no dot and so no extension.
    const char* group;
  } cases[] = {{"t.sktt", "G0"}, {"T.SkTt", "G0"},  {"t.SKTT", "G0"}, {"t.sktt.skt", "G7"},
               {"t.skt", "G7"},  {"t.skttx", "G7"}, {"sktt", "G7"},   {"t.skt.sktt", "G0"}};
  for (const Case& c : cases) {
    // Also needed for the numbers: a group left over from an earlier case could already occupy G0.
    reset_items();
    load("!+item\ngroup=G7\n!-item\n", c.name);
    ASSERT_EQ(itemscount(), 1) << c.name;
    EXPECT_EQ(*items[0].group, c.group) << c.name;
  }
}

}  // namespace
}  // namespace sketra
