// A repaint without a scene redraw (the copy of the cached scene and the overlays: buttons,
// crosshair, select box with its labels, status panel), with the menu open two levels deep,
// for an empty drawing and for the 100 000-item drawing. Nothing of a repaint may walk the
// items, so the two must cost the same. Baseline: the bare copy of the scene bitmap.
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/frame.h"
#include "app/scene.h"
#include "base/settings.h"
#include "base/view.h"
#include "drawing_gen.h"
#include "engine/pass.h"
#include "files/loader.h"
#include "model/items.h"
#include "model/layers.h"
#include "quiet.h"
#include "state/editstate.h"
#include "state/input.h"
#include "state/pointer.h"
#include "state/window.h"
#include "widgets/buttons.h"
#include "widgets/cmdline.h"
#include "widgets/menu.h"

namespace {

using namespace sketra;
using bench::QuietStdout;

constexpr int W = 1200, H = 900;  // window size in pixels

ALLEGRO_BITMAP* target = nullptr;  // stands for the window's back buffer

void init_once() {
  if (target) return;
  if (!al_init() || !al_init_primitives_addon() || !al_init_font_addon())
    throw std::runtime_error("allegro");
  builtinFont = al_create_builtin_font();
  al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
  target = al_create_bitmap(W, H);
  scene = al_create_bitmap(W, H);
  if (!builtinFont || !target || !scene) throw std::runtime_error("bitmaps");
  winw = W, winh = H;
}

// The drawing (none or the generated one) in the scene, the menu open at Options, Zoom
// Ratio, a select box dragged across the window and the pointer in the drawing.
void prepare(int count) {
  init_once();
  QuietStdout quiet;
  reset_settings();
  reset_items();
  reset_layers();
  load_default_layers();
  style = Style{};
  if (count > 0) loadcadfile(bench::write_generated_drawing(count, false).c_str());
  reset_view();
  set_viewport(0, 0, W, H);
  drawscene(scene);

  reset_buttons();
  reset_menu();
  create_menu_button();
  cmdstr = "OZ";
  menu_rebuild_step();

  mx = 700, my = 500;
  xc = screen2realx(mx), yc = screen2realy(my);
  GlobalChars_ShowSelectBox = 1;
  GlobalDoubles_MX1 = screen2realx(500), GlobalDoubles_MY1 = screen2realy(300);
  GlobalDoubles_MX2 = xc, GlobalDoubles_MY2 = yc;
  al_set_target_bitmap(target);
}

double thread_cpu_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void repaint() {
  needtoshowscene = 1;
  frame_show_scene();
  frame_overlays();
}

// The repaint drew what it is timed for: the face of the third column's first button (Zoom
// Ratio's "A: -10!").
bool repaint_drew_the_menu(benchmark::State& state) {
  repaint();
  // The face is grey 4/7 at half alpha over the scene.
  unsigned char r, g, b, sr, sg, sb;
  al_unmap_rgb(al_get_pixel(target, 365, 48), &r, &g, &b);
  al_unmap_rgb(al_get_pixel(scene, 365, 48), &sr, &sg, &sb);
  auto face = [](int got, int under) {
    const int want = std::min(255, 146 + under / 2);
    return got >= want - 3 && got <= want + 3;
  };
  if (face(r, sr) && face(g, sg) && face(b, sb)) return true;
  state.SkipWithError("the repaint did not draw the menu");
  return false;
}

void BM_Repaint(benchmark::State& state) {
  prepare(static_cast<int>(state.range(0)));
  if (!repaint_drew_the_menu(state)) return;
  for (auto _ : state) repaint();
  al_lock_bitmap(target, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READONLY);  // waits for it all
  al_unlock_bitmap(target);
  state.counters["items"] = static_cast<double>(itemscount());
  state.counters["menu_buttons"] = static_cast<double>(button.count() - 1);
}
BENCHMARK(BM_Repaint)->Arg(0)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Both drawings in every iteration, so that a loaded machine slows both alike: the repaint
// with the 100 000 items in place, then with the item array swapped for an empty one (the
// cached scene stays the same picture). Thread CPU time, as a ratio.
void BM_RepaintInterleaved(benchmark::State& state) {
  prepare(100000);
  if (!repaint_drew_the_menu(state)) return;
  std::vector<Item> none;
  double full = 0, empty = 0;
  for (auto _ : state) {
    const double t0 = thread_cpu_seconds();
    repaint();
    const double t1 = thread_cpu_seconds();
    items.swap(none);
    repaint();
    const double t2 = thread_cpu_seconds();
    items.swap(none);
    full += t1 - t0;
    empty += t2 - t1;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["full_cpu_us"] = full / n * 1e6;
  state.counters["empty_cpu_us"] = empty / n * 1e6;
  state.counters["full_over_empty"] = full / empty;
}
BENCHMARK(BM_RepaintInterleaved)->Unit(benchmark::kMicrosecond);

void BM_SceneCopyOnly(benchmark::State& state) {
  init_once();
  al_set_target_bitmap(target);
  for (auto _ : state) al_draw_bitmap(scene, 0, 0, 0);
}
BENCHMARK(BM_SceneCopyOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
