// DXF import of a 100 000-entity file (lines, polylines, arcs and a hatch per 100 entities):
// the import against dxflib reading the same file with empty callbacks (the library's own
// floor), and its peak heap against loading the same drawing from its .skt file.
// bench/dxf_ezdxf_time.sh times ezdxf reading the same file, for comparison.
#include <benchmark/benchmark.h>
#include <dl_creationadapter.h>
#include <dl_dxf.h>
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "dxf/dxf_import.h"
#include "engine/spider.h"
#include "files/loader.h"
#include "heap_count.h"
#include "model/items.h"
#include "model/layers.h"
#include "quiet.h"

// Every C++ allocation is counted (dxflib's too), for the peak heap of each reading.

namespace {

constexpr int kEntities = 100000;

// The file, written once per process with a fixed seed: 10 layers; per 100 entities one
// HATCH (a square with a round hole), and of the rest 40 % lines, 30 % LWPOLYLINEs of 4..12
// vertices (a bulge in every third), 30 % arcs.
void write_dxf(const std::string& p) {
  {
    std::FILE* f = std::fopen(p.c_str(), "w");
    std::uint64_t seed = 12345;
    const auto rnd = [&] {
      seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
      return static_cast<double>(seed >> 11) / 9007199254740992.0;
    };
    std::fprintf(f, "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n");
    std::fprintf(f, "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n10\n");
    for (int l = 0; l < 10; ++l) std::fprintf(f, "0\nLAYER\n2\nL%d\n70\n0\n62\n%d\n", l, l + 1);
    std::fprintf(f, "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n");
    for (int i = 0; i < kEntities; ++i) {
      const double x = rnd() * 10000, y = rnd() * 10000;
      const int layer = i % 10;
      if (i % 100 == 99) {
        std::fprintf(f,
                     "0\nHATCH\n8\nL%d\n10\n0\n20\n0\n30\n0\n210\n0\n220\n0\n230\n1\n2\nSOLID\n"
                     "70\n1\n71\n0\n91\n2\n92\n2\n72\n0\n73\n1\n93\n4\n",
                     layer);
        const double s = 20 + rnd() * 50;
        const double px[] = {x, x + s, x + s, x}, py[] = {y, y, y + s, y + s};
        for (int k = 0; k < 4; ++k) std::fprintf(f, "10\n%.6f\n20\n%.6f\n", px[k], py[k]);
        std::fprintf(f,
                     "97\n0\n92\n1\n93\n1\n72\n2\n10\n%.6f\n20\n%.6f\n40\n%.6f\n50\n0\n51\n"
                     "360\n73\n1\n97\n0\n75\n0\n76\n1\n98\n0\n",
                     x + s / 2, y + s / 2, s / 4);
        continue;
      }
      const double kind = rnd();
      if (kind < 0.4) {
        std::fprintf(f, "0\nLINE\n8\nL%d\n10\n%.6f\n20\n%.6f\n30\n0\n11\n%.6f\n21\n%.6f\n31\n0\n",
                     layer, x, y, x + rnd() * 100, y + rnd() * 100);
      } else if (kind < 0.7) {
        const int n = 4 + static_cast<int>(rnd() * 9);
        std::fprintf(f, "0\nLWPOLYLINE\n8\nL%d\n90\n%d\n70\n%d\n43\n0.5\n", layer, n, i % 2);
        for (int k = 0; k < n; ++k) {
          std::fprintf(f, "10\n%.6f\n20\n%.6f\n", x + k * 10 + rnd() * 5, y + rnd() * 50);
          if (k % 3 == 1) std::fprintf(f, "42\n0.3\n");
        }
      } else {
        std::fprintf(f, "0\nARC\n8\nL%d\n10\n%.6f\n20\n%.6f\n30\n0\n40\n%.6f\n50\n%.3f\n51\n%.3f\n",
                     layer, x, y, 1 + rnd() * 50, rnd() * 360, rnd() * 360);
      }
    }
    std::fprintf(f, "0\nENDSEC\n0\nEOF\n");
    std::fclose(f);
  }
}

const std::string& dxf_file() {
  static const std::string path = [] {
    std::string p = "/tmp/sketra-bench-dxf-" + std::to_string(getpid()) + ".dxf";
    write_dxf(p);
    return p;
  }();
  return path;
}

void fresh() {
  sketra::reset_items();
  sketra::reset_layers();
  sketra::load_default_layers();
}

void BM_dxf_import(benchmark::State& state) {
  const std::string& path = dxf_file();
  long long peak = 0;
  int made = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fresh();
    const long long before = g_live.load();
    g_peak = before;
    state.ResumeTiming();
    const sketra::dxf::ImportResult r = sketra::dxf::import_file(path.c_str(), {});
    made = r.items;
    peak = g_peak.load() - before;
  }
  state.counters["items"] = made;
  state.counters["peak_heap_MB"] = static_cast<double>(peak) / 1e6;
}

// The floor: the library's parse of the same file, every callback empty.
void BM_dxflib_empty_callbacks(benchmark::State& state) {
  const std::string& path = dxf_file();
  long long peak = 0;
  for (auto _ : state) {
    const long long before = g_live.load();
    g_peak = before;
    DL_CreationAdapter nothing;
    DL_Dxf dxf;
    dxf.in(path, &nothing);
    peak = g_peak.load() - before;
  }
  state.counters["peak_heap_MB"] = static_cast<double>(peak) / 1e6;
}

// The same drawing from its .skt file (saved once from an import).
void BM_skt_load_same_drawing(benchmark::State& state) {
  const std::string skt = dxf_file() + ".skt";
  fresh();
  sketra::dxf::import_file(dxf_file().c_str(), {});
  {
    sketra::bench::QuietStdout quiet;
    sketra::spider_save(skt.c_str());
  }
  long long peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fresh();
    const long long before = g_live.load();
    g_peak = before;
    state.ResumeTiming();
    sketra::bench::QuietStdout quiet;
    sketra::loadcadfile(skt.c_str());
    peak = g_peak.load() - before;
  }
  state.counters["items"] = sketra::itemscount();
  state.counters["peak_heap_MB"] = static_cast<double>(peak) / 1e6;
  std::remove(skt.c_str());
}

}  // namespace

BENCHMARK(BM_dxf_import)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_dxflib_empty_callbacks)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_skt_load_same_drawing)->Unit(benchmark::kMillisecond)->MinTime(2);

// `dxf_import_bench --write-dxf=PATH` only writes the file (for other readers' timings).
int main(int argc, char** argv) {
  const std::string flag = "--write-dxf=";
  if (argc == 2 && std::string(argv[1]).starts_with(flag)) {
    write_dxf(std::string(argv[1]).substr(flag.size()));
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::remove(dxf_file().c_str());
  return 0;
}
