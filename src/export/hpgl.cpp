// HP-GL for pen plotters.
#include "export/hpgl.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/geometry.h"
#include "base/settings.h"
#include "base/writer.h"
#include "export/page.h"
#include "export/printable.h"
#include "model/text_geometry.h"
#include "model/text_item.h"
#include "render/render.h"

namespace sketra {

namespace {

// Turns the printable items of an order list into HP-GL text, with one pen per colour.
// write_hpgl() lets pens() walk the list and announce the colours, then item() walks it again,
// picks the pen and draws text, lines and arcs, and finish() puts the pen away and flushes. Both
// walks need the same list, because the pen count and colours are written before the first stroke.
// pens_ and current_ remember the widths and the pen already set, so a repeated command is left
// out. Fills become strokes from hatch_rings().
struct Pen {
  PrintColour colour;
  double widthmm;  // the width last set for this pen, 0 before any
};

// Alpha takes no part, so items that differ in opacity alone share a pen.
bool same_colour(const PrintColour& a, const PrintColour& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b;
}

class Plotter {
 public:
  // `scale`: paper inches per drawing inch.
  Plotter(std::FILE* f, double scale) : scale_(scale), units_(PlotterUnitsPerInch * scale) {
    o_.start(f);
  }

  // Pens are numbered from 1 in the order their colours are first met.
  void pens(const int* order, int count) {
    for (int k = 0; k < count; ++k)
      if (any_printable(items[order[k]])) pen_of(print_colour(items[order[k]]));
    o_.text("IN;NP").integer(static_cast<long long>(pens_.size())).text(";");
    for (std::size_t i = 0; i < pens_.size(); ++i) {
      const PrintColour& c = pens_[i].colour;
      o_.text("PC").integer(static_cast<long long>(i + 1)).text(",").integer(c.r).text(",");
      o_.integer(c.g).text(",").integer(c.b).text(";");
    }
    o_.text("\n");
  }

  void item(const Item& it) {
    if (!any_printable(it)) return;
    const int pen = pen_of(print_colour(it));
    // current_ must be right before anything is drawn, since width() looks up pens_[current_ - 1].
    // It starts at 0, which is no pen number, so the first printable item always selects one.
    if (pen != current_) {
      o_.text("SP").integer(pen).text(";");
      current_ = pen;
    }
    if (it.line && !it.line->points.empty() && printable_line(*it.line)) {
      if (is_text_item(it))
        text(it);
      else
        line(*it.line);
    }
    if (it.arc && printable_arc(*it.arc)) arc(*it.arc);
  }

  bool finish() {
    o_.text("PU;SP0;\n");
    return o_.flush();
  }

 private:
  // Gives the pen's number, its index plus one, and adds an unknown colour at the end. Once pens()
  // has run, the colours of the listed items are found here and none is added.
  int pen_of(const PrintColour& c) {
    for (std::size_t i = 0; i < pens_.size(); ++i)
      if (same_colour(pens_[i].colour, c)) return static_cast<int>(i + 1);
    pens_.push_back({c, 0});
    return static_cast<int>(pens_.size());
  }

  long long plu(double inches) const { return std::llround(inches * units_); }

  // The pen's width in millimetres on the paper, never below the thinnest printed stroke.
  void width(double inches) {
    // The width is clamped on paper and rounded to a thousandth of a millimetre: 0.01 drawing
    // inches at scale 2 give 0.508. As each stored width was rounded the same way, the exact
    // comparison below is reliable.
    const double mm = std::round(std::max(inches * scale_, PrintMinWidth) * 25.4 * 1000) / 1000;
    Pen& p = pens_[current_ - 1];
    if (p.widthmm == mm) return;
    p.widthmm = mm;
    o_.text("PW").fixed(mm, 3).text(",").integer(current_).text(";");
  }

  void at(char op, double x, double y) {
    o_.text(op == 'U' ? "PU" : "PD").integer(plu(x)).text(",").integer(plu(y)).text(";");
  }

  // A pen put down makes a dot; the step of one unit lets renderers see it too.
  void dot(double x, double y) {
    at('U', x, y);
    o_.text("PD").integer(plu(x) + 1).text(",").integer(plu(y)).text(";");
  }

  // Needs at least one point. A closed ring repeats its first point at the end, because the
  // plotter draws just the segments it is given.
  void ring(const std::vector<Point3>& pts, bool close) {
    at('U', pts[0].x, pts[0].y);
    o_.text("PD");
    for (std::size_t i = 1; i < pts.size(); ++i) {
      if (i > 1) o_.text(",");
      o_.integer(plu(pts[i].x)).text(",").integer(plu(pts[i].y));
    }
    if (close) {
      if (pts.size() > 1) o_.text(",");
      o_.integer(plu(pts[0].x)).text(",").integer(plu(pts[0].y));
    }
    o_.text(";\n");
  }

  // A text's glyphs, a pen stroke each.
  void text(const Item& it) {
    width(it.line->width);
    for (const std::vector<Point3>& s : text_item_strokes(it)) {
      if (s.size() == 1)
        dot(s[0].x, s[0].y);
      else
        ring(s, false);
    }
  }

