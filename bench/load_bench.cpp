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
  // The slot is the position of the key in textkeys, so texts[0] holds the name and texts[6] the
  // description.
  std::string texts[7];
  int ints[8] = {};
  double reals[8] = {};
  std::vector<Point3> points;
  std::vector<std::vector<Point3>> cutouts;
};

// Gives 0 when the text does not start with a number, since from_chars then leaves d as it was.
// Text after the number is ignored.
double num(std::string_view s) {
  double d = 0;
  std::from_chars(s.data(), s.data() + s.size(), d);
  return d;
}

// Appends the items to out and returns the number of points read, main rings and cutouts together.
// The file comes in blocks of 1 MiB that are cut at line ends; the line lambda adds to the item in
// out.back() and uses incut to tell cutout points from main ones.
std::size_t plain_read(const std::string& path, std::vector<PlainItem>& out) {
  static const char* const textkeys[] = {"name", "group", "subgroup",   "category",
                                         "net",  "id",    "description"};
  std::FILE* f = std::fopen(path.c_str(), "r");
  std::vector<char> buf(1 << 20);
  // Holds the start of a line whose end lies in a later block.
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
      // Inside a cutouts block "!+points" starts a new ring. Outside one it needs no action,
      // because the item has a single main ring.
      if (incut && ln == "!+points") out.back().cutouts.emplace_back();
      return;
    }
    // Keys that stand before the first item belong to no item and are dropped.
    if (out.empty()) return;
    PlainItem& it = out.back();
    std::size_t eq = ln.find('=');
    if (eq == std::string_view::npos) {  // a point line
      Point3 p;
      // For "1.5,2,0" c1 is 3 and c2 is 5, which cuts out "1.5", "2" and "0".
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
    // The length of the key picks the slot, so a five-letter key goes to slot 5 and keys of equal
    // length overwrite each other. Nothing reads these values back; they stand for the cost of
    // parsing and storing.
    it.reals[key.size() % 8] = v;
    it.ints[key.size() % 8] = static_cast<int>(v);
  };
  std::size_t got;
  while ((got = std::fread(buf.data(), 1, buf.size(), f)) > 0) {
    std::string_view chunk(buf.data(), got);
    std::size_t start = 0;
    for (std::size_t nl; (nl = chunk.find('\n', start)) != std::string_view::npos; start = nl + 1) {
      // The line began in an earlier block, so its parts are joined before parsing. Other lines
      // are parsed in place without a copy.
      if (!carry.empty()) {
        carry.append(chunk.substr(start, nl - start));
        line(carry);
        carry.clear();
      } else {
        line(chunk.substr(start, nl - start));
      }
    }
    // Appending, not assigning, lets a line run over more than two blocks.
    carry.append(chunk.substr(start));
  }
  // A last line without a line end is still waiting here.
  if (!carry.empty()) line(carry);
  std::fclose(f);
  return points;
}

// Items and points of the drawing as loadcadfile leaves it, from a fresh start.
struct Loaded {
  long long items = 0, points = 0;
};

// Clears the items first, since the count below covers the whole item array, and leaves the
// drawing loaded for the caller to clear.
Loaded load_fresh(const std::string& path) {
  sketra::reset_items();
  sketra::reset_layers();
  sketra::load_default_layers();
  sketra::loadcadfile(path.c_str());
  Loaded r;
  r.items = sketra::itemscount();
  for (const sketra::Item& it : sketra::items)
    if (it.line) {
      r.points += it.line->pointscount();
      for (const sketra::Cutout& c : it.line->cutouts) r.points += c.pointscount();
    }
  return r;
}

// Both readers once, untimed: the same items and points as the file holds, or neither
// figure means anything.
bool same_result(benchmark::State& state, const std::string& path) {
  auto st = sketra::bench::generated_drawing_stats(path);
  Loaded l = load_fresh(path);
  sketra::reset_items();
  std::vector<PlainItem> out;
  long long points = static_cast<long long>(plain_read(path, out));
  if (l.items != st.items || l.points != st.points ||
      static_cast<long long>(out.size()) != st.items || points != st.points) {
    state.SkipWithError("the readers disagree with the file on items or points");
    return false;
  }
  state.counters["items"] = static_cast<double>(st.items);
  state.counters["points"] = static_cast<double>(st.points);
  return true;
}

void BM_loadcadfile(benchmark::State& state) {
  std::string path =
      sketra::bench::write_generated_drawing(static_cast<int>(state.range(0)), false);
  if (!same_result(state, path)) return;
  for (auto _ : state) {
    // Dropping the previous drawing and restoring the layers stay out of the time, so only
    // loadcadfile is measured.
    state.PauseTiming();
    sketra::reset_items();
    sketra::reset_layers();
    sketra::load_default_layers();
    state.ResumeTiming();
    sketra::loadcadfile(path.c_str());
    benchmark::DoNotOptimize(sketra::items.data());
  }
  state.SetBytesProcessed(state.iterations() * sketra::bench::generated_drawing_stats(path).bytes);
  sketra::reset_items();
}

void BM_plain_reader(benchmark::State& state) {
  std::string path =
      sketra::bench::write_generated_drawing(static_cast<int>(state.range(0)), false);
  if (!same_result(state, path)) return;
  std::vector<PlainItem> out;
  for (auto _ : state) {
    state.PauseTiming();
    // plain_read appends, so the items of the previous round must go first, and their destruction
    // is not timed.
    out = {};
    state.ResumeTiming();
    plain_read(path, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * sketra::bench::generated_drawing_stats(path).bytes);
}

}  // namespace

// Wall time: reading the file is part of the work.
BENCHMARK(BM_loadcadfile)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_plain_reader)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
