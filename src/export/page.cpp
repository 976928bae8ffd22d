// The printed page and the cairo routine shared by the PDF, SVG, PostScript and PNG targets.
#include "export/page.h"

#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "base/geometry.h"
#include "base/settings.h"
#include "export/png_bands.h"
#include "export/printable.h"
#include "model/layers.h"
#include "model/text_geometry.h"
#include "model/text_item.h"
#include "render/render.h"

namespace sketra {

// Places a list of items on one sheet and draws it through cairo, as a vector page or as a PNG
// made in bands. write_page() and page_pdf_bytes() measure the items with print_extents(),
// page_layout() turns that box into a scale and an offset, and draw_page() applies them for every
// format. page_frame() runs the same layout backwards to find the sheet's corners in the drawing.
// The paper size here is shared state in inches, so paper_from_setting() has to run before a
// layout for the setting to count.
double paperwidth = 8.5, paperheight = 11;
// Why the last write_page() refused a PNG for its size; cleared at the start of each call, so it
// stays empty after other failures.
std::string PageRefusal;

namespace {

constexpr double PointsPerInch = 72;
constexpr double Inf = std::numeric_limits<double>::infinity();

// Used where no order list is given; the export paths take the listed items as they are.
bool takes_part(const Item& it) {
  return it.active && layer_shown(it.layer);
}

// `reach` is half the stroke width, so the box holds the ink and not just the centre line.
void grow(PrintExtents& e, double x, double y, double reach) {
  e.xmin = std::min(e.xmin, x - reach);
  e.xmax = std::max(e.xmax, x + reach);
  e.ymin = std::min(e.ymin, y - reach);
  e.ymax = std::max(e.ymax, y + reach);
}

// Is the bearing `b` on the arc that starts at bearing `a1` and turns by `delta` degrees
// (positive clockwise)?
bool on_sweep(double b, double a1, double delta) {
  if (std::abs(delta) >= 360) return true;
  double t = delta > 0 ? b - a1 : a1 - b;
  // The double fmod brings negative differences into 0 to 360. From bearing 350 turning by 20,
  // bearing 0 gives -350, then 10, which is within the sweep.
  t = std::fmod(std::fmod(t, 360.0) + 360.0, 360.0);
  return t <= std::abs(delta);
}

void grow_item(PrintExtents& e, const Item& it) {
  if (it.line && printable_line(*it.line)) {
    if (is_text_item(it))
      for (const Point3& p : text_item_box(it)) grow(e, p.x, p.y, it.line->width / 2);
    else
      for (const Point3& p : it.line->points) grow(e, p.x, p.y, it.line->width / 2);
  }
  if (it.arc && printable_arc(*it.arc)) {
    const ItemArc& a = *it.arc;
    const ArcView v = arc_view(a);
    const double reach = a.width / 2;
    auto at = [&](double bearing) {
      const double r = radiansof(bearing);
      grow(e, a.center.x + a.radius * std::sin(r), a.center.y + a.radius * std::cos(r), reach);
    };
    at(v.angle1);
    at(v.angle1 + v.angledelta);
    // An arc is widest at its ends or where it passes a compass point. From 45 turning by 90 it
    // passes 90, so the box must reach the full radius to the right although neither end does.
    for (double b : {0.0, 90.0, 180.0, 270.0})
      if (on_sweep(b, v.angle1, v.angledelta)) at(b);
  }
}

// Text that is no number, zero, a negative or an infinite value falls back to the default.
double image_dpi() {
  const double dpi = std::strtod(get("Image DPI").c_str(), nullptr);
  return dpi > 0 && std::isfinite(dpi) ? dpi : DefaultImageDPI;
}

// A short write has to be reported here, as this is how a full disk reaches the surface status
// that finish_vector() checks.
cairo_status_t write_to_file(void* closure, const unsigned char* data, unsigned int length) {
  std::FILE* f = static_cast<std::FILE*>(closure);
  return std::fwrite(data, 1, length, f) == length ? CAIRO_STATUS_SUCCESS
                                                   : CAIRO_STATUS_WRITE_ERROR;
}

cairo_status_t write_to_string(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// One ring as a path in drawing coordinates.
void ring_path(cairo_t* cr, const std::vector<Point3>& pts, bool close) {
  // Moving to the first point opens a new subpath and keeps the earlier ones, so callers can
  // gather a ring and its cutouts before a single fill or stroke.
  if (pts.empty()) return;
  cairo_move_to(cr, pts[0].x, pts[0].y);
  for (std::size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].x, pts[i].y);
  if (close) cairo_close_path(cr);
}

void dot(cairo_t* cr, double x, double y, double radius) {
  // Without a new subpath cairo would join any current point to the start of the circle.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, radius, 0, 2 * M_PI);
  cairo_fill(cr);
}

// The screen's drawing rules for one line record; `thinnest` is 0.1 mm in drawing inches.
void draw_line(cairo_t* cr, const ItemLine& line, double thinnest) {
  const std::vector<Point3>& pts = line.points;
  if (pts.empty()) return;
  const double width = std::max(line.width, thinnest);
  if (line.showpoints)
    for (const Point3& p : pts) dot(cr, p.x, p.y, width / 2);
  if (line.filled) {
    // Ring and cutouts must be in one path for the even-odd rule set by draw_page() to leave the
    // holes open. Filling clears the path, so the border below builds it again.
    ring_path(cr, pts, true);
    for (const Cutout& c : line.cutouts) ring_path(cr, c.points, true);
    cairo_fill(cr);
    if (!line.showlines) {  // the screen's fixed 2-pixel border, as two of the thinnest lines
      ring_path(cr, pts, true);
      cairo_set_line_width(cr, 2 * thinnest);
      cairo_stroke(cr);
    }
  }
  if (!line.showlines) return;
  cairo_set_line_width(cr, width);
  if (pts.size() == 1) {
    dot(cr, pts[0].x, pts[0].y, width / 2);
  } else if (line.closed) {
    ring_path(cr, pts, true);
    if (line.filled)
      for (const Cutout& c : line.cutouts) ring_path(cr, c.points, true);
    cairo_stroke(cr);
  } else {
    // The cap stays in the context from one item to the next, so each open line sets its own.
    cairo_set_line_cap(cr, line.endcaps ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    ring_path(cr, pts, false);
    cairo_stroke(cr);
  }
}

// A text's glyphs, stroked with round ends and joins as a pen draws them.
void draw_text(cairo_t* cr, const Item& it, double thinnest) {
  cairo_set_line_width(cr, std::max(it.line->width, thinnest));
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (const std::vector<Point3>& s : text_item_strokes(it)) {
    ring_path(cr, s, false);
    // A move alone strokes nothing, while a zero-length line gets its round caps.
    if (s.size() == 1) cairo_line_to(cr, s[0].x, s[0].y);  // a dot
  }
  // One stroke for all glyphs keeps a translucent text from darkening where strokes cross.
  cairo_stroke(cr);
}

void draw_arc(cairo_t* cr, const ItemArc& arc, double thinnest) {
  const ArcView v = arc_view(arc);
  // A bearing b is the angle 90 - b of the drawing's own (y up) axes; clockwise bearings
  // turn towards smaller angles.
  const double start = radiansof(90 - v.angle1);
  const double sweep = radiansof(v.angledelta);
  cairo_new_sub_path(cr);
  // The function must match the sign of the sweep, because cairo shifts the end angle by full
  // turns to suit its direction and would draw the rest of the circle instead. Bearing 0 turning
  // by 90 runs from angle 90 down to 0.
  if (sweep > 0)
    cairo_arc_negative(cr, arc.center.x, arc.center.y, arc.radius, start, start - sweep);
  else
    cairo_arc(cr, arc.center.x, arc.center.y, arc.radius, start, start - sweep);
  cairo_set_line_width(cr, std::max(arc.width, thinnest));
  cairo_set_line_cap(cr, arc.endcaps ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
  cairo_stroke(cr);
}

bool cairo_failed(cairo_status_t status, const char* path) {
  if (status == CAIRO_STATUS_SUCCESS) return false;
  std::fprintf(stderr, "ERROR: Unable to write \"%s\": %s.\n", path,
               cairo_status_to_string(status));
  return true;
}

// Draws the page onto a fresh vector surface and finishes it.
bool finish_vector(cairo_surface_t* surface, const PageLayout& page, const int* order, int count,
                   const char* path) {
  cairo_t* cr = cairo_create(surface);
  draw_page(cr, page, order, count);
  cairo_show_page(cr);
  // Drawing errors live in the context and must be read before it is destroyed. Finishing the
  // surface can still write output, so its status is checked afterwards, and the earlier error
  // wins.
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  return !cairo_failed(status, path);
}

}  // namespace

// Skips 15 characters and the rest of the word found there, then reads two numbers around an 'x'.
// "Set Paper Size Letter 8.5x11" skips to the blank after "Letter" and gives 8.5 and 11. Without
// an 'x' the height is 0, which paper_from_setting() rejects.
void read_paper_size(const std::string& command, double* width, double* height) {
  const char* s = command.c_str();
  std::size_t at = std::min<std::size_t>(15, command.size());
  while (s[at] != '\0' && static_cast<unsigned char>(s[at]) > ' ') ++at;
  const char* number = s + at;
  *width = std::strtod(number, nullptr);
  const char* x = std::strchr(number, 'x');
  *height = x ? std::strtod(x + 1, nullptr) : 0;
}

void paper_from_setting() {
  const std::string& value = get("Paper Size");
  if (value.empty()) return;
  double w = 0, h = 0;
  read_paper_size(value, &w, &h);
  // Both sides must be usable, or the previous paper size stays as a whole.
  if (w > 0 && h > 0 && std::isfinite(w) && std::isfinite(h)) {
    paperwidth = w;
    paperheight = h;
  }
}

PrintExtents print_extents(const int* order, int count) {
  // The box starts inside out, so the first point sets all four sides.
  PrintExtents e{Inf, -Inf, Inf, -Inf};
  for (int k = 0; k < count; ++k) grow_item(e, items[order[k]]);
  return e;
}

PrintExtents drawing_extents() {
  PrintExtents e{Inf, -Inf, Inf, -Inf};
  for (const Item& it : items)
    if (takes_part(it)) grow_item(e, it);
  return e;
}

// Accepts a plain number or a quotient: "1:4" and "1/4" give 0.25. On failure *ratio is left
// alone.
bool read_print_ratio(const std::string& text, double* ratio) {
  const char* s = text.c_str();
  while (*s == ' ') ++s;
  char* end = nullptr;
  double v = std::strtod(s, &end);
  if (end == s) return false;
  while (*end == ' ') ++end;
  if (*end == ':' || *end == '/') {
    const char* d = end + 1;
    const double by = std::strtod(d, &end);
    if (end == d) return false;
    v /= by;
    while (*end == ' ') ++end;
  }
  // Rejects trailing text as well as the infinity or NaN that a zero divisor produces.
  if (*end != '\0' || !(v > 0) || !std::isfinite(v)) return false;
  *ratio = v;
  return true;
}

double print_ratio() {
  double ratio = 1;
  return read_print_ratio(get("Print Ratio"), &ratio) ? ratio : 1;
}

PageLayout page_layout(const PrintExtents& ext) {
  // Portrait puts the paper's shorter side across, Landscape its longer side, whichever
  // order the paper lists them in.
  const bool landscape = get("Print Orientation") == "Set Print Orientation to Landscape";
  const double shorter = std::min(paperwidth, paperheight);
  const double longer = std::max(paperwidth, paperheight);
  PageLayout p{landscape ? longer : shorter, landscape ? shorter : longer, 1, 0, 0};
  // Nothing to fit or centre: the drawing's origin goes to the middle of the page at scale 1.
  if (ext.empty()) {
    p.dx = p.width / 2, p.dy = p.height / 2;
    return p;
  }
  const double ew = ext.xmax - ext.xmin, eh = ext.ymax - ext.ymin;
  if (get("Print Scale") == "Set Print Scale To Scale") {
    p.scale = print_ratio();
  } else {
    // Fit: the extents fill the page inside the margin on one axis, keeping the aspect.
    const double aw = p.width - 2 * PrintMargin, ah = p.height - 2 * PrintMargin;
    // The tighter axis decides: 8 by 10 inches of room for a 4 by 2 drawing allows 2 and 5, so 2
    // is used. An axis without extent is skipped, and a single point leaves the scale at 1.
    double s = Inf;
    if (ew > 0) s = std::min(s, aw / ew);
    if (eh > 0) s = std::min(s, ah / eh);
    if (std::isfinite(s) && s > 0) p.scale = s;
  }
  // A drawing point lands at scale times its coordinate plus the offset, which centres the box.
  // For x from 1 to 5 at scale 2 on 8.5 inches, dx is -1.75 and the middle, 3, lands at 4.25.
  p.dx = p.width / 2 - p.scale * (ext.xmin + ext.xmax) / 2;
  p.dy = p.height / 2 - p.scale * (ext.ymin + ext.ymax) / 2;
  return p;
}

PrintColour print_colour(const Item& item) {
  PrintColour c{item.r, item.g, item.b, item.a};
  if (!item.useowncolor && item.layer >= 0 && item.layer < MAXLAYERS) {
    const Layer& l = layers[item.layer];
    c = {l.r, l.g, l.b, l.a};
  }
  // White would vanish on the white page, so it prints black. Testing last covers both an item's
  // own colour and its layer's; alpha is kept.
  if (c.r == 255 && c.g == 255 && c.b == 255) c.r = c.g = c.b = 0;
  return c;
}

// Expects a context in points with the page's top left corner at the origin. Items are painted in
// list order, later ones over earlier ones.
void draw_page(cairo_t* cr, const PageLayout& page, const int* order, int count) {
  cairo_save(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  // Drawing inches to page points, y up.
  const double k = PointsPerInch * page.scale;
  cairo_matrix_t m;
  // Cairo's y grows downwards, hence the negative factor: with a height of 11 and dy of 1, drawing
  // y 0 lies 720 points from the top.
  cairo_matrix_init(&m, k, 0, 0, -k, PointsPerInch * page.dx,
                    PointsPerInch * (page.height - page.dy));
  cairo_transform(cr, &m);
  // The matrix scales line widths too, so the paper width is divided by the scale first; at scale
  // 0.5 it doubles in drawing inches.
  const double thinnest = PrintMinWidth / page.scale;
  // Round joins as on the screen; holes by the even-odd rule, whichever way they wind.
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  for (int n = 0; n < count; ++n) {
    const Item& it = items[order[n]];
    const PrintColour c = print_colour(it);
    cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
    if (it.line && printable_line(*it.line)) {
      if (is_text_item(it))
        draw_text(cr, it, thinnest);
      else
        draw_line(cr, *it.line, thinnest);
    }
    if (it.arc && printable_arc(*it.arc)) draw_arc(cr, *it.arc, thinnest);
  }
  cairo_restore(cr);
}

bool write_page(std::FILE* out, const char* path, PageFormat format, const int* order, int count) {
  PageRefusal.clear();
  const PageLayout page = page_layout(print_extents(order, count));
  const double w = page.width * PointsPerInch, h = page.height * PointsPerInch;
  switch (format) {
    case PageFormat::PDF:
      return finish_vector(cairo_pdf_surface_create_for_stream(write_to_file, out, w, h), page,
                           order, count, path);
    case PageFormat::SVG:
      return finish_vector(cairo_svg_surface_create_for_stream(write_to_file, out, w, h), page,
                           order, count, path);
    case PageFormat::PostScript:
      return finish_vector(cairo_ps_surface_create_for_stream(write_to_file, out, w, h), page,
                           order, count, path);
    case PageFormat::PNG:
      break;
  }
  const double dpi = image_dpi();
  const double pw = std::round(page.width * dpi), ph = std::round(page.height * dpi);
  // Written as a positive test so that NaN is refused too. The limit is checked before the sizes
  // are converted to int for the bands.
  if (!(pw >= 1 && ph >= 1 && pw <= ImageMaxEdge && ph <= ImageMaxEdge)) {
    std::fprintf(stderr,
                 "ERROR: Unable to write \"%s\": an image of %.0f x %.0f pixels is too large; "
                 "the largest resolution that fits is %d dpi.\n",
                 path, pw, ph, largest_fitting_dpi(std::max(page.width, page.height)));
    PageRefusal = "An image of " + std::to_string(static_cast<long long>(pw)) + " x " +
                  std::to_string(static_cast<long long>(ph)) +
                  " pixels is too large; the largest resolution that fits is " +
                  std::to_string(largest_fitting_dpi(std::max(page.width, page.height))) + " dpi";
    return false;
  }
  // The rows each item can touch, so that a band draws only the items that reach it; the
  // reach takes in the thinnest stroke and a pixel of smoothing on either side.
  const double k = dpi * page.scale, reach = PrintMinWidth * dpi + 2;
  std::vector<float> top(static_cast<std::size_t>(count)), bottom(top.size());
  for (int n = 0; n < count; ++n) {
    PrintExtents e{Inf, -Inf, Inf, -Inf};
    grow_item(e, items[order[n]]);
    // Page rows run down from the top; an item without extents reaches no row.
    top[n] = e.empty() ? 1 : static_cast<float>((page.height - page.dy) * dpi - e.ymax * k - reach);
    bottom[n] =
        e.empty() ? 0 : static_cast<float>((page.height - page.dy) * dpi - e.ymin * k + reach);
    if (!(top[n] <= bottom[n])) top[n] = -Inf, bottom[n] = Inf;  // not finite: every band
  }
  std::vector<int> band;
  const cairo_status_t status = write_png_bands(
      out, static_cast<int>(pw), static_cast<int>(ph), dpi, [&](cairo_t* cr, int y0, int y1) {
        band.clear();
        // The band's list keeps the drawing order, so overlaps look the same in every band. The
        // layout remains that of all items, not of the band's few.
        for (int n = 0; n < count; ++n)
          if (top[n] < y1 && bottom[n] >= y0) band.push_back(order[n]);
        // draw_page() works in points, so the context is scaled to pixels first.
        cairo_scale(cr, dpi / PointsPerInch, dpi / PointsPerInch);
        draw_page(cr, page, band.data(), static_cast<int>(band.size()));
      });
  return !cairo_failed(status, path);
}

bool page_pdf_bytes(std::string* pdf, const int* order, int count) {
  // The stream callback appends, so old contents would otherwise end up ahead of the new PDF.
  pdf->clear();
  const PageLayout page = page_layout(print_extents(order, count));
  return finish_vector(
      cairo_pdf_surface_create_for_stream(write_to_string, pdf, page.width * PointsPerInch,
                                          page.height * PointsPerInch),
      page, order, count, "lpr");
}

bool page_frame(double xs[4], double ys[4]) {
  const PageLayout p = page_layout(drawing_extents());
  if (!(p.width > 0 && p.height > 0 && p.scale > 0)) return false;
  const double px[4] = {0, p.width, p.width, 0}, py[4] = {0, 0, p.height, p.height};
  for (int i = 0; i < 4; ++i) {
    // Inverts the layout, page position minus offset over scale. The corners run from the lower
    // left to the lower right, upper right and upper left.
    xs[i] = (px[i] - p.dx) / p.scale;
    ys[i] = (py[i] - p.dy) / p.scale;
  }
  return true;
}

// Returns to the built-in size without reading the paper setting again.
void reset_page() {
  paperwidth = 8.5, paperheight = 11;
  PageRefusal.clear();
}

}  // namespace sketra
