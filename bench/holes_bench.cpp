// One filled ring with many holes (10, 1 000 and 10 000 square holes on a grid), redrawn by the
// "Draw" pass, against Allegro's own filled polygon with holes on the same screen vertices.
// Also the first redraw after the vertex buffers were released, and beside it the same buffer
// grown exactly, ring by ring, the way it grew before.
#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "base/view.h"
#include "engine/spider.h"
#include "model/items.h"
#include "model/layers.h"
#include "quiet.h"
#include "render/render.h"

namespace {

using namespace sketra;

constexpr int W = 1200, H = 900;  // target size in pixels
ALLEGRO_BITMAP* target = nullptr;
int built = -1;

// An 11 by 8 inch ring with `holes` square holes on a square grid inside it, filled, drawn
// with its border; the view shows it whole (100 pixels per inch).
void build(int holes) {
  if (built == holes) return;
  built = holes;
  if (!target) {
    if (!al_init() || !al_init_primitives_addon()) std::abort();
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    target = al_create_bitmap(W, H);
    al_set_target_bitmap(target);
  }
  bench::QuietStdout quiet;
  reset_items();
  reset_layers();
  load_default_layers();
  reset_render();
  reset_view();
  set_viewport(0, 0, W, H);
  xoffset = yoffset = 0;
  const int index = AddItem(3, 0, 0, 0, 0, 0, 0);
  AddLine(index, 0.01, 0, 0, 1, 1, 0);
  for (auto [x, y] : {std::pair{0.5, 0.5}, {11.5, 0.5}, {11.5, 8.5}, {0.5, 8.5}})
    AddPoint(index, x, y, 0);
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(holes))));
  const double cellx = 10.0 / side, celly = 7.0 / side;
  std::vector<Cutout>& cutouts = items[index].line->cutouts;
  for (int k = 0; k < holes; ++k) {
    const double x = 1 + cellx * (k % side), y = 1 + celly * (k / side);
    const double w = cellx * 0.6, h = celly * 0.6;
    cutouts.push_back(Cutout{{{x, y, 0}, {x + w, y, 0}, {x + w, y + h, 0}, {x, y + h, 0}}});
  }
}

void finish_redraw() {
  al_get_pixel(target, W / 2, H / 2);
}

// One redraw of the scene by the pass (the vertex lists, the GLU triangulation, the fill).
void BM_PassRedraw(benchmark::State& state) {
  build(static_cast<int>(state.range(0)));
  spider_draw();  // buffers in place
  for (auto _ : state) {
    al_clear_to_color(al_map_rgb(0, 0, 0));
    spider_draw();
    finish_redraw();
  }
  state.counters["vertices"] = next_vertex / 2;
}

// Allegro's own filled polygon with holes on the pass's oriented screen vertices: what every
// redraw cost before.
void BM_AllegroFillWithHoles(benchmark::State& state) {
  build(static_cast<int>(state.range(0)));
  spider_draw();
  fix_polygon_winding_direction(vertices.data(), vertex_counts.data());
  const std::vector<float> v(vertices.begin(), vertices.begin() + next_vertex);
  const std::vector<int> counts(vertex_counts.begin(), vertex_counts.end());
  const ALLEGRO_COLOR colour = al_map_rgba_f(0.5f, 0, 0, 0.5f);
  for (auto _ : state) {
    al_clear_to_color(al_map_rgb(0, 0, 0));
    al_draw_filled_polygon_with_holes(v.data(), counts.data(), colour);
    finish_redraw();
  }
}

// The first redraw after the vertex buffers (and the tessellator's) were released: the first
// pass after loading.
void BM_FirstRedraw(benchmark::State& state) {
  build(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    reset_render();
    al_clear_to_color(al_map_rgb(0, 0, 0));
    state.ResumeTiming();
    spider_draw();
    finish_redraw();
  }
}

// The same buffer growth done exactly, one ring at a time, as the vertex lists grew before.
void BM_ExactGrowth(benchmark::State& state) {
  build(static_cast<int>(state.range(0)));
  const ItemLine& line = *items[0].line;
  for (auto _ : state) {
    std::vector<float> buffer(2 * line.points.size());
    std::size_t fill = buffer.size();
    for (const Cutout& c : line.cutouts) {
      const std::size_t size = 2 * c.points.size() + fill;
      std::vector<float> grown;
      grown.reserve(size);
      grown.assign(buffer.begin(), buffer.end());
      grown.resize(size);
      buffer.swap(grown);
      for (const Point3& p : c.points) {
        buffer[fill++] = static_cast<float>(p.x);
        buffer[fill++] = static_cast<float>(p.y);
      }
    }
    benchmark::DoNotOptimize(buffer.data());
  }
}

BENCHMARK(BM_PassRedraw)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PassRedraw)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllegroFillWithHoles)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllegroFillWithHoles)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstRedraw)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExactGrowth)
    ->Arg(10)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
