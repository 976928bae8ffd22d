// DXF import against files written by ezdxf: each file's items are compared with what ezdxf
// itself reads from it (make_fixtures.py writes both), and bad files must be refused or
// imported in part, never crash or hang.
#include "dxf/dxf_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/settings.h"
#include "commands/cmd_file.h"
#include "commands/dxf_command.h"
#include "model/items.h"
#include "model/journal.h"
#include "model/layers.h"
#include "state/document.h"
#include "state/requests.h"
#include "support/ask_script.h"
#include "support/capture.h"
#include "support/reset.h"

namespace sketra {
namespace {

using test::capture;

// Runs the DXF importer on fixtures made by a Python script and on DXF text built in the tests,
// then checks the global items, layers, file name and journal and the messages given. The script
// runs once for the suite and leaves its files in a temporary directory; without ezdxf that
// directory stays unset and the fixture's tests are skipped. Each test starts from a reset model
// with the default layers, and loops over several inputs reset again before each one. compare
// reads an .expect file in step with the items, so the order of the import matters as much as the
// values.
const std::string kScript = std::string(SKETRA_TEST_DATA) + "/../dxf/make_fixtures.py";

struct Pt {
  double x, y;
};

// The fixtures, made once for the whole program.
class DxfImport : public ::testing::Test {
 protected:
  // Each early return leaves dir_ empty, which SetUp takes as the sign to skip.
  static void SetUpTestSuite() {
    std::string out;
    if (test::run_command("/usr/bin/python3 -c 'import ezdxf'", &out) != 0) return;
    // A writable array, because mkdtemp fills in the X's in place.
    char name[] = "/tmp/sketra-dxf-XXXXXX";
    if (!mkdtemp(name)) return;
    dir_ = name;
    if (test::run_command("/usr/bin/python3 '" + kScript + "' " + dir_, &out) != 0) {
      ADD_FAILURE() << "make_fixtures.py failed: " << out;
      std::system(("rm -rf '" + dir_ + "'").c_str());
      // Cleared so that the tests skip instead of looking for files that are gone, and the
      // teardown has nothing left to remove. The failure above still marks the run as failed.
      dir_.clear();
    }
  }
  static void TearDownTestSuite() {
    if (!dir_.empty()) std::system(("rm -rf '" + dir_ + "'").c_str());
  }
  void SetUp() override {
    // Skipping in SetUp also keeps the test's body from running.
    if (dir_.empty()) GTEST_SKIP() << "python3-ezdxf is not installed";
    test::reset_all();
    load_default_layers();
  }
  static std::string path(const std::string& name) { return dir_ + "/" + name; }

  // Imports quietly; the result and what went to standard error.
  static dxf::ImportResult import(const std::string& file, dxf::ImportOptions o = {},
                                  std::string* err = nullptr) {
    dxf::ImportResult r;
    const test::Output out = capture([&] { r = dxf::import_file(path(file).c_str(), o); });
    if (err) *err = out.err;
    return r;
  }

