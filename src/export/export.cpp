// Export writers of the "Print" pass: DXF entities and G-code motion lines, and the dispatch
// through the export target rows to the page, plotter, board and printer-queue writers.
#include "export/export.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "base/geometry.h"
#include "base/safefile.h"
#include "base/settings.h"
#include "base/text_font.h"
#include "base/writer.h"
#include "export/export_targets.h"
#include "export/gerber.h"
#include "export/hpgl.h"
#include "export/lpr.h"
#include "export/page.h"
#include "model/layers.h"
#include "model/text_geometry.h"
#include "model/text_item.h"

namespace sketra {

std::string PrintTargetString;
int DXFEntityHandle = 1;

namespace {

constexpr std::size_t PrintTargetMaxLen = 1023;

// State of the export in progress; `out` is null whenever no file is open. The file is written
// safely, so a failed export leaves the previous one as it was.
SafeWrite file;
std::FILE* out = nullptr;
std::string out_path;
int print_target_mask = 0;
TextWriter w;              // the export's text, handed to `out` in large pieces
bool walk_failed = false;  // a writer of the whole walk failed and has said why
std::string lpr_program;   // the printer queue program of an LPR print
Point3 ring_first;         // first point of the ring being written, repeated to close it
bool ring_started = false;
const Item* line_item = nullptr;  // the item whose line is being written (DXF hatch)

// Readers without a version take a file as the oldest DXF, which has no LWPOLYLINE; the
// header declares the version whose entities are written. The layer table and the entities
// follow once the walk's items are known.
// The drawing unit is the inch, and a reader that converts units is told so.
constexpr const char* DXFHeader =
    "999\nSketra git\n"
    "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n"
    "  9\n$INSUNITS\n 70\n1\n  9\n$MEASUREMENT\n 70\n0\n  0\nENDSEC\n";
constexpr const char* DXFEntities = "  0\nSECTION\n  2\nENTITIES\n";

// The nearest of the first nine indexed colours, for readers without true colour.
int nearest_indexed_colour(int r, int g, int b) {
  static const int palette[9][3] = {{255, 0, 0},     {255, 255, 0},   {0, 255, 0},
                                    {0, 255, 255},   {0, 0, 255},     {255, 0, 255},
                                    {255, 255, 255}, {128, 128, 128}, {192, 192, 192}};
  int best = 7;
  long bestd = -1;
  for (int i = 0; i < 9; ++i) {
    const long dr = r - palette[i][0], dg = g - palette[i][1], db = b - palette[i][2];
    const long d = dr * dr + dg * dg + db * db;
    if (bestd < 0 || d < bestd) bestd = d, best = i + 1;
  }
  return best;
}

// A filled linestring is followed by a solid HATCH of its outline and cutouts; a ring of fewer
// than three points bounds nothing.
bool dxf_hatched(const ItemLine& line) {
  return line.filled && line.points.size() >= 3;
}

// One LAYER entry for every layer an entity of the walk names, with its colour. The entities
// take the handles from 1, so the table's handles follow theirs.
void dxf_layer_table(const int* order, int count) {
  bool named[MAXLAYERS] = {};
  std::vector<int> listed;
  unsigned entities = 0;
  for (int k = 0; k < count; ++k) {
    const Item& it = items[order[k]];
    const unsigned n = (it.line && !it.line->points.empty() ? 1 : 0) +
                       (it.line && dxf_hatched(*it.line) ? 1 : 0) + (it.arc ? 1 : 0);
    entities += n;
    if (n == 0 || it.layer < 0 || it.layer >= MAXLAYERS || named[it.layer]) continue;
    named[it.layer] = true;
    // Two layers of one name are one layer to a reader; the first met gives the colour.
    bool seen = layers[it.layer].name.empty();
    for (int l : listed) seen = seen || layers[l].name == layers[it.layer].name;
    if (!seen) listed.push_back(it.layer);
  }
  unsigned handle = entities + 1;
  const unsigned table = handle++;
  w.text("  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n  5\n").hex_upper(table);
  w.text("\n100\nAcDbSymbolTable\n 70\n").integer(static_cast<int>(listed.size())).ch('\n');
  for (int l : listed) {
    const Layer& layer = layers[l];
    w.text("  0\nLAYER\n  5\n").hex_upper(handle++).text("\n330\n").hex_upper(table);
    w.text("\n100\nAcDbSymbolTableRecord\n100\nAcDbLayerTableRecord\n  2\n").text(layer.name);
    w.text("\n 70\n0\n 62\n").integer(nearest_indexed_colour(layer.r, layer.g, layer.b));
    w.text("\n  6\nCONTINUOUS\n420\n").integer((layer.r << 16) | (layer.g << 8) | layer.b);
    w.ch('\n');
  }
  w.text("  0\nENDTAB\n  0\nENDSEC\n");
}
constexpr const char* DXFTrailer = "  0\nENDSEC\n  0\nEOF\n";

const char* layer_name(int layer) {
  if (layer < 0 || layer >= MAXLAYERS) return "";
  return layers[layer].name.c_str();
}

// Groups 62 and 420 of an item drawn in its own colour; items in their layer's colour take it
// from the layer table.
void dxf_own_colour(const Item& item) {
  if (!item.useowncolor) return;
  w.text(" 62\n").integer(nearest_indexed_colour(item.r, item.g, item.b));
  w.text("\n420\n").integer((item.r << 16) | (item.g << 8) | item.b).ch('\n');
}

void dxf_boundary(const std::vector<Point3>& pts, int flags) {
  w.text(" 92\n").integer(flags).text("\n 72\n0\n 73\n1\n 93\n");
  w.integer(static_cast<long long>(pts.size())).ch('\n');
  for (const Point3& p : pts) w.text(" 10\n").fixed(p.x).text("\n 20\n").fixed(p.y).ch('\n');
  w.text(" 97\n0\n");
}

// The solid fill of a filled linestring: the outline (external) and each cutout as polyline
// boundary paths, filled by the odd-parity rule, so cutouts stay open.
void dxf_hatch(const Item& item, const ItemLine& line) {
  int paths = 1;
  for (const Cutout& c : line.cutouts) paths += c.points.size() >= 3 ? 1 : 0;
  w.text("  0\nHATCH\n  5\n").hex_upper(static_cast<unsigned>(DXFEntityHandle));
  w.text("\n100\nAcDbEntity\n  8\n").text(layer_name(item.layer)).ch('\n');
  dxf_own_colour(item);
  w.text("100\nAcDbHatch\n 10\n0.0\n 20\n0.0\n 30\n0.0\n210\n0.0\n220\n0.0\n230\n1.0\n");
  w.text("  2\nSOLID\n 70\n1\n 71\n0\n 91\n").integer(paths).ch('\n');
  dxf_boundary(line.points, 3);
  for (const Cutout& c : line.cutouts)
    if (c.points.size() >= 3) dxf_boundary(c.points, 2);
  w.text(" 75\n0\n 76\n1\n 98\n0\n");
  DXFEntityHandle++;
}

void dxf_open() {
  DXFEntityHandle = 1;
  w.text(DXFHeader);
}

bool dxf_walk(const int* order, int count) {
  dxf_layer_table(order, count);
  w.text(DXFEntities);
  return true;
}

void dxf_line_begin(const Item& item, const ItemLine& line) {
  line_item = &item;
  w.text("  0\nLWPOLYLINE\n  5\n").hex_upper(static_cast<unsigned>(DXFEntityHandle));
  w.text("\n  8\n").text(layer_name(item.layer));
  w.text("\n  6\nCONTINUOUS\n");
  dxf_own_colour(item);
  w.text("100\nAcDbEntity\n100\nAcDbPolyline\n 90\n");
  // A filled outline is closed by its fill, whether or not its border is.
  w.integer(line.pointscount()).text("\n 70\n").integer(line.closed || line.filled ? 1 : 0);
  w.text("\n 43\n").fixed(line.width).ch('\n');
  DXFEntityHandle++;
}

void dxf_point(int ring, int, const Point3& p) {
  // An LWPOLYLINE has one ring: the cutouts are written as the HATCH's boundaries.
  if (ring == 0) w.text(" 10\n").fixed(p.x).text("\n 20\n").fixed(p.y).ch('\n');
}

void dxf_ring_end(int ring, const ItemLine& line) {
  if (ring == 0 && line_item && dxf_hatched(line)) dxf_hatch(*line_item, line);
}

void dxf_arc(const Item& item, const ItemArc& arc) {
  // Clockwise bearings from north become counter-clockwise degrees from +x; the arc
  // then runs from group 50 to group 51, and equal angles make a full circle.
  double a1 = arc.dir > 0 ? arc.angle2 : arc.angle1;
  double a2 = arc.dir > 0 ? arc.angle1 : arc.angle2;
  if (a1 == a2) a2 -= 360;
  w.text("  0\nARC\n  5\n").hex_upper(static_cast<unsigned>(DXFEntityHandle));
  w.text("\n  8\n").text(layer_name(item.layer));
  w.text("\n  6\nCONTINUOUS\n");
  dxf_own_colour(item);
  w.text("100\nAcDbCircle\n 39\n").fixed(arc.width);
  w.text("\n 10\n").fixed(arc.center.x).text("\n 20\n").fixed(arc.center.y);
  w.text("\n 30\n").fixed(arc.center.z).text("\n 40\n").fixed(arc.radius);
  w.text("\n100\nAcDbArc\n 50\n").fixed(90 - a1).text("\n 51\n").fixed(90 - a2).ch('\n');
  DXFEntityHandle++;
}

// A DXF string of this version is one line in the code page: characters beyond ASCII, and
// controls, are written as \U+XXXX.
std::string dxf_string(const std::string& text) {
  std::string out;
  char code[16];
  for (char32_t c : utf8_characters(text)) {
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out.push_back(static_cast<char>(c));
    } else {
      std::snprintf(code, sizeof code, "\\U+%04X", static_cast<unsigned>(c));
      out += code;
    }
  }
  return out;
}

// A text as a TEXT entity: its insertion point, height and baseline angle, left-aligned on
// the baseline as it is drawn.
void dxf_text(const Item& item) {
  const Point3& p = item.line->points[0];
  double angle = text_item_angle(item) * 180 / M_PI;
  if (angle < 0) angle += 360;
  w.text("  0\nTEXT\n  5\n").hex_upper(static_cast<unsigned>(DXFEntityHandle));
  w.text("\n  8\n").text(layer_name(item.layer));
  w.text("\n  6\nCONTINUOUS\n");
  dxf_own_colour(item);
  w.text("100\nAcDbEntity\n100\nAcDbText\n 10\n").fixed(p.x).text("\n 20\n").fixed(p.y);
  w.text("\n 30\n").fixed(p.z).text("\n 40\n").fixed(text_item_height(item));
  w.text("\n  1\n").text(dxf_string(*item.name)).text("\n 50\n").fixed(angle);
  w.text("\n100\nAcDbText\n");
  DXFEntityHandle++;
}

void dxf_close() {
  w.text(DXFTrailer);
}

// The machine works in inches, absolute, in the XY plane; it starts and ends at the safe
// height above the work and feeds at the "G-code Feed" rate.
constexpr const char* GCodeSafeHeight = "G00 Z.25\n";

void gcode_open() {
  w.text("G20\nG90\nG17\n").text(GCodeSafeHeight).ch('F').fixed(gcode_feed()).ch('\n');
}

void gcode_close_ring() {
  w.ch('X').fixed(ring_first.x).text(" Y").fixed(ring_first.y).ch('\n');
}

void gcode_point(int, int index, const Point3& p) {
  if (index == 0 || !ring_started) {
    ring_first = p;
    ring_started = true;
    w.text("G00 X").fixed(p.x).text(" Y").fixed_upper(p.y).text("\nG01 Z-.01\n");
  } else {
    w.ch('X').fixed(p.x).text(" Y").fixed(p.y).ch('\n');
  }
}

void gcode_ring_end(int ring, const ItemLine& line) {
  if (!ring_started) return;
  // A cutout is always a closed ring; the main ring closes when the line says so.
  if (ring > 0 || line.closed) gcode_close_ring();
  w.text("Z.01\n");
  ring_started = false;
}

void gcode_arc(const Item&, const ItemArc& arc) {
  const double cx = arc.center.x, cy = arc.center.y, r = arc.radius;
  const double b1 = radiansof(arc.angle1), b2 = radiansof(arc.angle2);
  const double sx = cx + r * std::sin(b1), sy = cy + r * std::cos(b1);
  const double ex = cx + r * std::sin(b2), ey = cy + r * std::cos(b2);
  w.text("G00 X").fixed(sx).text(" Y").fixed_upper(sy).text("\nG01 Z-.01\n");
  w.text(arc.dir > 0 ? "G02 X" : "G03 X").fixed(ex).text(" Y").fixed(ey);
  w.text(" I").fixed(cx - sx).text(" J").fixed_upper(cy - sy).text("\nG01 Z.01\n");
}

// A text is engraved stroke by stroke, each a plunge, its points and a lift.
void gcode_text(const Item& item) {
  for (const std::vector<Point3>& s : text_item_strokes(item)) {
    for (std::size_t i = 0; i < s.size(); ++i) gcode_point(0, static_cast<int>(i), s[i]);
    w.text("Z.01\n");
    ring_started = false;
  }
}

void gcode_close() {
  w.text(GCodeSafeHeight).text("M2\n");
}

// The writers of the whole walk write to `out` directly, after the text so far.
template <PageFormat format>
bool page_walk(const int* order, int count) {
  w.flush();
  return write_page(out, out_path.c_str(), format, order, count);
}

bool hpgl_walk(const int* order, int count) {
  w.flush();
  write_hpgl(out, order, count);  // a failed write shows in the stream's error state at the end
  return true;
}

template <bool x2>
bool gerber_walk(const int* order, int count) {
  w.flush();
  write_gerber(out, order, count, x2);
  return true;
}

// What a target does at the walk's fixed places; a null hook does nothing there.
struct ExportWriter {
  void (*open)() = nullptr;                 // right after the file opened: the header
  bool (*walk)(const int*, int) = nullptr;  // the walk's items, before the first is visited
  void (*line_begin)(const Item&, const ItemLine&) = nullptr;
  void (*point)(int ring, int index, const Point3&) = nullptr;
  void (*ring_end)(int ring, const ItemLine&) = nullptr;
  void (*arc)(const Item&, const ItemArc&) = nullptr;
  void (*close)() = nullptr;            // the trailer
  void (*text)(const Item&) = nullptr;  // a text item, instead of its line
};

constexpr ExportWriter dxf_writer{.open = dxf_open,
                                  .walk = dxf_walk,
                                  .line_begin = dxf_line_begin,
                                  .point = dxf_point,
                                  .ring_end = dxf_ring_end,
                                  .arc = dxf_arc,
                                  .close = dxf_close,
                                  .text = dxf_text};
constexpr ExportWriter gcode_writer{.open = gcode_open,
                                    .point = gcode_point,
                                    .ring_end = gcode_ring_end,
                                    .arc = gcode_arc,
                                    .close = gcode_close,
                                    .text = gcode_text};
constexpr ExportWriter pdf_writer{.walk = page_walk<PageFormat::PDF>};
constexpr ExportWriter svg_writer{.walk = page_walk<PageFormat::SVG>};
constexpr ExportWriter postscript_writer{.walk = page_walk<PageFormat::PostScript>};
constexpr ExportWriter png_writer{.walk = page_walk<PageFormat::PNG>};
constexpr ExportWriter hpgl_writer{.walk = hpgl_walk};
constexpr ExportWriter gerber_writer{.walk = gerber_walk<false>};
constexpr ExportWriter gerber_x2_writer{.walk = gerber_walk<true>};

struct ExportTarget {
  const char* name;  // the command is "Set Print Output " and this
  int mask;
  const char* extension;
  const ExportWriter* writer;
};
#define SKETRA_TARGET_ROW(column, menu, name, mask, extension, writer) \
  {name, mask, extension, writer},
constexpr ExportTarget kTargets[] = {SKETRA_EXPORT_TARGETS(SKETRA_TARGET_ROW)};
#undef SKETRA_TARGET_ROW

constexpr std::string_view OutputPrefix = "Set Print Output ";

const ExportTarget* target_of(const std::string& setting) {
  if (!setting.starts_with(OutputPrefix)) return nullptr;
  const std::string_view name = std::string_view(setting).substr(OutputPrefix.size());
  for (const ExportTarget& t : kTargets)
    if (name == t.name) return &t;
  return nullptr;
}

const ExportWriter* writer = nullptr;  // of the export in progress; null when none is open

// The target of the print that ended or was abandoned is forgotten.
void forget_target() {
  out_path.clear();
  print_target_mask = 0;
  writer = nullptr;
  line_item = nullptr;
  ring_started = false;
  walk_failed = false;
}

}  // namespace

