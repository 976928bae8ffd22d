// Shared by the print tests: a drawing with every kind of item at known places, the probes
// that say what a reader's picture must show there, and a PNG reader for the pictures.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/readers/export_drawing.h"
#include "export/page.h"
#include "support/reset.h"

namespace sketra::test {

// What a picture shows at a place: paper, any ink, or ink of one colour.
enum class Seen { Paper, Ink, Red, Blue, Green, Black, Grey, Pink };

inline const char* seen_name(Seen s) {
  static const char* names[] = {"paper", "ink", "red", "blue", "green", "black", "grey", "pink"};
  return names[static_cast<int>(s)];
}

struct Probe {
  const char* what;
  double x, y;  // drawing inches
  Seen seen;
};

// Every kind of item; the extents are exactly 0..6 x 0..8 inches, pinned by two corner dots.
// It starts from every module at its start values and the built-in layers, and puts every
// module back when it goes.
struct PrintFixture {
  ExportFiles d;

  PrintFixture() {
    reset_all();
    load_default_layers();
    // Corner dots: width 0.1, so their ink reaches exactly the corners of the extents.
    line(2, {{0.05, 0.05, 0}}, {.width = 0.1, .endcaps = 0}).own_colour(0, 0, 0);
    line(2, {{5.95, 7.95, 0}}, {.width = 0.1, .endcaps = 0}).own_colour(0, 0, 0);
    // Filled squares with a hole, one hole counter-clockwise and one clockwise, and a plain
    // one-inch square filled without a border.
    line(3, {{0.5, 0.5, 0}, {2.5, 0.5, 0}, {2.5, 2.5, 0}, {0.5, 2.5, 0}},
         {.width = 0.02, .closed = true, .filled = true, .endcaps = 0})
        .hole({{1.25, 1.25, 0}, {1.75, 1.25, 0}, {1.75, 1.75, 0}, {1.25, 1.75, 0}})
        .own_colour(255, 0, 0);
    line(3, {{3, 0.5, 0}, {4.5, 0.5, 0}, {4.5, 2, 0}, {3, 2, 0}},
         {.width = 0.02, .closed = true, .filled = true, .endcaps = 0})
        .hole({{3.5, 1, 0}, {3.5, 1.5, 0}, {4, 1.5, 0}, {4, 1, 0}})
        .own_colour(255, 0, 0);
    line(2, {{4.8, 0.5, 0}, {5.8, 0.5, 0}, {5.8, 1.5, 0}, {4.8, 1.5, 0}},
         {.width = 0.02, .closed = true, .filled = true, .showlines = false, .endcaps = 0})
        .own_colour(0, 0, 0);
    // A wide open line in its own colour, one in its layer's half-transparent red.
    line(8, {{0.5, 3.5, 0}, {5.5, 3.5, 0}}, {.width = 0.1, .endcaps = 0}).own_colour(0, 0, 255);
    line(3, {{0.5, 4.5, 0}, {2, 4.5, 0}}, {.width = 0.1, .endcaps = 0});
    // Arcs: a clockwise quarter, a counter-clockwise three quarters, a full circle.
    arc(6, {1.5, 5.5, 0}, 1, 0, 90, {.width = 0.1, .endcaps = 0}).own_colour(0, 160, 0);
    arc(6, {4.5, 5.5, 0}, 1, 0, 90, {.dir = -1, .width = 0.1, .endcaps = 0}).own_colour(0, 160, 0);
    arc(6, {3, 7, 0}, 0.5, 45, 45, {.width = 0.1, .endcaps = 0}).own_colour(0, 160, 0);
    // White: on layer 0 (half transparent) and in its own opaque white.
    line(0, {{0.5, 7.5, 0}, {1.5, 7.5, 0}}, {.width = 0.1, .endcaps = 0});
    line(6, {{4.5, 7.5, 0}, {5.5, 7.5, 0}}, {.width = 0.1, .endcaps = 0}).own_colour(255, 255, 255);
  }
  ~PrintFixture() { reset_all(); }
};

const double Diag = std::sqrt(0.5);  // 45 degrees on a unit circle

inline std::vector<Probe> fixture_probes() {
  return {
      {"fill of the square with a counter-clockwise hole", 0.8, 0.8, Seen::Red},
      {"its hole", 1.5, 1.5, Seen::Paper},
      {"fill of the square with a clockwise hole", 3.25, 0.75, Seen::Red},
      {"its hole", 3.75, 1.25, Seen::Paper},
      {"the one-inch square", 5.3, 1.0, Seen::Black},
      {"on the wide line", 3, 3.5, Seen::Blue},
      {"beside the wide line", 3, 3.75, Seen::Paper},
      {"on the layer-coloured line", 1.25, 4.5, Seen::Pink},
      {"middle of the clockwise arc", 1.5 + Diag, 5.5 + Diag, Seen::Green},
      {"where the clockwise arc does not go", 1.5 - Diag, 5.5 - Diag, Seen::Paper},
      {"middle of the counter-clockwise arc", 4.5 - Diag, 5.5 - Diag, Seen::Green},
      {"where the counter-clockwise arc does not go", 4.5 + Diag, 5.5 + Diag, Seen::Paper},
      {"on the full circle", 3.5, 7, Seen::Green},
      {"inside the full circle", 3, 7, Seen::Paper},
      {"white item on layer 0", 1, 7.5, Seen::Grey},
      {"opaque white item", 5, 7.5, Seen::Black},
      {"background", 3, 2.75, Seen::Paper},
  };
}

// A PNG read back through cairo, with its pixels as bytes.
class Picture {
 public:
  explicit Picture(const std::string& path) {
    s_ = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s_) != CAIRO_STATUS_SUCCESS) return;
    cairo_surface_t* rgb = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width(), height());
    cairo_t* cr = cairo_create(rgb);
    cairo_set_source_rgb(cr, 1, 1, 1);  // transparent readers' pictures count as paper
    cairo_paint(cr);
    cairo_set_source_surface(cr, s_, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(s_);
    s_ = rgb;
    cairo_surface_flush(s_);
  }
  ~Picture() { cairo_surface_destroy(s_); }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  bool ok() const { return cairo_surface_status(s_) == CAIRO_STATUS_SUCCESS; }
  int width() const { return cairo_image_surface_get_width(s_); }
  int height() const { return cairo_image_surface_get_height(s_); }
  // Red, green, blue at a pixel; white outside the picture.
  void rgb(int x, int y, int* r, int* g, int* b) const {
    *r = *g = *b = 255;
    if (x < 0 || y < 0 || x >= width() || y >= height()) return;
    const unsigned char* row =
        cairo_image_surface_get_data(s_) + y * cairo_image_surface_get_stride(s_);
    const std::uint32_t v = reinterpret_cast<const std::uint32_t*>(row)[x];
    *r = (v >> 16) & 255, *g = (v >> 8) & 255, *b = v & 255;
  }
  bool inked(int x, int y) const {
    int r, g, b;
    rgb(x, y, &r, &g, &b);
    return r + g + b < 3 * 200;
  }
  // What the pixel shows, as one of the fixture's kinds.
  bool shows(int x, int y, Seen s, std::string* got) const {
    int r, g, b;
    rgb(x, y, &r, &g, &b);
    *got = std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b);
    auto near = [&](int R, int G, int B) {
      return std::abs(r - R) <= 40 && std::abs(g - G) <= 40 && std::abs(b - B) <= 40;
    };
    switch (s) {
      case Seen::Paper:
        return near(255, 255, 255);
      case Seen::Ink:
        return r + g + b < 3 * 200;
      case Seen::Red:
        return near(255, 0, 0);
      case Seen::Blue:
        return near(0, 0, 255);
      case Seen::Green:
        return near(0, 160, 0);
      case Seen::Black:
        return near(0, 0, 0);
      case Seen::Grey:
        return near(128, 128, 128);
      case Seen::Pink:
        return near(255, 128, 128);
    }
    return false;
  }

 private:
  cairo_surface_t* s_ = nullptr;
};

