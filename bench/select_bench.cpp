// A "SelectNearest" pass and a "SelectBox" pass beside bare loops computing the same
// distances and box counts over the same items.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/geometry.h"
#include "engine/select.h"
#include "pass_drawing.h"

namespace sketra::bench {
namespace {

void set_counters(benchmark::State& state) {
  long long points = points_of_drawing();
  state.counters["items"] = static_cast<double>(itemscount());
  state.counters["points"] = static_cast<double>(points);
  state.SetItemsProcessed(state.iterations() * (itemscount() + points));
}

void clear_selection() {
  for (Item& it : items) it.selected = 0, it.highlighted = 0;
}

// The pointer in the middle of the generated drawing.
constexpr double kMX = 3.0, kMY = -2.0;

double bare_nearest(double mx, double my);
int bare_box();
void set_box();

// The pass and the bare loop once, untimed: the same nearest distance, or neither figure
// means anything.
bool same_distance(benchmark::State& state) {
  clear_selection();
  quietly([] { spider_select_item_nearest(kMX, kMY, 0); });
  const double pass = mindist;
  clear_selection();
  const double bare = bare_nearest(kMX, kMY);
  state.counters["distance"] = bare;
  if (pass != bare) {
    state.SkipWithError("the bare loop found another distance than the pass");
    return false;
  }
  return true;
}

// The same for the box: the items one pass toggles are the items the bare loop takes.
bool same_toggles(benchmark::State& state) {
  clear_selection();
  set_box();
  spider("SelectBox", "All", nullptr);
  int toggled = 0;
  for (const Item& it : items) toggled += it.selected != 0;
  clear_selection();
  const int taken = bare_box();
  state.counters["toggled"] = taken;
  if (toggled != taken || taken == 0) {
    state.SkipWithError("the bare loop takes other items than the pass toggles");
    return false;
  }
  return true;
}

void BM_SelectNearestPass(benchmark::State& state) {
  use_drawing(static_cast<int>(state.range(0)));
  if (!same_distance(state)) return;
  clear_selection();
  quietly([&] {  // the group rule reports every click
    for (auto _ : state) spider_select_item_nearest(kMX, kMY, 0);
  });
  clear_selection();
  set_counters(state);
}

// The same distances: every segment (closing ones too) or point of every ring, every arc.
double bare_nearest(double mx, double my) {
  double best = std::numeric_limits<double>::infinity();
  for (const Item& it : items) {
    if (!it.active) continue;
    if (it.line) {
      const ItemLine& ln = *it.line;
      const double hw = ln.width / 2;
      auto ring = [&](const std::vector<Point3>& p) {
        const std::size_t n = p.size();
        if (n == 1) {
          best = std::min(best, distanceof(mx, my, p[0].x, p[0].y) - hw);
          return;
        }
        for (std::size_t i = 0; i + 1 < n; ++i)
          best = std::min(
              best, find_distance_to_line(mx, my, p[i].x, p[i].y, p[i + 1].x, p[i + 1].y) - hw);
        if (ln.closed && n > 1)
          best = std::min(
              best, find_distance_to_line(mx, my, p[n - 1].x, p[n - 1].y, p[0].x, p[0].y) - hw);
      };
      ring(ln.points);
      for (const Cutout& c : ln.cutouts) ring(c.points);
    }
    if (it.arc) {
      const ArcView v = arc_view(*it.arc);
      best = std::min(best, arc_distance(mx, my, it.arc->center.x, it.arc->center.y, *it.arc,
                                         v.angle1, v.angle2, v.angledelta, v.dir) -
                                it.arc->width / 2);
    }
  }
  return best;
}

void BM_BareNearest(benchmark::State& state) {
  use_drawing(static_cast<int>(state.range(0)));
  if (!same_distance(state)) return;
  for (auto _ : state) benchmark::DoNotOptimize(bare_nearest(kMX, kMY));
  set_counters(state);
}

// A right-to-left box across the middle of the drawing, so that segments are tested too.
void set_box() {
  GlobalDoubles_MX1 = 40, GlobalDoubles_MY1 = 30;
  GlobalDoubles_MX2 = -20, GlobalDoubles_MY2 = -25;
}

// With "All" each pass toggles the items the box takes, so every pass does the same work.
void BM_SelectBoxPass(benchmark::State& state) {
  use_drawing(static_cast<int>(state.range(0)));
  if (!same_toggles(state)) return;
  clear_selection();
  set_box();
  for (auto _ : state) spider("SelectBox", "All", nullptr);
  clear_selection();
  set_counters(state);
}

// The same counts and decisions: points, greedy edge crossings, arc squares.
int bare_box() {
  const double l = -20, r = 40, b = -25, t = 30;
  int taken = 0;
  for (const Item& it : items) {
    if (!it.active) continue;
    int in = 0, out = 0;
    auto seg = [&](const Point3& p, const Point3& q) {
      if (p.y != q.y) {
        const Point3& lo = p.y < q.y ? p : q;
        const Point3& hi = p.y < q.y ? q : p;
        if (lo.y <= t && t <= hi.y) {
          double x = xofy(lo.x, lo.y, hi.x, hi.y, t);
          if (l <= x && x <= r) ++in;
        }
        if (lo.y <= b && b <= hi.y) {
          double x = xofy(lo.x, lo.y, hi.x, hi.y, b);
          if (l <= x && x <= r) ++in;
        }
      }
      if (p.x != q.x) {
        const Point3& lo = p.x < q.x ? p : q;
        const Point3& hi = p.x < q.x ? q : p;
        if (lo.x <= l && l <= hi.x) {
          double y = yofx(lo.x, lo.y, hi.x, hi.y, l);
          if (b <= y && y <= t) ++in;
        }
        if (lo.x <= r && r <= hi.x) {
          double y = yofx(lo.x, lo.y, hi.x, hi.y, r);
          if (b <= y && y <= t) ++in;
        }
      }
    };
    if (it.line) {
      auto ring = [&](const std::vector<Point3>& p) {
        for (std::size_t i = 0; i < p.size(); ++i) {
          if (l <= p[i].x && p[i].x <= r && b <= p[i].y && p[i].y <= t)
            ++in;
          else
            ++out;
          if (i > 0) seg(p[i - 1], p[i]);
        }
        if (it.line->closed && p.size() > 1) seg(p.back(), p[0]);
      };
      ring(it.line->points);
      for (const Cutout& c : it.line->cutouts) ring(c.points);
    }
    if (it.arc) {
      const double cx = it.arc->center.x, cy = it.arc->center.y, rr = it.arc->radius;
      (l - rr <= cx && cx <= r + rr && b - rr <= cy && cy <= t + rr) ? ++in : ++out;
      (l + rr <= cx && cx <= r - rr && b + rr <= cy && cy <= t - rr) ? ++in : ++out;
    }
    taken += in > 0;
    benchmark::DoNotOptimize(out);
  }
  return taken;
}

void BM_BareBox(benchmark::State& state) {
  use_drawing(static_cast<int>(state.range(0)));
  if (!same_toggles(state)) return;
  for (auto _ : state) benchmark::DoNotOptimize(bare_box());
  set_counters(state);
}

BENCHMARK(BM_BareNearest)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SelectNearestPass)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareBox)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SelectBoxPass)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sketra::bench

BENCHMARK_MAIN();