  void line(const ItemLine& l) {
    width(l.width);
    // The clamp applies on paper, so the result is divided back by the scale; units_ in the hatch
    // call multiplies it in again.
    const double w = std::max(l.width * scale_, PrintMinWidth) / scale_;  // drawing inches
    if (l.showpoints)
      for (const Point3& p : l.points) dot(p.x, p.y);
    if (l.filled) {
      // The outline of every ring, then strokes a pen width apart across the inside.
      std::vector<const std::vector<Point3>*> rings;
      rings.push_back(&l.points);
      for (const Cutout& c : l.cutouts)
        if (!c.points.empty()) rings.push_back(&c.points);
      for (const auto* r : rings) ring(*r, true);
      bool forward = true;
      // These strokes are already in plotter units and must not go through plu(). Every other one
      // runs right to left, which keeps the pen-up move to the next stroke short.
      for (const HatchStroke& s : hatch_rings(rings, units_, w * units_)) {
        const double a = forward ? s.x1 : s.x2, b = forward ? s.x2 : s.x1;
        o_.text("PU").integer(std::llround(a)).text(",").integer(std::llround(s.y));
        o_.text(";PD").integer(std::llround(b)).text(",").integer(std::llround(s.y)).text(";");
        forward = !forward;
      }
      o_.text("\n");
      return;
    }
    if (!l.showlines) return;
    if (l.points.size() == 1)
      dot(l.points[0].x, l.points[0].y);
    else
      ring(l.points, l.closed);
  }

  void arc(const ItemArc& a) {
    width(a.width);
    const ArcView v = arc_view(a);
    // Bearings run clockwise from straight up, so x takes the sine and y the cosine: 90 starts to
    // the right of the centre.
    const double b = radiansof(v.angle1);
    at('U', a.center.x + a.radius * std::sin(b), a.center.y + a.radius * std::cos(b));
    // The plotter turns counter-clockwise for a positive angle; clockwise bearings grow.
    o_.text("PD;AA").integer(plu(a.center.x)).text(",").integer(plu(a.center.y)).text(",");
    o_.fixed(-v.angledelta, 3).text(";\n");
  }

  double scale_, units_;  // paper inches and plotter units per drawing inch
  TextWriter o_;
  std::vector<Pen> pens_;
  int current_ = 0;
};

}  // namespace

std::vector<HatchStroke> hatch_rings(const std::vector<const std::vector<Point3>*>& rings,
                                     double scale, double spacing) {
  std::vector<HatchStroke> strokes;
  // A spacing of zero would keep the loop below from ever advancing; the negated test also stops
  // NaN.
  if (!(spacing > 0)) return strokes;
  double ymin = INFINITY, ymax = -INFINITY;
  for (const auto* r : rings)
    for (const Point3& p : *r) {
      ymin = std::min(ymin, p.y * scale);
      ymax = std::max(ymax, p.y * scale);
    }
  // Covers rings without points, where the limits are still infinite, flat rings, and sizes that
  // would need over ten million strokes.
  if (!(ymax > ymin) || (ymax - ymin) / spacing > 1e7) return strokes;
  std::vector<double> xs;
  // Starting half a spacing up keeps the pen's edge on the lower limit: from 0 to 10 with spacing
  // 4 the strokes lie at 2 and 6.
  for (double y = ymin + spacing / 2; y < ymax; y += spacing) {
    xs.clear();
    for (const auto* r : rings) {
      const std::vector<Point3>& pts = *r;
      const std::size_t n = pts.size();
      for (std::size_t i = 0; i < n; ++i) {
        const double x1 = pts[i].x * scale, y1 = pts[i].y * scale;
        const double x2 = pts[(i + 1) % n].x * scale, y2 = pts[(i + 1) % n].y * scale;
        // Each edge includes its lower end and not its upper one, so a vertex passed on the way up
        // or down counts once and every ring is crossed an even number of times. Horizontal edges
        // never match, so the division is never by zero.
        if ((y1 <= y && y < y2) || (y2 <= y && y < y1))
          xs.push_back(x1 + (y - y1) * (x2 - x1) / (y2 - y1));
      }
    }
    // Crossings of all rings are sorted together, and each pair bounds a stretch of inside. With
    // 0, 3, 7, 10 and spacing 1, a hole from 3 to 7 leaves strokes 0.5 to 2.5 and 7.5 to 9.5.
    std::sort(xs.begin(), xs.end());
    for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
      const double a = xs[i] + spacing / 2, b = xs[i + 1] - spacing / 2;
      if (b > a) strokes.push_back({a, b, y});
    }
  }
  return strokes;
}

bool write_hpgl(std::FILE* out, const int* order, int count) {
  // The plot is the drawing at its print ratio when printed to scale, else at 1:1.
  Plotter p(out, get("Print Scale") == "Set Print Scale To Scale" ? print_ratio() : 1);
  p.pens(order, count);
  for (int k = 0; k < count; ++k) p.item(items[order[k]]);
  return p.finish();
}

}  // namespace sketra
