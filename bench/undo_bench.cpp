// The undo journal on the 100 000-item drawing: recording a move and a delete of every item
// against the same passes with no step open, undo and redo of that move against the move
// pass, the journal's memory per moved item, and the pause of an autosave against a save.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/spider.h"
#include "files/loader.h"
#include "model/items.h"
#include "model/journal.h"
#include "model/layers.h"
#include "pass_drawing.h"
#include "quiet.h"
#include "state/autosave.h"

namespace {

using namespace sketra;
using bench::quietly;
using bench::use_drawing;

constexpr int N = 100000;

struct ScratchWorkingDirectory {
  ScratchWorkingDirectory() {
    char pattern[] = "/tmp/sketra-undo-bench-XXXXXX";
    if (!mkdtemp(pattern) || chdir(pattern) != 0) std::abort();
  }
} scratch;

void select_all() {
  for (Item& it : items)
    if (it.active) it.selected = 1;
}

// The generated drawing loaded anew, every item selected, no step kept (the hooks then cost
// one test each).
void fresh() {
  static const std::string path = bench::write_generated_drawing(N, false);
  reset_journal();
  quietly([] {
    reset_items();
    reset_layers();
    load_default_layers();
    loadcadfile(path.c_str());
  });
  modified = 0;
  select_all();
  journal_forget();
}

// Arg 0: the move pass alone; 1: the same move recorded as one step.
void BM_Move(benchmark::State& state) {
  fresh();
  const bool journal = state.range(0) != 0;
  double bytes = 0;
  for (auto _ : state) {
    if (journal) journal_begin();
    spider_offset_selected(0.001, 0, 0);
    if (journal) {
      journal_end();
      state.PauseTiming();
      bytes = static_cast<double>(journal_bytes());
      journal_forget();  // the step goes; the journal stays as a program's would after a step
      state.ResumeTiming();
    }
  }
  state.counters["journal_bytes_per_item"] = bytes / N;
}

// Arg 0: the delete pass alone; 1: the same delete recorded as one step.
void BM_Delete(benchmark::State& state) {
  const bool journal = state.range(0) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    fresh();
    state.ResumeTiming();
    if (journal) journal_begin();
    quietly([] { spider_delete_selected(); });
    if (journal) journal_end();
  }
}

// Arg 0: undo of the recorded move; 1: its redo.
void BM_UndoRedoMove(benchmark::State& state) {
  fresh();
  journal_begin();
  spider_offset_selected(0.001, 0, 0);
  journal_end();
  if (journal_undo_count() != 1) state.SkipWithError("the move was not kept");
  const bool redo = state.range(0) != 0;
  for (auto _ : state) {
    if (redo) {
      state.PauseTiming();
      journal_undo();
      state.ResumeTiming();
      journal_redo();
    } else {
      journal_undo();
      state.PauseTiming();
      journal_redo();
      state.ResumeTiming();
    }
  }
}

double now_ms() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The same drawing moved without and with a journal, then the recorded move undone and
// redone, one after the other in every iteration, so that the ratios hold when the shared
// machine's load changes between the benchmarks above. Counters: medians of the iterations.
void BM_MoveInterleaved(benchmark::State& state) {
  fresh();
  std::vector<double> plain, recorded, undo, redo;
  for (auto _ : state) {
    double t = now_ms();
    spider_offset_selected(0.001, 0, 0);
    plain.push_back(now_ms() - t);
    t = now_ms();
    journal_begin();
    spider_offset_selected(0.001, 0, 0);
    journal_end();
    recorded.push_back(now_ms() - t);
    t = now_ms();
    journal_undo();
    undo.push_back(now_ms() - t);
    t = now_ms();
    journal_redo();
    redo.push_back(now_ms() - t);
    state.PauseTiming();
    journal_forget();
    state.ResumeTiming();
  }
  const double base = median(plain);
  state.counters["move_ms"] = base;
  state.counters["recorded_ratio"] = median(recorded) / base;
  state.counters["undo_ratio"] = median(undo) / base;
  state.counters["redo_ratio"] = median(redo) / base;
}

// Arg 0: a plain save of the drawing; 1: an autosave of it (the pause a user sees).
void BM_AutosavePause(benchmark::State& state) {
  fresh();
  const bool autosave = state.range(0) != 0;
  for (auto _ : state) {
    if (autosave)
      quietly([] { autosave_write(); });
    else
      quietly([] { spider_save("plain.skt"); });
  }
}

}  // namespace

BENCHMARK(BM_Move)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Delete)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_UndoRedoMove)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveInterleaved)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_AutosavePause)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK_MAIN();
