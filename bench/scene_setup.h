// What several benchmarks set up alike: the view that fits the drawing at a zoom, and the
// drawing of a million points built in memory.
#pragma once

#include <algorithm>
#include <cstdint>

#include "base/view.h"
#include "engine/select.h"
#include "engine/spider.h"
#include "model/items.h"

namespace sketra::bench {

// A `w` x `h` viewport on the drawing: zoom 1 fits it, 4 is 4x in about its centre, 0.125 8x
// out.
inline void fit_view(int w, int h, double zoom) {
  reset_view();
  set_viewport(0, 0, w, h);
  spider_find_extents();
  const double dw = globalxmax - globalxmin, dh = globalymax - globalymin;
  const double fit = std::min(w / dw, h / dh) / xscreendpi;
  xscale = yscale = fit * zoom;
  const double cx = (globalxmin + globalxmax) / 2, cy = (globalymin + globalymax) / 2;
  xoffset = cx - w / 2.0 / (xscreendpi * xscale);
  yoffset = cy - h / 2.0 / (yscreendpi * yscale);
}

// One thousand random-walk linestrings of one thousand points, 0.02 inch wide.
inline void build_million_points() {
  std::uint64_t s = 12345;
  auto next = [&] {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return static_cast<double>(s >> 11) / 9007199254740992.0;
  };
  for (int i = 0; i < 1000; ++i) {
    const int index = AddItem(i % 19, 0, 0, 0, 0, 0, 0);
    AddLine(index, 0.02, 0, 1, 0, 0, 1);
    items[index].line->points.reserve(1000);
    double x = next() * 200 - 100, y = next() * 200 - 100;
    for (int p = 0; p < 1000; ++p) {
      x += next() * 2 - 1;
      y += next() * 2 - 1;
      AddPoint(index, x, y, 0);
    }
  }
}

}  // namespace sketra::bench
