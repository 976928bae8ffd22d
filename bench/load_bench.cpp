// Loading a drawing file: loadcadfile against a plain reader of the same file.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "drawing_gen.h"
#include "files/loader.h"
#include "model/items.h"
#include "model/layers.h"

namespace {

using sketra::Point3;

// The baseline: the simplest honest reader of the same lines. It splits keys and values,
// parses every number with std::from_chars and keeps texts, flags and points per item, but
// knows nothing of the path rules, defaults, diagnostics or groups.
struct PlainItem {
  std::string texts[7];
  int ints[8] = {};
  double reals[8] = {};
  std::vector<Point3> points;
  std::vector<std::vector<Point3>> cutouts;
};

double num(std::string_view s) {
  double d = 0;
  std::from_chars(s.data(), s.data() + s.size(), d);
  return d;
}

std::size_t plain_read(const std::string& path, std::vector<PlainItem>& out) {
  static const char* const textkeys[] = {"name", "group", "subgroup",   "category",
                                         "net",  "id",    "description"};
  std::FILE* f = std::fopen(path.c_str(), "r");
  std::vector<char> buf(1 << 20);
  std::string carry;
  std::size_t points = 0;
  bool incut = false;
  auto line = [&](std::string_view ln) {
    while (!ln.empty() && (ln.front() == '\t' || ln.front() == ' ')) ln.remove_prefix(1);
    if (ln.empty()) return;
    if (ln[0] == '!') {
      if (ln == "!+item") out.emplace_back();
      if (ln == "!+cutouts") incut = true;
      if (ln == "!-cutouts") incut = false;
      if (incut && ln == "!+points") out.back().cutouts.emplace_back();
      return;
    }
    if (out.empty()) return;
    PlainItem& it = out.back();
    std::size_t eq = ln.find('=');
    if (eq == std::string_view::npos) {  // a point line
      Point3 p;
      std::size_t c1 = ln.find(','), c2 = ln.find(',', c1 + 1);
      p.x = num(ln.substr(0, c1));
      p.y = num(ln.substr(c1 + 1, c2 - c1 - 1));
      p.z = num(ln.substr(c2 + 1));
      (incut ? it.cutouts.back() : it.points).push_back(p);
      ++points;
      return;
    }
    std::string_view key = ln.substr(0, eq), val = ln.substr(eq + 1);
    for (int t = 0; t < 7; ++t)
      if (key == textkeys[t]) {
        it.texts[t].assign(val);
        return;
      }
    double v = num(val);
    it.reals[key.size() % 8] = v;
    it.ints[key.size() % 8] = static_cast<int>(v);
  };
  std::size_t got;
  while ((got = std::fread(buf.data(), 1, buf.size(), f)) > 0) {
    std::string_view chunk(buf.data(), got);
    std::size_t start = 0;
    for (std::size_t nl; (nl = chunk.find('\n', start)) != std::string_view::npos; start = nl + 1) {
      if (!carry.empty()) {
        carry.append(chunk.substr(start, nl - start));
        line(carry);
        carry.clear();
      } else {
        line(chunk.substr(start, nl - start));
      }
    }
    carry.append(chunk.substr(start));
  }
  if (!carry.empty()) line(carry);
  std::fclose(f);
  return points;
}

void BM_loadcadfile(benchmark::State& state) {
  std::string path =
      sketra::bench::write_generated_drawing(static_cast<int>(state.range(0)), false);
  for (auto _ : state) {
    state.PauseTiming();
    sketra::reset_items();
    sketra::reset_layers();
    sketra::load_default_layers();
    state.ResumeTiming();
    sketra::loadcadfile(path.c_str());
    benchmark::DoNotOptimize(sketra::items.data());
  }
  auto st = sketra::bench::generated_drawing_stats(path);
  state.counters["items"] = static_cast<double>(sketra::itemscount());
  state.counters["points"] = static_cast<double>(st.points);
  state.SetBytesProcessed(state.iterations() * st.bytes);
  sketra::reset_items();
}

void BM_plain_reader(benchmark::State& state) {
  std::string path =
      sketra::bench::write_generated_drawing(static_cast<int>(state.range(0)), false);
  std::vector<PlainItem> out;
  std::size_t points = 0;
  for (auto _ : state) {
    state.PauseTiming();
    out = {};
    state.ResumeTiming();
    points = plain_read(path, out);
    benchmark::DoNotOptimize(out.data());
  }
  auto st = sketra::bench::generated_drawing_stats(path);
  state.counters["items"] = static_cast<double>(out.size());
  state.counters["points"] = static_cast<double>(points);
  state.SetBytesProcessed(state.iterations() * st.bytes);
}

}  // namespace

BENCHMARK(BM_loadcadfile)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_plain_reader)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
