// Memory of a loaded drawing: heap bytes per stored point and per item, and the peak of a load.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "drawing_gen.h"
#include "files/loader.h"
#include "heap_count.h"
#include "model/extents.h"
#include "model/items.h"
#include "model/layers.h"
#include "model/spatial.h"

// Every C++ allocation of this program is counted, so the figures cover exactly what the
// drawing holds (live bytes) and the highest point reached during a load (peak bytes).

namespace {

void BM_memory_loaded_drawing(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  std::string path = sketra::bench::write_generated_drawing(n, false);
  auto st = sketra::bench::generated_drawing_stats(path);
  long long retained = 0, peak = 0;
  long long pointbytes = 0;
  for (auto _ : state) {
    sketra::reset_items();
    sketra::reset_layers();
    sketra::load_default_layers();
    long long before = g_live.load();
    g_peak = before;
    sketra::loadcadfile(path.c_str());
    retained = g_live.load() - before;
    peak = g_peak.load() - before;
  }
  // What the point arrays hold, capacity included, against the 24 bytes a point needs.
  for (const auto& it : sketra::items) {
    if (!it.line) continue;
    pointbytes += static_cast<long long>(it.line->points.capacity() * sizeof(sketra::Point3));
    for (const auto& c : it.line->cutouts)
      pointbytes += static_cast<long long>(c.points.capacity() * sizeof(sketra::Point3));
  }
  struct rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  state.counters["items"] = static_cast<double>(sketra::itemscount());
  state.counters["points"] = static_cast<double>(st.points);
  state.counters["file_MB"] = static_cast<double>(st.bytes) / 1e6;
  state.counters["heap_MB"] = static_cast<double>(retained) / 1e6;
  state.counters["peak_heap_MB"] = static_cast<double>(peak) / 1e6;
  state.counters["bytes_per_point"] =
      static_cast<double>(retained) / static_cast<double>(st.points);
  state.counters["bytes_per_item"] = static_cast<double>(retained) / static_cast<double>(n);
  state.counters["point_array_bytes_per_point"] =
      static_cast<double>(pointbytes) / static_cast<double>(st.points);
  state.counters["max_rss_MB"] = static_cast<double>(ru.ru_maxrss) / 1e3;
  sketra::reset_items();
}

// What the window keeps beside the drawing once it has asked where the items lie: the kept
// extents of every item and the spatial index over them, held and at the peak of their build.
void BM_memory_extents_and_index(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  const char* given = std::getenv("SKETRA_MEMORY_DRAWING");  // an existing drawing instead
  std::string path = given ? given : sketra::bench::write_generated_drawing(n, false);
  long long held = 0, peak = 0;
  std::vector<int> found;
  for (auto _ : state) {
    sketra::reset_items();
    sketra::reset_layers();
    sketra::load_default_layers();
    sketra::loadcadfile(path.c_str());
    sketra::reset_extents();
    sketra::reset_spatial();
    found.clear();
    found.reserve(static_cast<std::size_t>(sketra::itemscount()));
    long long before = g_live.load();
    g_peak = before;
    sketra::items_in_area({-1e300, -1e300, 1e300, 1e300}, found);
    held = g_live.load() - before;
    peak = g_peak.load() - before;
  }
  const double items = static_cast<double>(sketra::itemscount());
  state.counters["items"] = items;
  state.counters["found"] = static_cast<double>(found.size());
  state.counters["held_MB"] = static_cast<double>(held) / 1e6;
  state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
  state.counters["held_bytes_per_item"] = static_cast<double>(held) / items;
  sketra::reset_spatial();
  sketra::reset_extents();
  sketra::reset_items();
}

}  // namespace

BENCHMARK(BM_memory_loaded_drawing)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_memory_extents_and_index)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
