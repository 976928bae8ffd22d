// The plotter and board writers' own text: HPGL pens and hatching, Gerber's format, apertures,
// regions with their holes cut in, and the X2 attributes of each item.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/readers/export_drawing.h"
#include "export/gerber.h"
#include "export/hpgl.h"

namespace sketra::test {
namespace {

class PlotterTest : public DrawingTest {
 protected:
  ExportFiles files;

  std::string printed(const std::string& target) {
    files.target(target);
    Output o;
    EXPECT_EQ(print_drawing(files.path("out"), "All", &o), 0) << o.err;
    return read_file(files.path("out"));
  }
};

// Pens in the order their colours are met in the walk (layers from 255 down), white as
// black, widths in millimetres set when they change; arcs turn counter-clockwise for a
// positive angle.
TEST_F(PlotterTest, HpglPensWidthsLinesAndArcs) {
  line(8, {{0, 0, 0}, {1, 0.5, 0}}, {.width = 0.1});  // blue
  line(8, {{2, 2, 0}});                               // blue again, thinnest pen: a dot
  arc(0, {1, 1, 0}, 0.5, 0, 90, {.width = 0.02});     // white: black pen
  EXPECT_EQ(printed("Set Print Output HPGL"),
            "IN;NP2;PC1,0,0,255;PC2,0,0,0;\n"
            "SP1;PW2.540,1;PU0,0;PD1016,508;\n"
            "PW0.100,1;PU2032,2032;PD2033,2032;"
            "SP2;PW0.508,2;PU1016,1524;PD;AA1016,1016,-90.000;\n"
            "PU;SP0;\n");
}

// Hatching fills by the even-odd rule: strokes a pen width apart, drawn in by half a width at
// each end, and none through a hole, whichever way it winds.
TEST(HpglHatch, LeavesHolesClear) {
  const std::vector<Point3> outer = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  for (bool reversed : {false, true}) {
    std::vector<Point3> hole = {{4, 4, 0}, {6, 4, 0}, {6, 6, 0}, {4, 6, 0}};
    if (reversed) std::reverse(hole.begin(), hole.end());
    const auto strokes = hatch_rings({&outer, &hole}, 1, 1);
    int beside_hole = 0;
    for (const HatchStroke& s : strokes) {
      EXPECT_GE(s.x1, 0.5);
      EXPECT_LE(s.x2, 9.5);
      if (s.y > 4 && s.y < 6) {
        ++beside_hole;
        EXPECT_TRUE(s.x2 <= 3.5 || s.x1 >= 6.5) << s.x1 << ".." << s.x2 << " at " << s.y;
      }
    }
    EXPECT_EQ(beside_hole, 4);  // two rows, each split in two by the hole
    EXPECT_EQ(strokes.size(), 8u + 4u);
  }
}

// RS-274X: the format fits the largest coordinate with six decimals, one aperture per width
// (the thinnest 0.1 mm), a region from the outline round each hole and back, draws, an arc in
// multi-quadrant mode and a flash.
TEST_F(PlotterTest, GerberFormatAperturesRegionsArcsAndFlashes) {
  line(3, {{0, 0, 0}, {0, 2, 0}, {2, 2, 0}, {2, 0, 0}}, {.filled = true, .showlines = false})
      .hole({{0.5, 0.5, 0}, {1, 0.5, 0}, {1, 1, 0}});
  line(3, {{123.5, 0, 0}, {124, 0, 0}}, {.width = 0.05});
  arc(3, {0, 0, 0}, 1, 0, 90, {.width = 0.05});
  line(3, {{-3, 4, 0}}, {.width = 0.05});
  EXPECT_EQ(printed("Set Print Output RS274X"),
            "G04 Drawing from sketra*\n%FSLAX36Y36*%\n%MOIN*%\n%LPD*%\n"
            "%ADD10C,0.003937*%\n%ADD11C,0.050000*%\nG75*\nG01*\n"
            "D10*\nG36*\nX0Y0D02*\n"
            // counter-clockwise outline, then the hole clockwise, and back along the cut
            "X2000000Y0D01*\nX2000000Y2000000D01*\nX0Y2000000D01*\nX0Y0D01*\n"
            "X500000Y500000D01*\nX1000000Y1000000D01*\nX1000000Y500000D01*\nX500000Y500000D01*\n"
            "X0Y0D01*\nG37*\n"
            "D11*\nX123500000Y0D02*\nX124000000Y0D01*\n"
            "X0Y1000000D02*\nG02X1000000Y0I0J-1000000D01*\n"
            "X-3000000Y4000000D03*\n"
            "M02*\n");
}

// X2: the file says what made it and what it is; each item's net and component name (and
// for its flashes the pin, its id) come before its objects and are cleared after them.
TEST_F(PlotterTest, GerberX2AttributesOfTheFileAndOfEachItem) {
  Item& a = line(3, {{0, 0, 0}, {1, 0, 0}}, {.width = 0.05}).item();
  a.net = "GND";
  a.name = "R1";
  Item& b = line(3, {{2, 2, 0}}, {.width = 0.05, .closed = true, .showpoints = true}).item();
  b.net = "A,B*%";
  b.name = "U2";
  b.id = "7";
  line(3, {{5, 5, 0}}, {.width = 0.05});  // no texts: no attributes
  const std::string file = printed("Set Print Output RS274X2");
  EXPECT_EQ(file.substr(0, file.find("%FS")),
            "%TF.GenerationSoftware,sketra,sketra,git*%\n%TF.FileFunction,Other,Drawing*%\n"
            "%TF.FilePolarity,Positive*%\n");
  const std::string body = file.substr(file.find("G01*\n") + 5);
  EXPECT_EQ(body,
            "%TO.N,GND*%\n%TO.C,R1*%\nD10*\nX0Y0D02*\nX1000000Y0D01*\n%TD*%\n"
            "%TO.N,A\\u002CB\\u002A\\u0025*%\n%TO.C,U2*%\n"
            "%TO.P,U2,7*%\nX2000000Y2000000D03*\nX2000000Y2000000D03*\n%TD*%\n"
            "X5000000Y5000000D03*\n"
            "M02*\n");
}

TEST(GerberField, Escapes) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"R12", "R12"},
      {"a,b", "a\\u002Cb"},
      {"50%*", "50\\u0025\\u002A"},
      {"back\\slash", "back\\u005Cslash"},
      {"tab\there", "tab\\u0009here"},
      {"\xC3\xA9t\xC3\xA9", "\\u00E9t\\u00E9"},  // UTF-8: the code points
      {"\xF0\x9F\x94\x8C", "\\U0001F50C"},       // beyond 16 bits
      {"bad\xC3", "bad\\u00C3"},                 // a cut sequence: the byte itself
      {"\xFF", "\\u00FF"},
  };
  for (const auto& c : cases) EXPECT_EQ(gerber_field(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace sketra::test