double gcode_feed() {
  const std::string& text = get("G-code Feed");
  char* end = nullptr;
  const double feed = std::strtod(text.c_str(), &end);
  return end != text.c_str() && feed > 0 && std::isfinite(feed) ? feed : DefaultGCodeFeed;
}

std::string print_target_extension(const std::string& target) {
  const ExportTarget* t = target_of(target);
  return t ? t->extension : "";
}

bool print_target_refused(std::string* cause) {
  PrintTargetString = get("Print Target").substr(0, PrintTargetMaxLen);
  const ExportTarget* t = target_of(PrintTargetString);
  std::string why;
  if (PrintTargetString.empty()) {
    why = "No print target is chosen (File, Print, Options, Target)";
  } else if (t && t->mask == PrintMaskLPR) {
    if (!find_program("lpr").empty()) return false;
    why = "LPR: no lpr program found";
  } else if (t && t->writer) {
    return false;
  } else if (t) {
    // The one file target without a writer is the board format that RS274X replaced.
    why = std::string(t->name) + " cannot be written; choose RS274X";
  } else {
    why = "Print target \"" + PrintTargetString + "\" cannot write files";
  }
  std::printf("Print Target: [%s]\n", PrintTargetString.c_str());
  if (PrintTargetString.empty())
    std::fprintf(stderr, "ERROR: No print target is chosen (File, Print, Options, Target).\n");
  else
    std::fprintf(stderr, "ERROR: Print target \"%s\" cannot write files.\n",
                 PrintTargetString.c_str());
  if (cause) *cause = why;
  return true;
}

