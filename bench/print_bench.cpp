// Page, plotter and board prints of a large drawing. The page formats are measured against a
// bare loop of the same cairo calls on the same geometry; HPGL and Gerber against a plain
// printf writer that walks the same items and writes the same bytes.
#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "base/settings.h"
#include "drawing_gen.h"
#include "engine/spider.h"
#include "export/hpgl.h"
#include "export/page.h"
#include "files/loader.h"
#include "model/items.h"
#include "model/layers.h"
#include "quiet.h"
#include "render/render.h"

namespace {

using namespace sketra;
using bench::QuietStdout;

// All ten benchmarks share this one drawing, so their times can be compared with each other.
constexpr int ItemsInDrawing = 100000;
const char* const PrintPath = "print.out";
// Both output names are relative and land in the scratch directory that load_drawing makes
// current.
const char* const BaselinePath = "baseline.out";

std::vector<int> order;  // the items in walk order: layers 255 down, slots in order

// Runs its body once per process; later benchmarks reuse the loaded items and `order`. It also
// changes the working directory, so `drawing` has to be a path that still resolves after the
// chdir.
void load_drawing() {
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  std::string drawing = bench::write_generated_drawing(ItemsInDrawing, false);
  char dir[] = "/tmp/sketra-print-bench-XXXXXX";
  if (!mkdtemp(dir) || chdir(dir) != 0) throw std::runtime_error("no scratch directory");
  QuietStdout quiet;
  // The built-in layers go in before the drawing, since `order` takes only items whose layer is
  // defined.
  load_default_layers();
  loadcadfile(drawing.c_str());
  set("Image DPI", "300");
  set("Print Scale", "Set Print Scale To Fit Paper");
  // US Letter in inches; the page code multiplies by 72 to get points.
  paperwidth = 8.5, paperheight = 11;
  // What is drawn later covers what came before, so descending layers leave layer 0 on top. The
  // scan reads every slot once per layer, which costs nothing in the results because it happens
  // before any timed loop.
  for (int layer = MAXLAYERS - 1; layer >= 0; --layer)
    for (int i = 0; i < itemscount(); ++i)
      if (items[i].active && items[i].layer == layer && layers[layer].defined) order.push_back(i);
}

// Reads bytes unchanged, so two results can be compared exactly. A file that cannot be opened
// gives an empty string.
std::string slurp(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// ---- the bare cairo loop ----

cairo_status_t to_file(void* f, const unsigned char* data, unsigned int n) {
  // With an element size of 1, fwrite returns a byte count, so a short write shows up as a
  // mismatch and reaches cairo as an error status.
  return std::fwrite(data, 1, n, static_cast<std::FILE*>(f)) == n ? CAIRO_STATUS_SUCCESS
                                                                  : CAIRO_STATUS_WRITE_ERROR;
}

// Only appends to the current path and paints nothing, so several rings can go into one fill or
// stroke. It reads pts[0] unconditionally; callers must rule out empty rings.
void bare_ring(cairo_t* cr, const std::vector<Point3>& pts, bool close) {
  cairo_move_to(cr, pts[0].x, pts[0].y);
  for (std::size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].x, pts[i].y);
  if (close) cairo_close_path(cr);
}

// The drawing calls of the page, straight from the items, with the layout worked out before.
void bare_draw(cairo_t* cr, const PageLayout& p) {
  // An image surface starts out black, so the white sheet has to be painted first. The paint
  // ignores the matrix and covers the whole surface.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  const double k = 72 * p.scale;
  cairo_matrix_t m;
  // Flips y, because the drawing's y grows upwards and cairo's downwards. With scale 0.5, dx and
  // dy 1 and height 11, the point (2, 4) goes to x = 36*2 + 72 = 144 and y = 720 - 36*4 = 576
  // points, which is 3 inches above the bottom edge.
  cairo_matrix_init(&m, k, 0, 0, -k, 72 * p.dx, 72 * (p.height - p.dy));
  // Multiplies into the matrix already set instead of replacing it, so the pixel scale that
  // bare_page sets for PNG stays in force.
  cairo_transform(cr, &m);
  // The minimum width is meant on paper. Dividing by the scale cancels the matrix: at scale 0.25
  // it is four times as wide in drawing units.
  const double thin = PrintMinWidth / p.scale;
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // Under the even-odd rule a cutout inside the outline becomes a hole whichever way its points
  // run.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  for (int i : order) {
    const Item& it = items[i];
    const Layer& l = layers[it.layer];
    unsigned char r = it.useowncolor ? it.r : l.r, g = it.useowncolor ? it.g : l.g,
                  b = it.useowncolor ? it.b : l.b, a = it.useowncolor ? it.a : l.a;
    // Opaque white would vanish on the white sheet, so white is drawn black; the alpha is kept.
    if (r == 255 && g == 255 && b == 255) r = g = b = 0;
    cairo_set_source_rgba(cr, r / 255.0, g / 255.0, b / 255.0, a / 255.0);
    if (it.line && !it.line->points.empty()) {
      const ItemLine& ln = *it.line;
      const double w = std::max(ln.width, thin);
      if (ln.showpoints)
        for (const Point3& q : ln.points) {
          // cairo_arc draws a line from the current point if there is one; a new sub-path keeps
          // the disc on its own.
          cairo_new_sub_path(cr);
          cairo_arc(cr, q.x, q.y, w / 2, 0, 2 * M_PI);
          cairo_fill(cr);
        }
      if (ln.filled) {
        // The outline and its cutouts must be in the same path when cairo_fill runs, or the
        // cutouts would be filled instead of left open.
        bare_ring(cr, ln.points, true);
        for (const Cutout& c : ln.cutouts)
          if (!c.points.empty()) bare_ring(cr, c.points, true);
        cairo_fill(cr);
        if (!ln.showlines) {
          bare_ring(cr, ln.points, true);
          // A stroke is centred on its path, so twice `thin` reaches `thin` beyond the edge of the
          // fill.
          cairo_set_line_width(cr, 2 * thin);
          cairo_stroke(cr);
        }
      }
      if (ln.showlines) {
        cairo_set_line_width(cr, w);
        // A path with a single move_to strokes to nothing, so a one-point line is drawn as a disc
        // as wide as the line.
        if (ln.points.size() == 1) {
          cairo_new_sub_path(cr);
          cairo_arc(cr, ln.points[0].x, ln.points[0].y, w / 2, 0, 2 * M_PI);
          cairo_fill(cr);
        } else {
          cairo_set_line_cap(cr, ln.endcaps ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
          bare_ring(cr, ln.points, ln.closed);
          if (ln.closed && ln.filled)
            for (const Cutout& c : ln.cutouts)
              if (!c.points.empty()) bare_ring(cr, c.points, true);
          cairo_stroke(cr);
        }
      }
    }
    if (it.arc) {
      const ItemArc& a = *it.arc;
      const ArcView v = arc_view(a);
      // angle1 is a bearing, clockwise from the +y axis, while cairo measures from +x towards +y.
      // Bearing 0 becomes 90 degrees, and bearing 90 becomes 0. A positive sweep therefore lowers
      // cairo's angle and needs cairo_arc_negative; cairo_arc would go round the other way and
      // draw the remaining 270 degrees of a quarter arc.
      const double start = radiansof(90 - v.angle1), sweep = radiansof(v.angledelta);
      cairo_new_sub_path(cr);
      if (sweep > 0)
        cairo_arc_negative(cr, a.center.x, a.center.y, a.radius, start, start - sweep);
      else
        cairo_arc(cr, a.center.x, a.center.y, a.radius, start, start - sweep);
      cairo_set_line_width(cr, std::max(a.width, thin));
      cairo_set_line_cap(cr, a.endcaps ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
      cairo_stroke(cr);
    }
  }
}

// Writes one complete file per call, including surface creation and encoding, so that it does the
// same job as a whole print.
void bare_page(PageFormat format, const PageLayout& p) {
  std::FILE* f = std::fopen(BaselinePath, "wb");
  if (!f) throw std::runtime_error("cannot write the baseline file");
  const double w = p.width * 72, h = p.height * 72;
  if (format == PageFormat::PNG) {
    cairo_surface_t* s = cairo_image_surface_create(
        CAIRO_FORMAT_RGB24, int(std::round(p.width * 300)), int(std::round(p.height * 300)));
    cairo_t* cr = cairo_create(s);
    // Lets bare_draw work in points for every format: 72 points become 300 pixels, the resolution
    // that load_drawing sets for the print.
    cairo_scale(cr, 300.0 / 72, 300.0 / 72);
    bare_draw(cr, p);
    cairo_destroy(cr);
    cairo_surface_write_to_png_stream(s, to_file, f);
    cairo_surface_destroy(s);
  } else {
    cairo_surface_t* s = format == PageFormat::PDF
                             ? cairo_pdf_surface_create_for_stream(to_file, f, w, h)
                             : cairo_svg_surface_create_for_stream(to_file, f, w, h);
    cairo_t* cr = cairo_create(s);
    bare_draw(cr, p);
    cairo_show_page(cr);
    cairo_destroy(cr);
    // Finishing the surface still sends data through to_file, so `f` may be closed only
    // afterwards.
    cairo_surface_finish(s);
    cairo_surface_destroy(s);
  }
  std::fclose(f);
}

void run_page(benchmark::State& state, const char* target, PageFormat format, bool bare) {
  load_drawing();
  QuietStdout quiet;
  set("Print Target", target);
  // Worked out before the timed loop, so the bare variant does not pay for the layout, whereas
  // spider_print is timed as a whole.
  const PageLayout p = page_layout(print_extents(order.data(), static_cast<int>(order.size())));
  std::size_t bytes = 0;
  for (auto _ : state) {
    if (bare) {
      bare_page(format, p);
    } else if (spider_print(PrintPath, "All") != 0) {
      state.SkipWithError("print failed");
      break;
    }
  }
  // Read after the timed loop, so the file size costs no measured time.
  bytes = slurp(bare ? BaselinePath : PrintPath).size();
  state.counters["file_MB"] = bytes / 1e6;
}

// ---- the plain printf writers ----

void plain_hpgl() {
  std::FILE* f = std::fopen(BaselinePath, "w");
  std::vector<PrintColour> pens;
  std::vector<double> widths;
  // Gives pens numbers from 1 in order of first use, ignoring alpha. The first walk registers
  // every colour, so calls in the second walk only look them up and the announced count stays
  // right.
  auto pen_of = [&](const PrintColour& c) {
    for (std::size_t i = 0; i < pens.size(); ++i)
      if (pens[i].r == c.r && pens[i].g == c.g && pens[i].b == c.b) return int(i + 1);
    pens.push_back(c);
    // `widths` runs parallel to `pens`; 0 stands for a width not sent yet.
    widths.push_back(0);
    return int(pens.size());
  };
  for (int i : order) pen_of(print_colour(items[i]));
  std::fprintf(f, "IN;NP%d;", int(pens.size()));
  for (std::size_t i = 0; i < pens.size(); ++i)
    std::fprintf(f, "PC%d,%d,%d,%d;", int(i + 1), pens[i].r, pens[i].g, pens[i].b);
  std::fputs("\n", f);
  // HPGL has 1016 plotter units to the inch, 0.025 mm each, so 0.5 inch becomes 508.
  auto plu = [](double v) { return std::llround(v * 1016); };
  int current = 0;
  auto width = [&](double inches) {
    // Rounded to the three decimals that are printed, so widths that would print alike count as
    // equal and PW is not repeated. 0.1 inch gives 2.540.
    const double mm = std::round(std::max(inches, PrintMinWidth) * 25.4 * 1000) / 1000;
    if (widths[current - 1] == mm) return;
    // Remembered per pen, so going back to an earlier pen with the same width sends nothing.
    // `current` must already name a pen, because 0 would index before the array; the second walk
    // selects the pen before it calls this.
    widths[current - 1] = mm;
    std::fprintf(f, "PW%.3f,%d;", mm, current);
  };
  auto ring = [&](const std::vector<Point3>& pts, bool close) {
    std::fprintf(f, "PU%lld,%lld;PD", plu(pts[0].x), plu(pts[0].y));
    for (std::size_t k = 1; k < pts.size(); ++k)
      std::fprintf(f, k > 1 ? ",%lld,%lld" : "%lld,%lld", plu(pts[k].x), plu(pts[k].y));
    // With one point no pair has followed PD yet, so the closing pair goes without a comma. A
    // closed triangle a, b, c gives PUa;PDb,c,a; and a single closed point PUa;PDa;.
    if (close)
      std::fprintf(f, pts.size() > 1 ? ",%lld,%lld" : "%lld,%lld", plu(pts[0].x), plu(pts[0].y));
    std::fputs(";\n", f);
  };
  auto dot = [&](double x, double y) {
    // The 1 is added after rounding, so the stroke is one plotter unit long at any position and
    // the pen really moves.
    std::fprintf(f, "PU%lld,%lld;PD%lld,%lld;", plu(x), plu(y), plu(x) + 1, plu(y));
  };
  for (int i : order) {
    const Item& it = items[i];
    const int pen = pen_of(print_colour(it));
    if (pen != current) std::fprintf(f, "SP%d;", pen), current = pen;
    if (it.line && !it.line->points.empty()) {
      const ItemLine& l = *it.line;
      width(l.width);
      if (l.showpoints)
        for (const Point3& p : l.points) dot(p.x, p.y);
      if (l.filled) {
        std::vector<const std::vector<Point3>*> rings{&l.points};
        for (const Cutout& c : l.cutouts)
          if (!c.points.empty()) rings.push_back(&c.points);
        // The outlines of a filled shape are drawn here whether or not showlines is set, which is
        // why the showlines case below is an else.
        for (const auto* r : rings) ring(*r, true);
        bool forward = true;
        // The rings are scaled by 1016 on the way in, so the strokes come back in plotter units
        // and need only rounding. Every second one is drawn backwards: after 0 to 100 the next
        // goes 100 to 0, which shortens the travel with the pen up.
        for (const HatchStroke& s :
             hatch_rings(rings, 1016, std::max(l.width, PrintMinWidth) * 1016)) {
          std::fprintf(f, "PU%lld,%lld;PD%lld,%lld;", std::llround(forward ? s.x1 : s.x2),
                       std::llround(s.y), std::llround(forward ? s.x2 : s.x1), std::llround(s.y));
          forward = !forward;
        }
        std::fputs("\n", f);
      } else if (l.showlines) {
        if (l.points.size() == 1)
          dot(l.points[0].x, l.points[0].y);
        else
          ring(l.points, l.closed);
      }
    }
    if (it.arc) {
      const ItemArc& a = *it.arc;
      width(a.width);
      const ArcView v = arc_view(a);
      const double b = radiansof(v.angle1);
      // The start point uses sine for x and cosine for y because angle1 is a bearing. AA counts
      // counterclockwise as positive, so a clockwise 90 is written as -90.000.
      std::fprintf(f, "PU%lld,%lld;PD;AA%lld,%lld,%.3f;\n",
                   plu(a.center.x + a.radius * std::sin(b)),
                   plu(a.center.y + a.radius * std::cos(b)), plu(a.center.x), plu(a.center.y),
                   double(-v.angledelta));
    }
  }
  std::fputs("PU;SP0;\n", f);
  std::fclose(f);
}

// The first walk collects the line widths and the largest coordinate, which the header needs; the
// second draws. Areas become regions, points become flashes, and lines and arcs become strokes
// with round apertures.
void plain_gerber() {
  std::FILE* f = std::fopen(BaselinePath, "w");
  // Coordinates are integers with six decimals implied: 1.5 inches becomes 1500000.
  auto c = [](double v) { return std::llround(v * 1e6); };
  auto aw = [&](double w) { return c(std::max(w, PrintMinWidth)); };
  // Keyed by the rounded width, so widths equal to a millionth of an inch share one aperture. The
  // map is sorted by width, so definitions come out in that order while their codes follow first
  // use.
  std::map<long long, int> apertures;
  double reach = 0;
  auto aperture = [&](double w) {
    auto [at, added] = apertures.try_emplace(aw(w), 0);
    // The size already counts the new entry, so the first aperture gets 10, the lowest code Gerber
    // leaves free for apertures.
    if (added) at->second = 9 + int(apertures.size());
  };
  for (int i : order) {
    const Item& it = items[i];
    if (it.line && !it.line->points.empty()) {
      aperture(it.line->width);
      for (const Point3& p : it.line->points)
        reach = std::max({reach, std::abs(p.x), std::abs(p.y)});
      for (const Cutout& k : it.line->cutouts)
        for (const Point3& p : k.points) reach = std::max({reach, std::abs(p.x), std::abs(p.y)});
    }
    if (it.arc) {
      aperture(it.arc->width);
      reach = std::max({reach, std::abs(it.arc->center.x) + std::abs(it.arc->radius),
                        std::abs(it.arc->center.y) + std::abs(it.arc->radius)});
    }
  }
  int digits = 2;
  // Counts the integer digits the format must declare: a reach of 99 keeps 2, 100 needs 3 and 1234
  // needs 4.
  for (double limit = 100; reach >= limit && digits < 15; limit *= 10) ++digits;
  std::fprintf(f, "G04 Drawing from sketra*\n%%FSLAX%d6Y%d6*%%\n%%MOIN*%%\n%%LPD*%%\n", digits,
               digits);
  for (const auto& [micro, code] : apertures)
    std::fprintf(f, "%%ADD%dC,%.6f*%%\n", code, micro / 1e6);
  // G75 allows arcs of more than a quarter turn. G01 matches the initial value of `linear`.
  std::fputs("G75*\nG01*\n", f);
  int current = 0;
  bool linear = true;
  auto select = [&](double w) {
    // Every width drawn was registered in the first walk; at() would throw for one that was not.
    const int code = apertures.at(aw(w));
    if (code != current) std::fprintf(f, "D%d*\n", code), current = code;
  };
  auto xy = [&](double x, double y, const char* op) {
    std::fprintf(f, "X%lldY%lld%s", c(x), c(y), op);
  };
  // The interpolation mode persists in Gerber, so after an arc the next straight stroke needs G01
  // again, or it would be read as an arc.
  auto lin = [&] {
    if (!linear) std::fputs("G01*\n", f);
    linear = true;
  };
  // Twice the signed area, positive for counterclockwise rings; a counterclockwise unit square
  // gives 2. Only the sign is used.
  auto area2 = [](const std::vector<Point3>& p) {
    double s = 0;
    for (std::size_t i = 0, n = p.size(); i < n; ++i)
      s += p[i].x * p[(i + 1) % n].y - p[(i + 1) % n].x * p[i].y;
    return s;
  };
  auto ring = [&](const std::vector<Point3>& pts, bool close) {
    lin();
    xy(pts[0].x, pts[0].y, "D02*\n");
    for (std::size_t i = 1; i < pts.size(); ++i) xy(pts[i].x, pts[i].y, "D01*\n");
    if (close) xy(pts[0].x, pts[0].y, "D01*\n");
  };
  for (int i : order) {
    const Item& it = items[i];
    if (it.line && !it.line->points.empty()) {
      const ItemLine& l = *it.line;
      select(l.width);
      if (l.filled && l.points.size() >= 3) {
        auto walk = [&](const std::vector<Point3>& pts, bool ccw) {
          const bool reverse = (area2(pts) > 0) != ccw;
          const std::size_t n = pts.size();
          // Starts at the neighbour of point 0, where the plotter already stands, and ends on
          // point 0 to close the ring. With four points the order is 1, 2, 3, 0, or 3, 2, 1, 0
          // when reversed.
          for (std::size_t k = 1; k <= n; ++k) {
            const Point3& p = pts[reverse ? (n - k) % n : k % n];
            xy(p.x, p.y, "D01*\n");
          }
        };
        lin();
        std::fputs("G36*\n", f);
        xy(l.points[0].x, l.points[0].y, "D02*\n");
        walk(l.points, true);
        for (const Cutout& k : l.cutouts) {
          if (k.points.size() < 3) continue;
          // D01 instead of D02 keeps the region one contour: it cuts in to the cutout, goes round
          // it clockwise and returns along the same line, so the two cuts enclose no area.
          xy(k.points[0].x, k.points[0].y, "D01*\n");
          walk(k.points, false);
          xy(l.points[0].x, l.points[0].y, "D01*\n");
        }
        std::fputs("G37*\n", f);
      }
      if (l.showlines) {
        if (l.points.size() == 1) {
          xy(l.points[0].x, l.points[0].y, "D03*\n");
        } else {
          ring(l.points, l.closed);
          if (l.closed && l.filled)
            for (const Cutout& k : l.cutouts)
              if (!k.points.empty()) ring(k.points, true);
        }
      }
      if (l.showpoints)
        for (const Point3& p : l.points) xy(p.x, p.y, "D03*\n");
    }
    if (it.arc) {
      const ItemArc& a = *it.arc;
      select(a.width);
      const ArcView v = arc_view(a);
      const double b1 = radiansof(v.angle1), b2 = radiansof(v.angle1 + v.angledelta);
      const double sx = a.center.x + a.radius * std::sin(b1),
                   sy = a.center.y + a.radius * std::cos(b1);
      const double ex = a.center.x + a.radius * std::sin(b2),
                   ey = a.center.y + a.radius * std::cos(b2);
      xy(sx, sy, "D02*\n");
      // After a full turn, sine and cosine may round to a slightly different end point. Reusing
      // the start makes both equal, which in G75 mode means a whole circle.
      const bool full = std::abs(v.angledelta) >= 360;
      std::fprintf(f, "%sX%lldY%lldI%lldJ%lldD01*\n", v.angledelta > 0 ? "G02" : "G03",
                   full ? c(sx) : c(ex), full ? c(sy) : c(ey), c(a.center.x) - c(sx),
                   c(a.center.y) - c(sy));
      linear = false;
    }
  }
  std::fputs("M02*\n", f);
  std::fclose(f);
}

void run_text(benchmark::State& state, const char* target, void (*plain)(), bool baseline) {
  load_drawing();
  QuietStdout quiet;
  set("Print Target", target);
  // Both writers must write the same file, or the comparison means nothing.
  if (spider_print(PrintPath, "All") != 0) state.SkipWithError("print failed");
  plain();
  // An error set before the loop makes the benchmark library run no iterations, so differing files
  // yield no timing.
  if (slurp(PrintPath) != slurp(BaselinePath)) state.SkipWithError("files differ");
  for (auto _ : state) {
    if (baseline)
      plain();
    else
      spider_print(PrintPath, "All");
  }
  // Both files have just been compared as equal, so the printed one gives the size for either
  // writer.
  state.counters["file_MB"] = slurp(PrintPath).size() / 1e6;
}

// Each print is paired with a baseline that goes through the same helper and setup; only the last
// argument differs.
void BM_PrintPDF(benchmark::State& s) {
  run_page(s, "Set Print Output PDF", PageFormat::PDF, false);
}
void BM_BareCairoPDF(benchmark::State& s) {
  run_page(s, "Set Print Output PDF", PageFormat::PDF, true);
}
void BM_PrintSVG(benchmark::State& s) {
  run_page(s, "Set Print Output SVG", PageFormat::SVG, false);
}
void BM_BareCairoSVG(benchmark::State& s) {
  run_page(s, "Set Print Output SVG", PageFormat::SVG, true);
}
void BM_PrintPNG300(benchmark::State& s) {
  run_page(s, "Set Print Output Image", PageFormat::PNG, false);
}
void BM_BareCairoPNG300(benchmark::State& s) {
  run_page(s, "Set Print Output Image", PageFormat::PNG, true);
}
void BM_PrintHPGL(benchmark::State& s) {
  run_text(s, "Set Print Output HPGL", plain_hpgl, false);
}
void BM_PlainHPGL(benchmark::State& s) {
  run_text(s, "Set Print Output HPGL", plain_hpgl, true);
}
// RS274X is the extended Gerber format, in which the apertures are defined inside the file itself.
void BM_PrintGerber(benchmark::State& s) {
  run_text(s, "Set Print Output RS274X", plain_gerber, false);
}
void BM_PlainGerber(benchmark::State& s) {
  run_text(s, "Set Print Output RS274X", plain_gerber, true);
}

BENCHMARK(BM_PrintPDF)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareCairoPDF)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintSVG)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareCairoSVG)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintPNG300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareCairoPNG300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintHPGL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainHPGL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintGerber)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainGerber)->Unit(benchmark::kMillisecond);

}  // namespace

// All benchmarks run in one process, so whichever runs first loads the drawing for the rest,
// outside its own timed loop.
BENCHMARK_MAIN();
