// The 256 layers and the current style that new items take.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace sketra {

constexpr int MAXLAYERS = 256;

struct Layer {
  std::uint8_t defined = 0;
  std::string name;  // at most 255 characters
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  std::uint8_t locked = 0;
  std::uint8_t visible = 1;  // a layer that code defines shows unless it is hidden
};

struct Style {
  std::uint8_t changed = 0;  // layer, width, endcaps or borderonfilled changed
  std::uint8_t r = 255, g = 126, b = 29, a = 64;
  double width = 0.08;
  std::int32_t layer = 0;
  std::uint8_t showname = 0;
  std::uint8_t showpoints = 0;
  std::uint8_t showlines = 1;
  std::uint8_t useowncolor = 0;
  std::string message;    // status line text, at most 2047 characters
  std::string snaptext;   // the snap as typed
  std::string widthtext;  // the width as typed
  std::uint8_t endcaps = 0;
  std::uint8_t borderonfilled = 0;
  std::string name, category, net, id, group, subgroup;  // texts given to new items
};

extern std::array<Layer, MAXLAYERS> layers;
extern Style style;

// A hidden layer's items are not drawn, hit, snapped to, counted in the extents or printed;
// a locked layer's are drawn dimmed and snapped to, but never selected or changed.
bool layer_shown(int layer);       // defined and visible
bool layer_selectable(int layer);  // shown and not locked

void load_default_layers();  // defines the nineteen built-in layers 0..18
void style_defaults();       // start values of `style`, the two flags from the settings
void reset_layers();         // every layer undefined and empty (start of program; tests)
void reset_style();          // `style` as the program starts, before the settings (tests)

}  // namespace sketra