bool print_target_to_queue() {
  const ExportTarget* t = target_of(get("Print Target").substr(0, PrintTargetMaxLen));
  return t && t->mask == PrintMaskLPR;
}

void print_reset() {
  safewrite_abort(file);
  out = nullptr;
  forget_target();
  lpr_program.clear();
}

bool print_begin(const char* path) {
  print_reset();
  // A target without a writer must not leave an empty file that looks like an export.
  if (print_target_refused(nullptr)) return false;
  const ExportTarget* t = target_of(PrintTargetString);
  print_target_mask = t->mask;
  if (print_target_mask & PrintMaskLPR) {  // the print goes to the queue, not to a file
    lpr_program = find_program("lpr");
    std::printf("Print Target: [%s]\n", PrintTargetString.c_str());
    return true;
  }
  const char* p = path ? path : "";
  const int err = safewrite_open(file, p);
  if (err != 0) {
    std::fprintf(stderr, "ERROR: Unable to open \"%s\" for writing: %s.\n", p, std::strerror(err));
    print_target_mask = 0;
    return false;
  }
  out = file.out;
  out_path = p;
  writer = t->writer;
  w.start(out);
  std::printf("Print Target: [%s]\n", PrintTargetString.c_str());
  if (writer->open) writer->open();
  return true;
}

