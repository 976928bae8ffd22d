// The PNG page of the 100 000-item drawing on A0, fitted to the paper, at a given resolution:
// the print as the program writes it (in bands), beside cairo drawing the same paths with the
// same routine into one image of the whole page (and, with "cairo-png", writing that image
// with cairo's own PNG writer). One run per process, so that the peak memory of each can be
// read on its own:
//   /usr/bin/time -v build/bench/png_page_bench print 600
//   /usr/bin/time -v build/bench/png_page_bench cairo 600
// It prints the seconds the step took and the process's peak resident size before and after.
#include <cairo.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/settings.h"
#include "drawing_gen.h"
#include "engine/spider.h"
#include "export/page.h"
#include "files/loader.h"
#include "model/items.h"
#include "model/layers.h"
#include "quiet.h"

namespace {

using namespace sketra;

double peak_mb() {
  struct rusage ru;
  getrusage(RUSAGE_SELF, &ru);
  return static_cast<double>(ru.ru_maxrss) / 1024;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "print";
  const std::string dpi = argc > 2 ? argv[2] : "300";
  if (mode != "print" && mode != "cairo" && mode != "cairo-png") {
    std::fprintf(stderr, "usage: %s print|cairo|cairo-png [dpi]\n", argv[0]);
    return 2;
  }
  const std::string drawing = bench::write_generated_drawing(100000, false);
  char dir[] = "/tmp/sketra-png-bench-XXXXXX";
  if (!mkdtemp(dir) || chdir(dir) != 0) throw std::runtime_error("no scratch directory");
  std::vector<int> order;
  {
    bench::QuietStdout quiet;
    load_default_layers();
    loadcadfile(drawing.c_str());
    set("Image DPI", dpi);
    set("Print Scale", "Set Print Scale To Fit Paper");
    set("Print Target", "Set Print Output Image");
    paperwidth = 33.11, paperheight = 46.81;  // A0
    for (int layer = MAXLAYERS - 1; layer >= 0; --layer)
      for (int i = 0; i < itemscount(); ++i)
        if (items[i].active && items[i].layer == layer && layers[layer].defined) order.push_back(i);
  }
  const double before = peak_mb();
  const auto start = std::chrono::steady_clock::now();
  if (mode == "print") {
    bench::QuietStdout quiet;
    if (spider_print("page.png", "All") != 0) return 1;
  } else {
    const double d = std::strtod(dpi.c_str(), nullptr);
    const PageLayout page = page_layout(print_extents(order.data(), int(order.size())));
    cairo_surface_t* s = cairo_image_surface_create(
        CAIRO_FORMAT_RGB24, int(std::round(page.width * d)), int(std::round(page.height * d)));
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, d / 72, d / 72);
    draw_page(cr, page, order.data(), int(order.size()));
    cairo_destroy(cr);
    if (mode == "cairo-png") cairo_surface_write_to_png(s, "page.png");
    cairo_surface_destroy(s);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%s at %s dpi: %.2f s; peak resident %.0f MB before, %.0f MB after\n", mode.c_str(),
              dpi.c_str(), seconds, before, peak_mb());
  std::remove("page.png");
  std::remove("settings.txt");
  rmdir(dir);
  return 0;
}
