// Drawing with every tool in the real window, and delete and paste with the keys; each case
// ends with the saved drawing read back line by line. The window is 640 x 480 in its first
// view: world (0, 0) is window (0, 480), one inch is 100 pixels, the snap is 0.1 inch.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "support/capture.h"

namespace sketra::e2e {
namespace {

// The items of a saved drawing: everything from its first item section on.
std::vector<std::string> item_lines(const std::string& file) {
  std::vector<std::string> all = test::lines(file);
  std::vector<std::string> items;
  bool in = false;
  for (const std::string& l : all) {
    if (l == "!+item") in = true;
    if (in) items.push_back(l);
  }
  return items;
}

std::string real(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%f", v);
  return b;
}

// One saved item in the current style of a fresh start (layer 0, its colour, width 0.08).
struct Shape {
  int showlines = 1, closed = 0, filled = 0;
  std::vector<std::pair<double, double>> points;  // a line item, or
  bool arc = false;                               // an arc item:
  double cx = 0, cy = 0, radius = 0, angle1 = 0, angle2 = 0;
  int dir = 1;
  int selected = 0;
};

std::vector<std::string> saved(const Shape& s) {
  std::vector<std::string> v = {
      "!+item",   "\tlayer=0",      "\tshowname=0",          "\tname=",
      "\tgroup=", "\tsubgroup=",    "\tcategory=",           "\tnet=",
      "\tid=",    "\tdescription=", "\tcolor=255,126,29,64", "\tuseowncolor=0"};
  v.push_back("\tselected=" + std::to_string(s.selected));
  v.push_back("\thighlighted=0");
  if (s.arc) {
    v.push_back("\t!+arc");
    v.push_back("\t\tcenter=" + real(s.cx) + "," + real(s.cy) + "," + real(0));
    v.push_back("\t\twidth=" + real(0.08));
    v.push_back("\t\tangle1=" + real(s.angle1));
    v.push_back("\t\tangle2=" + real(s.angle2));
    v.push_back("\t\tradius=" + real(s.radius));
    v.push_back("\t\tdir=" + std::to_string(s.dir));
    v.push_back("\t\tendcaps=0");
    v.push_back("\t!-arc");
  } else {
    v.push_back("\t!+line");
    v.push_back("\t\tshowpoints=0");
    v.push_back("\t\tshowlines=" + std::to_string(s.showlines));
    v.push_back("\t\tclosed=" + std::to_string(s.closed));
    v.push_back("\t\tfilled=" + std::to_string(s.filled));
    v.push_back("\t\twidth=" + real(0.08));
    v.push_back("\t\tendcaps=0");
    v.push_back("\t\t!+points");
    for (auto [x, y] : s.points) v.push_back("\t\t\t" + real(x) + "," + real(y) + "," + real(0));
    v.push_back("\t\t!-points");
    v.push_back("\t!-line");
  }
  v.push_back("!-item");
  return v;
}

std::vector<std::string> saved(const std::vector<Shape>& shapes) {
  std::vector<std::string> v;
  for (const Shape& s : shapes)
    for (const std::string& l : saved(s)) v.push_back(l);
  return v;
}

// Drives the program as a person would, only faster: the program gives every press and
// release a frame of its own however fast they come.
struct Person {
  App& app;

  void menu(const std::string& keys) { app.type(keys); }
  void click(int x, int y, MouseButton b = Left) {
    app.move(x, y);
    app.down(b);
    app.up(b);
  }
  // Right and left together end a linestring.
  void both() {
    app.down(Left);
    app.down(Right);
    app.up(Left);
    app.up(Right);
  }
  // "File Save" into the drawing's own file out.skt; the lines of its items.
  std::vector<std::string> save() {
    EXPECT_TRUE(app.save_into("out.skt")) << "the save never ran; the program's output:\n"
                                          << app.text(Out);
    return item_lines(app.file("out.skt"));
  }
};

class E2eTools : public ::testing::Test {
 protected:
  App app{{.args = {"out.skt"}, .settings = "window.w=640\nwindow.h=480\n"}};
  Person person{app};

