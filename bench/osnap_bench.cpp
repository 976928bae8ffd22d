// The object-snap search of one pointer move: every kind on, the 10-pixel aperture, the
// pointer sweeping a 1024 x 768 window, on the generated 100 000- and 1 000 000-item
// drawings, fitted and zoomed in 16x about the centre. Goal: under 1 ms per move, and no
// growth with the drawing at the same view.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "base/settings.h"
#include "base/view.h"
#include "drawing_gen.h"
#include "engine/osnap.h"
#include "engine/spider.h"
#include "files/loader.h"
#include "model/items.h"
#include "model/layers.h"
#include "model/spatial.h"
#include "quiet.h"
#include "scene_setup.h"

namespace {

using namespace sketra;
using bench::QuietStdout;

constexpr int W = 1024, H = 768;

// zoom 1: the drawing fits; above 1 in about its centre, below 1 out.
void set_view(double zoom) {
  bench::fit_view(W, H, zoom);
}

int loaded = -1;

void load(int count) {
  if (loaded == count) return;
  loaded = count;
  QuietStdout quiet;
  reset_settings();
  reset_items();
  reset_layers();
  reset_spatial();
  load_default_layers();
  loadcadfile(bench::write_generated_drawing(count, false).c_str());
}

// The pointer's positions: the whole window in 16-pixel steps, 64 x 48 moves. Each iteration
// is the whole sweep, so that every run weighs the same places of the drawing; the time of one
// move is the iteration's time over MOVES ("us per move").
constexpr int STEP = 16;
constexpr int MOVES = (W / STEP) * (H / STEP);

void per_move(benchmark::State& state, long looked) {
  state.counters["us per move"] = benchmark::Counter(
      MOVES * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["items"] = itemscount();
  state.counters["items looked at"] =
      static_cast<double>(looked) / std::max<long>(1, state.iterations()) / MOVES;
}

// The search at each position of the sweep.
void BM_ObjectSnapPerMove(benchmark::State& state) {
  load(static_cast<int>(state.range(0)));
  set_view(state.range(1) == 0 ? 1.0 : 16.0);
  SnapQuery q;
  q.aperture = 10 / (xscale * xscreendpi);
  q.kinds = ALLSNAPS;
  q.hasfrom = true;
  q.fromx = screen2realx(W / 2.0);
  q.fromy = screen2realy(H / 2.0);
  std::vector<int> scratch;
  long found = 0, looked = 0;
  // The spatial index is built on the first question, as the first redraw builds it.
  find_object_snap(q, scratch);
  for (auto _ : state) {
    for (int py = STEP / 2; py < H; py += STEP) {
      for (int px = STEP / 2; px < W; px += STEP) {
        q.x = screen2realx(px);
        q.y = screen2realy(py);
        const auto s = find_object_snap(q, scratch);
        found += s.has_value();
        looked += static_cast<long>(scratch.size());
        benchmark::DoNotOptimize(s);
      }
    }
  }
  per_move(state, looked);
  state.counters["found %"] =
      100.0 * static_cast<double>(found) / std::max<long>(1, state.iterations()) / MOVES;
}

// Beside it, the spatial index's answer alone for the same aperture boxes: what the search
// costs beyond the index is the difference.
void BM_IndexAnswerPerMove(benchmark::State& state) {
  load(static_cast<int>(state.range(0)));
  set_view(state.range(1) == 0 ? 1.0 : 16.0);
  const double a = 10 / (xscale * xscreendpi);
  std::vector<int> out;
  long looked = 0;
  items_in_area({0, 0, 0, 0}, out);
  for (auto _ : state) {
    for (int py = STEP / 2; py < H; py += STEP) {
      for (int px = STEP / 2; px < W; px += STEP) {
        const double x = screen2realx(px), y = screen2realy(py);
        out.clear();
        items_in_area({x - a, y - a, x + a, y + a}, out);
        looked += static_cast<long>(out.size());
        benchmark::DoNotOptimize(out.data());
      }
    }
  }
  per_move(state, looked);
}

BENCHMARK(BM_IndexAnswerPerMove)
    ->ArgNames({"items", "zoomed"})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ObjectSnapPerMove)
    ->ArgNames({"items", "zoomed"})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
