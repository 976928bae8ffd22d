// Saving a drawing with spider_save beside a plain formatted writer of the same lines.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "pass_drawing.h"

namespace sketra::bench {
namespace {

const char* const kSavePath = "/tmp/sketra_bench_save.skt";
const char* const kPlainPath = "/tmp/sketra_bench_plain.skt";

void set_counters(benchmark::State& state, const char* path) {
  std::FILE* f = std::fopen(path, "r");
  long bytes = 0;
  if (f) {
    std::fseek(f, 0, SEEK_END);
    bytes = std::ftell(f);
    std::fclose(f);
  }
  state.counters["items"] = static_cast<double>(itemscount());
  state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_SpiderSave(benchmark::State& state) {
  use_drawing(static_cast<int>(state.range(0)));
  for (auto _ : state)
    if (spider_save(kSavePath) != 0) state.SkipWithError("save failed");
  set_counters(state, kSavePath);
}

// The same records and lines with fprintf, in slot order, straight into the target.
void plain_write(std::FILE* f) {
  for (int l = 0; l < MAXLAYERS; ++l) {
    const Layer& y = layers[l];
    if (!y.defined) continue;
    std::fprintf(f,
                 "!+layer\n\tid=%d\n\tname=%s\n\tcolor=%d,%d,%d,%d\n\tlocked=%d\n\tvisible=%d\n"
                 "!-layer\n",
                 l, y.name.c_str(), y.r, y.g, y.b, y.a, y.locked, y.visible);
  }
  auto text = [](const std::optional<std::string>& t) { return t ? t->c_str() : ""; };
  for (const Item& it : items) {
    if (!it.active) continue;
    std::fprintf(f,
                 "!+item\n\tlayer=%d\n\tshowname=%d\n\tname=%s\n\tgroup=%s\n\tsubgroup=%s\n"
                 "\tcategory=%s\n\tnet=%s\n\tid=%s\n\tdescription=%s\n\tcolor=%d,%d,%d,%d\n"
                 "\tuseowncolor=%d\n\tselected=%d\n\thighlighted=%d\n",
                 it.layer, it.showname, text(it.name), text(it.group), text(it.subgroup),
                 text(it.category), text(it.net), text(it.id), text(it.description), it.r, it.g,
                 it.b, it.a, it.useowncolor, it.selected, it.highlighted);
    if (it.line) {
      const ItemLine& ln = *it.line;
      std::fprintf(f,
                   "\t!+line\n\t\tshowpoints=%d\n\t\tshowlines=%d\n\t\tclosed=%d\n\t\tfilled=%d\n"
                   "\t\twidth=%f\n\t\tendcaps=%d\n\t\t!+points\n",
                   ln.showpoints, ln.showlines, ln.closed, ln.filled, ln.width, ln.endcaps);
      for (const Point3& p : ln.points) std::fprintf(f, "\t\t\t%f,%f,%f\n", p.x, p.y, p.z);
      std::fputs("\t\t!-points\n", f);
      if (!ln.cutouts.empty()) {
        std::fputs("\t\t!+cutouts\n", f);
        for (const Cutout& c : ln.cutouts) {
          std::fputs("\t\t\t!+points\n", f);
          for (const Point3& p : c.points) std::fprintf(f, "\t\t\t\t%f,%f,%f\n", p.x, p.y, p.z);
          std::fputs("\t\t\t!-points\n", f);
        }
        std::fputs("\t\t!-cutouts\n", f);
      }
      std::fputs("\t!-line\n", f);
    }
    if (it.arc) {
      const ItemArc& a = *it.arc;
      std::fprintf(f,
                   "\t!+arc\n\t\tcenter=%f,%f,%f\n\t\twidth=%f\n\t\tangle1=%f\n\t\tangle2=%f\n"
                   "\t\tradius=%f\n\t\tdir=%d\n\t\tendcaps=%d\n\t!-arc\n",
                   a.center.x, a.center.y, a.center.z, a.width, a.angle1, a.angle2, a.radius,
                   a.dir > 0 ? 1 : -1, a.endcaps);
    }
    std::fputs("!-item\n", f);
  }
}

void BM_PlainWriter(benchmark::State& state) {
  use_drawing(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::FILE* f = std::fopen(kPlainPath, "w");
    plain_write(f);
    std::fclose(f);
  }
  set_counters(state, kPlainPath);
}

// The plain writer plus what a safe save adds: flush to disk and rename over the target.
void BM_PlainWriterFsyncRename(benchmark::State& state) {
  use_drawing(static_cast<int>(state.range(0)));
  const std::string tmp = std::string(kPlainPath) + ".tmp";
  for (auto _ : state) {
    std::FILE* f = std::fopen(tmp.c_str(), "w");
    plain_write(f);
    std::fflush(f);
    fsync(fileno(f));
    std::fclose(f);
    std::rename(tmp.c_str(), kPlainPath);
  }
  set_counters(state, kPlainPath);
}

BENCHMARK(BM_PlainWriter)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWriterFsyncRename)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpiderSave)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sketra::bench

BENCHMARK_MAIN();
