// The process's memory over repeated moves of a large drawing under a small undo limit.
// One thousand linestrings of one thousand points, every item selected, moved again and again
// as the Move tool moves them (one journal step a move), each move followed by a redraw
// through the kept triangles into a memory bitmap and by a frame that changes nothing, as in
// the window. After
// each move it prints the resident size of the process, the journal's bytes, and what the
// heap has in use against what it holds (the allocator's figures, mappings of its own
// included), so that a leak (in use grows) and memory the allocator keeps (held grows, in
// use does not) tell apart. The journal's large point blocks are mappings of their own, in
// neither heap figure.
//
//   build/bench/undo_memory [moves=20] [undo MB=64] [redraw=1] [items=0] [steps=0]
//
// With `items` above 0, the generated drawing of that many items takes the place of the
// million points. With `steps` 1 the moves are left out: a move, a width, a layer and a delete
// of every item are each recorded as one step, undone, redone and undone again, and each
// prints the step's bytes, the time of the change, of its undo and of its redo, and whether
// the undone drawing equals the drawing before it bit for bit.
//
//   build/bench/undo_memory 0 256 0 1000000 1
#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>
#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "base/settings.h"
#include "base/view.h"
#include "drawing_gen.h"
#include "engine/render_cache.h"
#include "engine/select.h"
#include "engine/spider.h"
#include "files/loader.h"
#include "model/items.h"
#include "model/journal.h"
#include "model/layers.h"
#include "quiet.h"
#include "scene_setup.h"
#include "tools/move.h"

namespace {

using namespace sketra;

double mb(double bytes) {
  return bytes / (1024.0 * 1024.0);
}

double resident_mb() {
  long pages = 0, resident = 0;
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return -1;
  const int got = std::fscanf(f, "%ld %ld", &pages, &resident);
  std::fclose(f);
  return got == 2 ? mb(static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)))
                  : -1;
}

void report(const char* what) {
  const struct mallinfo2 m = mallinfo2();
  std::printf("%-10s %9.1f %9.1f %9.1f %9.1f\n", what, resident_mb(),
              mb(static_cast<double>(journal_bytes())),
              mb(static_cast<double>(m.uordblks + m.hblkhd)),
              mb(static_cast<double>(m.arena + m.hblkhd)));
  std::fflush(stdout);
}

double now_ms() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// A digest of every slot's state that undo must give back: the bits of every coordinate and
// width, the layer, the flags, whether the slot is in use.
std::uint64_t digest() {
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const void* p, std::size_t n) {
    const unsigned char* c = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ c[i]) * 1099511628211ull;
  };
  auto num = [&mix](double v) { mix(&v, sizeof v); };
  for (const Item& it : items) {
    const std::int32_t head[3] = {it.active, it.layer, it.selected};
    mix(head, sizeof head);
    if (!it.active) continue;
    if (it.line) {
      num(it.line->width);
      const std::uint8_t f[3] = {it.line->endcaps, it.line->closed, it.line->showlines};
      mix(f, sizeof f);
      mix(it.line->points.data(), it.line->points.size() * sizeof(Point3));
      for (const Cutout& c : it.line->cutouts)
        mix(c.points.data(), c.points.size() * sizeof(Point3));
    }
    if (it.arc) {
      num(it.arc->center.x), num(it.arc->center.y), num(it.arc->center.z);
      num(it.arc->width);
    }
  }
  return h;
}

// One change of every item recorded as one step, then undone, redone and undone again.
void step_row(const char* name, const std::function<void()>& change) {
  journal_forget();
  const std::uint64_t before = digest();
  double t = now_ms();
  journal_begin();
  journal_actor(name);
  {
    bench::QuietStdout quiet;
    change();
  }
  journal_end();
  const double changed = now_ms() - t;
  const std::uint64_t after = digest();
  const bool kept = journal_undo_count() == 1;
  const double bytes = static_cast<double>(journal_bytes());
  t = now_ms();
  journal_undo();
  const double undo = now_ms() - t;
  const bool undone = digest() == before;
  t = now_ms();
  journal_redo();
  const double redo = now_ms() - t;
  const bool redone = digest() == after;
  journal_undo();
  const bool again = digest() == before;
  std::printf("%-8s %5s %10.1f %9.1f %9.1f %9.1f %5s %5s\n", name, kept ? "yes" : "no", mb(bytes),
              changed, undo, redo, kept && undone && again ? "yes" : "no",
              kept && redone ? "yes" : "no");
  std::fflush(stdout);
  journal_forget();
}

// Every kind of step over every item.
void step_rows() {
  std::printf("%-8s %5s %10s %9s %9s %9s %5s %5s\n", "step", "kept", "step MB", "change ms",
              "undo ms", "redo ms", "exact", "redo");
  step_row("Move", [] { commit_move(0.1, -0.1, 0); });
  step_row("Width", [] { spider_set_width(0.05); });
  step_row("Layer", [] { SetSelectedItemsToLayer(3); });
  step_row("Delete", [] { spider_delete_selected(); });
  report("after");
}

}  // namespace

int main(int argc, char** argv) {
  const int moves = argc > 1 ? std::atoi(argv[1]) : 20;
  const std::string undomb = argc > 2 ? argv[2] : "64";
  const bool redraw = argc > 3 ? std::atoi(argv[3]) != 0 : true;
  const int generated = argc > 4 ? std::atoi(argv[4]) : 0;
  const bool steps = argc > 5 && std::atoi(argv[5]) != 0;

  const std::string path = generated > 0 ? bench::write_generated_drawing(generated, false) : "";
  char folder[] = "/tmp/sketra-undo-memory-XXXXXX";  // the settings file
  if (!mkdtemp(folder) || chdir(folder) != 0) return 1;
  if (std::FILE* f = std::fopen("settings.txt", "w")) std::fclose(f);
  set("Undo Memory MB", undomb);

  ALLEGRO_BITMAP* target = nullptr;
  if (redraw) {
    if (!al_init() || !al_init_primitives_addon()) return 1;
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    target = al_create_bitmap(1200, 900);
    if (!target) return 1;
    al_set_target_bitmap(target);
  }
  {
    bench::QuietStdout quiet;
    reset_layers();
    load_default_layers();
    if (generated > 0)
      loadcadfile(path.c_str());
    else
      bench::build_million_points();
  }
  reset_view();
  set_viewport(0, 0, 1200, 900);
  spider_find_extents();
  xscale = yscale = 1200 / (globalxmax - globalxmin) / xscreendpi;
  xoffset = globalxmin;
  yoffset = globalymin;
  for (Item& it : items)
    if (it.active) it.selected = 1;
  auto draw = [&] {
    if (!redraw) return;
    al_clear_to_color(al_map_rgb(64, 64, 64));
    bench::QuietStdout quiet;
    cache_draw("All");
  };
  draw();

  std::printf("Undo Memory MB %s, %d items, redraw %s\n", undomb.c_str(), itemscount(),
              redraw ? "on" : "off");
  std::printf("%-10s %9s %9s %9s %9s\n", "MB", "resident", "journal", "in use", "held");
  report("loaded");
  if (steps) step_rows();
  for (int i = 1; i <= moves; ++i) {
    journal_begin();
    journal_actor("Move");
    {
      bench::QuietStdout quiet;
      commit_move(0.01, 0, 0);
    }
    journal_end();
    draw();
    journal_begin();  // the window's next frame, which changes nothing
    journal_end();
    report(("move " + std::to_string(i)).c_str());
  }
  if (target) al_destroy_bitmap(target);
  return 0;
}
