// Extended Gerber (RS-274X and X2) for board artwork.
#include "export/gerber.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "base/geometry.h"
#include "base/writer.h"
#include "export/page.h"
#include "export/printable.h"
#include "model/items.h"
#include "model/text_geometry.h"
#include "model/text_item.h"
#include "render/render.h"

namespace sketra {

namespace {

constexpr int Decimals = 6;  // the drawing files' own precision: millionths of an inch
constexpr double Units = 1e6;

long long coord(double inches) {
  return std::llround(inches * Units);
}

const std::string& text_of(const std::optional<std::string>& t) {
  static const std::string empty;
  return t ? *t : empty;
}

// Twice the signed area; positive for a counter-clockwise ring (y up).
double area2(const std::vector<Point3>& pts) {
  double s = 0;
  for (std::size_t i = 0, n = pts.size(); i < n; ++i)
    s += pts[i].x * pts[(i + 1) % n].y - pts[(i + 1) % n].x * pts[i].y;
  return s;
}

class Board {
 public:
  Board(std::FILE* f, bool x2) : x2_(x2) { o_.start(f); }

  void header(const int* order, int count) {
    double reach = 0;
    for (int k = 0; k < count; ++k) {
      const Item& it = items[order[k]];
      if (it.line && !it.line->points.empty() && printable_line(*it.line)) {
        aperture_of(it.line->width);
        for (const Point3& p : it.line->points)
          reach = std::max({reach, std::abs(p.x), std::abs(p.y)});
        if (is_text_item(it))
          for (const Point3& p : text_item_box(it))
            reach = std::max({reach, std::abs(p.x), std::abs(p.y)});
        for (const Cutout& c : it.line->cutouts)
          for (const Point3& p : c.points) reach = std::max({reach, std::abs(p.x), std::abs(p.y)});
      }
      if (it.arc && printable_arc(*it.arc)) {
        aperture_of(it.arc->width);
        const ItemArc& a = *it.arc;
        reach = std::max({reach, std::abs(a.center.x) + std::abs(a.radius),
                          std::abs(a.center.y) + std::abs(a.radius)});
      }
    }
    int digits = 2;
    for (double limit = 100; reach >= limit && digits < 15; limit *= 10) ++digits;
    if (x2_) {
      o_.text("%TF.GenerationSoftware,sketra,sketra,git*%\n");
      o_.text("%TF.FileFunction,Other,Drawing*%\n%TF.FilePolarity,Positive*%\n");
    } else {
      o_.text("G04 Drawing from sketra*\n");
    }
    o_.text("%FSLAX").integer(digits).integer(Decimals).text("Y").integer(digits);
    o_.integer(Decimals).text("*%\n%MOIN*%\n%LPD*%\n");
    for (const auto& [micro, code] : apertures_) {
      o_.text("%ADD").integer(code).text("C,").fixed(micro / Units, Decimals).text("*%\n");
    }
    o_.text("G75*\nG01*\n");
  }

  void item(const Item& it) {
    if (!any_printable(it)) return;
    bool attributes = false;
    if (x2_) {
      const std::string& net = text_of(it.net);
      // A text's name is what it says, not a component's reference.
      const std::string& name = is_text_item(it) ? text_of(std::nullopt) : text_of(it.name);
      if (!net.empty()) o_.text("%TO.N,").text(gerber_field(net)).text("*%\n");
      if (!name.empty()) o_.text("%TO.C,").text(gerber_field(name)).text("*%\n");
      attributes = !net.empty() || !name.empty();
      pin_ = name.empty() || text_of(it.id).empty()
                 ? std::string()
                 : gerber_field(name) + "," + gerber_field(text_of(it.id));
    }
    if (it.line && !it.line->points.empty() && printable_line(*it.line)) {
      if (is_text_item(it))
        text(it);
      else
        line(*it.line);
    }
    if (it.arc && printable_arc(*it.arc)) arc(*it.arc);
    if (attributes || pin_set_) o_.text("%TD*%\n");
    pin_set_ = false;
  }

  bool finish() {
    o_.text("M02*\n");
    return o_.flush();
  }

 private:
  long long micro_width(double width) { return coord(std::max(width, PrintMinWidth)); }

  int aperture_of(double width) {
    auto [at, added] = apertures_.try_emplace(micro_width(width), 0);
    if (added) at->second = 10 + static_cast<int>(apertures_.size()) - 1;
    return at->second;
  }

  void select(double width) {
    const int code = apertures_.at(micro_width(width));
    if (code == current_) return;
    o_.text("D").integer(code).text("*\n");
    current_ = code;
  }

  void xy(double x, double y, const char* op) {
    o_.text("X").integer(coord(x)).text("Y").integer(coord(y)).text(op);
  }

  void linear() {
    if (!linear_) o_.text("G01*\n");
    linear_ = true;
  }

  void flash(double x, double y) {
    if (!pin_.empty() && !pin_set_) {
      o_.text("%TO.P,").text(pin_).text("*%\n");
      pin_set_ = true;
    }
    xy(x, y, "D03*\n");
  }

  void ring(const std::vector<Point3>& pts, bool close) {
    linear();
    xy(pts[0].x, pts[0].y, "D02*\n");
    for (std::size_t i = 1; i < pts.size(); ++i) xy(pts[i].x, pts[i].y, "D01*\n");
    if (close) xy(pts[0].x, pts[0].y, "D01*\n");
  }

