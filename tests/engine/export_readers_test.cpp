// Export files read back by third-party readers: ezdxf and the CAD program's PDF converter for
// DXF, the machine controller's stand-alone interpreter for G-code. Each reader must find the
// geometry the drawing holds; a reader that is not installed skips its test.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <numbers>
#include <set>
#include <sstream>

#include "engine/readers/export_drawing.h"
#include "engine/readers/print_fixture.h"

namespace sketra::test {
namespace {

// The reader scripts beside this file.
const std::string Readers =
    (std::filesystem::path(__FILE__).parent_path() / "readers").string() + "/";

std::string shellquote(const std::string& s) {
  return "'" + s + "'";
}

bool installed(const std::string& probe) {
  std::string out;
  return run_command(probe, &out) == 0;
}

std::vector<std::string> split(const std::string& line, char sep) {
  std::vector<std::string> f;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, sep)) f.push_back(field);
  return f;
}

struct XY {
  double x, y;
};
double dist(XY a, XY b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

// An arc of the drawing in plain plane terms: where it starts and ends, the point halfway
// along it and how far it turns. Worked out from the compass bearings directly.
struct ArcShape {
  XY centre, start, end, mid;
  double radius, sweep;
};

ArcShape shape(const ItemArc& a) {
  auto at = [&](double bearing) {
    double r = bearing * std::numbers::pi / 180;
    return XY{a.center.x + a.radius * std::sin(r), a.center.y + a.radius * std::cos(r)};
  };
  double turn = a.dir > 0 ? a.angle2 - a.angle1 : a.angle1 - a.angle2;
  double sweep = std::fmod(std::fmod(turn, 360) + 360, 360);
  if (sweep == 0) sweep = 360;
  double mid = a.dir > 0 ? a.angle1 + sweep / 2 : a.angle1 - sweep / 2;
  return {{a.center.x, a.center.y}, at(a.angle1), at(a.angle2), at(mid), a.radius, sweep};
}

// The two ends of an arc, in either order.
bool same_ends(XY a1, XY a2, XY b1, XY b2, double tol) {
  return (dist(a1, b1) < tol && dist(a2, b2) < tol) || (dist(a1, b2) < tol && dist(a2, b1) < tol);
}

class ExportReadersTest : public DrawingTest {
 protected:
  ExportFiles files;

  // Every kind of geometry the writers handle, on built-in and loaded layers, with
  // coordinates off the unit grid and a z the DXF polyline cannot carry.
  void SetUp() override {
    DrawingTest::SetUp();
    layer(40, "Parts 40", 0, 0, 0, 0);
    line(3, {{0.25, 0.5, 0.1}, {1.5, 0.5, 0.1}, {1.5, 1.75, 0.1}, {0.75, 2.125, 0}},
         {.width = 0.08});
    line(8, {{2, 0, 0}, {4, 0, 0}, {4, 2, 0}, {2, 2, 0}},
         {.width = 0.02, .closed = true, .filled = true})
        .hole({{2.5, 0.5, 0}, {3, 0.5, 0}, {3, 1, 0}})
        .hole({{3.25, 1.25, 0}, {3.75, 1.25, 0}, {3.75, 1.75, 0}});
    // Filled without a border: the outer ring stays open, the hole is closed all the same.
    line(14, {{7.5, 0, 0}, {9.5, 0, 0}, {9.5, 2, 0}, {7.5, 2, 0}}, {.width = 0.04, .filled = true})
        .hole({{8, 0.5, 0}, {9, 0.5, 0}, {8.5, 1.5, 0}})
        .own_colour(0, 160, 0);
    line(40, {{5, 5, 0}}, {.closed = true});
    arc(6, {0.5, 3.5, 0.25}, 1, 0, 90, {.width = 0.05});
    arc(6, {3.5, 3.5, 0}, 1, 0, 90, {.dir = -1});
    arc(6, {6.5, 3.5, 0}, 1, 45, 45).own_colour(255, 128, 0);
    arc(6, {9, 3.5, 0}, 0.75, 45, 45, {.dir = -1});
    line(0, {{0, 6, 0}, {2, 7, 0}}, {.width = 0.1})
        .with_arc({1, 6, 0}, 0.5, -90, 400, {.width = 0.01});
    line(5, {{5, 6, 0}, {7, 6, 0}, {6, 7.5, 0}}, {.width = 0.03, .closed = true});
  }

  std::string write(const std::string& target, const std::string& name) {
    files.target(target);
    std::string path = files.path(name);
    Output o;
    EXPECT_EQ(print_drawing(path, "All", &o), 0) << o.err;
    return path;
  }

  // The items that take part, in the order the export writes them.
  std::vector<const Item*> in_file_order() const {
    std::vector<const Item*> order;
    for (int layer = MAXLAYERS - 1; layer >= 0; layer--)
      for (const Item& item : items)
        if (item.active && item.layer == layer && layers[layer].defined) order.push_back(&item);
    return order;
  }
};

// The colour a reader gives an entity: its layer's, or the item's own (an indexed colour and
// the true colour).
bool colour_matches(const std::string& got, const Item& item) {
  if (!item.useowncolor) return got == "bylayer";
  const std::string rgb =
      std::to_string(item.r) + "," + std::to_string(item.g) + "," + std::to_string(item.b);
  const std::size_t colon = got.find(':');
  if (colon == std::string::npos || got.substr(colon + 1) != rgb) return false;
  const int index = std::atoi(got.c_str());
  return index >= 1 && index <= 255;
}

// ezdxf reads the DXF as a version that has LWPOLYLINE, its auditor finds nothing to mend,
// the unit is the inch, and every entity comes back with its handle, layer, colour, points,
// closed flag (a filled outline is closed), width, radius and sweep; full circles in both
// directions are full circles; each filled linestring is followed by a solid HATCH whose
// boundary paths are its outline and its cutouts.
TEST_F(ExportReadersTest, EzdxfReadsEveryEntity) {
  if (!installed("/usr/bin/python3 -c 'import ezdxf'"))
    GTEST_SKIP() << "python3-ezdxf is not installed";
  std::string path = write("Set Print Output DXF", "drawing.dxf");
  std::string out;
  ASSERT_EQ(run_command("/usr/bin/python3 " + shellquote(Readers + "ezdxf_read.py") + " " +
                            shellquote(path),
                        &out),
            0)
      << out;
  std::vector<std::string> lines = test::lines(out);
  ASSERT_GE(lines.size(), 2u) << out;
  EXPECT_EQ(lines[0], "VERSION\tAC1015");
  EXPECT_EQ(lines[1], "AUDIT\t0\t0") << out;
  ASSERT_GE(lines.size(), 3u) << out;
  EXPECT_EQ(lines[2], "UNITS\t1\t0") << "inches, and the English measurement";

  const double tol = 1e-6;
  std::size_t next = 3;
  int handle = 1;
  char hex[16];
  for (const Item* item : in_file_order()) {
    const std::string& layer = layers[item->layer].name;
    if (item->line && item->line->pointscount() > 0) {
      const ItemLine& l = *item->line;
      SCOPED_TRACE("polyline with handle " + std::to_string(handle));
      ASSERT_LT(next, lines.size());
      std::vector<std::string> f = split(lines[next++], '\t');
      ASSERT_EQ(f.size(), 7 + 2 * l.points.size()) << lines[next - 1];
      std::snprintf(hex, sizeof hex, "%X", handle++);
      EXPECT_EQ(f[0], "LWPOLYLINE");
      EXPECT_EQ(f[1], hex);
      EXPECT_EQ(f[2], layer);
      EXPECT_EQ(f[3], l.closed || l.filled ? "1" : "0");
      EXPECT_NEAR(std::stod(f[4]), l.width, tol);
      for (std::size_t k = 0; k < l.points.size(); k++) {
        EXPECT_NEAR(std::stod(f[6 + 2 * k]), l.points[k].x, tol);
        EXPECT_NEAR(std::stod(f[7 + 2 * k]), l.points[k].y, tol);
      }
      EXPECT_TRUE(colour_matches(f.back(), *item)) << lines[next - 1];
      if (l.filled && l.points.size() >= 3) {
        SCOPED_TRACE("hatch with handle " + std::to_string(handle));
        ASSERT_LT(next, lines.size());
        f = split(lines[next++], '\t');
        std::snprintf(hex, sizeof hex, "%X", handle++);
        ASSERT_GE(f.size(), 6u) << lines[next - 1];
        EXPECT_EQ(f[0], "HATCH");
        EXPECT_EQ(f[1], hex);
        EXPECT_EQ(f[2], layer);
        EXPECT_EQ(f[3], "1") << "a solid fill";
        EXPECT_TRUE(colour_matches(f[4], *item)) << lines[next - 1];
        std::vector<const std::vector<Point3>*> rings{&l.points};
        for (const Cutout& c : l.cutouts)
          if (c.points.size() >= 3) rings.push_back(&c.points);
        ASSERT_EQ(f[5], std::to_string(rings.size()));
        std::size_t at = 6;
        for (std::size_t r = 0; r < rings.size(); r++) {
          const std::vector<Point3>& pts = *rings[r];
          ASSERT_LE(at + 2 + 2 * pts.size(), f.size()) << lines[next - 1];
          EXPECT_EQ(std::stoi(f[at]) & 1, r == 0 ? 1 : 0) << "only the outline is external";
          EXPECT_EQ(std::stoi(f[at]) & 2, 2) << "a polyline path";
          ASSERT_EQ(f[at + 1], std::to_string(pts.size()));
          for (std::size_t k = 0; k < pts.size(); k++) {
            EXPECT_NEAR(std::stod(f[at + 2 + 2 * k]), pts[k].x, tol);
            EXPECT_NEAR(std::stod(f[at + 3 + 2 * k]), pts[k].y, tol);
          }
          at += 2 + 2 * pts.size();
        }
        EXPECT_EQ(at, f.size()) << lines[next - 1];
      }
    }
    if (item->arc) {
      const ItemArc& a = *item->arc;
      ArcShape s = shape(a);
      SCOPED_TRACE("arc with handle " + std::to_string(handle));
      ASSERT_LT(next, lines.size());
      std::vector<std::string> f = split(lines[next++], '\t');
      ASSERT_EQ(f.size(), 18u) << lines[next - 1];
      std::snprintf(hex, sizeof hex, "%X", handle++);
      EXPECT_EQ(f[0], "ARC");
      EXPECT_EQ(f[1], hex);
      EXPECT_EQ(f[2], layer);
      EXPECT_NEAR(std::stod(f[3]), a.center.x, tol);
      EXPECT_NEAR(std::stod(f[4]), a.center.y, tol);
      EXPECT_NEAR(std::stod(f[5]), a.center.z, tol);
      EXPECT_NEAR(std::stod(f[6]), a.radius, tol);
      EXPECT_NEAR(std::stod(f[9]), s.sweep, tol);
      EXPECT_NEAR(std::stod(f[10]), a.width, tol);  // read as the entity's thickness
      XY start{std::stod(f[11]), std::stod(f[12])}, end{std::stod(f[13]), std::stod(f[14])};
      EXPECT_TRUE(same_ends(start, end, s.start, s.end, tol)) << lines[next - 1];
      EXPECT_LT(dist({std::stod(f[15]), std::stod(f[16])}, s.mid), tol) << lines[next - 1];
      EXPECT_TRUE(colour_matches(f[17], *item)) << lines[next - 1];
    }
  }
  // The layer table: each layer an entity names, in its true colour, and no other layer of
  // the drawing.
  std::map<std::string, std::string> layer_colours;
  for (; next < lines.size(); next++) {
    std::vector<std::string> f = split(lines[next], '\t');
    ASSERT_EQ(f.size(), 3u) << lines[next];
    ASSERT_EQ(f[0], "LAYER") << lines[next];
    layer_colours[f[1]] = f[2];
  }
  std::set<std::string> named;
  for (const Item* item : in_file_order()) {
    const Layer& l = layers[item->layer];
    named.insert(l.name);
    EXPECT_EQ(layer_colours[l.name],
              std::to_string(l.r) + "," + std::to_string(l.g) + "," + std::to_string(l.b))
        << l.name;
  }
  for (int l = 0; l < MAXLAYERS; l++) {
    if (layers[l].defined && !named.count(layers[l].name)) {
      EXPECT_EQ(layer_colours.count(layers[l].name), 0u) << layers[l].name;
    }
  }
}

// The PDF converter of the CAD program reads the DXF and draws it. The check reads the
// stroked paths back from the page: every polyline segment (with the closing segment of a
// closed polyline) and every arc (on its circle, between its end points, through its
// middle, turning by its sweep) is drawn, and nothing else is.
TEST_F(ExportReadersTest, LibrecadDrawsEveryEntity) {
  if (access("/usr/bin/librecad", X_OK) != 0) GTEST_SKIP() << "librecad is not installed";
  if (!installed("/usr/bin/python3 -c 'import zlib'")) GTEST_SKIP() << "python3 is not installed";
  std::string path = write("Set Print Output DXF", "drawing.dxf");
  std::string out;
  // The file's unit is the inch: at scale 1 one drawing inch is 25.4 mm on the page, whose
  // lower left corner is the origin.
  const double scale = 25.4;
  std::string convert = "cd " + shellquote(files.path("")) +
                        " && mkdir -p home pdf && HOME=" + shellquote(files.path("home")) +
                        " QT_QPA_PLATFORM=offscreen timeout 60 /usr/bin/librecad dxf2pdf -s 1 "
                        "-t pdf drawing.dxf";
  ASSERT_EQ(run_command(convert, &out), 0) << out;
  ASSERT_EQ(run_command("/usr/bin/python3 " + shellquote(Readers + "pdf_paths.py") + " " +
                            shellquote(files.path("pdf/drawing.pdf")),
                        &out),
            0)
      << out;

  struct Path {
    bool closed;
    std::vector<XY> pts;
    bool used = false;
  };
  std::vector<Path> paths;
  for (const std::string& line : test::lines(out)) {
    std::vector<std::string> f = split(line, ' ');
    if (f[0] == "PAGES") {
      EXPECT_EQ(line, "PAGES 1");
    }
    if (f[0] != "PATH") continue;
    Path p{f[1] == "1", {}};
    for (std::size_t k = 3; k + 1 < f.size(); k += 2)
      p.pts.push_back({std::stod(f[k]) / scale, std::stod(f[k + 1]) / scale});
    paths.push_back(p);
  }

  const double tol = 0.01;  // the page is drawn in 1/1200 inch steps
  auto take_segment = [&](XY a, XY b) {
    for (Path& p : paths)
      if (!p.used && p.pts.size() == 2 && same_ends(p.pts[0], p.pts[1], a, b, tol))
        return p.used = true;
    return false;
  };
  auto take_arc = [&](const ArcShape& s) {
    for (Path& p : paths) {
      if (p.used || p.pts.size() < 8) continue;
      bool on_circle = true;
      double turned = 0, nearest_mid = 1e9;
      std::size_t steps = p.closed ? p.pts.size() : p.pts.size() - 1;
      for (std::size_t k = 0; k < p.pts.size(); k++) {
        XY q = p.pts[k];
        on_circle = on_circle && std::abs(dist(q, s.centre) - s.radius) < tol;
        nearest_mid = std::min(nearest_mid, dist(q, s.mid));
      }
      for (std::size_t k = 0; k < steps; k++) {  // a closed path also turns back to its start
        XY o = p.pts[k], q = p.pts[(k + 1) % p.pts.size()];
        double step = std::atan2(q.y - s.centre.y, q.x - s.centre.x) -
                      std::atan2(o.y - s.centre.y, o.x - s.centre.x);
        turned += std::remainder(step, 2 * std::numbers::pi);
      }
      double sweep = std::abs(turned) * 180 / std::numbers::pi;
      bool ends = s.sweep == 360 ? p.closed && dist(p.pts.front(), s.start) < tol
                                 : same_ends(p.pts.front(), p.pts.back(), s.start, s.end, tol);
      if (on_circle && ends && nearest_mid < tol && std::abs(sweep - s.sweep) < 1)
        return p.used = true;
    }
    return false;
  };

  for (const Item* item : in_file_order()) {
    if (item->line && item->line->pointscount() > 1) {
      const std::vector<Point3>& pts = item->line->points;
      for (std::size_t k = 0; k + 1 < pts.size(); k++)
        EXPECT_TRUE(take_segment({pts[k].x, pts[k].y}, {pts[k + 1].x, pts[k + 1].y}))
            << "segment " << k << " of the polyline on layer " << item->layer;
      if (item->line->closed || item->line->filled) {
        EXPECT_TRUE(take_segment({pts.back().x, pts.back().y}, {pts[0].x, pts[0].y}))
            << "closing segment of the polyline on layer " << item->layer;
      }
    }
    if (item->arc) {
      const ItemArc& a = *item->arc;
      EXPECT_TRUE(take_arc(shape(a))) << "arc at " << a.center.x << "," << a.center.y << " from "
                                      << a.angle1 << " to " << a.angle2 << " dir " << int(a.dir);
    }
  }
  for (const Path& p : paths)
    EXPECT_TRUE(p.used) << "unexpected path of " << p.pts.size() << " points from " << p.pts[0].x
                        << "," << p.pts[0].y;
}

// The CAD program's PDF converter fills each filled linestring from its HATCH, in the item's
// own colour where it has one, and leaves the cutouts open: the page, rendered, shows ink
// inside the outlines and paper inside the holes.
TEST_F(ExportReadersTest, LibrecadFillsAroundTheHoles) {
  if (access("/usr/bin/librecad", X_OK) != 0) GTEST_SKIP() << "librecad is not installed";
  if (!have_program("pdftoppm")) GTEST_SKIP() << "poppler-utils is not installed";
  write("Set Print Output DXF", "drawing.dxf");
  std::string out;
  ASSERT_EQ(run_command("cd " + shellquote(files.path("")) +
                            " && mkdir -p home pdf && HOME=" + shellquote(files.path("home")) +
                            " QT_QPA_PLATFORM=offscreen timeout 60 /usr/bin/librecad dxf2pdf "
                            "-s 1 -t pdf drawing.dxf && pdftoppm -r 50 -png -singlefile "
                            "pdf/drawing.pdf picture",
                        &out),
            0)
      << out;
  Picture pic(files.path("picture.png"));
  ASSERT_TRUE(pic.ok());
  const double dpi = 50;  // one drawing inch is an inch of the page, the origin its corner
  const Probe probes[] = {
      {"fill of the bordered square", 2.25, 1.5, Seen::Ink},
      {"its first hole", 2.8333, 0.6667, Seen::Paper},
      {"its second hole", 3.5833, 1.4167, Seen::Paper},
      {"fill of the borderless square, in its own green", 7.75, 1.75, Seen::Green},
      {"its hole", 8.5, 0.8333, Seen::Paper},
      {"between the squares", 6, 1, Seen::Paper},
  };
  for (const Probe& p : probes) {
    std::string got;
    EXPECT_TRUE(pic.shows(static_cast<int>(p.x * dpi), static_cast<int>(pic.height() - p.y * dpi),
                          p.seen, &got))
        << p.what << " should be " << seen_name(p.seen) << ", is " << got;
  }
}

// The interpreter runs the G-code file as written to the end with no line refused (it checks
// that every arc ends on its circle) and its canonical moves follow the drawing: a rapid move to
// each path, the plunge, the feeds along the ring (closed where the drawing closes it), the lift;
// arcs in their turning direction about their centre.
TEST_F(ExportReadersTest, Rs274RunsEveryPath) {
  if (access("/usr/bin/rs274", X_OK) != 0) GTEST_SKIP() << "linuxcnc-uspace is not installed";
  capture([] { set("G-code Feed", "12.5"); });
  write("Set Print Output GCode", "drawing.ngc");
  std::string out;
  ASSERT_EQ(run_command("cd " + shellquote(files.path("")) +
                            " && timeout 60 /usr/bin/rs274 -g drawing.ngc canon.txt < /dev/null",
                        &out),
            0)
      << out;
  const std::string canon = read_file(files.path("canon.txt"));
  // Inches, the feed of the setting, and the program's end reached.
  EXPECT_NE(canon.find("USE_LENGTH_UNITS(CANON_UNITS_INCHES)"), std::string::npos) << canon;
  EXPECT_NE(canon.find("SET_FEED_RATE(12.5000)"), std::string::npos) << canon;
  EXPECT_NE(canon.find("PROGRAM_END()"), std::string::npos) << canon;

  struct Move {
    std::string kind;
    std::vector<double> v;
  };
  std::vector<Move> moves;
  for (const std::string& line : test::lines(read_file(files.path("canon.txt")))) {
    for (const char* kind : {"STRAIGHT_TRAVERSE(", "STRAIGHT_FEED(", "ARC_FEED("}) {
      std::size_t at = line.find(kind);
      if (at == std::string::npos) continue;
      Move m{std::string(kind, std::strlen(kind) - 1), {}};
      for (const std::string& n : split(line.substr(at + std::strlen(kind)), ','))
        m.v.push_back(std::stod(n));
      moves.push_back(m);
    }
  }

  // The drawing's own moves, in the order the export writes its paths, between a rise to the
  // safe height from the machine's start and one after the last path.
  std::vector<Move> want{{"STRAIGHT_TRAVERSE", {0, 0, 0.25}}};
  auto ring = [&](const std::vector<Point3>& pts, bool closed) {
    want.push_back({"STRAIGHT_TRAVERSE", {pts[0].x, pts[0].y}});
    want.push_back({"STRAIGHT_FEED", {pts[0].x, pts[0].y, -0.01}});
    for (std::size_t k = 1; k < pts.size(); k++)
      want.push_back({"STRAIGHT_FEED", {pts[k].x, pts[k].y, -0.01}});
    if (closed) want.push_back({"STRAIGHT_FEED", {pts[0].x, pts[0].y, -0.01}});
    want.push_back({"STRAIGHT_FEED",
                    {closed ? pts[0].x : pts.back().x, closed ? pts[0].y : pts.back().y, 0.01}});
  };
  for (const Item* item : in_file_order()) {
    if (item->line && item->line->pointscount() > 0) {
      ring(item->line->points, item->line->closed);
      for (const Cutout& c : item->line->cutouts)
        if (!c.points.empty()) ring(c.points, true);
    }
    if (item->arc) {
      ArcShape s = shape(*item->arc);
      want.push_back({"STRAIGHT_TRAVERSE", {s.start.x, s.start.y}});
      want.push_back({"STRAIGHT_FEED", {s.start.x, s.start.y, -0.01}});
      // Rotation -1 turns clockwise, 1 counter-clockwise, each once round at most.
      want.push_back(
          {"ARC_FEED",
           {s.end.x, s.end.y, s.centre.x, s.centre.y, item->arc->dir > 0 ? -1.0 : 1.0, -0.01}});
      want.push_back({"STRAIGHT_FEED", {s.end.x, s.end.y, 0.01}});
    }
  }

  const Move& last = want.back();
  want.push_back({"STRAIGHT_TRAVERSE", {last.v[0], last.v[1], 0.25}});
  ASSERT_EQ(moves.size(), want.size()) << canon;
  for (std::size_t k = 0; k < want.size(); k++) {
    SCOPED_TRACE("move " + std::to_string(k));
    EXPECT_EQ(moves[k].kind, want[k].kind);
    ASSERT_GE(moves[k].v.size(), want[k].v.size());
    for (std::size_t j = 0; j < want[k].v.size(); j++)
      EXPECT_NEAR(moves[k].v[j], want[k].v[j], 1e-4);  // the interpreter prints 4 decimals
  }
}

}  // namespace
}  // namespace sketra::test