  // Shared by all the tests of the suite; empty means there are no fixtures.
  static std::string dir_;
};
std::string DxfImport::dir_;

// Projects p on the segment and clamps the place to its ends. For p (3, 1) and the segment (0, 0)
// to (2, 0), t is 1.5, clamped to 1, and the distance is about 1.414. A segment of no length uses
// t = 0, its start.
double seg_distance(Pt p, Pt a, Pt b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  t = std::max(0.0, std::min(1.0, t));
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The farthest any point of `from` lies from the polyline `to`.
double farthest(const std::vector<Pt>& from, const std::vector<Pt>& to, bool closed) {
  // This looks one way only: a `from` that covers just part of `to` still gives 0, so callers that
  // want equal shapes ask both ways.
  double worst = 0;
  for (Pt p : from) {
    // A single point has no segment for the loop below, so it is measured directly. An empty `to`
    // leaves 1e300, which fails any tolerance.
    double best = to.size() == 1 ? std::hypot(p.x - to[0].x, p.y - to[0].y) : 1e300;
    for (std::size_t i = 0; i + 1 < to.size(); ++i)
      best = std::min(best, seg_distance(p, to[i], to[i + 1]));
    // The closing edge is not among the stored points. With two points it would be the same
    // segment again.
    if (closed && to.size() > 2) best = std::min(best, seg_distance(p, to.back(), to[0]));
    worst = std::max(worst, best);
  }
  return worst;
}

std::vector<Pt> points_of(const std::vector<Point3>& ps) {
  std::vector<Pt> out;
  for (const Point3& p : ps) out.push_back({p.x, p.y});
  return out;
}

// Compares the items from `first` on with the records of NAME.expect; `skipped` takes the
// skipped entity types the file holds, with their counts.
void compare(const std::string& expect, int first, double tolerance,
             std::map<std::string, int>& skipped) {
  std::ifstream in(expect);
  std::string line;
  std::getline(in, line);
  std::istringstream head(line);
  std::string word;
  double k = 0;
  // The first line holds a word and the inches per drawing unit, with 0 for a file that names no
  // unit.
  head >> word >> k;
  if (k == 0) k = 1 / 25.4;            // the import's default: millimetres
  // This comes to a millionth of a drawing unit: for millimetres 1e-6 / 25.4, about 3.9e-8 in.
  const double eps = 1e-9 * 1000 * k;  // relative to drawings some hundreds of units across
  int index = first;
  int record = 0;
  while (std::getline(in, line)) {
    ++record;
    std::istringstream s(line);
    std::string kind, layer;
    s >> kind;
    // Skipped entities have a record but no item, so index must not move here. Their counts are
    // checked against the import's message by the caller.
    if (kind == "S") {
      s >> word;
      ++skipped[word];
      continue;
    }
    int r, g, b, own;
    // Layer names are read up to the next blank, so the fixtures' layer names must not hold
    // spaces.
    s >> layer >> r >> g >> b >> own;
    SCOPED_TRACE("record " + std::to_string(record) + ": " + line.substr(0, 80));
    if (index >= itemscount()) {
      ADD_FAILURE() << "no item for the record";
      // Going on would index past the last item for every record that is left.
      return;
    }
    // Moves on before any check, so a failed expectation does not shift the records that follow.
    const Item& it = items[index++];
    EXPECT_EQ(layers[it.layer].name, layer);
    EXPECT_EQ(it.r, r);
    EXPECT_EQ(it.g, g);
    EXPECT_EQ(it.b, b);
    EXPECT_EQ(it.useowncolor, own);
    // Reads n coordinate pairs from the current record and turns them into inches, the unit the
    // items are kept in.
    const auto read_points = [&](int n) {
      std::vector<Pt> v(n);
      for (Pt& p : v) {
        s >> p.x >> p.y;
        p.x *= k;
        p.y *= k;
      }
      return v;
    };
    if (kind == "P" || kind == "L") {
      // The defaults describe a "P" record: one point, open, without width. An "L" record brings
      // its own values.
      int closed = 0, n = 1;
      double width = 0;
      if (kind == "L") s >> closed >> width >> n;
      const std::vector<Pt> want = read_points(n);
      // ASSERT leaves only compare, not the calling test, and needs this function to return void.
      // It stands before the optional is read.
      ASSERT_TRUE(it.line);
      EXPECT_EQ(it.line->closed, closed);
      EXPECT_EQ(it.line->filled, 0);
      EXPECT_NEAR(it.line->width, width * k, eps);
      // The counts must agree before the loop indexes both lists.
      ASSERT_EQ(it.line->pointscount(), n);
      for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(it.line->points[i].x, want[i].x, eps) << "point " << i;
        EXPECT_NEAR(it.line->points[i].y, want[i].y, eps) << "point " << i;
      }
    } else if (kind == "A") {
      double cx, cy, radius;
      s >> cx >> cy >> radius;
      // The reference gives the arc's ends as points, so the item's two angles are turned into
      // points before they are compared.
      const std::vector<Pt> ends = read_points(2);
      ASSERT_TRUE(it.arc);
      const ItemArc& a = *it.arc;
      EXPECT_NEAR(a.center.x, cx * k, eps);
      EXPECT_NEAR(a.center.y, cy * k, eps);
      EXPECT_NEAR(a.radius, radius * k, eps);
      // Bearings clockwise from north; a counter-clockwise arc runs from angle1 to angle2.
      EXPECT_EQ(a.dir, -1);
      // Sine goes with x and cosine with y because the angle is a bearing: 0 gives the point above
      // the centre, 90 the one to its right.
      const auto at = [&](double bearing) {
        const double t = bearing * M_PI / 180;
        return Pt{a.center.x + a.radius * std::sin(t), a.center.y + a.radius * std::cos(t)};
      };
      // Ends that coincide mean a full circle, whose angles must then be exactly 0 and 360, as the
      // points alone could not tell it from an arc of no length.
      if (std::hypot(ends[0].x - ends[1].x, ends[0].y - ends[1].y) < eps) {
        EXPECT_EQ(a.angle1, 0);
        EXPECT_EQ(a.angle2, 360);
      } else {
        EXPECT_NEAR(at(a.angle1).x, ends[0].x, eps);
        EXPECT_NEAR(at(a.angle1).y, ends[0].y, eps);
        EXPECT_NEAR(at(a.angle2).x, ends[1].x, eps);
        EXPECT_NEAR(at(a.angle2).y, ends[1].y, eps);
      }
    } else if (kind == "C" || kind == "F") {
      // A "C" record has a closed flag, an "F" record a number of holes and is closed by
      // definition. Holes are only counted; the points compared below are those of the outline.
      int closed = 1, holes = 0, n = 0;
      if (kind == "C")
        s >> closed >> n;
      else
        s >> holes >> n;
      const std::vector<Pt> want = read_points(n);
      ASSERT_TRUE(it.line);
      EXPECT_EQ(it.line->closed, closed);
      EXPECT_EQ(it.line->filled, kind == "F" ? 1 : 0);
      EXPECT_EQ(it.line->cutoutscount(), holes);
      const std::vector<Pt> got = points_of(it.line->points);
      // Within the tolerance both ways (the reference is flattened far finer).
      const double slack = tolerance + 1e-5 * k + eps;
      // One direction catches points that stray from the reference, the other a part of the curve
      // that is absent.
      EXPECT_LE(farthest(got, want, closed), slack);
      EXPECT_LE(farthest(want, got, closed), slack);
      // The distances above say nothing of direction, so an open curve's ends are compared in
      // order as well. A closed one may start anywhere.
      if (!closed) {
        EXPECT_NEAR(got.front().x, want.front().x, slack);
        EXPECT_NEAR(got.front().y, want.front().y, slack);
        EXPECT_NEAR(got.back().x, want.back().x, slack);
        EXPECT_NEAR(got.back().y, want.back().y, slack);
      }
    } else {
      ADD_FAILURE() << "unknown record";
    }
  }
  // The records have run out, so any item left over is one the reference does not have.
  EXPECT_EQ(index, itemscount()) << "more items than ezdxf reads";
}

TEST_F(DxfImport, ItemsMatchWhatEzdxfReads) {
  for (const char* name : {"entities_r2018", "entities_r12", "blocks"}) {
    SCOPED_TRACE(name);
    // SetUp runs once for the test, not for each name, and compare expects the file's items to
    // start at index 0.
    test::reset_all();
    load_default_layers();
    const dxf::ImportOptions o;
    const dxf::ImportResult r = import(std::string(name) + ".dxf", o);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.items, itemscount());
    std::map<std::string, int> skipped;
    compare(path(std::string(name) + ".expect"), 0, o.tolerance, skipped);
    // Every type that was left out must appear in the summary with its count, in the form "3
    // TYPE".
    for (const auto& [type, n] : skipped)
      EXPECT_NE(r.message.find(std::to_string(n) + " " + type), std::string::npos) << r.message;
  }
}

TEST_F(DxfImport, SummaryCountsWhatWasMade) {
  const dxf::ImportResult r = import("entities_r2018.dxf");
  ASSERT_TRUE(r.ok);
  const std::string want = "Imported " + std::to_string(r.items) + " items from \"" +
                           path("entities_r2018.dxf") + "\" (millimetres): ";
  EXPECT_EQ(r.message.substr(0, want.size()), want) << r.message;
  EXPECT_NE(r.message.find("6 fills with 4 holes"), std::string::npos) << r.message;
  EXPECT_NE(r.message.find("1 pattern hatch as its outline"), std::string::npos) << r.message;
  EXPECT_NE(r.message.find("; skipped "), std::string::npos) << r.message;
}

TEST_F(DxfImport, LayersTakeNamesFlagsAndColours) {
  layers[3].name = "Walls";  // a defined layer of that name is reused
  // A colour the file does not use for this layer, so the 255 and 0 below can only come from the
  // import.
  layers[3].r = layers[3].g = layers[3].b = 9;
  ASSERT_TRUE(import("entities_r2018.dxf").ok);
  const auto find = [](const std::string& name) {
    for (int i = 0; i < MAXLAYERS; ++i)
      if (layers[i].defined && layers[i].name == name) return i;
    return -1;
  };
  EXPECT_EQ(find("Walls"), 3);
  EXPECT_EQ(layers[3].r, 255);  // the DXF's colour
  EXPECT_EQ(layers[3].g, 0);
  struct Want {
    const char* name;
    int visible, locked, r, g, b;
  };
  // Hidden and frozen layers both arrive as not visible; a locked one stays visible.
  for (const Want& w : {Want{"Hidden", 0, 0, 0, 255, 0}, Want{"Frozen", 0, 0, 0, 255, 255},
                        Want{"Locked", 1, 1, 0, 0, 255}, Want{"True", 1, 0, 12, 34, 56}}) {
    SCOPED_TRACE(w.name);
    const int i = find(w.name);
    // Also stops a -1 from find before it is used as an index.
    ASSERT_GE(i, 19);  // new layers from 19 up
    EXPECT_EQ(layers[i].visible, w.visible);
    EXPECT_EQ(layers[i].locked, w.locked);
    EXPECT_EQ(layers[i].r, w.r);
    EXPECT_EQ(layers[i].g, w.g);
    EXPECT_EQ(layers[i].b, w.b);
  }
  // "0" is a DXF layer like any other; none of the built-in layers has that name.
  EXPECT_GE(find("0"), 19);
}

TEST_F(DxfImport, PastTheLastLayerTheRestGoToLayer255) {
  // 300 layers, each with one line.
  std::string text = "0\nSECTION\n2\nENTITIES\n";
  // Group 8 is the layer, 10 and 20 the start of the line, 11 and 21 its end.
  for (int i = 0; i < 300; ++i)
    text += "0\nLINE\n8\nL" + std::to_string(i) + "\n10\n0\n20\n0\n11\n1\n21\n" +
            std::to_string(i) + "\n";
  text += "0\nENDSEC\n0\nEOF\n";
  dxf::ImportResult r;
  const test::Output out =
      capture([&] { r = dxf::import_bytes(text.data(), text.size(), dxf::ImportOptions{}); });
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(itemscount(), 300);
  EXPECT_EQ(items[0].layer, 19);
  EXPECT_EQ(items[299].layer, 255);
  // Layers 19 to 255 are 237 places, taken by L0 to L236. The lines of L237 to L299 then share
  // layer 255 with L236's.
  EXPECT_EQ(layers[255].name, "L236");  // the last one that found room
  // One warning for the whole import, not one for each of the 63 layers without a place.
  EXPECT_EQ(test::lines(out.err).size(), 1u) << out.err;
}

TEST_F(DxfImport, UnitsScaleToInches) {
  struct Case {
    const char* file;
    double inches;
    const char* unit;
  };
  // The survey foot, 1200/3937 m, is about 12.000024 in. The relative tolerance below is fine
  // enough to tell it from the 12 of plain feet.
  const Case cases[] = {
      {"units_1.dxf", 1, "inches"},
      {"units_2.dxf", 12, "feet"},
      {"units_4.dxf", 1 / 25.4, "millimetres"},
      {"units_5.dxf", 1 / 2.54, "centimetres"},
      {"units_6.dxf", 1000 / 25.4, "metres"},
      {"units_7.dxf", 1e6 / 25.4, "kilometres"},
      {"units_8.dxf", 1e-6, "microinches"},
      {"units_9.dxf", 1e-3, "mils"},
      {"units_10.dxf", 36, "yards"},
      {"units_13.dxf", 1e-3 / 25.4, "microns"},
      {"units_14.dxf", 100 / 25.4, "decimetres"},
      {"units_21.dxf", 1200.0 / 3937 * 1000 / 25.4, "US survey feet"},
      // Unitless, or no $INSUNITS at all: the setting's unit, millimetres by default.
      {"units_0.dxf", 1 / 25.4, "millimetres, as the file names no unit"},
      {"units_none.dxf", 1 / 25.4, "millimetres, as the file names no unit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    test::reset_all();
    load_default_layers();
    const dxf::ImportResult r = import(c.file);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(itemscount(), 1);
    // The line's second point is at (1, 2) in drawing units, so x is the factor itself. The
    // tolerance scales with it, as the factors run from 1e-6 to about 39370.
    EXPECT_NEAR(items[0].line->points[1].x, c.inches, 1e-12 * c.inches);
    EXPECT_NEAR(items[0].line->points[1].y, 2 * c.inches, 2e-12 * c.inches);
    // The brackets belong to the match: "(millimetres)" is not found in "(millimetres, as the file
    // names no unit)", so the two cases stay apart.
    EXPECT_NE(r.message.find(std::string("(") + c.unit + ")"), std::string::npos) << r.message;
  }
  test::reset_all();
  dxf::ImportOptions inches;
  // Unit code 1 is inches, so the coordinate comes through unscaled and can be compared exactly.
  inches.default_units = 1;
  ASSERT_TRUE(import("units_none.dxf", inches).ok);
  EXPECT_EQ(items[0].line->points[1].y, 2);
}

TEST_F(DxfImport, BlocksThatInsertThemselvesAreExpandedOnce) {
  std::string err;
  const dxf::ImportResult r = import("self.dxf", {}, &err);
  ASSERT_TRUE(r.ok);
  // SELF's line, then OTHER's; OTHER's insert of SELF is the one skipped.
  ASSERT_EQ(itemscount(), 2);
  EXPECT_EQ(items[0].line->points[0].x, 10);
  EXPECT_EQ(items[1].line->points[1].y, 12);
  EXPECT_NE(r.message.find("1 INSERT of itself"), std::string::npos) << r.message;
  // The skipped insert is reported in a single line on standard error.
  EXPECT_EQ(test::lines(err).size(), 1u) << err;
}

TEST_F(DxfImport, InsertsNestThirtyTwoDeep) {
  const dxf::ImportResult r = import("deep.dxf");
  ASSERT_TRUE(r.ok);
  // D3's own line is reached; D39's lies past the limit.
  ASSERT_EQ(itemscount(), 1);
  EXPECT_EQ(items[0].line->points[0].x, 3);
  EXPECT_NE(r.message.find("1 INSERT nested too deep"), std::string::npos) << r.message;
}

TEST_F(DxfImport, ArraysStopAtTheItemLimit) {
  // A 1000 x 1000 array of a block that is itself such an array.
  const std::string text =
      "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n70\n0\n10\n0\n20\n0\n0\nLINE\n8\n0\n10\n0\n20\n0\n"
      "11\n1\n21\n1\n0\nENDBLK\n0\nBLOCK\n2\nC\n70\n0\n10\n0\n20\n0\n0\nINSERT\n2\nB\n10\n0\n20\n"
      "0\n70\n1000\n71\n1000\n44\n1\n45\n1\n0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\n"
      "INSERT\n2\nC\n10\n0\n20\n0\n70\n1000\n71\n1000\n44\n1\n45\n1\n0\nENDSEC\n0\nEOF\n";
  dxf::ImportOptions o;
  // Written out in full the nested arrays would be a million times a million lines, so the test
  // ends in reasonable time only if the limit stops the expansion itself. Reaching it is a
  // warning, not a failure: the first 5000 items stay and the result is ok.
  o.max_items = 5000;
  dxf::ImportResult r;
  const test::Output out = capture([&] { r = dxf::import_bytes(text.data(), text.size(), o); });
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(itemscount(), 5000);
  EXPECT_NE(out.err.find("stops at 5000 items"), std::string::npos) << out.err;
}

// Bad files: refused with a reason, or imported as far as they go.
TEST_F(DxfImport, RefusesWhatIsNotTextDxf) {
  {
    const dxf::ImportResult r = import("binary.dxf");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "binary DXF is not supported (save it as text DXF)");
  }
  // In turn: nothing at all, lines that are no group pairs, an entity outside any section, and a
  // comment code without its value line.
  for (const std::string& text : {std::string(""), std::string("hello\nworld\n"),
                                  std::string("0\nLINE\n"), std::string("999")}) {
    const dxf::ImportResult r = dxf::import_bytes(text.data(), text.size(), {});
    EXPECT_FALSE(r.ok) << text;
    EXPECT_EQ(r.message, "not a DXF file");
  }
  {
    // 100 MB of text that is not DXF: refused at its first line, without reading it all.
    test::ScratchDir scratch;
    {
      // The inner block closes the stream, so everything is on disk before the import opens the
      // file.
      std::ofstream big("big.dxf");
      // Each chunk is a single line of 1 MiB, which also tries very long lines.
      const std::string chunk(1 << 20, 'x');
      for (int i = 0; i < 100; ++i) big << chunk << '\n';
    }
    const dxf::ImportResult r = dxf::import_file("big.dxf", {});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "not a DXF file");
    // The same text after a valid start: a partial import of nothing.
    {
      std::ofstream big("big2.dxf");
      big << "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n1\n20\n1\n11\n2\n21\n2\n";
      const std::string chunk(1 << 20, 'x');
      for (int i = 0; i < 100; ++i) big << chunk << '\n';
    }
    dxf::ImportResult r2;
    const test::Output out = capture([&] { r2 = dxf::import_file("big2.dxf", {}); });
    EXPECT_TRUE(r2.ok);
    // The LINE before the junk is whole, so it is kept. The first long line stands where a group
    // code should, which gives the "not a number" warning.
    EXPECT_EQ(itemscount(), 1);
    EXPECT_NE(out.err.find("not a number"), std::string::npos) << out.err;
  }
  // Still the one line from big2.dxf: the refused inputs before it added nothing.
  EXPECT_EQ(itemscount(), 1);
}