  // The outline counter-clockwise, each hole clockwise, joined by cut lines that run there
  // and back, so the region has its holes clear whatever fill rule the reader uses.
  void region(const ItemLine& l) {
    if (l.points.size() < 3) return;
    auto walk = [&](const std::vector<Point3>& pts, bool ccw) {
      const bool reverse = (area2(pts) > 0) != ccw;
      const std::size_t n = pts.size();
      for (std::size_t k = 1; k <= n; ++k) {
        const Point3& p = pts[reverse ? (n - k) % n : k % n];
        xy(p.x, p.y, "D01*\n");
      }
    };
    linear();
    o_.text("G36*\n");
    const Point3& start = l.points[0];
    xy(start.x, start.y, "D02*\n");
    walk(l.points, true);
    for (const Cutout& c : l.cutouts) {
      if (c.points.size() < 3) continue;
      xy(c.points[0].x, c.points[0].y, "D01*\n");
      walk(c.points, false);
      xy(start.x, start.y, "D01*\n");
    }
    o_.text("G37*\n");
  }

  // A text's glyphs, drawn with the round aperture of its width.
  void text(const Item& it) {
    select(it.line->width);
    for (const std::vector<Point3>& s : text_item_strokes(it)) {
      if (s.size() == 1)
        flash(s[0].x, s[0].y);
      else
        ring(s, false);
    }
  }

  void line(const ItemLine& l) {
    select(l.width);
    if (l.filled) region(l);
    if (l.showlines) {
      if (l.points.size() == 1) {
        flash(l.points[0].x, l.points[0].y);
      } else if (l.closed) {
        ring(l.points, true);
        if (l.filled)
          for (const Cutout& c : l.cutouts)
            if (!c.points.empty()) ring(c.points, true);
      } else {
        ring(l.points, false);
      }
    }
    if (l.showpoints)
      for (const Point3& p : l.points) flash(p.x, p.y);
  }

  void arc(const ItemArc& a) {
    const ArcView v = arc_view(a);
    const double b1 = radiansof(v.angle1), b2 = radiansof(v.angle1 + v.angledelta);
    const double sx = a.center.x + a.radius * std::sin(b1),
                 sy = a.center.y + a.radius * std::cos(b1);
    const double ex = a.center.x + a.radius * std::sin(b2),
                 ey = a.center.y + a.radius * std::cos(b2);
    // A whole turn ends where it starts, which multi-quadrant mode reads as a full circle;
    // so would any other arc whose ends meet on the grid, and one of no sweep draws nothing
    // (as on the screen and the page), so such arcs are left out.
    const bool full = std::abs(v.angledelta) >= 360;
    if (!full && coord(sx) == coord(ex) && coord(sy) == coord(ey)) return;
    select(a.width);
    xy(sx, sy, "D02*\n");
    // Clockwise bearings are clockwise in the board's own axes, y up as in the drawing.
    o_.text(v.angledelta > 0 ? "G02" : "G03");
    linear_ = false;
    o_.text("X")
        .integer(full ? coord(sx) : coord(ex))
        .text("Y")
        .integer(full ? coord(sy) : coord(ey));
    o_.text("I")
        .integer(coord(a.center.x) - coord(sx))
        .text("J")
        .integer(coord(a.center.y) - coord(sy));
    o_.text("D01*\n");
  }

  TextWriter o_;
  bool x2_;
  std::map<long long, int> apertures_;  // diameter in millionths of an inch to its D code
  int current_ = 0;
  bool linear_ = true;
  std::string pin_;  // the item's component and pin for its flashes (X2)
  bool pin_set_ = false;
};

}  // namespace

std::string gerber_field(const std::string& text) {
  std::string out;
  auto escape = [&](unsigned cp) {
    char buf[12];
    std::snprintf(buf, sizeof buf, cp > 0xFFFF ? "\\U%08X" : "\\u%04X", cp);
    out += buf;
  };
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 32 && c < 127) {
      if (c == '%' || c == '*' || c == ',' || c == '\\')
        escape(c);
      else
        out += static_cast<char>(c);
      ++i;
      continue;
    }
    // A UTF-8 sequence becomes its code point; a stray byte stands for itself.
    int extra = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (c >= 0xF8) extra = 0;
    unsigned cp = extra == 3 ? c & 7 : extra == 2 ? c & 15 : extra == 1 ? c & 31 : c;
    bool valid = extra > 0 && i + extra < text.size();
    for (int k = 1; valid && k <= extra; ++k) {
      const unsigned char d = static_cast<unsigned char>(text[i + k]);
      if ((d & 0xC0) != 0x80) valid = false;
      cp = (cp << 6) | (d & 63);
    }
    if (valid) {
      escape(cp);
      i += extra + 1;
    } else {
      escape(c);
      ++i;
    }
  }
  return out;
}

bool write_gerber(std::FILE* out, const int* order, int count, bool x2) {
  Board b(out, x2);
  b.header(order, count);
  for (int k = 0; k < count; ++k) b.item(items[order[k]]);
  return b.finish();
}

}  // namespace sketra
