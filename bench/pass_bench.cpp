// A whole pass ("Delete" on "Selected" with nothing selected, "Move" on "All") with 19 and
// with 256 defined layers, beside a bare loop over the same items and points. The pass must
// cost one visit per item plus one per point whatever the number of defined layers.
#include <benchmark/benchmark.h>

#include <cmath>

#include "pass_drawing.h"

namespace sketra::bench {
namespace {

// Every item on one of the built-in layers 0..18; `defined` layers are defined (19 or 256).
void use_layers(int defined) {
  for (Item& it : items) it.layer %= 19;
  for (int l = 0; l < MAXLAYERS; ++l) {
    layers[l].defined = l < defined ? 1 : 0;
    layers[l].visible = 1;
  }
}

void select_all(int number) {
  for (Item& it : items) it.selected = number;
}

void set_counters(benchmark::State& state, long long points) {
  state.counters["items"] = static_cast<double>(itemscount());
  state.counters["points"] = static_cast<double>(points);
  state.SetItemsProcessed(state.iterations() * (itemscount() + points));
}

void BM_DeleteSelectedNothingSelected(benchmark::State& state) {
  use_drawing(static_cast<int>(state.range(0)));
  use_layers(static_cast<int>(state.range(1)));
  select_all(0);
  for (auto _ : state) spider("Delete", "Selected", nullptr);
  if (modified != 0) state.SkipWithError("the pass deleted something");
  set_counters(state, points_of_drawing());
}

// Everything selected and displaced by nothing: every point is displaced and stored back.
void BM_MoveAll(benchmark::State& state) {
  use_drawing(static_cast<int>(state.range(0)));
  use_layers(static_cast<int>(state.range(1)));
  select_all(1);
  GlobalDoubles_MX1 = GlobalDoubles_MY1 = GlobalDoubles_MZ1 = 0;
  for (auto _ : state) spider("Move", "All", nullptr);
  select_all(0);
  set_counters(state, points_of_drawing());
}

// The floor: every item once, every point once, no pass machinery. Returns what it visited.
struct Bare {
  long long items = 0, points = 0, arcs = 0;
  double sum = 0;
};

Bare bare_loop() {
  Bare b;
  for (const Item& it : items) {
    if (!it.active) continue;
    ++b.items;
    b.sum += it.selected + it.layer;
    if (it.line) {
      for (const Point3& p : it.line->points) b.sum += p.x + p.y + p.z;
      b.points += static_cast<long long>(it.line->points.size());
      for (const Cutout& c : it.line->cutouts) {
        for (const Point3& p : c.points) b.sum += p.x + p.y + p.z;
        b.points += static_cast<long long>(c.points.size());
      }
    }
    if (it.arc) {
      b.sum += it.arc->center.x + it.arc->center.y;
      ++b.arcs;
    }
  }
  return b;
}

// The bare loop visits what a pass visits: as many items as "Move" takes, and every point and
// arc centre it moves. Moving everything by 0.5 on each axis raises the loop's sum by 1.5 for
// each point and 1 for each centre (of which it adds x and y); one missed or extra point or
// centre is off by at least 1, far beyond the rounding of the sum.
bool bare_loop_visits_what_a_pass_moves(benchmark::State& state) {
  select_all(1);
  const Bare before = bare_loop();
  const int moved = spider_offset_selected(0.5, 0.5, 0.5);
  const Bare after = bare_loop();
  spider_offset_selected(-0.5, -0.5, -0.5);
  GlobalDoubles_MX1 = GlobalDoubles_MY1 = GlobalDoubles_MZ1 = 0;
  const double rise = after.sum - before.sum;
  select_all(0);
  modified = 0;
  const double want = 1.5 * static_cast<double>(before.points) + static_cast<double>(before.arcs);
  if (before.items != moved || before.points != points_of_drawing() ||
      std::fabs(rise - want) > 0.25) {
    state.SkipWithError("the bare loop does not visit what the pass moves");
    return false;
  }
  return true;
}

void BM_BareLoop(benchmark::State& state) {
  use_drawing(static_cast<int>(state.range(0)));
  use_layers(19);
  if (!bare_loop_visits_what_a_pass_moves(state)) return;
  for (auto _ : state) benchmark::DoNotOptimize(bare_loop().sum);
  set_counters(state, points_of_drawing());
}

// For comparison, only the examinations of a layer-by-layer walk: every index once per
// defined layer, as "Delete" on "Selected" with nothing selected would make them.
void BM_LayerByLayerExaminations(benchmark::State& state) {
  use_drawing(static_cast<int>(state.range(0)));
  use_layers(static_cast<int>(state.range(1)));
  select_all(0);
  for (auto _ : state) {
    int taking = 0;
    for (int l = MAXLAYERS - 1; l >= 0; --l) {
      if (!layers[l].defined) continue;
      for (const Item& it : items) taking += it.active && it.layer == l && it.selected != 0;
    }
    benchmark::DoNotOptimize(taking);
  }
  set_counters(state, points_of_drawing());
}

void sizes_and_layers(benchmark::internal::Benchmark* b) {
  for (int n : {1000, 10000, 100000})
    for (int layers : {19, 256}) b->Args({n, layers});
  b->ArgNames({"items", "layers"})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_BareLoop)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->ArgName("items")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeleteSelectedNothingSelected)->Apply(sizes_and_layers);
BENCHMARK(BM_LayerByLayerExaminations)->Apply(sizes_and_layers);
BENCHMARK(BM_MoveAll)->Apply(sizes_and_layers);

}  // namespace
}  // namespace sketra::bench

BENCHMARK_MAIN();
