// Drawing with every tool in the real window, and delete and paste with the keys; each case
// ends with the saved drawing read back line by line. The window is 640 x 480 in its first
// view: world (0, 0) is window (0, 480), one inch is 100 pixels, the snap is 0.1 inch.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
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

// Drives the program at a person's pace: every press and release reaches it in a frame of
// its own.
struct Person {
  App& app;

  static void pace() { std::this_thread::sleep_for(std::chrono::milliseconds(60)); }
  void menu(const std::string& keys) {
    app.type(keys);
    pace();
  }
  void click(int x, int y, MouseButton b = Left) {
    app.move(x, y);
    pace();
    app.down(b);
    pace();
    app.up(b);
    pace();
  }
  // Right and left together end a linestring.
  void both() {
    app.down(Left);
    pace();
    app.down(Right);
    pace();
    app.up(Left);
    app.up(Right);
    pace();
  }
  // "File Save" into the drawing's own file out.skt; the lines of its items.
  std::vector<std::string> save() {
    const int before = app.count_lines(Out, "callback=[]");
    menu("fs\n");
    EXPECT_TRUE(app.wait_for([&] { return app.count_lines(Out, "callback=[]") > before; }))
        << "the save never ran; the program's output:\n"
        << app.text(Out);
    EXPECT_TRUE(app.exists("out.skt"));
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
  app.move(400, 330);  // the second end follows the cursor
  Person::pace();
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
  Person::pace();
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
  Person::pace();
  EXPECT_EQ(person.save(), saved({second})) << app.file("out.skt");
  EXPECT_EQ(item_lines(app.file("copypaste.skt")), saved({first}));
  app.press("Insert");
  Person::pace();
  EXPECT_EQ(person.save(), saved({second, first})) << "pasted back, selected";
}

}  // namespace
}  // namespace sketra::e2e
