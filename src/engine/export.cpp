// Export writers of the "Print" pass: DXF entities and G-code motion lines.
#include "engine/export.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/writer.h"
#include "geometry/geometry.h"
#include "model/layers.h"
#include "settings/settings.h"

namespace sketra {

std::string PrintTargetString;
int DXFEntityHandle = 1;

namespace {

constexpr std::size_t PrintTargetMaxLen = 1023;

// State of the export in progress; `out` is null whenever no file is open.
std::FILE* out = nullptr;
std::string out_path;
int print_target_mask = 0;
TextWriter w;       // the export's text, handed to `out` in large pieces
Point3 ring_first;  // first point of the ring being written, repeated to close it
bool ring_started = false;

// Readers without a version take a file as the oldest DXF, which has no LWPOLYLINE; the
// header declares the version whose entities are written.
constexpr const char* DXFHeader =
    "999\nSketra git\n"
    "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  0\nENDSEC\n"
    "  0\nSECTION\n  2\nENTITIES\n";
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
  if (out) {
    w.flush();
    std::fclose(out);
  }
  out = nullptr;
  out_path.clear();
  print_target_mask = 0;
  ring_started = false;
}

bool print_begin(const char* path) {
  print_reset();
  const char* p = path ? path : "";
  std::FILE* f = std::fopen(p, "w");
  if (!f) {
    std::fprintf(stderr, "ERROR: Unable to open \"%s\" for writing: %s.\n", p,
                 std::strerror(errno));
    return false;
  }
  out = f;
  out_path = p;
  w.start(out);
  PrintTargetString = get("Print Target").substr(0, PrintTargetMaxLen);
  if (PrintTargetString == "Set Print Output GCode") {
    print_target_mask = PrintMaskGCode;
  } else if (PrintTargetString == "Set Print Output DXF") {
    print_target_mask = PrintMaskDXF;
  }
  std::printf("Print Target: [%s]\n", PrintTargetString.c_str());
  if (print_target_mask & PrintMaskDXF) {
    DXFEntityHandle = 1;
    w.text(DXFHeader);
  }
  return true;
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
  if (!out) return false;
  if (print_target_mask & PrintMaskDXF) w.text(DXFTrailer);
  // A full disk or a lost device shows only at the flush; the export is then not written.
  bool failed = !w.flush();
  int error = w.error();
  if (!failed) {
    errno = 0;
    failed = std::fflush(out) != 0 || std::ferror(out);
    error = errno;
  }
  if (std::fclose(out) != 0 && !failed) {
    failed = true;
    error = errno;
  }
  out = nullptr;
  if (failed) {
    std::fprintf(stderr, "ERROR: Unable to write \"%s\": %s.\n", out_path.c_str(),
                 std::strerror(error ? error : EIO));
  }
  out_path.clear();
  print_target_mask = 0;
  ring_started = false;
  return !failed;
}

}  // namespace sketra
