// The selection commands on the generated drawing with every item in a group of its own:
// "Select All" as the reference, "Invert Selection", and "Select All in Selected Groups"
// with every item selected (as many groups as items, each reported on its line, to
// /dev/null). At three sizes, so that the growth shows: all three must stay linear.
#include <benchmark/benchmark.h>

#include <string>

#include "commands/cmd_select.h"
#include "drawing_gen.h"
#include "files/loader.h"
#include "model/items.h"
#include "model/layers.h"
#include "quiet.h"

namespace {

using namespace sketra;
using bench::QuietStdout;

int loaded = -1;

void load(int count) {
  if (loaded == count) return;
  QuietStdout quiet;
  reset_items();
  reset_layers();
  load_default_layers();
  loadcadfile(bench::write_generated_drawing(count, true).c_str());
  loaded = count;
}

int selected_count() {
  int n = 0;
  for (const Item& it : items) n += it.active && it.selected != 0;
  return n;
}

void counters(benchmark::State& state) {
  state.counters["items"] = static_cast<double>(itemscount());
  state.counters["selected"] = static_cast<double>(selected_count());
  state.SetItemsProcessed(state.iterations() * itemscount());
}

void BM_SelectAll(benchmark::State& state) {
  load(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    select_none();
    state.ResumeTiming();
    select_all();
  }
  counters(state);
}
BENCHMARK(BM_SelectAll)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_InvertSelection(benchmark::State& state) {
  load(static_cast<int>(state.range(0)));
  select_none();
  for (int i = 0; i < itemscount(); i += 2) SetItemSelected(i, 1);
  for (auto _ : state) invert_selection();
  counters(state);
}
BENCHMARK(BM_InvertSelection)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_SelectAllInSelectedGroups(benchmark::State& state) {
  load(static_cast<int>(state.range(0)));
  select_all();
  QuietStdout quiet;
  for (auto _ : state) select_all_in_selected_groups();
  counters(state);
}
BENCHMARK(BM_SelectAllInSelectedGroups)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

// The same lookups without the report lines: what the set costs on its own.
void BM_SelectAllInSelectedGroupsOneGroupSelected(benchmark::State& state) {
  load(static_cast<int>(state.range(0)));
  select_none();
  SetItemSelected(0, 1);
  QuietStdout quiet;
  for (auto _ : state) {
    state.PauseTiming();
    select_none();
    SetItemSelected(0, 1);
    state.ResumeTiming();
    select_all_in_selected_groups();
  }
  counters(state);
}
BENCHMARK(BM_SelectAllInSelectedGroupsOneGroupSelected)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
