// Export writers of the "Print" pass: DXF entities and G-code motion lines.
#include "engine/export.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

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
  std::fprintf(out, "X%f Y%f\n", ring_first.x, ring_first.y);
}

}  // namespace

void print_reset() {
  if (out) std::fclose(out);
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
  PrintTargetString = get("Print Target").substr(0, PrintTargetMaxLen);
  if (PrintTargetString == "Set Print Output GCode") {
    print_target_mask = PrintMaskGCode;
  } else if (PrintTargetString == "Set Print Output DXF") {
    print_target_mask = PrintMaskDXF;
  }
  std::printf("Print Target: [%s]\n", PrintTargetString.c_str());
  if (print_target_mask & PrintMaskDXF) {
    DXFEntityHandle = 1;
    std::fputs(DXFHeader, out);
  }
  return true;
}

void print_line_begin(const Item& item, const ItemLine& line) {
  ring_started = false;
  if (!out || !(print_target_mask & PrintMaskDXF)) return;
  std::fprintf(out,
               "  0\nLWPOLYLINE\n  5\n%X\n  8\n%s\n  6\nCONTINUOUS\n100\nAcDbEntity\n"
               "100\nAcDbPolyline\n 90\n%d\n 70\n%d\n 43\n%f\n",
               static_cast<unsigned>(DXFEntityHandle), layer_name(item.layer), line.pointscount(),
               line.closed ? 1 : 0, line.width);
  DXFEntityHandle++;
}

void print_point(int ring, int index, const Point3& p) {
  if (!out) return;
  if (print_target_mask & PrintMaskDXF) {
    // Holes have no place in an LWPOLYLINE; only the main ring is written.
    if (ring == 0) std::fprintf(out, " 10\n%f\n 20\n%f\n", p.x, p.y);
  } else if (print_target_mask & PrintMaskGCode) {
    if (index == 0 || !ring_started) {
      ring_first = p;
      ring_started = true;
      std::fprintf(out, "G00 X%f Y%F\nG01 Z-.01\n", p.x, p.y);
    } else {
      std::fprintf(out, "X%f Y%f\n", p.x, p.y);
    }
  }
}

void print_ring_end(int ring, const ItemLine& line) {
  if (!out || !(print_target_mask & PrintMaskGCode) || !ring_started) return;
  // A cutout is always a closed ring; the main ring closes when the line says so.
  if (ring > 0 || line.closed) gcode_close_ring();
  std::fputs("Z.01\n", out);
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
    std::fprintf(out,
                 "  0\nARC\n  5\n%X\n  8\n%s\n  6\nCONTINUOUS\n100\nAcDbCircle\n 39\n%f\n"
                 " 10\n%f\n 20\n%f\n 30\n%f\n 40\n%f\n100\nAcDbArc\n 50\n%f\n 51\n%f\n",
                 static_cast<unsigned>(DXFEntityHandle), layer_name(item.layer), arc.width,
                 arc.center.x, arc.center.y, arc.center.z, arc.radius, 90 - a1, 90 - a2);
    DXFEntityHandle++;
  } else if (print_target_mask & PrintMaskGCode) {
    const double cx = arc.center.x, cy = arc.center.y, r = arc.radius;
    const double b1 = radiansof(arc.angle1), b2 = radiansof(arc.angle2);
    const double sx = cx + r * std::sin(b1), sy = cy + r * std::cos(b1);
    const double ex = cx + r * std::sin(b2), ey = cy + r * std::cos(b2);
    std::fprintf(out, "G00 X%f Y%F\nG01 Z-.01\n%s X%f Y%f I%f J%F\nG01 Z.01\n", sx, sy,
                 arc.dir > 0 ? "G02" : "G03", ex, ey, cx - sx, cy - sy);
  }
}

bool print_end() {
  if (!out) return false;
  if (print_target_mask & PrintMaskDXF) std::fputs(DXFTrailer, out);
  // A full disk or a lost device shows only at the flush; the export is then not written.
  errno = 0;
  bool failed = std::fflush(out) != 0 || std::ferror(out);
  int error = errno;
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
