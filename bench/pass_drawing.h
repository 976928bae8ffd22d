// A generated drawing loaded into the item array for the pass, save and selection benchmarks.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <map>
#include <vector>

#include "base/view.h"
#include "drawing_gen.h"
#include "engine/spider.h"
#include "files/loader.h"
#include "model/items.h"
#include "model/layers.h"
#include "quiet.h"
#include "render/render.h"

namespace sketra::bench {

// Runs `f` with standard output silenced.
template <typename F>
void quietly(F&& f) {
  QuietStdout quiet;
  f();
}

// Makes the generated drawing of `count` items the current drawing. Each size is loaded once
// (after the built-in layers, as at start-up) and parked while another size is in use.
inline void use_drawing(int count) {
  static int current = -1;
  static std::map<int, std::vector<Item>> parked;
  if (current == count) return;
  if (current >= 0) parked[current].swap(items);
  auto it = parked.find(count);
  if (it != parked.end()) {
    items.swap(it->second);
    parked.erase(it);
  } else {
    std::string path = write_generated_drawing(count, false);
    quietly([&] {
      reset_items();
      reset_layers();
      load_default_layers();
      loadcadfile(path.c_str());
    });
  }
  reset_view();
  modified = 0;
  current = count;
}

// Points of every line ring of the drawing (main rings and cutouts).
inline long long points_of_drawing() {
  long long n = 0;
  for (const Item& it : items) {
    if (!it.active || !it.line) continue;
    n += it.line->pointscount();
    for (const Cutout& c : it.line->cutouts) n += c.pointscount();
  }
  return n;
}

}  // namespace sketra::bench
