// View changes of the scene on a display bitmap (run under Xvfb at 1024 x 768): pan frames
// (scroll and strips), a zoom step (the full redraw, which leaves out what is off screen),
// and beside them in the same run the per-item baseline: the full redraw drawing every item.
// Views: the drawing fitted, 4x in and 8x out, for the 10 000- and 100 000-item drawings.
// The scene draws through the kept triangles; the zoom step is also measured drawing item by
// item ("Render Cache MB" 0), and the first frame (every visible item tessellated) and the
// tessellation alone with its memory.
#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/scene.h"
#include "base/settings.h"
#include "base/view.h"
#include "drawing_gen.h"
#include "engine/render_cache.h"
#include "engine/select.h"
#include "engine/spider.h"
#include "files/loader.h"
#include "model/items.h"
#include "model/layers.h"
#include "quiet.h"
#include "render/render.h"
#include "render/tessellate.h"
#include "scene_setup.h"

namespace {

using namespace sketra;
using bench::QuietStdout;

constexpr int W = 1024, H = 768;

// zoom 1: the drawing fits; above 1 in about its centre, below 1 out.
void set_view(double zoom) {
  bench::fit_view(W, H, zoom);
}

ALLEGRO_BITMAP* target = nullptr;  // a video bitmap of the display, like the scene
int loaded = -1;

void init_once() {
  if (target) return;
  if (!al_init() || !al_init_primitives_addon()) throw std::runtime_error("allegro");
  al_set_new_display_flags(ALLEGRO_WINDOWED);
  if (!al_create_display(W, H)) throw std::runtime_error("no display (run under Xvfb)");
  target = al_create_bitmap(W, H);
  if (!target) throw std::runtime_error("bitmap");
}

void load(int count) {
  init_once();
  if (loaded == count) return;
  loaded = count;
  QuietStdout quiet;
  reset_settings();
  reset_items();
  reset_layers();
  load_default_layers();
  loadcadfile(bench::write_generated_drawing(count, false).c_str());
}

// Reading a pixel waits until the display's drawing has finished.
void finish() {
  al_lock_bitmap_region(target, 0, 0, 1, 1, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READONLY);
  al_unlock_bitmap(target);
}

double zoom_of(benchmark::State& state) {
  return state.range(1) == 0 ? 1.0 : state.range(1) == 1 ? 4.0 : 0.125;
}

// One pan step: the offsets move by 10 pixels right and 6 down (a middle drag; `across_only`:
// 10 right, as the Right arrow key moves a 1024-pixel window in a frame) when `way` is 1,
// back when it is -1; the scene scrolls and draws its strips.
void pan_step(benchmark::State& state, int way, bool across_only = false) {
  const double d = way / (xscreendpi * xscale);
  xoffset += 10 * d;
  if (!across_only) yoffset -= 6 * d;
  if (!scrollscene(target)) state.SkipWithError("the pan was not scrolled");
  finish();
}

// Pan frames, 40 right and down from the view, then 40 back: at fit and zoomed out the first
// ones uncover strips beside the drawing (empty), the way back strips over it.
void BM_PanFrame(benchmark::State& state) {
  load(static_cast<int>(state.range(0)));
  set_view(zoom_of(state));
  drawscene(target);
  finish();
  int step = 0;
  for (auto _ : state) pan_step(state, (step++ / 40) % 2 ? -1 : 1);
}

// Pan frames whose strips run over the drawing: 40 steps back after 40 untimed ones out.
void BM_PanFrameOverDrawing(benchmark::State& state) {
  load(static_cast<int>(state.range(0)));
  set_view(zoom_of(state));
  drawscene(target);
  for (int i = 0; i < 40; ++i) pan_step(state, 1);
  for (auto _ : state) pan_step(state, -1);
}

// The same over the drawing with the arrow keys: one strip a frame, 10 pixels wide.
void BM_PanFrameArrowOverDrawing(benchmark::State& state) {
  load(static_cast<int>(state.range(0)));
  set_view(zoom_of(state));
  drawscene(target);
  for (int i = 0; i < 40; ++i) pan_step(state, 1, true);
  for (auto _ : state) pan_step(state, -1, true);
}

// A zoom step: the full redraw at a new scale, leaving out what is off screen.
void BM_ZoomStep(benchmark::State& state) {
  load(static_cast<int>(state.range(0)));
  set_view(zoom_of(state));
  int step = 0;
  for (auto _ : state) {
    const double f = (step++ % 2) ? 1 / 1.02 : 1.02;
    xoffset += (1 - 1 / f) * W / 2.0 / (xscreendpi * xscale);
    yoffset += (1 - 1 / f) * H / 2.0 / (yscreendpi * yscale);
    xscale *= f, yscale *= f;
    drawscene(target);
    finish();
  }
  const RenderCacheStats s = render_cache_stats();
  state.counters["triangles"] = static_cast<double>(s.triangles);
  state.counters["made_per_redraw"] = s.madeperredraw;
  state.counters["cache_MB"] = static_cast<double>(s.bytes) / (1024 * 1024);
}

// The same zoom step drawing item by item, as the scene did before the triangles were kept.
void BM_ZoomStepPerItem(benchmark::State& state) {
  set("Render Cache MB", "0");
  BM_ZoomStep(state);
  set("Render Cache MB", "");
}

// The first frame at a view: every item that shows is tessellated, then drawn.
void BM_FirstFrame(benchmark::State& state) {
  load(static_cast<int>(state.range(0)));
  set_view(zoom_of(state));
  for (auto _ : state) {
    state.PauseTiming();
    reset_render_cache();
    state.ResumeTiming();
    drawscene(target);
    finish();
  }
  const RenderCacheStats s = render_cache_stats();
  state.counters["tessellated"] = s.tessellated;
  state.counters["made_per_redraw"] = s.madeperredraw;
  state.counters["triangles"] = static_cast<double>(s.triangles);
  state.counters["cache_MB"] = static_cast<double>(s.bytes) / (1024 * 1024);
}

// Tessellation alone of every item, with the memory it keeps.
void BM_Tessellate(benchmark::State& state) {
  load(static_cast<int>(state.range(0)));
  set_view(zoom_of(state));
  std::vector<TessItem> kept(items.size());
  std::size_t bytes = 0, vertices = 0;
  for (auto _ : state) {
    bytes = vertices = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (!items[i].active) continue;
      tessellate_item(items[i], current_tess_view(), kept[i]);
      bytes += kept[i].bytes();
      vertices += kept[i].vertices.size();
    }
  }
  state.counters["MB"] = static_cast<double>(bytes) / (1024 * 1024);
  state.counters["vertices"] = static_cast<double>(vertices);
  state.counters["bytes_per_vertex"] = static_cast<double>(sizeof(TessVertex));
}

