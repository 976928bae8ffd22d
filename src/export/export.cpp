// Export writers of the "Print" pass: DXF entities and G-code motion lines, and the dispatch
// to the page, plotter, board and printer-queue writers.
#include "export/export.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/geometry.h"
#include "base/safefile.h"
#include "base/settings.h"
#include "base/writer.h"
#include "export/gerber.h"
#include "export/hpgl.h"
#include "export/lpr.h"
#include "export/page.h"
#include "model/layers.h"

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

// Readers without a version take a file as the oldest DXF, which has no LWPOLYLINE; the
// header declares the version whose entities are written. The layer table and the entities
// follow once the walk's items are known.
constexpr const char* DXFHeader =
    "999\nSketra git\n"
    "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  0\nENDSEC\n";
constexpr const char* DXFEntities = "  0\nSECTION\n  2\nENTITIES\n";

// Targets by their "Print Target" value; any other value has no writer.
struct PrintTarget {
  const char* setting;
  int mask;
};
constexpr PrintTarget kTargets[] = {
    {"Set Print Output LPR", PrintMaskLPR},
    {"Set Print Output Postscript", PrintMaskPostscript},
    {"Set Print Output HPGL", PrintMaskHPGL},
    {"Set Print Output SVG", PrintMaskSVG},
    {"Set Print Output PDF", PrintMaskPDF},
    {"Set Print Output GCode", PrintMaskGCode},
    {"Set Print Output Image", PrintMaskImage},
    {"Set Print Output DXF", PrintMaskDXF},
    {"Set Print Output RS274X", PrintMaskRS274X},
    {"Set Print Output RS274X2", PrintMaskRS274X2},
};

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