inline bool have_program(const std::string& name) {
  std::string out;
  return run_command("command -v " + name, &out) == 0;
}

inline std::string quoted(const std::string& s) {
  return "'" + s + "'";
}

// The page the readers' pictures are made on: Letter, "To Scale", 50 dpi.
inline void print_letter_to_scale() {
  paperwidth = 8.5, paperheight = 11;
  capture([] {
    set("Image DPI", "50");
    set("Print Scale", "Set Print Scale To Scale");
  });
}

// The drawing as G-code through the interpreter's canonical moves: the cut paths, the runs
// of feeds at the work depth, each starting where the tool went down.
inline std::vector<std::vector<std::pair<double, double>>> rs274_cuts(ExportFiles& d) {
  d.print("Set Print Output GCode", "print.ngc");
  d.run("timeout 60 rs274 -g print.ngc canon.txt < /dev/null");
  std::vector<std::vector<std::pair<double, double>>> cuts;
  bool down = false;
  double x = 0, y = 0;
  for (const std::string& l : lines(read_file(d.path("canon.txt")))) {
    const bool feed = l.find("STRAIGHT_FEED(") != std::string::npos;
    if (!feed && l.find("STRAIGHT_TRAVERSE(") == std::string::npos) continue;
    std::istringstream in(l.substr(l.find('(') + 1));
    double nx, ny, nz;
    char comma;
    in >> nx >> comma >> ny >> comma >> nz;
    if (feed && nz < 0) {
      if (!down) cuts.push_back({{x, y}});
      if (nx != x || ny != y) cuts.back().emplace_back(nx, ny);
    }
    down = nz < 0, x = nx, y = ny;
  }
  return cuts;
}