TEST_F(DxfImport, BadValuesNeverCrash) {
  // Wraps the entities in the smallest file that counts as DXF, so a case fails for its bad value
  // and not for its frame.
  const auto entities = [](const std::string& body) {
    return "0\nSECTION\n2\nENTITIES\n" + body + "0\nENDSEC\n0\nEOF\n";
  };
  struct Case {
    const char* what;
    std::string text;
    int items;  // what comes through
  };
  // Zero items means the bad entity is dropped while the import goes on. 1e308 fits a double yet
  // its line must go, and its sound neighbour stays. A vertex count that is too large or too small
  // does not matter when the vertices themselves are there, but a negative one drops the polyline.
  const Case cases[] = {
      {"NaN and 1e308", entities("0\nLINE\n8\n0\n10\nnan\n20\n1e308\n11\n1e309\n21\n-inf\n"), 0},
      {"1e308 in one place",
       entities("0\nLINE\n8\n0\n10\n1e308\n20\n0\n11\n0\n21\n0\n0\nLINE\n8\n0\n10\n0\n20\n0\n11"
                "\n1\n21\n1\n"),
       1},
      {"a negative vertex count",
       entities("0\nLWPOLYLINE\n8\n0\n90\n-5\n70\n0\n10\n1\n20\n2\n10\n3\n20\n4\n"), 0},
      {"a vertex count past the file",
       entities("0\nLWPOLYLINE\n8\n0\n90\n2000000000\n70\n0\n10\n1\n20\n2\n10\n3\n20\n4\n"), 1},
      {"more vertices than counted",
       entities("0\nLWPOLYLINE\n8\n0\n90\n1\n70\n0\n10\n1\n20\n2\n10\n3\n20\n4\n42\n1\n42\n1\n"),
       1},
      {"negative spline counts",
       entities("0\nSPLINE\n8\n0\n70\n8\n71\n3\n72\n-1\n73\n-1\n74\n-1\n40\n0\n10\n1\n20\n2\n"), 0},
      {"negative hatch counts",
       entities("0\nHATCH\n8\n0\n2\nSOLID\n70\n1\n91\n-1\n92\n1\n93\n-3\n72\n1\n10\n0\n20\n0\n11"
                "\n1\n21\n1\n"),
       0},
      {"a huge leader", entities("0\nLEADER\n8\n0\n76\n999999999\n10\n1\n20\n1\n"), 0},
      {"a group code past the last", entities("0\nLINE\n8\n0\n5000\nx\n"), 1},
      {"a negative radius", entities("0\nCIRCLE\n8\n0\n10\n0\n20\n0\n40\n-3\n"), 0},
      {"an undefined block", entities("0\nINSERT\n2\nNOPE\n10\n0\n20\n0\n"), 0},
      {"a huge bulge",
       entities("0\nLWPOLYLINE\n8\n0\n90\n2\n70\n0\n10\n0\n20\n0\n42\n1e300\n10\n1\n20\n0\n"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::reset_all();
    dxf::ImportResult r;
    capture([&] { r = dxf::import_bytes(c.text.data(), c.text.size(), {}); });
    // Bad values do not make the import fail, even when no item is left.
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(itemscount(), c.items) << r.message;
    EXPECT_EQ(r.items, itemscount());
    for (const Item& it : items) {
      if (it.line) {
        // One test for both coordinates: a NaN or an infinity in either leaves the sum not finite,
        // and opposite infinities add up to NaN.
        for (const Point3& p : it.line->points) EXPECT_TRUE(std::isfinite(p.x + p.y));
      }
      if (it.arc) {
        EXPECT_TRUE(std::isfinite(it.arc->center.x + it.arc->radius));
      }
    }
  }
}

TEST_F(DxfImport, TruncatedAnywhereImportsWhatCameBefore) {
  const std::string whole = test::read_file(path("blocks.dxf"));
  ASSERT_FALSE(whole.empty());
  ASSERT_TRUE(import("blocks.dxf").ok);
  // The item count of the uncut file, which no shorter piece may exceed.
  const int all = itemscount();
  // At the start of every section and of every tenth entity, and inside lines.
  std::vector<std::size_t> cuts;
  for (std::size_t p = whole.find("SECTION"); p != std::string::npos;
       p = whole.find("SECTION", p + 1))
    cuts.push_back(p);
  int n = 0;
  // Finds the group code 0 that starts each entity, padded to three places as the fixture has it.
  for (std::size_t p = whole.find("\n  0\n"); p != std::string::npos;
       p = whole.find("\n  0\n", p + 1))
    if (++n % 10 == 0) {
      cuts.push_back(p);
      // Three characters on, the cut falls after the padding and before the 0, so the piece ends
      // in a blank, unfinished line.
      cuts.push_back(p + 3);
    }
  // The loop compares each piece with the one before, which only makes sense from short to long.
  std::sort(cuts.begin(), cuts.end());
  int previous = 0;
  for (std::size_t cut : cuts) {
    test::reset_all();
    dxf::ImportResult r;
    capture([&] { r = dxf::import_bytes(whole.data(), cut, {}); });
    if (!r.ok) {  // cut before its first pair is whole
      EXPECT_EQ(r.message, "not a DXF file");
      EXPECT_EQ(itemscount(), 0);
      continue;
    }
    EXPECT_LE(itemscount(), all) << cut;
    EXPECT_GE(itemscount(), previous) << cut;  // a longer piece never gives fewer
    previous = itemscount();
  }
  // Without this the test would pass even if every piece were refused or came out empty.
  EXPECT_GT(previous, 0);
}

TEST_F(DxfImport, ImportIsOneUndoableStep) {
  // The bracket makes everything the import changes one step, so a single undo must take back
  // items and layers together.
  journal_begin();
  ASSERT_TRUE(import("entities_r2018.dxf").ok);
  journal_end();
  EXPECT_GT(itemscount(), 20);
  EXPECT_EQ(layers[19].name, "0");
  EXPECT_FALSE(journal_undo().empty());
  int active = 0;
  // Counts active flags rather than slots, since an undone item may keep its place in the array.
  for (const Item& it : items) active += it.active;
  EXPECT_EQ(active, 0);
  // The layer the import made goes with its items; the redo below must bring it back under its
  // name.
  EXPECT_EQ(layers[19].defined, 0);
  EXPECT_FALSE(journal_redo().empty());
  EXPECT_EQ(layers[19].name, "0");
}

// The name the drawing takes, and the question before File Save writes over it.
TEST_F(DxfImport, AnUnnamedDrawingIsNamedBesideTheFile) {
  test::ScratchDir scratch;
  std::system(("cp '" + path("units_1.dxf") + "' A.DXF").c_str());
  capture([] { EXPECT_TRUE(import_dxf("A.DXF")); });
  // The ending is replaced, not added to, and its capitals make no difference.
  EXPECT_EQ(filename, "A.skt");
  EXPECT_TRUE(dxf_save_may_write("A.skt"));  // nothing there yet: no question

  // An existing file of that name: asked, and a cancel stops the save.
  test::reset_all();
  test::write_file("A.skt", "x");
  test::AskScript ask;
  // Answers in the order they are used, numbered by button: 2 is CANCEL, 1 is OVERWRITE.
  ask.alerts = {2, 1};
  test::install_ask_script(ask);
  capture([] { EXPECT_TRUE(import_dxf("A.DXF")); });
  EXPECT_FALSE(dxf_save_may_write("A.skt"));
  EXPECT_TRUE(dxf_save_may_write("A.skt"));  // OVERWRITE
  EXPECT_TRUE(dxf_save_may_write("A.skt"));  // answered once: no more questions
  test::uninstall_ask_script();
  // Three calls but two questions: the cancel leaves the question open, while OVERWRITE settles it
  // for the third call.
  ASSERT_EQ(ask.asked.size(), 2u);
  EXPECT_EQ(ask.asked[0], "alert:ALERT: File exists!|OVERWRITE,CANCEL");

  // Quit's SAVE asks too: a cancel keeps the file, and the program.
  test::reset_all();
  test::install_ask_script(ask);
  ask.asked.clear();
  // The first answer goes to the question Quit itself asks, the second to the overwrite question
  // that its SAVE leads to.
  ask.alerts = {1, 2};  // SAVE, then CANCEL the overwrite
  capture([] { EXPECT_TRUE(import_dxf("A.DXF")); });
  capture([] { file_quit(); });
  test::uninstall_ask_script();
  // Still the content written above, so the cancelled save did not touch the file.
  EXPECT_EQ(test::read_file("A.skt"), "x");
  EXPECT_EQ(quitrequested, 0);
  ASSERT_EQ(ask.asked.size(), 2u);
  EXPECT_EQ(ask.asked[1], "alert:ALERT: File exists!|OVERWRITE,CANCEL");

  // A named drawing keeps its name; a refused file names nothing.
  test::reset_all();
  // Set after the reset and before the import, so the drawing already has a name when the import
  // looks for one.
  filename = "mine.skt";
  capture([] { EXPECT_TRUE(import_dxf("A.DXF")); });
  EXPECT_EQ(filename, "mine.skt");
  test::reset_all();
  test::write_file("B.dxf", "not dxf\n");
  const test::Output out = capture([] { EXPECT_FALSE(import_dxf("B.dxf")); });
  EXPECT_EQ(filename, "");
  // The same text goes to standard error, with a line end, and to the message below, without one.
  EXPECT_EQ(out.err, "Cannot import \"B.dxf\": not a DXF file\n");
  EXPECT_EQ(style.message, "Cannot import \"B.dxf\": not a DXF file");
}

TEST_F(DxfImport, SettingsChooseTheUnitAndTheTolerance) {
  test::ScratchDir scratch;
  // Unit codes are those of $INSUNITS: 4 is millimetres, 1 inches.
  EXPECT_EQ(dxf::options_from_settings().default_units, 4);  // millimetres when unset
  EXPECT_EQ(dxf::options_from_settings().tolerance, 0.001);
  capture([] {
    set("DXF Import Units", "inches");
    set("DXF Arc Tolerance", "0.01");
  });
  EXPECT_EQ(dxf::options_from_settings().default_units, 1);
  EXPECT_EQ(dxf::options_from_settings().tolerance, 0.01);
  capture([] {
    set("DXF Import Units", "furlongs");  // unknown: the default stays
    set("DXF Arc Tolerance", "-1");
  });
  // An unusable setting gives the default, not the last good value: the units go back from 1 to 4
  // and the tolerance from 0.01 to 0.001.
  EXPECT_EQ(dxf::options_from_settings().default_units, 4);
  EXPECT_EQ(dxf::options_from_settings().tolerance, 0.001);
}

// Only the last ending counts, and the dot is part of it: "dxf" alone is a plain name, and
// "a.dxf.skt" is a drawing.
TEST(DxfPath, EndsInDxfAnyCase) {
  EXPECT_TRUE(dxf::is_dxf_path("a.dxf"));
  EXPECT_TRUE(dxf::is_dxf_path("/x/y.DxF"));
  EXPECT_FALSE(dxf::is_dxf_path("a.skt"));
  EXPECT_FALSE(dxf::is_dxf_path("dxf"));
  EXPECT_FALSE(dxf::is_dxf_path("a.dxf.skt"));
}

}  // namespace
}  // namespace sketra
