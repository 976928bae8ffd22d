// DXF and G-code export of a large drawing, each against a plain formatted writer that walks
// the same items and writes the same bytes.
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

#include "drawing_gen.h"
#include "engine/export.h"
#include "engine/spider.h"
#include "files/loader.h"
#include "model/items.h"
#include "model/layers.h"
#include "quiet.h"
#include "settings/settings.h"

namespace {

using namespace sketra;
using bench::QuietStdout;

constexpr int ItemsInDrawing = 100000;
const char* const ExportPath = "export.out";
const char* const BaselinePath = "baseline.out";

// Loads the generated drawing once, in a scratch working directory that takes the settings
// file and the exports.
void load_drawing() {
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  std::string drawing = bench::write_generated_drawing(ItemsInDrawing, false);
  char dir[] = "/tmp/sketra-export-bench-XXXXXX";
  if (!mkdtemp(dir) || chdir(dir) != 0) throw std::runtime_error("no scratch directory");
  QuietStdout quiet;
  load_default_layers();
  loadcadfile(drawing.c_str());
  set("Print Target", "");
}

std::string slurp(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The simplest honest writer of the same records: one walk in export order, printf per record.
void baseline(bool dxf) {
  std::FILE* f = std::fopen(BaselinePath, "w");
  if (!f) throw std::runtime_error("cannot write the baseline file");
  int handle = 1;
  if (dxf)
    std::fputs(
        "999\nSketra git\n  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  0\nENDSEC\n"
        "  0\nSECTION\n  2\nENTITIES\n",
        f);
  // Export order: layers from 255 down, slots in order within a layer.
  std::vector<std::vector<int>> bylayer(MAXLAYERS);
  for (int i = 0; i < itemscount(); i++) {
    const Item& it = items[i];
    if (it.active && it.layer >= 0 && it.layer < MAXLAYERS && layers[it.layer].defined)
      bylayer[it.layer].push_back(i);
  }
  for (int layer = MAXLAYERS - 1; layer >= 0; layer--) {
    const char* name = layers[layer].name.c_str();
    for (int i : bylayer[layer]) {
      const Item& it = items[i];
      if (it.line && !it.line->points.empty()) {
        const ItemLine& l = *it.line;
        if (dxf) {
          std::fprintf(f,
                       "  0\nLWPOLYLINE\n  5\n%X\n  8\n%s\n  6\nCONTINUOUS\n100\nAcDbEntity\n"
                       "100\nAcDbPolyline\n 90\n%d\n 70\n%d\n 43\n%f\n",
                       handle++, name, l.pointscount(), l.closed ? 1 : 0, l.width);
          for (const Point3& p : l.points) std::fprintf(f, " 10\n%f\n 20\n%f\n", p.x, p.y);
        } else {
          auto ring = [&](const std::vector<Point3>& pts, bool closed) {
            std::fprintf(f, "G00 X%f Y%F\nG01 Z-.01\n", pts[0].x, pts[0].y);
            for (std::size_t k = 1; k < pts.size(); k++)
              std::fprintf(f, "X%f Y%f\n", pts[k].x, pts[k].y);
            if (closed) std::fprintf(f, "X%f Y%f\n", pts[0].x, pts[0].y);
            std::fputs("Z.01\n", f);
          };
          ring(l.points, l.closed);
          for (const Cutout& c : l.cutouts)
            if (!c.points.empty()) ring(c.points, true);
        }
      }
      if (it.arc) {
        const ItemArc& a = *it.arc;
        if (dxf) {
          double a1 = a.dir > 0 ? a.angle2 : a.angle1, a2 = a.dir > 0 ? a.angle1 : a.angle2;
          if (a1 == a2) a2 -= 360;
          std::fprintf(f,
                       "  0\nARC\n  5\n%X\n  8\n%s\n  6\nCONTINUOUS\n100\nAcDbCircle\n"
                       " 39\n%f\n 10\n%f\n 20\n%f\n 30\n%f\n 40\n%f\n100\nAcDbArc\n"
                       " 50\n%f\n 51\n%f\n",
                       handle++, name, a.width, a.center.x, a.center.y, a.center.z, a.radius,
                       90 - a1, 90 - a2);
        } else {
          const double b1 = 6.283185307179586 * a.angle1 / 360;
          const double b2 = 6.283185307179586 * a.angle2 / 360;
          double sx = a.center.x + a.radius * std::sin(b1),
                 sy = a.center.y + a.radius * std::cos(b1);
          double ex = a.center.x + a.radius * std::sin(b2),
                 ey = a.center.y + a.radius * std::cos(b2);
          std::fprintf(f, "G00 X%f Y%F\nG01 Z-.01\n%s X%f Y%f I%f J%F\nG01 Z.01\n", sx, sy,
                       a.dir > 0 ? "G02" : "G03", ex, ey, a.center.x - sx, a.center.y - sy);
        }
      }
    }
  }
  if (dxf) std::fputs("  0\nENDSEC\n  0\nEOF\n", f);
  std::fclose(f);
}

void run_export(benchmark::State& state, const char* target, bool dxf) {
  load_drawing();
  QuietStdout quiet;
  set("Print Target", target);
  // Both writers must produce the same file, or the comparison means nothing.
  if (spider_print(ExportPath, "All") != 0) state.SkipWithError("export failed");
  baseline(dxf);
  if (slurp(ExportPath) != slurp(BaselinePath)) state.SkipWithError("files differ");
  std::size_t bytes = slurp(ExportPath).size();
  for (auto _ : state) spider_print(ExportPath, "All");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["items"] = itemscount();
}

void run_baseline(benchmark::State& state, bool dxf) {
  load_drawing();
  baseline(dxf);
  std::size_t bytes = slurp(BaselinePath).size();
  for (auto _ : state) baseline(dxf);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["items"] = itemscount();
}

void BM_ExportDXF(benchmark::State& s) {
  run_export(s, "Set Print Output DXF", true);
}
void BM_BaselineDXF(benchmark::State& s) {
  run_baseline(s, true);
}
void BM_ExportGCode(benchmark::State& s) {
  run_export(s, "Set Print Output GCode", false);
}
void BM_BaselineGCode(benchmark::State& s) {
  run_baseline(s, false);
}

BENCHMARK(BM_ExportDXF)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineDXF)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportGCode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineGCode)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
