// Saving a drawing with spider_save beside the plainest writer of the same bytes: numbers
// by std::to_chars into one large buffer, written in few calls, synced and renamed over the
// target as a save is. Both are timed in wall time, the sync included, and the baseline must
// write exactly the bytes of the save before either time counts.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pass_drawing.h"
#include "plain_out.h"

namespace sketra::bench {
namespace {

// Both targets sit in /tmp, so the two writers pay for the same file system.
const char* const kSavePath = "/tmp/sketra_bench_save.skt";
const char* const kPlainPath = "/tmp/sketra_bench_plain.skt";

// Reads in binary mode so that the comparison sees the bytes as written. A file that cannot be
// opened gives an empty string, not an error; same_bytes turns that case away itself.
std::string slurp(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The same lines as a save of the whole drawing, in its order (layers 255 down to 0).
void plain_write(PlainOut& o) {
  for (int l = 0; l < MAXLAYERS; ++l) {
    const Layer& y = layers[l];
    // The item filter below tests the same flag, so no item is written for a layer that has no
    // block here.
    if (!y.defined) continue;
    o.s("!+layer\n\tid=").i(l).s("\n\tname=").s(y.name).s("\n\tcolor=").i(y.r).s(",").i(y.g);
    o.s(",").i(y.b).s(",").i(y.a).s("\n\tlocked=").i(y.locked).s("\n\tvisible=").i(y.visible);
    o.s("\n!-layer").line_end();
  }
  // One pass sorts item indices into a bucket per layer, which spares a scan of all items for each
  // layer. Indices go in ascending, so items keep their order within a layer: items 0, 1, 2 on
  // layers 3, 7, 3 come out as 1, 0, 2.
  std::vector<std::vector<int>> bylayer(MAXLAYERS);
  // The range test has to stand before the lookup in layers, which a stray layer number would
  // overrun.
  for (int k = 0; k < itemscount(); ++k)
    if (items[k].active && items[k].layer >= 0 && items[k].layer < MAXLAYERS &&
        layers[items[k].layer].defined)
      bylayer[items[k].layer].push_back(k);
  // An absent text becomes an empty view, so its key is still written with nothing after the
  // equals sign. The view points into the item's own string and copies nothing.
  auto text = [](const std::optional<std::string>& t) -> std::string_view {
    return t ? std::string_view(*t) : std::string_view();
  };
  for (int l = MAXLAYERS - 1; l >= 0; --l)
    for (int k : bylayer[l]) {
      const Item& it = items[k];
      // An item with neither line points nor an arc leaves no trace in the file. One with an empty
      // line and an arc is kept, which is why the line is tested again below.
      if (!(it.line && !it.line->points.empty()) && !it.arc) continue;
      o.s("!+item\n\tlayer=").i(it.layer).s("\n\tshowname=").i(it.showname);
      o.s("\n\tname=").s(text(it.name)).s("\n\tgroup=").s(text(it.group));
      o.s("\n\tsubgroup=").s(text(it.subgroup)).s("\n\tcategory=").s(text(it.category));
      o.s("\n\tnet=").s(text(it.net)).s("\n\tid=").s(text(it.id));
      o.s("\n\tdescription=").s(text(it.description)).s("\n\tcolor=").i(it.r).s(",").i(it.g);
      o.s(",").i(it.b).s(",").i(it.a).s("\n\tuseowncolor=").i(it.useowncolor);
      o.s("\n\tselected=").i(it.selected).s("\n\thighlighted=").i(it.highlighted).line_end();
      if (it.line && !it.line->points.empty()) {
        const ItemLine& ln = *it.line;
        o.s("\t!+line\n\t\tshowpoints=").i(ln.showpoints).s("\n\t\tshowlines=").i(ln.showlines);
        o.s("\n\t\tclosed=").i(ln.closed).s("\n\t\tfilled=").i(ln.filled);
        o.s("\n\t\twidth=").f(ln.width).s("\n\t\tendcaps=").i(ln.endcaps).s("\n\t\t!+points");
        o.line_end();
        for (const Point3& p : ln.points) {
          o.s("\t\t\t").f(p.x).s(",").f(p.y).s(",").f(p.z).line_end();
        }
        o.s("\t\t!-points").line_end();
        // The opening tag goes out before any cutout is visited, so this looks ahead for one that
        // has points. Cutouts of 0 and 4 points give one block with a single list; if all are
        // empty, there is no block.
        bool cutpoints = false;
        for (const Cutout& c : ln.cutouts) cutpoints = cutpoints || !c.points.empty();
        if (cutpoints) {
          o.s("\t\t!+cutouts").line_end();
          for (const Cutout& c : ln.cutouts) {
            if (c.points.empty()) continue;
            o.s("\t\t\t!+points").line_end();
            for (const Point3& p : c.points)
              o.s("\t\t\t\t").f(p.x).s(",").f(p.y).s(",").f(p.z).line_end();
            o.s("\t\t\t!-points").line_end();
          }
          o.s("\t\t!-cutouts").line_end();
        }
        o.s("\t!-line").line_end();
      }
      // Not an alternative to the line: an item holding both gets both blocks, the line first.
      if (it.arc) {
        const ItemArc& a = *it.arc;
        o.s("\t!+arc\n\t\tcenter=").f(a.center.x).s(",").f(a.center.y).s(",").f(a.center.z);
        o.s("\n\t\twidth=").f(a.width).s("\n\t\tangle1=").f(a.angle1);
        o.s("\n\t\tangle2=").f(a.angle2).s("\n\t\tradius=").f(a.radius);
        // Only the sign of dir is kept, and zero counts as negative: 5 is written as 1, 0 as -1.
        o.s("\n\t\tdir=").i(a.dir > 0 ? 1 : -1).s("\n\t\tendcaps=").i(a.endcaps).s("\n\t!-arc");
        o.line_end();
      }
      o.s("!-item").line_end();
    }
}

// Written beside the target, synced, and renamed over it, as a save does.
void plain_save() {
  const std::string tmp = std::string(kPlainPath) + ".tmp";
  PlainOut o(tmp.c_str());
  plain_write(o);
  // Has to come before the rename, or the target could be replaced by a file still lacking
  // buffered bytes.
  o.finish();
  if (std::rename(tmp.c_str(), kPlainPath) != 0) throw std::runtime_error("baseline save failed");
}

// Both writers once, untimed: the same bytes, or neither figure means anything.
bool same_bytes(benchmark::State& state) {
  if (spider_save(kSavePath) != 0) {
    state.SkipWithError("save failed");
    return false;
  }
  plain_save();
  std::string a = slurp(kSavePath), b = slurp(kPlainPath);
  // Two unreadable files would compare equal as empty strings, hence the second test.
  if (a != b || a.empty()) {
    state.SkipWithError("the baseline wrote other bytes than the save");
    return false;
  }
  // Both benchmarks read this counter back after their loop to work out the byte total, so this
  // check must run first.
  state.counters["bytes"] = static_cast<double>(a.size());
  state.counters["items"] = static_cast<double>(itemscount());
  state.SetBytesProcessed(0);
  return true;
}

void BM_SpiderSave(benchmark::State& state) {
  // The drawing is set up before the check, so that the comparison and the byte count belong to
  // this size.
  use_drawing(static_cast<int>(state.range(0)));
  if (!same_bytes(state)) return;
  for (auto _ : state)
    if (spider_save(kSavePath) != 0) state.SkipWithError("save failed");
  state.SetBytesProcessed(state.iterations() * static_cast<long long>(state.counters["bytes"]));
}

void BM_ToCharsWriter(benchmark::State& state) {
  use_drawing(static_cast<int>(state.range(0)));
  if (!same_bytes(state)) return;
  for (auto _ : state) plain_save();
  state.SetBytesProcessed(state.iterations() * static_cast<long long>(state.counters["bytes"]));
}

// A sync is mostly spent waiting, which CPU time would hardly show, so real time is what gets
// measured.
BENCHMARK(BM_ToCharsWriter)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SpiderSave)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace sketra::bench

BENCHMARK_MAIN();
