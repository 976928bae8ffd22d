// The layers panel: one row per defined layer (swatch, index, name, item count, and markers
// for visible, locked and current) at the right of the window, under the status panel. A
// click on a marker toggles it, a click elsewhere on a row makes that layer current, the
// wheel over the panel scrolls it. F2 and Options, Layers Panel show and hide it.
#pragma once

#include <string>

namespace sketra {

extern bool layerspanel;                 // shown
extern std::string layerspanel_command;  // a layer command a click asks for ("5 HIDE"), for
                                         // the frame to run as the frame's step, then cleared

constexpr float LAYERSPANELWIDTH = 300;  // pixels
constexpr float LAYERSPANELTOP = 44;     // under the status panel
constexpr float LAYERSPANELROW = 16;     // pixels a row

float layers_panel_left();             // its left edge in window pixels (with it shown)
float layers_panel_bottom();           // its lower edge in window pixels (with it shown)
bool layers_panel_over(int x, int y);  // the point lies on the shown panel

// Before the pointer step: takes the wheel over the panel for scrolling (the drawing does
// not zoom) and turns a click released on it into a command or a new current layer.
void layers_panel_step();
void draw_layers_panel();  // with the overlays

// What a click at window point (x, y) on the panel asks for: a layer command as for
// `layerspanel_command`, "CURRENT n" for a row, or empty.
std::string layers_panel_click(int x, int y);

void reset_layers_panel();  // hidden, scrolled to the top (tests)

}  // namespace sketra
