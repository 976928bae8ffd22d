// The DXF and G-code writers: exact bytes of the export files and the failure reports.
#include "export/export.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <regex>

#include "engine/readers/export_drawing.h"

namespace sketra::test {
namespace {

const std::string DXF = "Set Print Output DXF";
const std::string GCode = "Set Print Output GCode";

// The header, a layer table with the `layers` entries (each from its name on), whose handles
// follow the `entities` handles, and the start of the entities.
std::string dxf_head(int entities, std::vector<std::string> layers) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "%X", entities + 1);
  const std::string table = hex;
  std::string head =
      "999\nSketra git\n"
      "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  0\nENDSEC\n"
      "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n  5\n" +
      table + "\n100\nAcDbSymbolTable\n 70\n" + std::to_string(layers.size()) + "\n";
  int handle = entities + 2;
  for (const std::string& l : layers) {
    std::snprintf(hex, sizeof hex, "%X", handle++);
    head += "  0\nLAYER\n  5\n" + std::string(hex) + "\n330\n" + table +
            "\n100\nAcDbSymbolTableRecord\n100\nAcDbLayerTableRecord\n  2\n" + l;
  }
  return head + "  0\nENDTAB\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n";
}
const std::string DXFTail = "  0\nENDSEC\n  0\nEOF\n";
// Layer entries of built-in layers: name, flags, nearest indexed colour, line type, true colour.
const std::string RedLayer = "Red\n 70\n0\n 62\n1\n  6\nCONTINUOUS\n420\n16711680\n";
const std::string BlueLayer = "Blue\n 70\n0\n 62\n5\n  6\nCONTINUOUS\n420\n255\n";

class ExportTest : public DrawingTest {
 protected:
  ExportFiles files;

  // Exports the drawing to `target` and returns the file; the pass must succeed.
  std::string exported(const std::string& target, const std::string& filter = "All") {
    files.target(target);
    std::string path = files.path("export.out");
    Output o;
    EXPECT_EQ(print_drawing(path, filter, &o), 0) << o.err;
    EXPECT_EQ(o.out, "Print Target: [" + target + "]\n");
    EXPECT_EQ(o.err, "");
    return read_file(path);
  }
};

// An item carrying both a line record and an arc record: the polyline comes first, then the
// arc, with consecutive handles and the layer named by text.
TEST_F(ExportTest, ItemWithLineAndArcExactFiles) {
  line(3, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {.width = 0.08})
      .with_arc({2, 3, 0.5}, 1.5, 0, 90, {.width = 0.1});

  EXPECT_EQ(exported(DXF), dxf_head(2, {RedLayer}) +
                               "  0\nLWPOLYLINE\n  5\n1\n  8\nRed\n  6\nCONTINUOUS\n"
                               "100\nAcDbEntity\n100\nAcDbPolyline\n"
                               " 90\n3\n 70\n0\n 43\n0.080000\n"
                               " 10\n0.000000\n 20\n0.000000\n"
                               " 10\n1.000000\n 20\n0.000000\n"
                               " 10\n1.000000\n 20\n1.000000\n"
                               "  0\nARC\n  5\n2\n  8\nRed\n  6\nCONTINUOUS\n100\nAcDbCircle\n"
                               " 39\n0.100000\n 10\n2.000000\n 20\n3.000000\n 30\n0.500000\n"
                               " 40\n1.500000\n100\nAcDbArc\n 50\n0.000000\n 51\n90.000000\n" +
                               DXFTail);

  EXPECT_EQ(exported(GCode),
            "G00 X0.000000 Y0.000000\nG01 Z-.01\nX1.000000 Y0.000000\nX1.000000 Y1.000000\n"
            "Z.01\n"
            "G00 X2.000000 Y4.500000\nG01 Z-.01\nG02 X3.500000 Y3.000000 I0.000000 J-1.500000\n"
            "G01 Z.01\n");
}

