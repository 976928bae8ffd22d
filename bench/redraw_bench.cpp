// A full redraw of large drawings through the "Draw" pass, against a bare loop that draws the
// same geometry with the same Allegro calls and colours but without the engine. Into a memory
// bitmap always, and into a display bitmap when a display can be opened (run under Xvfb).
#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/view.h"
#include "drawing_gen.h"
#include "engine/select.h"
#include "engine/spider.h"
#include "files/loader.h"
#include "model/items.h"
#include "model/layers.h"
#include "quiet.h"
#include "render/render.h"
#include "scene_setup.h"

namespace {

using namespace sketra;
using bench::QuietStdout;

constexpr int W = 1200, H = 900;  // target size in pixels

// ---- drawings ---------------------------------------------------------------------------

enum Drawing { Items10k, Items100k, Points1M };
const char* const drawing_names[] = {"10k_items", "100k_items", "1M_points"};

long long points_in_drawing() {
  long long n = 0;
  for (const Item& it : items)
    if (it.line) {
      n += it.line->pointscount();
      for (const Cutout& c : it.line->cutouts) n += c.pointscount();
    }
  return n;
}

Drawing loaded = static_cast<Drawing>(-1);

void load(Drawing d) {
  if (loaded == d) return;
  loaded = d;
  QuietStdout quiet;
  reset_items();
  reset_layers();
  load_default_layers();
  if (d == Points1M) {
    bench::build_million_points();
  } else {
    std::string path = bench::write_generated_drawing(d == Items10k ? 10000 : 100000, false);
    loadcadfile(path.c_str());
  }
}

// ---- views ------------------------------------------------------------------------------

enum View { Fit, ZoomedOut };
const char* const view_names[] = {"fit", "zoomed_out"};

// Fit: the drawing's extents fill the target. Zoomed out: the whole drawing spans about 12
// pixels, so that most consecutive points share a pixel.
void set_view(View v) {
  reset_view();
  set_viewport(0, 0, W, H);
  spider_find_extents();
  double w = globalxmax - globalxmin, h = globalymax - globalymin;
  double fit = std::min(W / w, H / h) / xscreendpi;
  xscale = yscale = v == Fit ? fit : fit / 100;
  xoffset = globalxmin;
  yoffset = globalymin;
}

// ---- the bare loop ----------------------------------------------------------------------

// One item as the bare loop draws it: world rings already oriented, colours already mapped.
struct Shape {
  bool arc = false;
  ALLEGRO_COLOR colour{}, marker{};
  const ItemLine* line = nullptr;
  const ItemArc* arcsource = nullptr;
  double start = 0, delta = 0, cap1 = 0, cap2 = 0, end1 = 0, end2 = 0;  // arc angles, radians
  std::vector<std::vector<Point3>> rings;  // main ring, then the holes that have points
};

std::vector<Shape> shapes;
std::vector<float> bare_vertices;
std::vector<int> bare_counts;
long long bare_kept = 0;  // vertices the bare loop handed to the primitives

double signed_area(const std::vector<Point3>& r) {
  double s = 0;
  for (std::size_t i = 0; i < r.size(); ++i) {
    const Point3 &a = r[i], &b = r[(i + 1) % r.size()];
    s += a.x * b.y - a.y * b.x;
  }
  return s;
}

// The same items in the same order and colours, flattened once so that the timed loop holds
// nothing but coordinate mapping and primitives. Rings are oriented once, as the pass orients
// them: the main ring counter-clockwise and the holes clockwise as the user sees them.
void build_shapes() {
  shapes.clear();
  for (int layer = MAXLAYERS - 1; layer >= 0; --layer) {
    if (!layers[layer].defined) continue;
    for (const Item& it : items) {
      if (!it.active || it.layer != layer) continue;
      DrawColour c{it.r, it.g, it.b, it.a};
      if (!it.useowncolor) c = {layers[layer].r, layers[layer].g, layers[layer].b, layers[layer].a};
      float aa = c.a / 255.0f;
      ALLEGRO_COLOR colour = al_map_rgba_f(aa * c.r / 255, aa * c.g / 255, aa * c.b / 255, aa);
      ALLEGRO_COLOR marker = al_map_rgba(c.r, c.g, c.b, c.a);
      if (it.line && it.line->pointscount() > 0) {
        Shape s;
        s.colour = colour, s.marker = marker, s.line = it.line.get();
        s.rings.push_back(it.line->points);
        for (const Cutout& k : it.line->cutouts)
          if (k.pointscount() > 0) s.rings.push_back(k.points);
        if (it.line->filled)
          for (std::size_t k = 0; k < s.rings.size(); ++k)
            if ((signed_area(s.rings[k]) < 0) == (k == 0))
              std::reverse(s.rings[k].begin(), s.rings[k].end());
        shapes.push_back(std::move(s));
      }
      if (it.arc) {
        Shape s;
        s.arc = true;
        s.colour = colour;
        s.arcsource = it.arc.get();
        const ItemArc& a = *it.arc;
        auto norm = [](double x) {  // into [0, 360], 360 staying 360
          if (x < 0) {
            x = std::fmod(x, 360.0);
            if (x < 0) x += 360;
          } else if (x > 360) {
            x = std::fmod(x, 360.0);
            if (x == 0) x = 360;
          }
          return x;
        };
        double a1 = norm(a.angle1), a2 = norm(a.angle2);
        int dir = a.dir > 0 ? 1 : -1;
        float d = static_cast<float>(a2 > a1 ? a2 - a1 : a1 - a2);
        if ((a2 > a1) == (dir == -1) && d != 360.0f) d = 360.0f - d;
        if (dir == -1) d = -d;
        if ((a1 == 360 && a2 == 0) || (a1 == 0 && a2 == 360)) d = 360.0f;
        const double rad = M_PI / 180;
        s.start = (a1 - 90) * rad, s.delta = d * rad;
        s.cap1 = (a1 + dir * 90.0) * rad, s.cap2 = (a2 - dir * 90.0) * rad;
        s.end1 = a1 * rad, s.end2 = a2 * rad;
        shapes.push_back(std::move(s));
      }
    }
  }
}

float px_width(double w) {
  return std::max(static_cast<float>(xscale * w * xscreendpi), 1.0f);
}

void bare_draw() {
  for (const Shape& s : shapes) {
    if (s.arc) {
      const ItemArc& a = *s.arcsource;
      const float lw = px_width(a.width);
      const float r = static_cast<float>(xscale * a.radius * xscreendpi);
      const float cx = static_cast<float>(real2screenx(a.center.x));
      const float cy = static_cast<float>(real2screeny(a.center.y));
      al_draw_arc(cx, cy, r, static_cast<float>(s.start), static_cast<float>(s.delta), s.colour,
                  lw);
      if (a.endcaps) {
        al_draw_arc(static_cast<float>(cx + r * std::sin(s.end1)),
                    static_cast<float>(cy - r * std::cos(s.end1)), lw / 4,
                    static_cast<float>(s.cap1), static_cast<float>(M_PI), s.colour, lw / 2);
        al_draw_arc(static_cast<float>(cx + r * std::sin(s.end2)),
                    static_cast<float>(cy - r * std::cos(s.end2)), lw / 4,
                    static_cast<float>(s.cap2), static_cast<float>(M_PI), s.colour, lw / 2);
      }
      continue;
    }
    const ItemLine& line = *s.line;
    const float lw = px_width(line.width);
    bare_vertices.clear();
    bare_counts.clear();
    for (const auto& ring : s.rings) {
      // The engine's pixel rule: a point on the pixel of the last kept point adds nothing
      // visible and is dropped; the first point of a ring is always kept.
      int kept = 0;
      float lastx = 0, lasty = 0;
      for (const Point3& p : ring) {
        float x = static_cast<float>(real2screenx(p.x)), y = static_cast<float>(real2screeny(p.y));
        const float px = std::floor(x), py = std::floor(y);
        if (kept > 0 && px == lastx && py == lasty) continue;
        bare_vertices.push_back(x);
        bare_vertices.push_back(y);
        lastx = px, lasty = py;
        ++kept;
      }
      bare_counts.push_back(kept);
    }
    bare_counts.push_back(0);
    bare_kept += static_cast<long long>(bare_vertices.size() / 2);
    const int n = bare_counts[0];
    if (line.showpoints)  // a marker for every point, kept or not, as the engine draws them
      for (const Point3& p : s.rings[0])
        al_draw_filled_circle(static_cast<float>(real2screenx(p.x)),
                              static_cast<float>(real2screeny(p.y)), lw / 2, s.marker);
    if (line.filled) {
      al_draw_filled_polygon_with_holes(bare_vertices.data(), bare_counts.data(), s.colour);
      if (!line.showlines)
        al_draw_polygon(bare_vertices.data(), n, ALLEGRO_LINE_JOIN_ROUND, s.colour, 2.0f, 5.0f);
    }
    if (!line.showlines) continue;
    if (n == 1) {
      al_draw_filled_circle(bare_vertices[0], bare_vertices[1], lw / 2, s.colour);
    } else if (line.closed) {
      al_draw_polygon(bare_vertices.data(), n, ALLEGRO_LINE_JOIN_ROUND, s.colour, lw, 5.0f);
      if (line.filled) {
        const float* r = bare_vertices.data();
        for (const int* k = bare_counts.data(); *k; r += 2 * *k, ++k)
          al_draw_polygon(r, *k, ALLEGRO_LINE_JOIN_ROUND, s.colour, lw, 5.0f);
      }
    } else {
      al_draw_polyline(bare_vertices.data(), 2 * sizeof(float), n, ALLEGRO_LINE_JOIN_ROUND,
                       line.endcaps ? ALLEGRO_LINE_CAP_ROUND : ALLEGRO_LINE_CAP_NONE, s.colour, lw,
                       5.0f);
    }
  }
}

// ---- targets ----------------------------------------------------------------------------

ALLEGRO_BITMAP* memory_target = nullptr;
ALLEGRO_BITMAP* display_target = nullptr;  // a video bitmap of the display, like the scene

void make_targets() {
  if (!al_init() || !al_init_primitives_addon()) throw std::runtime_error("no Allegro");
  al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
  memory_target = al_create_bitmap(W, H);
  if (getenv("DISPLAY")) {
    al_set_new_display_flags(ALLEGRO_WINDOWED);
    if (ALLEGRO_DISPLAY* d = al_create_display(W, H)) {
      al_set_new_bitmap_flags(ALLEGRO_VIDEO_BITMAP);
      display_target = al_create_bitmap(W, H);
      (void)d;
    }
  }
}

double ms_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// One redraw into `target`, timed until the target holds the picture.
double timed_redraw(ALLEGRO_BITMAP* target, bool engine) {
  auto t0 = std::chrono::steady_clock::now();
  al_clear_to_color(al_map_rgb(64, 64, 64));
  if (engine)
    spider_draw();
  else
    bare_draw();
  // Reading a pixel waits until the display's drawing has finished.
  benchmark::DoNotOptimize(al_get_pixel(target, 0, 0));
  return ms_since(t0);
}

// Vertices of every ring that the engine's pixel rule keeps for one redraw.
long long engine_vertices() {
  long long kept = 0;
  for (const Item& it : items) {
    if (!it.active || !it.line || it.line->pointscount() == 0 || it.layer < 0 ||
        it.layer >= MAXLAYERS || !layers[it.layer].defined)
      continue;
    const ItemLine& line = *it.line;
    vertices_begin(line);
    for (const Point3& p : line.points) vertex_add(p.x, p.y);
    vertices_ring_end();
    for (const Cutout& c : line.cutouts) {
      if (c.points.empty()) continue;
      vertices_cutout_begin(c.pointscount());
      for (const Point3& p : c.points) vertex_add(p.x, p.y);
      vertices_ring_end();
    }
    vertices_end();
    for (const int* k = vertex_counts.data(); *k; ++k) kept += *k;
  }
  return kept;
}

// Each iteration redraws with the engine and with the bare loop, in alternating order, so that
// both see the same machine: it is shared and noisy, and interference only ever adds time.
// The reported time is the engine's; the counters give both fastest redraws and their ratio.
void BM_Redraw(benchmark::State& state, Drawing d, View v, bool display) {
  ALLEGRO_BITMAP* target = display ? display_target : memory_target;
  if (!target) {
    state.SkipWithError("no display");
    return;
  }
  load(d);
  set_view(v);
  build_shapes();
  al_set_target_bitmap(target);
  // Both must hand the primitives the same vertices, or the comparison means nothing.
  const long long engine_kept = engine_vertices();
  bare_kept = 0;
  bare_draw();
  const long long bare_kept_per_redraw = bare_kept;
  // Untimed redraws first: the first ones after a load run slower (caches, the display
  // driver's threads), and the vertex buffers reach their size.
  timed_redraw(target, true);
  timed_redraw(target, false);
  std::vector<double> engine, bare;
  for (auto _ : state) {
    const bool engine_first = engine.size() % 2 == 0;
    double first = timed_redraw(target, engine_first);
    double second = timed_redraw(target, !engine_first);
    engine.push_back(engine_first ? first : second);
    bare.push_back(engine_first ? second : first);
    state.SetIterationTime(engine.back() / 1000);
  }
  std::sort(engine.begin(), engine.end());
  std::sort(bare.begin(), bare.end());
  state.counters["engine_min_ms"] = engine.front();
  state.counters["bare_min_ms"] = bare.front();
  state.counters["ratio_min"] = engine.front() / bare.front();
  state.counters["ratio_median"] = engine[engine.size() / 2] / bare[bare.size() / 2];
  if (bare_kept_per_redraw != engine_kept) {
    state.SkipWithError("the bare loop drew other vertices than the engine keeps");
    return;
  }
  state.counters["items"] = static_cast<double>(items.size());
  state.counters["points"] = static_cast<double>(points_in_drawing());
  state.counters["vertices_drawn"] = static_cast<double>(engine_kept);
  shapes.clear();
}

// The engine's own share of a redraw: the same walk with its per-point hooks and vertex lists,
// but no drawing.
void BM_WalkOnly(benchmark::State& state, Drawing d) {
  load(d);
  set_view(Fit);
  for (auto _ : state) spider("FindExtents", "All", nullptr);
}

void register_all(int iterations) {
  for (Drawing d : {Items10k, Items100k, Points1M}) {
    for (View v : {Fit, ZoomedOut})
      for (bool display : {false, true}) {
        std::string name = std::string("Redraw/") + drawing_names[d] + "/" + view_names[v] +
                           (display ? "/display" : "/memory");
        benchmark::RegisterBenchmark(name.c_str(), BM_Redraw, d, v, display)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(iterations);
      }
    benchmark::RegisterBenchmark((std::string("Walk/") + drawing_names[d] + "/no_drawing").c_str(),
                                 BM_WalkOnly, d)
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  make_targets();
  const char* n = getenv("REDRAW_ITERATIONS");  // redraw pairs per benchmark
  register_all(n ? std::max(1, atoi(n)) : 7);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
