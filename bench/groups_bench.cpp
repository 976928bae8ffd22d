// Group renumbering while loading: 100 000 items that each carry their own group, as a drawing
// and as a template, against the same file without groups.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "drawing_gen.h"
#include "files/groups.h"
#include "files/loader.h"
#include "model/items.h"
#include "model/layers.h"

namespace {

using sketra::bench::GenGroups;

std::string file_for(int variant) {
  switch (variant) {
    case 0:
      return sketra::bench::write_generated_drawing({100000, GenGroups::none, ".skt"});
    case 1:
      return sketra::bench::write_generated_drawing({100000, GenGroups::each_own, ".skt"});
    default:
      return sketra::bench::write_generated_drawing({100000, GenGroups::each_own, ".sktt"});
  }
}

// Items, points and distinct non-empty groups of the drawing.
struct Loaded {
  long long items = 0, points = 0, groups = 0;
};

Loaded what_is_loaded() {
  Loaded r;
  std::unordered_set<std::string> groups;
  for (const sketra::Item& it : sketra::items) {
    ++r.items;
    if (it.group && !it.group->empty()) groups.insert(*it.group);
    if (!it.line) continue;
    r.points += it.line->pointscount();
    for (const sketra::Cutout& c : it.line->cutouts) r.points += c.pointscount();
  }
  r.groups = static_cast<long long>(groups.size());
  return r;
}

void fresh_drawing() {
  sketra::reset_items();
  sketra::reset_layers();
  sketra::load_default_layers();
}

// One load of every variant, untimed: each holds the items and points of its file, the files
// without and with groups the same ones (so that the first is the others' baseline), and
// every item of the group files its own group, also beside a first copy (renumbered).
bool loads_give_the_drawing(benchmark::State& state, int variant, bool into_copy) {
  const std::string plain = file_for(0), path = file_for(variant);
  const auto st = sketra::bench::generated_drawing_stats(path);
  const auto plainst = sketra::bench::generated_drawing_stats(plain);
  fresh_drawing();
  if (into_copy) sketra::loadcadfile(path.c_str());
  sketra::loadcadfile(path.c_str());
  const Loaded l = what_is_loaded();
  const long long copies = into_copy ? 2 : 1;
  const long long groups = variant == 0 ? 0 : copies * st.items;
  if (st.items != plainst.items || st.points != plainst.points || l.items != copies * st.items ||
      l.points != copies * st.points || l.groups != groups) {
    state.SkipWithError("the load does not give the file's items, points and groups");
    return false;
  }
  return true;
}

// Loads the file into an empty drawing, or (into_copy) into a drawing that already holds the
// same file, so that every one of its groups is in use and must be renumbered.
void load_groups(benchmark::State& state, int variant, bool into_copy) {
  std::string path = file_for(variant);
  if (!loads_give_the_drawing(state, variant, into_copy)) return;
  for (auto _ : state) {
    state.PauseTiming();
    fresh_drawing();
    if (into_copy) sketra::loadcadfile(path.c_str());
    state.ResumeTiming();
    sketra::loadcadfile(path.c_str());
    benchmark::DoNotOptimize(sketra::items.data());
  }
  state.counters["items"] = static_cast<double>(sketra::itemscount());
  sketra::reset_items();
}

void BM_load_without_groups(benchmark::State& s) {
  load_groups(s, 0, false);
}
void BM_load_own_groups_drawing(benchmark::State& s) {
  load_groups(s, 1, false);
}
void BM_load_own_groups_template(benchmark::State& s) {
  load_groups(s, 2, false);
}
void BM_load_without_groups_second_copy(benchmark::State& s) {
  load_groups(s, 0, true);
}
void BM_load_own_groups_drawing_second_copy(benchmark::State& s) {
  load_groups(s, 1, true);
}
void BM_load_own_groups_template_second_copy(benchmark::State& s) {
  load_groups(s, 2, true);
}

// The translation as first written: every name not yet met scans all items, and every free
// number is searched by clearing and filling one million flags. Outside a load GroupTranslate
// answers that way, which this measures against the index a load uses, on n items of own
// groups and n template names.
std::vector<std::string> translate_round(int n, bool indexed) {
  std::vector<std::string> out;
  out.reserve(static_cast<std::size_t>(n));
  if (indexed) sketra::grouptran.reset();
  for (int i = 0; i < n; ++i)
    out.push_back(sketra::grouptran.translate("G" + std::to_string(i), true, -1));
  if (!indexed) sketra::grouptran.reset();  // empties the table for the next round
  sketra::grouptran.finish();
  return out;
}

void translate_all(benchmark::State& state, bool indexed) {
  int n = static_cast<int>(state.range(0));
  sketra::reset_items();
  for (int i = 0; i < n; ++i) {
    sketra::Item& it = sketra::items.emplace_back();
    it.active = 1;
    it.group = "G" + std::to_string(i);
  }
  // Both ways give the same new names, none of them a group in use, before either is timed.
  sketra::grouptran.reset();
  sketra::grouptran.finish();
  const std::vector<std::string> scanned = translate_round(n, false);
  const std::vector<std::string> looked_up = translate_round(n, true);
  const std::unordered_set<std::string> distinct(scanned.begin(), scanned.end());
  bool clash = false;
  for (const sketra::Item& it : sketra::items) clash = clash || distinct.count(*it.group) != 0;
  if (scanned != looked_up || clash) {
    state.SkipWithError("the two translations disagree or reuse a group in use");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(translate_round(n, indexed).data());
  sketra::reset_items();
}
void BM_translate_plain_scan(benchmark::State& s) {
  translate_all(s, false);
}
void BM_translate_indexed(benchmark::State& s) {
  translate_all(s, true);
}

}  // namespace

BENCHMARK(BM_translate_plain_scan)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_translate_indexed)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_load_without_groups)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_load_own_groups_drawing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_load_own_groups_template)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_load_without_groups_second_copy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_load_own_groups_drawing_second_copy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_load_own_groups_template_second_copy)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
