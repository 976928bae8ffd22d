// The 256 layers and the current style that new items take.
#include "model/layers.h"

#include "base/settings.h"
#include "model/touch.h"

namespace sketra {

// Holds the shared layer table and current style, and sets their starting contents. Loading the
// defaults overwrites only the first slots of the table and leaves the rest alone, while the
// resets replace whole values without telling the journal.
std::array<Layer, MAXLAYERS> layers;
Style style;

namespace {

struct BuiltinLayer {
  const char* name;
  std::uint8_t r, g, b;
};

// A row's place is its layer number: "Red" is row 3, so it becomes layer 3, and reordering rows
// would renumber layers.
constexpr BuiltinLayer kBuiltinLayers[] = {
    {"White", 255, 255, 255},  {"Grey", 127, 127, 127},  {"Black", 0, 0, 0},
    {"Red", 255, 0, 0},        {"Orange", 255, 128, 0},  {"Yellow", 255, 255, 0},
    {"Green", 0, 255, 0},      {"Cyan", 0, 255, 255},    {"Blue", 0, 0, 255},
    {"Violet", 127, 0, 255},   {"Magenta", 255, 0, 255}, {"Red2", 127, 0, 0},
    {"Orange2", 127, 64, 0},   {"Yellow2", 127, 127, 0}, {"Green2", 0, 127, 0},
    {"Cyan2", 0, 127, 127},    {"Blue2", 0, 0, 127},     {"Violet2", 63, 0, 127},
    {"Magenta2", 127, 0, 127},
};

}  // namespace

void load_default_layers() {
  // Must run before the first write, because the journal keeps the prior table for undo.
  journal_touch_layers();
  int i = 0;
  for (const BuiltinLayer& b : kBuiltinLayers) {
    Layer& l = layers[i++];
    l.defined = 1;
    l.visible = 1;
    l.locked = 0;
    l.a = 127;
    l.name = b.name;
    l.r = b.r;
    l.g = b.g;
    l.b = b.b;
  }
}

void style_defaults() {
  style = Style{};
  // Any non-empty setting text turns the flag on, even "0".
  style.endcaps = get("End Caps").empty() ? 0 : 1;
  style.borderonfilled = get("Border on Filled Poly").empty() ? 0 : 1;
}

void reset_layers() {
  layers.fill(Layer{});
}

void reset_style() {
  style = Style{};
}

}  // namespace sketra