// The cut paths are the wanted ones (paths of points with x and y), in order and point for
// point, within a ten-thousandth of an inch.
template <typename Path>
void expect_cuts(const std::vector<std::vector<std::pair<double, double>>>& cuts,
                 const std::vector<Path>& want) {
  ASSERT_EQ(cuts.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k) {
    SCOPED_TRACE("cut " + std::to_string(k));
    ASSERT_EQ(cuts[k].size(), want[k].size());
    for (std::size_t i = 0; i < want[k].size(); ++i) {
      EXPECT_NEAR(cuts[k][i].first, want[k][i].x, 1e-4);
      EXPECT_NEAR(cuts[k][i].second, want[k][i].y, 1e-4);
    }
  }
}

// Where a drawing inch lands in a reader's picture: a column and a row of pixels.
struct PixelMap {
  std::function<int(double)> x, y;
};

// The drawing through each of the page formats `cases`, as its reader renders it at 50 dpi:
// each picture handed to `check`. A reader that is not installed is passed over and named.
inline void for_each_page_picture(
    ExportFiles& d, std::span<const PageCase> cases,
    const std::function<void(const PageCase&, const Picture&)>& check) {
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.target);
    if (!have_program(c.reader)) {
      std::printf("skipped: %s is not installed\n", c.reader);
      continue;
    }
    d.print(c.target, c.file);
    d.run(c.convert);
    Picture pic(d.path("page.png"));
    ASSERT_TRUE(pic.ok());
    check(c, pic);
  }
}

// A 6 x 8 inch drawing through every reader that paints it, at 50 dpi: each page format on
// Letter "To Scale" (which puts it 1.25, 1.5 inches from the paper's lower left), HPGL
// through hp2xx and both Gerber kinds through gerbv, each picture handed to `check` with
// where the drawing lands in it. A reader that is not installed is passed over and named.
inline void for_each_reader_picture(
    ExportFiles& d, const std::function<void(const Picture&, const PixelMap&)>& check) {
  constexpr double dpi = 50;
  const auto skipped = [](const char* reader) {
    if (have_program(reader)) return false;
    std::printf("skipped: %s is not installed\n", reader);
    return true;
  };
  for_each_page_picture(d, PageCases, [&](const PageCase&, const Picture& pic) {
    ASSERT_EQ(pic.width(), 425);
    check(pic, {[](double x) { return int((x + 1.25) * dpi); },
                [](double y) { return int((11 - (y + 1.5)) * dpi); }});
  });
  if (!skipped("hp2xx")) {
    SCOPED_TRACE("hp2xx");
    d.print("Set Print Output HPGL", "print.hpgl");
    d.run("hp2xx -q -m png -f page.png -d 50 -t -x 0 -X 6096 -y 0 -Y 8128 print.hpgl");
    Picture pic(d.path("page.png"));
    ASSERT_TRUE(pic.ok());
    const int padx = (pic.width() - 300) / 2, pady = (pic.height() - 400) / 2;
    check(pic, {[&](double x) { return int(x * dpi) + padx; },
                [&](double y) { return int((8 - y) * dpi) + pady; }});
  }
  if (skipped("gerbv")) return;
  for (const char* target : {"Set Print Output RS274X", "Set Print Output RS274X2"}) {
    SCOPED_TRACE(target);
    d.print(target, "print.gbr");
    const std::string log = d.run(
        "gerbv -x png -o page.png --dpi=50 --border=0 --origin=0x0 --window_inch=6x8 "
        "-b '#ffffff' -f '#000000ff' print.gbr");
    EXPECT_EQ(log.find("rror"), std::string::npos) << log;
    Picture pic(d.path("page.png"));
    ASSERT_TRUE(pic.ok());
    check(pic,
          {[](double x) { return int(x * dpi); }, [](double y) { return int((8 - y) * dpi); }});
  }
}

}  // namespace sketra::test
