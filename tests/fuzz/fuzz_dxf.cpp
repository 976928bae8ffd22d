// Fuzz target: any bytes as a DXF file, imported into a fresh drawing.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "dxf/dxf_import.h"
#include "fuzz_common.h"
#include "model/items.h"
#include "model/layers.h"

using namespace sketra;

namespace {

bool finite_point(const Point3& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::silence_diagnostics();
  reset_items();
  reset_layers();
  load_default_layers();
  dxf::ImportOptions options;
  options.max_items = 100000;  // blocks may multiply without end; each input stays quick
  const dxf::ImportResult r = dxf::import_bytes(reinterpret_cast<const char*>(data), size, options);

  // What any import must leave: a refusal adds nothing; items on defined layers with finite
  // geometry; arcs with a radius.
  if (!r.ok && itemscount() != 0) __builtin_trap();
  if (r.items != itemscount()) __builtin_trap();
  for (const Item& it : items) {
    if (it.layer < 0 || it.layer >= MAXLAYERS || !layers[it.layer].defined) __builtin_trap();
    if (it.line) {
      if (it.line->points.empty()) __builtin_trap();
      for (const Point3& p : it.line->points)
        if (!finite_point(p)) __builtin_trap();
      for (const Cutout& c : it.line->cutouts)
        for (const Point3& p : c.points)
          if (!finite_point(p)) __builtin_trap();
    }
    if (it.arc && !(it.arc->radius > 0 && finite_point(it.arc->center))) __builtin_trap();
  }
  for (const Layer& l : layers)
    if (l.name.size() > 255) __builtin_trap();
  reset_items();
  reset_layers();
  return 0;
}
