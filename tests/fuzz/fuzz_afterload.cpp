// Fuzz target: any bytes as a drawing file, loaded, then what a user runs next: Zoom To
// Extents, a redraw, Select All, a redraw of the selection, and a print to every target
// (into the memory-backed scratch directory, the printer queue's page into memory). Each
// step must end without a crash or a sanitizer report, and the view must stay usable.
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/scene.h"
#include "base/settings.h"
#include "base/view.h"
#include "commands/cmd_select.h"
#include "commands/cmd_settings.h"
#include "engine/spider.h"
#include "export/page.h"
#include "files/loader.h"
#include "fuzz_common.h"
#include "model/layers.h"
#include "state/window.h"
#include "support/reset.h"

using namespace sketra;

namespace {

constexpr int WINW = 320, WINH = 240;

// Every "Print Target" with a file writer; the printer queue is reached through its page.
constexpr const char* TARGETS[] = {
    "Set Print Output Postscript", "Set Print Output HPGL",   "Set Print Output SVG",
    "Set Print Output PDF",        "Set Print Output GCode",  "Set Print Output Image",
    "Set Print Output DXF",        "Set Print Output RS274X", "Set Print Output RS274X2"};

ALLEGRO_BITMAP* window = nullptr;  // stands in for the window's back buffer

void init_once() {
  static const bool done = [] {
    fuzz::scratch_dir();
    fuzz::silence_diagnostics();
    if (!al_init() || !al_init_primitives_addon() || !al_init_font_addon()) std::abort();
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    window = al_create_bitmap(WINW, WINH);
    if (!window) std::abort();
    return true;
  }();
  (void)done;
}

[[noreturn]] void broken(const char* what) {
  const std::string line = std::string("broken invariant: ") + what + "\n";
  if (write(2, line.data(), line.size()) < 0) __builtin_trap();
  __builtin_trap();
}

void redraw() {
  drawscene(scene);
  al_set_target_bitmap(window);
  draw_overlays();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  init_once();
  static ALLEGRO_FONT* font = al_create_builtin_font();
  test::reset_all();
  const char* path = fuzz::drawing_input(data, size);
  builtinFont = font;
  winw = WINW;
  winh = WINH;
  max_texturemap = 512;
  scene = al_create_bitmap(winw, winh);
  al_set_target_bitmap(window);
  set_viewport(0, 0, winw, winh);
  load_default_layers();
  loadcadfile(path);

  zoom_to_extents();
  if (!std::isfinite(xscale) || !(xscale > 0) || !std::isfinite(yscale) || !(yscale > 0) ||
      !std::isfinite(xoffset) || !std::isfinite(yoffset))
    broken("Zoom To Extents left a view that is not finite");
  redraw();
  select_all();
  redraw();

  const std::string out = fuzz::scratch_dir() + "/print.out";
  set("Image DPI", "20");  // the page's picture stays small: each input prints it twice
  for (const char* target : TARGETS) {
    set("Print Target", target);
    for (const char* range : {"All", "Displayed"}) spider_print(out.c_str(), range);
  }
  std::string pdf;
  const int* order = nullptr;
  const int count = spider_walk_order("All", &order);
  page_pdf_bytes(&pdf, order, count);
  unlink(out.c_str());

  test::reset_all();
  return 0;
}