// One LAYER entry for every layer an entity of the walk names, with its colour. The entities
// take the handles from 1, so the table's handles follow theirs.
void dxf_layer_table(const int* order, int count) {
  bool named[MAXLAYERS] = {};
  std::vector<int> listed;
  unsigned entities = 0;
  for (int k = 0; k < count; ++k) {
    const Item& it = items[order[k]];
    const unsigned n = (it.line && !it.line->points.empty() ? 1 : 0) + (it.arc ? 1 : 0);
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

void gcode_close_ring() {
  w.ch('X').fixed(ring_first.x).text(" Y").fixed(ring_first.y).ch('\n');
}

}  // namespace

void print_reset() {
  safewrite_abort(file);
  out = nullptr;
  out_path.clear();
  print_target_mask = 0;
  ring_started = false;
  walk_failed = false;
  lpr_program.clear();
}

bool print_begin(const char* path) {
  print_reset();
  PrintTargetString = get("Print Target").substr(0, PrintTargetMaxLen);
  for (const PrintTarget& t : kTargets)
    if (PrintTargetString == t.setting) print_target_mask = t.mask;
  // A target without a writer must not leave an empty file that looks like an export.
  if (print_target_mask & PrintMaskLPR) lpr_program = find_program("lpr");
  if (print_target_mask == 0 || ((print_target_mask & PrintMaskLPR) && lpr_program.empty())) {
    std::printf("Print Target: [%s]\n", PrintTargetString.c_str());
    if (PrintTargetString.empty())
      std::fprintf(stderr, "ERROR: No print target is chosen (File, Print, Options, Target).\n");
    else
      std::fprintf(stderr, "ERROR: Print target \"%s\" cannot write files.\n",
                   PrintTargetString.c_str());
    print_target_mask = 0;
    return false;
  }
  if (print_target_mask & PrintMaskLPR) {  // the print goes to the queue, not to a file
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
  w.start(out);
  std::printf("Print Target: [%s]\n", PrintTargetString.c_str());
  if (print_target_mask & PrintMaskDXF) {
    DXFEntityHandle = 1;
    w.text(DXFHeader);
  }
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
  if (!out) return;
  if (!(print_target_mask & PrintMaskDXF)) w.flush();  // the writers below write to `out`
  bool ok = true;
  switch (print_target_mask) {
    case PrintMaskDXF:
      dxf_layer_table(order, count);
      w.text(DXFEntities);
      break;
    case PrintMaskPDF:
      ok = write_page(out, out_path.c_str(), PageFormat::PDF, order, count);
      break;
    case PrintMaskSVG:
      ok = write_page(out, out_path.c_str(), PageFormat::SVG, order, count);
      break;
    case PrintMaskPostscript:
      ok = write_page(out, out_path.c_str(), PageFormat::PostScript, order, count);
      break;
    case PrintMaskImage:
      ok = write_page(out, out_path.c_str(), PageFormat::PNG, order, count);
      break;
    case PrintMaskHPGL:  // a failed write shows in the stream's error state at the end
      write_hpgl(out, order, count);
      break;
    case PrintMaskRS274X:
    case PrintMaskRS274X2:
      write_gerber(out, order, count, print_target_mask == PrintMaskRS274X2);
      break;
  }
  if (!ok) walk_failed = true;
}

void print_line_begin(const Item& item, const ItemLine& line) {
  ring_started = false;
  if (!out || !(print_target_mask & PrintMaskDXF)) return;
  w.text("  0\nLWPOLYLINE\n  5\n").hex_upper(static_cast<unsigned>(DXFEntityHandle));
  w.text("\n  8\n").text(layer_name(item.layer));
  w.text("\n  6\nCONTINUOUS\n100\nAcDbEntity\n100\nAcDbPolyline\n 90\n");
  w.integer(line.pointscount()).text("\n 70\n").integer(line.closed ? 1 : 0);
  w.text("\n 43\n").fixed(line.width).ch('\n');
  DXFEntityHandle++;
}

void print_point(int ring, int index, const Point3& p) {
  if (!out) return;
  if (print_target_mask & PrintMaskDXF) {
    // Holes have no place in an LWPOLYLINE; only the main ring is written.
    if (ring == 0) w.text(" 10\n").fixed(p.x).text("\n 20\n").fixed(p.y).ch('\n');
  } else if (print_target_mask & PrintMaskGCode) {
    if (index == 0 || !ring_started) {
      ring_first = p;
      ring_started = true;
      w.text("G00 X").fixed(p.x).text(" Y").fixed_upper(p.y).text("\nG01 Z-.01\n");
    } else {
      w.ch('X').fixed(p.x).text(" Y").fixed(p.y).ch('\n');
    }
  }
}

void print_ring_end(int ring, const ItemLine& line) {
  if (!out || !(print_target_mask & PrintMaskGCode) || !ring_started) return;
  // A cutout is always a closed ring; the main ring closes when the line says so.
  if (ring > 0 || line.closed) gcode_close_ring();
  w.text("Z.01\n");
  ring_started = false;
}

void print_arc(const Item& item, const ItemArc& arc) {
  if (!out) return;
  if (print_target_mask & PrintMaskDXF) {
    // Clockwise bearings from north become counter-clockwise degrees from +x; the arc
    // then runs from group 50 to group 51, and equal angles make a full circle.
    double a1 = arc.dir > 0 ? arc.angle2 : arc.angle1;
    double a2 = arc.dir > 0 ? arc.angle1 : arc.angle2;
    if (a1 == a2) a2 -= 360;
    w.text("  0\nARC\n  5\n").hex_upper(static_cast<unsigned>(DXFEntityHandle));
    w.text("\n  8\n").text(layer_name(item.layer));
    w.text("\n  6\nCONTINUOUS\n100\nAcDbCircle\n 39\n").fixed(arc.width);
    w.text("\n 10\n").fixed(arc.center.x).text("\n 20\n").fixed(arc.center.y);
    w.text("\n 30\n").fixed(arc.center.z).text("\n 40\n").fixed(arc.radius);
    w.text("\n100\nAcDbArc\n 50\n").fixed(90 - a1).text("\n 51\n").fixed(90 - a2).ch('\n');
    DXFEntityHandle++;
  } else if (print_target_mask & PrintMaskGCode) {
    const double cx = arc.center.x, cy = arc.center.y, r = arc.radius;
    const double b1 = radiansof(arc.angle1), b2 = radiansof(arc.angle2);
    const double sx = cx + r * std::sin(b1), sy = cy + r * std::cos(b1);
    const double ex = cx + r * std::sin(b2), ey = cy + r * std::cos(b2);
    w.text("G00 X").fixed(sx).text(" Y").fixed_upper(sy).text("\nG01 Z-.01\n");
    w.text(arc.dir > 0 ? "G02 X" : "G03 X").fixed(ex).text(" Y").fixed(ey);
    w.text(" I").fixed(cx - sx).text(" J").fixed_upper(cy - sy).text("\nG01 Z.01\n");
  }
}

bool print_end() {
  if (print_target_mask & PrintMaskLPR) {
    const bool printed = !walk_failed;
    print_reset();
    return printed;
  }
  if (!out) return false;
  if (print_target_mask & PrintMaskDXF) w.text(DXFTrailer);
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
  out_path.clear();
  print_target_mask = 0;
  ring_started = false;
  walk_failed = false;
  return !failed;
}

}  // namespace sketra