  void SetUp() override { ASSERT_TRUE(app.ready()) << app.text(Out) << app.text(Err); }
};

TEST_F(E2eTools, Points) {
  person.menu("ap\n");
  person.click(300, 380);
  person.click(420, 250);  // the snap takes it to (4.2, 2.3)
  person.click(500, 300, Right);
  EXPECT_EQ(person.save(), saved({Shape{.points = {{3, 1}}}, Shape{.points = {{4.2, 2.3}}}}))
      << app.file("out.skt");
}

TEST_F(E2eTools, Line) {
  person.menu("al\n");
  person.click(300, 380);
  app.move(400, 330);      // the second end follows the cursor
  person.click(504, 278);  // snapped to (5, 2)
  person.click(500, 300, Right);
  EXPECT_EQ(person.save(), saved({Shape{.points = {{3, 1}, {5, 2}}}})) << app.file("out.skt");
}

TEST_F(E2eTools, ClosedLinestring) {
  person.menu("asc\n");
  person.click(300, 380);
  person.click(500, 380);
  person.click(500, 180);
  app.move(350, 200);
  person.both();
  person.click(500, 300, Right);  // no point: the tool ends
  EXPECT_EQ(person.save(), saved({Shape{.closed = 1, .points = {{3, 1}, {5, 1}, {5, 3}}}}))
      << app.file("out.skt");
}

TEST_F(E2eTools, ArcCentreFirst) {
  person.menu("aarf\n");
  person.click(400, 280);  // centre (4, 2)
  person.click(500, 280);  // start (5, 2): bearing 90
  person.click(400, 180);  // end (4, 3): bearing 0, which the bearing helper gives as -0
  person.click(500, 300, Right);
  EXPECT_EQ(person.save(), saved({Shape{.points = {},
                                        .arc = true,
                                        .cx = 4,
                                        .cy = 2,
                                        .radius = 1,
                                        .angle1 = 90,
                                        .angle2 = -0.0,
                                        .dir = 1}}))
      << app.file("out.skt");
}

TEST_F(E2eTools, LinestringHandsOverToAnArcWithTheRKeyAndGoesOn) {
  person.menu("aso\n");
  person.click(100, 380);  // (1, 1)
  person.click(300, 380);  // (3, 1)
  person.menu("r");
  person.click(300, 180);  // the arc's end (3, 3)
  person.click(500, 250);  // its centre, on the chord's bisector: (5, 2)
  person.click(400, 80);   // the linestring goes on from (3, 3) to (4, 4)
  person.both();
  person.click(500, 300, Right);
  EXPECT_EQ(person.save(), saved({Shape{.points = {{1, 1}, {3, 1}}},
                                  Shape{.points = {},
                                        .arc = true,
                                        .cx = 5,
                                        .cy = 2,
                                        .radius = 2.236068,
                                        .angle1 = -116.565051,
                                        .angle2 = -63.434949,
                                        .dir = 1},
                                  Shape{.points = {{3, 3}, {4, 4}}}}))
      << app.file("out.skt");
}

// Typed points: each line ends with Return; the pointer rests over the drawing, unmoved.
TEST_F(E2eTools, TypedPointsDrawALineAndALinestring) {
  app.move(500, 300);
  person.menu("al\n");
  person.menu("1,1\n");
  person.menu("@2,0\n");
  ASSERT_TRUE(app.wait_line(Out, "Point X=3.000000, Y=1.000000"));
  person.menu("aso\n");
  person.menu("0,0\n");
  person.menu("@1<90\n");
  person.menu("@2,0\n");
  ASSERT_TRUE(app.wait_line(Out, "Point X=2.000000, Y=1.000000"));
  person.both();
  person.menu("@1,,2\n");
  ASSERT_TRUE(app.wait_line(Out, "Cannot read the point [@1,,2]: more than two values"));
  for (int i = 0; i < 5; ++i) person.menu("\b");  // the refused line is kept for Backspace
  person.click(500, 300, Right);
  EXPECT_EQ(person.save(),
            saved({Shape{.points = {{1, 1}, {3, 1}}}, Shape{.points = {{0, 0}, {0, 1}, {2, 1}}}}))
      << app.file("out.skt");
}

// A room of 5 m by 4 m with a door opening of 0.9 m and the door's arc, from the keyboard.
TEST_F(E2eTools, RoomWithADoorFromTheKeyboard) {
  app.move(500, 300);
  person.menu("aso\n");
  for (const char* p : {"0.9ME,0", "5ME,0", "@0,4ME", "0,4ME", "@4ME<-90"})
    person.menu(std::string(p) + "\n");
  ASSERT_TRUE(app.wait_line(Out, "Point X=0.000000, Y=0.000000")) << app.text(Out);
  person.both();
  person.menu("aalf\n");
  for (const char* p : {"0,0", "@0.9ME,0", "0.9ME<90"}) person.menu(std::string(p) + "\n");
  ASSERT_TRUE(app.wait_line(Out, "Point X=0.000000, Y=35.433071")) << app.text(Out);
  person.click(500, 300, Right);
  const double m = 1 / 0.0254;
  EXPECT_EQ(person.save(),
            saved({Shape{.points = {{0.9 * m, 0}, {5 * m, 0}, {5 * m, 4 * m}, {0, 4 * m}, {0, 0}}},
                   Shape{.points = {},
                         .arc = true,
                         .cx = 0,
                         .cy = 0,
                         .radius = 0.9 * m,
                         .angle1 = 90,
                         .angle2 = -0.0,
                         .dir = -1}}))
      << app.file("out.skt");
}

// Object snaps from the menu and F3: a click within 10 pixels of a line's end lands exactly on
// it; with the snaps turned off by F3 it lands on the grid. The window 640 x 480: 100 pixels
// to the inch, world (0, 0) at window (0, 480).
TEST_F(E2eTools, AClickWithinTheApertureOfALinesEndLandsOnIt) {
  app.move(500, 300);
  person.menu("al\n");
  person.menu("1,1\n");
  person.menu("@2.345,0.5\n");  // the end (3.345, 1.5): window (334.5, 330)
  ASSERT_TRUE(app.wait_line(Out, "Point X=3.345000, Y=1.500000"));
  person.click(500, 300, Right);
  person.menu("one\n");     // Options, Object Snap, End: the menu stays at "ON"
  person.menu("\b\bog\n");  // Options, Grid
  ASSERT_TRUE(app.wait_for([&] {
    return app.pixel(600, 80) == Rgb{110, 110, 110};
  })) << "a grid dot at (6, 4)";
  EXPECT_EQ(app.pixel(605, 80), (Rgb{64, 64, 64})) << "and none between the dots";
  person.menu("\b");
  person.menu("ap\n");
  app.move(340, 326);  // 5.5 and 4 pixels from the end
  app.move(341, 327);
  ASSERT_TRUE(app.wait_for([&] {
    return app.pixel(341 - 5, 327 - 3) == Rgb{255, 255, 0};
  })) << "the End marker, a square around the end";
  app.screenshot("/tmp/input-e2e-osnap.png");
  person.click(341, 327);
  app.press("F3");  // off: the next click takes the grid
  person.click(341, 327);
  person.click(500, 300, Right);
  EXPECT_EQ(person.save(), saved({Shape{.points = {{1, 1}, {3.345, 1.5}}},
                                  Shape{.points = {{3.345, 1.5}}}, Shape{.points = {{3.4, 1.5}}}}))
      << app.file("out.skt");
}

// A linestring drawn half way and then replaced by another command keeps nothing in force.
TEST_F(E2eTools, TheAngleLockEndsWithTheLinestring) {
  person.menu("aso\n");
  person.click(100, 380);  // (1, 1) anchors the angle lock
  app.move(150, 360);
  person.menu("ap\n");
  person.click(430, 250);  // (4.3, 2.3), off every direction the lock allows from (1, 1)
  person.click(500, 300, Right);
  const std::vector<std::string> items = person.save();
  const std::vector<std::string> point = saved(Shape{.points = {{4.3, 2.3}}});
  ASSERT_GE(items.size(), point.size()) << app.file("out.skt");
  EXPECT_TRUE(std::equal(point.begin(), point.end(), items.end() - point.size()))
      << app.file("out.skt");
}

TEST_F(E2eTools, AStyleChangeDuringAMoveLeavesTheAbandonedLinestringAlone) {
  person.menu("aso\n");
  person.click(100, 380);
  person.click(300, 380);
  app.move(350, 300);
  person.menu("mm\n");
  person.click(200, 200);  // grab
  person.click(250, 200);  // drop
  person.menu("l 3\n");
  person.menu("oe\n");
  person.menu("\b");  // closes the Options column End Caps leaves open
  const std::vector<std::string> items = person.save();
  ASSERT_FALSE(items.empty()) << app.file("out.skt");
  EXPECT_EQ(std::count(items.begin(), items.end(), "\tlayer=0"), 1) << app.file("out.skt");
  EXPECT_EQ(std::count(items.begin(), items.end(), "\t\tendcaps=0"), 1) << app.file("out.skt");
}

// The abandoned linestring is a finished step: Control+Z in the Move takes it back as any
// undo does, and Control+Y brings it back.
TEST_F(E2eTools, UndoDuringAMoveIsAnOrdinaryStep) {
  person.menu("aso\n");
  person.click(100, 380);
  person.click(300, 380);
  app.move(350, 300);
  person.menu("mm\n");
  app.press("ctrl+z");
  app.press("ctrl+y");
  person.click(500, 300, Right);  // the Move is cancelled
  const std::vector<std::string> items = person.save();
  EXPECT_EQ(std::count(items.begin(), items.end(), "!+item"), 1) << app.file("out.skt");
  EXPECT_EQ(std::count(items.begin(), items.end(), "\t\t\t1.000000,1.000000,0.000000"), 1)
      << app.file("out.skt");
}

// 300 characters fill the command line; Enter refuses it, and the next command runs.
TEST_F(E2eTools, EnterRefusesAFullCommandLineAndTheNextOneRuns) {
  app.type(std::string(300, 'k') + "\n");
  ASSERT_TRUE(app.wait_line(Out, "cmdstr=[], cmdparam=[]       ")) << app.text(Out);
  person.save();
}

// While Move previews the selection at its offset, the selection is not also drawn where it
// was, even when a linestring abandoned half way has just been left behind.
TEST(E2eMovePreview, TheSelectionShowsOnlyAtItsOffset) {
  const Shape line{.points = {{1, 1}, {3, 1}}, .selected = 1};
  std::string drawing;
  for (const std::string& l : saved(line)) drawing += l + "\n";
  App app({.args = {"out.skt"},
           .settings = "window.w=640\nwindow.h=480\n",
           .files = {{"out.skt", drawing}}});
  ASSERT_TRUE(app.ready()) << app.text(Out) << app.text(Err);
  Person person{app};
  const Rgb grey{64, 64, 64};
  ASSERT_NE(app.pixel(150, 380), grey) << "the selected line at (1.5, 1)";
  person.menu("aso\n");
  person.click(400, 180);
  person.click(500, 180);
  app.move(550, 130);
  person.menu("mm\n");
  person.click(200, 380);  // grab
  app.move(200, 280);      // one inch up
  // Probed off the crosshair's lines through the pointer (across, up and both diagonals).
  // A screen read may catch a frame half copied to the screen: the whole picture is waited
  // for, the selection at its offset and gone from where it was.
  EXPECT_TRUE(app.wait_for([&] {
    return app.pixel(150, 277) != grey && app.pixel(150, 380) == grey;
  })) << "at its offset, and not where it was";
}

TEST(E2eClipboard, DeleteThenPasteBack) {
  // The drawing holds two points, the first one selected.
  const Shape first{.points = {{1, 1}}, .selected = 1}, second{.points = {{2, 2}}};
  std::string drawing;
  for (const std::string& l : saved({first, second})) drawing += l + "\n";
  App app({.args = {"out.skt"},
           .settings = "window.w=640\nwindow.h=480\n",
           .files = {{"out.skt", drawing}}});
  ASSERT_TRUE(app.ready()) << app.text(Out) << app.text(Err);
  Person person{app};
  app.press("Delete");
  EXPECT_EQ(person.save(), saved({second})) << app.file("out.skt");
  EXPECT_EQ(item_lines(app.file("copypaste.skt")), saved({first}));
  app.press("Insert");
  EXPECT_EQ(person.save(), saved({second, first})) << "pasted back, selected";
}

}  // namespace
}  // namespace sketra::e2e