// Bearings turn into DXF angles without normalising; equal angles make a full circle. In
// G-code the start and end points come from the stored bearings, the direction from `dir`.
TEST_F(ExportTest, ArcAnglesAndDirections) {
  struct Case {
    double angle1, angle2;
    int dir;
    const char* group50;
    const char* group51;
    const char* gcode;
  } cases[] = {
      {0, 90, 1, "0.000000", "90.000000",
       "G00 X0.000000 Y1.000000\nG01 Z-.01\nG02 X1.000000 Y0.000000 I0.000000 J-1.000000\n"},
      {0, 90, -1, "90.000000", "0.000000",
       "G00 X0.000000 Y1.000000\nG01 Z-.01\nG03 X1.000000 Y0.000000 I0.000000 J-1.000000\n"},
      {30, 30, 1, "60.000000", "420.000000",
       "G00 X0.500000 Y0.866025\nG01 Z-.01\nG02 X0.500000 Y0.866025 I-0.500000 J-0.866025\n"},
      {30, 30, -1, "60.000000", "420.000000",
       "G00 X0.500000 Y0.866025\nG01 Z-.01\nG03 X0.500000 Y0.866025 I-0.500000 J-0.866025\n"},
      // Out-of-range bearings stay as stored; J of a hair below zero keeps its sign.
      {-90, 400, 1, "-310.000000", "180.000000",
       "G00 X-1.000000 Y0.000000\nG01 Z-.01\nG02 X0.642788 Y0.766044 I1.000000 J-0.000000\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.angle1 << " " << c.angle2 << " dir " << c.dir);
    reset_items();
    arc(8, {0, 0, 0}, 1, c.angle1, c.angle2, {.dir = c.dir});
    EXPECT_EQ(exported(DXF), dxf_head(1, {BlueLayer}) +
                                 "  0\nARC\n  5\n1\n  8\nBlue\n  6\nCONTINUOUS\n"
                                 "100\nAcDbCircle\n 39\n0.000000\n 10\n0.000000\n"
                                 " 20\n0.000000\n 30\n0.000000\n 40\n1.000000\n100\nAcDbArc\n"
                                 " 50\n" +
                                 c.group50 + "\n 51\n" + c.group51 + "\n" + DXFTail);
    EXPECT_EQ(exported(GCode), std::string(c.gcode) + "G01 Z.01\n");
  }
}

// Non-finite values: "%F" in capitals only where the format has it (the rapid move's Y and
// the arc's J), "%f" in lower case everywhere else, the sign of a not-a-number kept.
TEST_F(ExportTest, NonFiniteArcValuesAsPrintf) {
  const double inf = std::numeric_limits<double>::infinity();
  arc(8, {1, inf, 0}, 1, 0, 90);
  char j[32];
  volatile double cy = inf;  // J is the centre less the start point, inf - inf here
  std::snprintf(j, sizeof j, "%F", cy - (cy + 1.0));
  EXPECT_EQ(exported(GCode), "G00 X1.000000 YINF\nG01 Z-.01\nG02 X2.000000 Yinf I0.000000 J" +
                                 std::string(j) + "\nG01 Z.01\n");
  EXPECT_NE(exported(DXF).find(" 10\n1.000000\n 20\ninf\n 30\n"), std::string::npos);
}

// Rings of a line record in G-code: the main ring repeats its first point only when closed,
// every cutout with points is a closed path of its own; a one-point line is plunge and lift.
TEST_F(ExportTest, GCodeRings) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    int closed, filled;
    std::vector<Point3> points;
    std::vector<std::vector<Point3>> cutouts;
    const char* gcode;
  } cases[] = {
      {"one point, open", 0, 0, {{2, 3, 0}}, {}, "G00 X2.000000 Y3.000000\nG01 Z-.01\nZ.01\n"},
      {"one point, closed",
       1,
       0,
       {{2, 3, 0}},
       {},
       "G00 X2.000000 Y3.000000\nG01 Z-.01\nX2.000000 Y3.000000\nZ.01\n"},
      {"filled with two holes",
       1,
       1,
       {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}},
       {{{1, 1, 0}, {2, 1, 0}, {2, 2, 0}}, {{3, 3, 0}, {3.5, 3, 0}, {3.5, 3.5, 0}}},
       "G00 X0.000000 Y0.000000\nG01 Z-.01\nX4.000000 Y0.000000\nX4.000000 Y4.000000\n"
       "X0.000000 Y4.000000\nX0.000000 Y0.000000\nZ.01\n"
       "G00 X1.000000 Y1.000000\nG01 Z-.01\nX2.000000 Y1.000000\nX2.000000 Y2.000000\n"
       "X1.000000 Y1.000000\nZ.01\n"
       "G00 X3.000000 Y3.000000\nG01 Z-.01\nX3.500000 Y3.000000\nX3.500000 Y3.500000\n"
       "X3.000000 Y3.000000\nZ.01\n"},
      {"open outer ring, empty cutout skipped",
       0,
       1,
       {{0, 0, 0}, {1, 0, 0}},
       {{}, {{5, 5, 0}}},
       "G00 X0.000000 Y0.000000\nG01 Z-.01\nX1.000000 Y0.000000\nZ.01\n"
       "G00 X5.000000 Y5.000000\nG01 Z-.01\nX5.000000 Y5.000000\nZ.01\n"},
      // The rapid move's Y is written in capitals, every other number in lower case.
      {"infinite coordinates",
       0,
       0,
       {{inf, inf, 0}, {inf, inf, 0}},
       {},
       "G00 Xinf YINF\nG01 Z-.01\nXinf Yinf\nZ.01\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset_items();
    Built b = line(0, c.points, {.width = 0.05, .closed = c.closed != 0, .filled = c.filled != 0});
    for (const auto& ring : c.cutouts) b.hole(ring);
    EXPECT_EQ(exported(GCode), c.gcode);
  }
}

