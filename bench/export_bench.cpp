// DXF and G-code export of a large drawing, each against the plainest writer of the same
// bytes; both in wall time, each ending with a sync of its file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/settings.h"
#include "drawing_gen.h"
#include "engine/spider.h"
#include "export/export.h"
#include "files/loader.h"
#include "model/items.h"
#include "model/layers.h"
#include "plain_out.h"
#include "quiet.h"

namespace {

using namespace sketra;
using bench::PlainOut;
using bench::QuietStdout;

constexpr int ItemsInDrawing = 100000;
// Both names are relative, so they land in the scratch directory only once load_drawing() has
// changed into it; nothing may open them earlier.
const char* const ExportPath = "export.out";
const char* const BaselinePath = "baseline.out";

// Loads the generated drawing once, in a scratch working directory that takes the settings
// file and the exports.
void load_drawing() {
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  // The generator returns an absolute path under /tmp, so the drawing is still found after the
  // chdir below.
  std::string drawing = bench::write_generated_drawing(ItemsInDrawing, false);
  char dir[] = "/tmp/sketra-export-bench-XXXXXX";
  if (!mkdtemp(dir) || chdir(dir) != 0) throw std::runtime_error("no scratch directory");
  QuietStdout quiet;
  load_default_layers();
  loadcadfile(drawing.c_str());
  set("Print Target", "");
}

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string, which
// same_bytes() rejects through its a.empty() test.
std::string slurp(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The nearest of the first nine indexed colours, as the DXF layer table gives it.
int indexed_colour(int r, int g, int b) {
  static const int palette[9][3] = {{255, 0, 0},     {255, 255, 0},   {0, 255, 0},
                                    {0, 255, 255},   {0, 0, 255},     {255, 0, 255},
                                    {255, 255, 255}, {128, 128, 128}, {192, 192, 192}};
  // The result is the palette position plus one, so it runs from 1 to 9. The distance is squared
  // RGB, and the strict comparison keeps the lower index on a tie. Black, for example, is 65025
  // from red but 49152 from (128, 128, 128), so it gives 8.
  int best = 7;
  long bestd = -1;
  for (int i = 0; i < 9; ++i) {
    const long dr = r - palette[i][0], dg = g - palette[i][1], db = b - palette[i][2];
    const long d = dr * dr + dg * dg + db * db;
    if (bestd < 0 || d < bestd) bestd = d, best = i + 1;
  }
  return best;
}

// The plainest writer of the same bytes: one walk in export order (layers from 255 down,
// slots in order within a layer), numbers by std::to_chars into one buffer, then a sync.
void baseline(bool dxf) {
  PlainOut o(BaselinePath);
  std::vector<std::vector<int>> bylayer(MAXLAYERS);
  for (int i = 0; i < itemscount(); i++) {
    const Item& it = items[i];
    // The range test must come before layers[] is indexed. Items dropped here are missing from
    // both the handle count and the entity walk, which keeps the two in step.
    if (it.active && it.layer >= 0 && it.layer < MAXLAYERS && layers[it.layer].defined)
      bylayer[it.layer].push_back(i);
  }
  // Entities take handles 1, 2, 3... in the order they are written. The layer table stands earlier
  // in the file but is numbered after them, so their total has to be known before the first one is
  // written.
  int handle = 1;
  auto hatched = [](const ItemLine& l) { return l.filled && l.points.size() >= 3; };
  // Groups 62 and 420 of an item in its own colour.
  auto own_colour = [&](const Item& it) {
    if (!it.useowncolor) return;
    o.s(" 62\n").i(indexed_colour(it.r, it.g, it.b));
    // Red, green and blue are packed into one decimal number: (255, 128, 0) becomes 16711680 +
    // 32768 = 16744448.
    o.s("\n420\n").i((it.r << 16) | (it.g << 8) | it.b).line_end();
  };
  auto boundary = [&](const std::vector<Point3>& pts, int flags) {
    // One closed polyline path of a HATCH without bulges: 92 holds the path type bits (1 external,
    // 2 polyline), so the outline passes 3 and a cutout 2. Group 93 must equal the number of
    // vertex pairs that follow.
    o.s(" 92\n").i(flags).s("\n 72\n0\n 73\n1\n 93\n").i(static_cast<int>(pts.size())).line_end();
    for (const Point3& p : pts) o.s(" 10\n").f(p.x).s("\n 20\n").f(p.y).line_end();
    o.s(" 97\n0\n");
  };
  if (dxf) {
    o.s("999\nSketra git\n  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n");
    o.s("  9\n$INSUNITS\n 70\n1\n  9\n$MEASUREMENT\n 70\n0\n  0\nENDSEC\n");
    // The layer table: every layer an entity names (by first name), its handles after theirs.
    unsigned entities = 0;
    std::vector<int> listed;
    for (int layer = MAXLAYERS - 1; layer >= 0; layer--) {
      unsigned n = 0;
      for (int i : bylayer[layer]) {
        const Item& it = items[i];
        // Has to match the handle++ calls of the entity walk below: one for a non-empty line, one
        // more for its hatch, one for an arc. A filled outline with holes counts 2, since cutouts
        // are paths of the same HATCH. A differing count would shift every handle in the layer
        // table.
        n += (it.line && !it.line->points.empty() ? 1 : 0) +
             (it.line && hatched(*it.line) ? 1 : 0) + (it.arc ? 1 : 0);
      }
      entities += n;
      // Layers without entities or without a name are left out. Among layers sharing a name the
      // highest number is listed, because the walk goes downward, and its colour is the one
      // written.
      bool seen = n == 0 || layers[layer].name.empty();
      for (int l : listed) seen = seen || layers[l].name == layers[layer].name;
      if (!seen) listed.push_back(layer);
    }
    unsigned h = entities + 1;
    const unsigned table = h++;
    o.s("  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n  5\n").x(table);
    o.s("\n100\nAcDbSymbolTable\n 70\n").i(static_cast<int>(listed.size())).line_end();
    for (int l : listed) {
      const Layer& y = layers[l];
      o.s("  0\nLAYER\n  5\n").x(h++).s("\n330\n").x(table);
      o.s("\n100\nAcDbSymbolTableRecord\n100\nAcDbLayerTableRecord\n  2\n").s(y.name);
      o.s("\n 70\n0\n 62\n").i(indexed_colour(y.r, y.g, y.b));
      o.s("\n  6\nCONTINUOUS\n420\n").i((y.r << 16) | (y.g << 8) | y.b).line_end();
    }
    o.s("  0\nENDTAB\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n");
  }
  // The machine in inches, absolute, in the XY plane, at the safe height and the feed.
  if (!dxf) o.s("G20\nG90\nG17\nG00 Z.25\nF").f(gcode_feed()).line_end();
  for (int layer = MAXLAYERS - 1; layer >= 0; layer--) {
    const std::string& name = layers[layer].name;
    for (int i : bylayer[layer]) {
      const Item& it = items[i];
      if (it.line && !it.line->points.empty()) {
        const ItemLine& l = *it.line;
        if (dxf) {
          o.s("  0\nLWPOLYLINE\n  5\n").x(handle++).s("\n  8\n").s(name).s("\n  6\nCONTINUOUS\n");
          own_colour(it);
          o.s("100\nAcDbEntity\n100\nAcDbPolyline\n 90\n").i(l.pointscount());
          o.s("\n 70\n").i(l.closed || l.filled ? 1 : 0).s("\n 43\n").f(l.width).line_end();
          for (const Point3& p : l.points) o.s(" 10\n").f(p.x).s("\n 20\n").f(p.y).line_end();
          if (hatched(l)) {  // the fill: a solid HATCH of the outline and the cutouts
            // Group 91 must equal the number of boundary() calls below, so the same three-point
            // minimum applies in both places. An outline with three cutouts, one of them having
            // two points, gives 3 paths.
            int paths = 1;
            for (const Cutout& c : l.cutouts) paths += c.points.size() >= 3 ? 1 : 0;
            o.s("  0\nHATCH\n  5\n").x(handle++).s("\n100\nAcDbEntity\n  8\n").s(name).line_end();
            own_colour(it);
            o.s("100\nAcDbHatch\n 10\n0.0\n 20\n0.0\n 30\n0.0\n210\n0.0\n220\n0.0\n230\n1.0\n");
            o.s("  2\nSOLID\n 70\n1\n 71\n0\n 91\n").i(paths).line_end();
            boundary(l.points, 3);
            for (const Cutout& c : l.cutouts)
              if (c.points.size() >= 3) boundary(c.points, 2);
            o.s(" 75\n0\n 76\n1\n 98\n0\n");
          }
        } else {
          auto ring = [&](const std::vector<Point3>& pts, bool closed) {
            // Moves to the first point, cuts through the rest, returns to the start if closed,
            // then lifts. The points must not be empty, which both callers check. A single open
            // point is just a plunge and a lift.
            o.s("G00 X").f(pts[0].x).s(" Y").f(pts[0].y, true).s("\nG01 Z-.01").line_end();
            for (std::size_t k = 1; k < pts.size(); k++)
              o.s("X").f(pts[k].x).s(" Y").f(pts[k].y).line_end();
            if (closed) o.s("X").f(pts[0].x).s(" Y").f(pts[0].y).line_end();
            o.s("Z.01").line_end();
          };
          ring(l.points, l.closed);
          for (const Cutout& c : l.cutouts)
            if (!c.points.empty()) ring(c.points, true);
        }
      }
      if (it.arc) {
        const ItemArc& a = *it.arc;
        if (dxf) {
          // Drawing angles start at +Y and grow clockwise, while DXF angles start at +X and grow
          // counterclockwise, hence 90 - angle. A DXF arc also runs counterclockwise, so a
          // clockwise one (dir > 0) swaps its ends: 0 to 90 is written as 50 = 0, 51 = 90.
          double a1 = a.dir > 0 ? a.angle2 : a.angle1, a2 = a.dir > 0 ? a.angle1 : a.angle2;
          // Equal angles mean a full circle: 30 and 30 are written as 60 and 420 rather than as an
          // arc of no length.
          if (a1 == a2) a2 -= 360;
          o.s("  0\nARC\n  5\n").x(handle++).s("\n  8\n").s(name).s("\n  6\nCONTINUOUS\n");
          own_colour(it);
          o.s("100\nAcDbCircle\n 39\n").f(a.width).s("\n 10\n").f(a.center.x);
          o.s("\n 20\n").f(a.center.y).s("\n 30\n").f(a.center.z).s("\n 40\n").f(a.radius);
          o.s("\n100\nAcDbArc\n 50\n").f(90 - a1).s("\n 51\n").f(90 - a2).line_end();
        } else {
          const double b1 = 6.283185307179586 * a.angle1 / 360;
          const double b2 = 6.283185307179586 * a.angle2 / 360;
          double sx = a.center.x + a.radius * std::sin(b1),
                 sy = a.center.y + a.radius * std::cos(b1);
          double ex = a.center.x + a.radius * std::sin(b2),
                 ey = a.center.y + a.radius * std::cos(b2);
          o.s("G00 X").f(sx).s(" Y").f(sy, true).s("\nG01 Z-.01\n").s(a.dir > 0 ? "G02" : "G03");
          o.s(" X").f(ex).s(" Y").f(ey).s(" I").f(a.center.x - sx).s(" J");
          o.f(a.center.y - sy, true).s("\nG01 Z.01").line_end();
        }
      }
    }
  }
  if (dxf) o.s("  0\nENDSEC\n  0\nEOF\n");
  if (!dxf) o.s("G00 Z.25\nM2\n");  // back at the safe height, and the end
  o.finish();
}

// The export and then a sync of its file, as the baseline ends with one.
void export_synced() {
  if (spider_print(ExportPath, "All") != 0) throw std::runtime_error("export failed");
  // A read-only descriptor is enough, since fsync flushes the file's data whichever descriptor
  // wrote it.
  int fd = open(ExportPath, O_RDONLY);
  if (fd < 0 || fsync(fd) != 0 || close(fd) != 0) throw std::runtime_error("sync failed");
}

// Both writers once, untimed: the same bytes, or neither figure means anything.
bool same_bytes(benchmark::State& state, const char* target, bool dxf) {
  // Loading comes first because it clears the print target that is set next. That target then
  // stays in force for the caller's timed exports.
  load_drawing();
  QuietStdout quiet;
  set("Print Target", target);
  if (spider_print(ExportPath, "All") != 0) {
    state.SkipWithError("export failed");
    return false;
  }
  baseline(dxf);
  std::string a = slurp(ExportPath), b = slurp(BaselinePath);
  if (a != b || a.empty()) {
    state.SkipWithError("the baseline wrote other bytes than the export");
    return false;
  }
  state.counters["bytes"] = static_cast<double>(a.size());
  state.counters["items"] = itemscount();
  return true;
}

void run_export(benchmark::State& state, const char* target, bool dxf) {
  // Each benchmark makes this comparison itself, so it also holds when a filter runs just one of
  // them. On failure the state is already marked as skipped.
  if (!same_bytes(state, target, dxf)) return;
  QuietStdout quiet;
  for (auto _ : state) export_synced();
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(state.counters["bytes"]));
}

void run_baseline(benchmark::State& state, const char* target, bool dxf) {
  if (!same_bytes(state, target, dxf)) return;
  for (auto _ : state) baseline(dxf);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(state.counters["bytes"]));
}

void BM_ExportDXF(benchmark::State& s) {
  run_export(s, "Set Print Output DXF", true);
}
void BM_BaselineDXF(benchmark::State& s) {
  run_baseline(s, "Set Print Output DXF", true);
}
void BM_ExportGCode(benchmark::State& s) {
  run_export(s, "Set Print Output GCode", false);
}
void BM_BaselineGCode(benchmark::State& s) {
  run_baseline(s, "Set Print Output GCode", false);
}

// Waiting for the sync uses hardly any CPU time, so real time is what has to steer the iteration
// count and the byte rate.
BENCHMARK(BM_ExportDXF)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BaselineDXF)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportGCode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BaselineGCode)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