void print_walk(const int* order, int count) {
  if (print_target_mask & PrintMaskLPR) {
    std::string pdf;
    if (!page_pdf_bytes(&pdf, order, count)) {
      walk_failed = true;
      return;
    }
    const int status = run_with_input(lpr_program, pdf);
    if (status != 0) {
      std::fprintf(stderr, "ERROR: The printer queue program \"%s\" failed (status %d).\n",
                   lpr_program.c_str(), status);
      walk_failed = true;
    }
    return;
  }
  if (!out || !writer->walk) return;
  if (!writer->walk(order, count)) walk_failed = true;
}

void print_line_begin(const Item& item, const ItemLine& line) {
  ring_started = false;
  if (out && writer->line_begin) writer->line_begin(item, line);
}

void print_point(int ring, int index, const Point3& p) {
  if (out && writer->point) writer->point(ring, index, p);
}

void print_ring_end(int ring, const ItemLine& line) {
  if (out && writer->ring_end) writer->ring_end(ring, line);
}

void print_arc(const Item& item, const ItemArc& arc) {
  if (out && writer->arc) writer->arc(item, arc);
}

void print_text(const Item& item) {
  ring_started = false;
  if (out && writer->text) writer->text(item);
}

bool print_end() {
  if (print_target_mask & PrintMaskLPR) {
    const bool printed = !walk_failed;
    print_reset();
    return printed;
  }
  if (!out) return false;
  if (writer->close) writer->close();
  // A full disk shows at the latest here; a failed export leaves the previous file as it was.
  const int written = w.flush() ? 0 : w.error();
  out = nullptr;
  int error = written;
  if (written != 0 || walk_failed)
    safewrite_abort(file);
  else
    error = safewrite_commit(file);
  if (error != 0 && !walk_failed)
    std::fprintf(stderr, "ERROR: Unable to write \"%s\": %s.\n", out_path.c_str(),
                 std::strerror(error));
  const bool failed = error != 0 || walk_failed;
  forget_target();
  return !failed;
}

}  // namespace sketra
