// Group renumbering while loading: 100 000 items that each carry their own group, as a drawing
// and as a template, against the same file without groups.
#include <benchmark/benchmark.h>

#include <string>

#include "drawing_gen.h"
#include "files/groups.h"
#include "files/loader.h"
#include "model/items.h"
#include "model/layers.h"

namespace {

using sketra::bench::GenGroups;

std::string file_for(int variant) {
  switch (variant) {
    case 0:
      return sketra::bench::write_generated_drawing({100000, GenGroups::none, ".skt"});
    case 1:
      return sketra::bench::write_generated_drawing({100000, GenGroups::each_own, ".skt"});
    default:
      return sketra::bench::write_generated_drawing({100000, GenGroups::each_own, ".sktt"});
  }
}

// Loads the file into an empty drawing, or (into_copy) into a drawing that already holds the
// same file, so that every one of its groups is in use and must be renumbered.
void load_groups(benchmark::State& state, int variant, bool into_copy) {
  std::string path = file_for(variant);
  for (auto _ : state) {
    state.PauseTiming();
    sketra::reset_items();
    sketra::reset_layers();
    sketra::load_default_layers();
    if (into_copy) sketra::loadcadfile(path.c_str());
    state.ResumeTiming();
    sketra::loadcadfile(path.c_str());
    benchmark::DoNotOptimize(sketra::items.data());
  }
  state.counters["items"] = static_cast<double>(sketra::itemscount());
  sketra::reset_items();
}

void BM_load_without_groups(benchmark::State& s) {
  load_groups(s, 0, false);
}
void BM_load_own_groups_drawing(benchmark::State& s) {
  load_groups(s, 1, false);
}
void BM_load_own_groups_template(benchmark::State& s) {
  load_groups(s, 2, false);
}
void BM_load_without_groups_second_copy(benchmark::State& s) {
  load_groups(s, 0, true);
}
void BM_load_own_groups_drawing_second_copy(benchmark::State& s) {
  load_groups(s, 1, true);
}
void BM_load_own_groups_template_second_copy(benchmark::State& s) {
  load_groups(s, 2, true);
}

// The translation as first written: every name not yet met scans all items, and every free
// number is searched by clearing and filling one million flags. Outside a load GroupTranslate
// answers that way, which this measures against the index a load uses, on n items of own
// groups and n template names.
void translate_all(benchmark::State& state, bool indexed) {
  int n = static_cast<int>(state.range(0));
  sketra::reset_items();
  for (int i = 0; i < n; ++i) {
    sketra::Item& it = sketra::items.emplace_back();
    it.active = 1;
    it.group = "G" + std::to_string(i);
  }
  for (auto _ : state) {
    if (indexed) sketra::grouptran.reset();
    for (int i = 0; i < n; ++i)
      benchmark::DoNotOptimize(sketra::grouptran.translate("G" + std::to_string(i), true, -1));
    if (!indexed) sketra::grouptran.reset();  // empties the table for the next round
    sketra::grouptran.finish();
  }
  sketra::reset_items();
}
void BM_translate_plain_scan(benchmark::State& s) {
  translate_all(s, false);
}
void BM_translate_indexed(benchmark::State& s) {
  translate_all(s, true);
}

}  // namespace

BENCHMARK(BM_translate_plain_scan)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_translate_indexed)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_load_without_groups)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_load_own_groups_drawing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_load_own_groups_template)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_load_without_groups_second_copy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_load_own_groups_drawing_second_copy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_load_own_groups_template_second_copy)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