// The baseline: every item drawn, as a redraw did before items off screen were left out.
void BM_FullRedrawEveryItem(benchmark::State& state) {
  load(static_cast<int>(state.range(0)));
  set_view(zoom_of(state));
  al_set_target_bitmap(target);
  for (auto _ : state) {
    al_clear_to_color(al_map_rgb(64, 64, 64));
    spider_draw();
    finish();
  }
}

void args(benchmark::internal::Benchmark* b) {
  for (int count : {10000, 100000})
    for (int view : {0, 1, 2}) b->Args({count, view});
  b->ArgNames({"items", "view(fit,4x_in,8x_out)"})->Unit(benchmark::kMillisecond);
}

// The same, and the million-item drawing fitted (1-3 GB: one such run at a time).
void args_and_million(benchmark::internal::Benchmark* b) {
  args(b);
  b->Args({1000000, 0});
}

// Fixed counts, so that each figure covers the same pans.
BENCHMARK(BM_PanFrame)->Apply(args)->Iterations(80);
BENCHMARK(BM_PanFrameOverDrawing)->Apply(args_and_million)->Iterations(40);
BENCHMARK(BM_PanFrameArrowOverDrawing)->Apply(args_and_million)->Iterations(40);
BENCHMARK(BM_ZoomStep)->Apply(args_and_million);
BENCHMARK(BM_ZoomStepPerItem)->Apply(args);
BENCHMARK(BM_FirstFrame)->Apply(args_and_million);
BENCHMARK(BM_Tessellate)->Apply(args);
BENCHMARK(BM_FullRedrawEveryItem)->Apply(args);

}  // namespace

BENCHMARK_MAIN();
