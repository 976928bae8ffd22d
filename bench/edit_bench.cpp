// Editing the selection of the 100 000-item drawing ("Duplicate", "Paste", a move committed by
// the move tool) against the passes they stand on, and a frame while a drawing tool builds an
// item on top of that drawing against the same frame on an empty drawing.
#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/frame.h"
#include "app/toolstep.h"
#include "base/settings.h"
#include "base/view.h"
#include "commands/cmd_edit.h"
#include "engine/pass.h"
#include "engine/spider.h"
#include "files/loader.h"
#include "model/items.h"
#include "model/layers.h"
#include "pass_drawing.h"
#include "quiet.h"
#include "state/editstate.h"
#include "state/input.h"
#include "state/pointer.h"
#include "state/requests.h"
#include "state/window.h"
#include "widgets/cmdline.h"

namespace {

using namespace sketra;
using bench::quietly;
using bench::QuietStdout;
using bench::use_drawing;

constexpr int N = 100000;  // items of the drawing
constexpr int W = 320,
              H = 240;  // a small window, so that the copy of the scene does not hide the rest

// Every benchmark works in its own scratch directory: the clipboard and the settings land there.
struct ScratchWorkingDirectory {
  ScratchWorkingDirectory() {
    char pattern[] = "/tmp/sketra-edit-bench-XXXXXX";
    if (!mkdtemp(pattern) || chdir(pattern) != 0) std::abort();
  }
} scratch;

void select_all() {
  for (Item& it : items)
    if (it.active) it.selected = 1;
}

// The drawing as it was before a benchmark iteration added copies to it.
void drop_copies(std::size_t count) {
  while (items.size() > count) items.pop_back();
  select_all();
}

// ---- each command against the passes it stands on, interleaved --------------------------

double thread_cpu_ms() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Runs `program` and `baseline` once each in every iteration, in alternating order, each
// followed by `restore` (not counted), so that both see the same machine; reports their
// thread CPU times per run and the ratio of the sums.
template <typename P, typename B, typename R>
void interleaved(benchmark::State& state, P program, B baseline, R restore) {
  double tp = 0, tb = 0;
  long n = 0;
  auto one = [&](auto& f, double& total) {
    const double t0 = thread_cpu_ms();
    f();
    total += thread_cpu_ms() - t0;
    restore();
  };
  QuietStdout quiet;
  for (auto _ : state) {
    if (n++ % 2 == 0) {
      one(program, tp);
      one(baseline, tb);
    } else {
      one(baseline, tb);
      one(program, tp);
    }
  }
  state.counters["program_ms"] = tp / static_cast<double>(n);
  state.counters["baseline_ms"] = tb / static_cast<double>(n);
  state.counters["ratio"] = tb > 0 ? tp / tb : 0;
}

void BM_DuplicateVsSaveAndLoad(benchmark::State& state) {
  use_drawing(N);
  const std::size_t count = items.size();
  select_all();
  interleaved(
      state, [] { command_duplicate(); },
      [] {
        spider_save_selected("baseline.skt");
        loadcadfile("baseline.skt");
      },
      [&] {
        if (items.size() != 2 * count) state.SkipWithError("the copies are missing");
        drop_copies(count);
      });
}

void BM_PasteVsLoad(benchmark::State& state) {
  use_drawing(N);
  const std::size_t count = items.size();
  select_all();
  quietly([] { command_copy(); });
  interleaved(
      state, [] { command_paste(); }, [] { loadcadfile(clipboardfilename); },
      [&] {
        if (items.size() != 2 * count) state.SkipWithError("nothing was pasted");
        drop_copies(count);
      });
}

// Selects every item (range 0) or only the last one (range 1).
void select_for_move(int which) {
  if (which == 0) {
    select_all();
    return;
  }
  for (Item& it : items) it.selected = 0;
  items.back().selected = 1;
}

// One frame of the tool step with these button edges.
void tool_frame(bool left_release) {
  mouse_lb_upped = left_release ? 1 : 0;
  tool_step();
  mouse_lb_upped = 0;
}

// The whole use of the move tool: started, grabbed, dragged, dropped (the commit), ended,
// against one move pass by the same offset. Only the drop walks the drawing.
void BM_MoveToolVsMovePass(benchmark::State& state) {
  use_drawing(N);
  select_for_move(static_cast<int>(state.range(0)));
  reset_tools();
  interleaved(
      state,
      [&] {
        xc = 1, yc = 1;
        start_activity("Move");
        for (int i = 0; i < 4; ++i) tool_frame(false);  // to the grab prompt
        tool_frame(true);                               // grabbed at (1, 1)
        xc = 1.5, yc = 0.5;
        tool_frame(false);
        tool_frame(true);   // dropped: the move is committed
        tool_frame(false);  // the tool ends
        if (!currentactivity.empty()) state.SkipWithError("the move tool did not end");
      },
      [] { spider_offset_selected(0.5, -0.5, 0); }, [] {});
}

// ---- a frame while a tool builds an item --------------------------------------------------

ALLEGRO_EVENT_SOURCE source;
ALLEGRO_BITMAP* target = nullptr;

void post(ALLEGRO_EVENT ev) {
  al_emit_user_event(&source, &ev, nullptr);
}
void pointer_to(int px, int py) {
  ALLEGRO_EVENT ev{};
  ev.type = ALLEGRO_EVENT_MOUSE_AXES;
  ev.mouse.x = px, ev.mouse.y = py;
  post(ev);
}
void button(bool down, int b = 1) {
  ALLEGRO_EVENT ev{};
  ev.type = down ? ALLEGRO_EVENT_MOUSE_BUTTON_DOWN : ALLEGRO_EVENT_MOUSE_BUTTON_UP;
  ev.mouse.button = static_cast<unsigned>(b);
  post(ev);
}
void frames(int n) {
  for (int i = 0; i < n; ++i) run_frame();
}
void click_at(int px, int py) {
  pointer_to(px, py);
  frames(2);
  button(true);
  frames(3);
  button(false);
  frames(3);
}

// The window without a display: a memory bitmap as the window, another as the scene.
void open_frame() {
  static bool once = [] {
    if (!al_init() || !al_init_primitives_addon()) std::abort();
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    target = al_create_bitmap(W, H);
    al_init_user_event_source(&source);
    return true;
  }();
  (void)once;
  reset_input();
  reset_frame();
  reset_settings();
  style = Style{};
  winw = W, winh = H;
  reset_view();
  set_viewport(0, 0, W, H);
  if (!scene) scene = al_create_bitmap(W, H);
  if (!event_queue) {
    event_queue = al_create_event_queue();
    al_register_event_source(event_queue, &source);
  }
  al_set_target_bitmap(target);
}

// The tools, each left in the middle of building its item after this many clicks.
const char* const toolnames[] = {"Add Line", "Add Linestring Open", "Add Arc RCSE"};
const int toolclicks[] = {3, 4, 4};

void BM_FrameWhileBuilding(benchmark::State& state) {
  const bool large = state.range(1) != 0;
  const int tool = static_cast<int>(state.range(0));
  std::vector<Item> parked;  // the large drawing, out of the way of the empty one
  use_drawing(N);
  if (!large) parked.swap(items);
  quietly([&] {
    for (Item& it : items) it.selected = 0;
    open_frame();
    callback = toolnames[tool];
    frames(3);
    for (int k = 0; k < toolclicks[tool]; ++k) click_at(60 + 40 * k, 160 + 25 * (k % 2));
    frames(3);
  });
  if (currentactivity != toolnames[state.range(0)] || singleitem < 0)
    state.SkipWithError("the tool is not building an item");
  int drawn = 0;
  int k = 0;
  {
    QuietStdout quiet;
    for (auto _ : state) {
      pointer_to(240 + 20 * (k & 1), 120);  // the snapped cursor moves every frame
      ++k;
      if (needtodrawscene) ++drawn;
      run_frame();
    }
  }
  state.counters["scene_redraws"] = drawn;
  state.SetLabel(std::string(toolnames[tool]) + (large ? ", 100k items" : ", empty"));
  callback.clear();
  currentactivity.clear();
  singleitem = -1;
  reset_tools();
  if (!large) parked.swap(items);
}

BENCHMARK(BM_DuplicateVsSaveAndLoad)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_PasteVsLoad)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_MoveToolVsMovePass)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameWhileBuilding)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