// DXF has no holes: a filled linestring is one closed LWPOLYLINE of its main ring.
TEST_F(ExportTest, FilledLinestringIsOneDXFPolyline) {
  line(8, {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}},
       {.width = 0.01, .closed = true, .filled = true})
      .hole({{1, 1, 0}, {2, 1, 0}, {2, 2, 0}})
      .hole({{3, 3, 0}, {3.5, 3, 0}, {3.5, 3.5, 0}});
  EXPECT_EQ(exported(DXF), dxf_head(1, {BlueLayer}) +
                               "  0\nLWPOLYLINE\n  5\n1\n  8\nBlue\n  6\nCONTINUOUS\n"
                               "100\nAcDbEntity\n100\nAcDbPolyline\n"
                               " 90\n4\n 70\n1\n 43\n0.010000\n"
                               " 10\n0.000000\n 20\n0.000000\n 10\n4.000000\n 20\n0.000000\n"
                               " 10\n4.000000\n 20\n4.000000\n 10\n0.000000\n 20\n4.000000\n" +
                               DXFTail);
}

// The layer table lists each layer name an entity names once, in walk order, with the colour
// of the first layer of that name met; a layer whose items have no entity is left out.
TEST_F(ExportTest, LayerTableNamesTheEntitiesLayers) {
  layers[40].defined = 1;
  layers[40].name = "Red";
  layers[40].r = 18, layers[40].g = 52, layers[40].b = 86;
  line(8, {{0, 0, 0}});
  line(3, {{1, 0, 0}});
  line(40, {{2, 0, 0}});
  arc(8, {0, 0, 0}, 1, 0, 90);
  line(5, {});  // no points, no entity
  std::string file = exported(DXF);
  const std::string red40 = "Red\n 70\n0\n 62\n8\n  6\nCONTINUOUS\n420\n1193046\n";
  EXPECT_EQ(file.substr(0, file.find("  0\nLWPOLYLINE")), dxf_head(4, {red40, BlueLayer}));
}

// Handles count up in hexadecimal from 1 in every export, lines and arcs alike.
TEST_F(ExportTest, EntityHandlesRestartAtOne) {
  for (int k = 0; k < 9; k++) line(0, {{double(k), 0, 0}});
  arc(0, {0, 0, 0}, 1, 0, 180);
  for (int pass = 0; pass < 2; pass++) {
    std::string file = exported(DXF);
    file = file.substr(file.find("ENTITIES\n"));
    std::vector<std::string> handles;
    std::regex handle("\n  5\n([^\n]*)\n");
    for (auto m = std::sregex_iterator(file.begin(), file.end(), handle);
         m != std::sregex_iterator(); ++m)
      handles.push_back((*m)[1]);
    EXPECT_EQ(handles,
              (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "A"}));
    EXPECT_NE(file.find("  5\nA\n  8\nWhite\n  6\nCONTINUOUS\n100\nAcDbCircle\n"),
              std::string::npos);
    EXPECT_EQ(DXFEntityHandle, 11);
  }
}

