// Fuzz target: any bytes as a drawing file or template, loaded into a fresh drawing.
#include <cstddef>
#include <cstdint>

#include "files/loader.h"
#include "fuzz_common.h"
#include "model/items.h"
#include "model/layers.h"

using namespace sketra;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* path = fuzz::drawing_input(data, size);
  reset_items();
  reset_layers();
  load_default_layers();
  loadcadfile(path);

  // What any load must leave: items on defined layers 0..255, geometry counts consistent.
  for (const Item& it : items) {
    if (it.layer < 0 || it.layer >= MAXLAYERS || !layers[it.layer].defined) __builtin_trap();
    if (it.line && it.line->pointscount() < 0) __builtin_trap();
  }
  for (const Layer& l : layers)
    if (l.name.size() > 255) __builtin_trap();
  reset_items();
  reset_layers();
  return 0;
}