// Nothing to export: DXF keeps its frame, G-code is an empty file.
TEST_F(ExportTest, NothingToExport) {
  struct Case {
    const char* what;
    bool unselected_item;
    const std::string& target;
    const char* filter;
    std::string file;
  } cases[] = {
      {"empty drawing, DXF", false, DXF, "All", dxf_head(0, {}) + DXFTail},
      {"empty drawing, G-code", false, GCode, "All", ""},
      {"nothing selected, DXF", true, DXF, "Selected", dxf_head(0, {}) + DXFTail},
      {"nothing selected, G-code", true, GCode, "Selected", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset_items();
    if (c.unselected_item) {
      line(0, {{0, 0, 0}, {1, 1, 0}}, {.width = 0.1, .closed = true}).with_arc({0, 0, 0}, 1, 0, 90);
    }
    EXPECT_EQ(exported(c.target, c.filter), c.file);
  }
}

// A target without a writer, RS274D, LPR without a printer queue program, an unknown value
// and no target at all: no file is created or changed, the pass says why and fails.
TEST_F(ExportTest, TargetsWithoutAWriterAreRefused) {
  line(0, {{0, 0, 0}, {1, 1, 0}}, {.width = 0.1, .closed = true}).with_arc({0, 0, 0}, 1, 0, 90);
  const std::string nolpr = files.path("bin");
  std::filesystem::create_directory(nolpr);
  const std::string path = getenv("PATH") ? getenv("PATH") : "";
  setenv("PATH", nolpr.c_str(), 1);
  for (const char* target : {"Set Print Output RS274D", "Set Print Output LPR",
                             "Set Print Output dxf", "Set Print Output DXF ", ""}) {
    SCOPED_TRACE(target);
    const std::string message =
        *target ? "ERROR: Print target \"" + std::string(target) + "\" cannot write files.\n"
                : "ERROR: No print target is chosen (File, Print, Options, Target).\n";
    files.target(target);
    for (bool existing : {false, true}) {
      std::filesystem::remove(files.path("export.out"));
      if (existing) write_file(files.path("export.out"), "old content\n");
      Output o;
      EXPECT_EQ(print_drawing(files.path("export.out"), "All", &o), -1);
      EXPECT_EQ(o.out, "Print Target: [" + std::string(target) + "]\n");
      EXPECT_EQ(o.err, message);
      bool exists = false;
      EXPECT_EQ(read_file(files.path("export.out"), &exists), existing ? "old content\n" : "");
      EXPECT_EQ(exists, existing);
    }
  }
  setenv("PATH", path.c_str(), 1);
}

// The pass hands the writers the items of its filter in walk order (layers from 255 down,
// slots in order), at their stored positions even while the move preview displaces them.
TEST_F(ExportTest, PassExportsStoredItemsInWalkOrder) {
  int low = line(3, {{1, 1, 0}});
  int high = line(5, {{2, 2, 0}});
  line(5, {{3, 3, 0}});  // left unselected
  int undefined = line(100, {{4, 4, 0}});
  for (int i : {low, high, undefined}) items[i].selected = 7;
  GlobalChars_DrawSelectedOffset = 1;
  GlobalDoubles_MX1 = GlobalDoubles_MY1 = 10;
  EXPECT_EQ(exported(GCode, "Selected"),
            "G00 X2.000000 Y2.000000\nG01 Z-.01\nZ.01\n"
            "G00 X1.000000 Y1.000000\nG01 Z-.01\nZ.01\n");
}

// A file that cannot be opened gets nothing written and the pass reports failure; so does a
// file whose content cannot be written completely. The next export works as before.
TEST_F(ExportTest, FailuresAreReported) {
  line(0, {{0, 0, 0}, {1, 1, 0}}, {.width = 0.1});
  files.target(DXF);

  // Targets that cannot be opened, and a device, which an export never replaces.
  const struct {
    std::string path, reason;
  } cases[] = {{files.path("no-such-folder/export.dxf"), "No such file or directory"},
               {"/dev/full", "Operation not supported"}};
  for (const auto& c : cases) {
    Output o;
    EXPECT_EQ(print_drawing(c.path, "All", &o), -1);
    EXPECT_EQ(o.err, "ERROR: Unable to open \"" + c.path + "\" for writing: " + c.reason + ".\n");
    EXPECT_EQ(o.out, "");
  }

  EXPECT_EQ(exported(GCode), "G00 X0.000000 Y0.000000\nG01 Z-.01\nX1.000000 Y1.000000\nZ.01\n");
}

// A real write failure (the file-size limit refuses the bytes past it, as a full disk would):
// the previous export stays whole, nothing is left beside it, and the failure is reported.
TEST_F(ExportTest, FailedExportLeavesThePreviousFile) {
  for (int i = 0; i < 300; ++i) line(0, {{7.5, double(i), 0}, {1, 1, 0}}, {.width = 0.1});
  for (const std::string& target : {DXF, GCode}) {
    files.target(target);
    const std::string path = files.path("export.out");
    write_file(path, "previous export\n");
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    sighandler_t oldsig = signal(SIGXFSZ, SIG_IGN);
    Output o;
    struct rlimit small = old;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    const int result = print_drawing(path, "All", &o);
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldsig);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(o.out, "Print Target: [" + target + "]\n");
    EXPECT_EQ(o.err, "ERROR: Unable to write \"" + path + "\": File too large.\n");
    EXPECT_EQ(read_file(path), "previous export\n") << target;
    std::size_t others = 0;
    for (const auto& e : std::filesystem::directory_iterator(files.path("")))
      others += e.path().filename() != "settings.txt";
    EXPECT_EQ(others, 1u) << target;
  }
}

// Hooks outside an open export write nothing and cannot report success.
TEST_F(ExportTest, HooksWithoutAnOpenFileDoNothing) {
  files.target(GCode);
  std::string path = files.path("export.nc");
  Output o = capture([&] {
    ASSERT_TRUE(print_begin(path.c_str()));
    print_reset();
    Item item;
    ItemLine line;
    print_line_begin(item, line);
    print_point(0, 0, {1, 2, 3});
    print_ring_end(0, line);
    print_arc(item, ItemArc{});
    EXPECT_FALSE(print_end());
  });
  bool exists = true;
  read_file(path, &exists);
  EXPECT_FALSE(exists) << "an export abandoned before its end writes nothing";
  EXPECT_EQ(o.err, "");
}

}  // namespace
}  // namespace sketra::test
