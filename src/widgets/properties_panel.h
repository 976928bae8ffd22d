// The properties panel: what the selection is and measures (items by kind, layers, colour,
// width, one item's texts, lengths, perimeters, areas, an arc's figures, the extents), every
// length in inches and in the unit the snap was last typed in (mm when it named none). It
// stands at the right of the window, under the layers panel when that is shown, follows the
// selection as it changes, and prints what it shows whenever that changes. "Properties"
// shows and hides it; Escape hides it.
#pragma once

#include <string>
#include <vector>

namespace sketra {

extern bool propertiespanel;  // shown

// The panel's lines for the selection as it is now.
std::vector<std::string> properties_lines();

// After the frame's drawing steps changed what there is: refreshes the shown lines when the
// drawing, the selection or the snap's unit changed, printing them ("Properties: " and a
// line) when they differ. True when the panel must be drawn again.
bool properties_panel_step();

float properties_panel_left();             // its left edge in window pixels (with it shown)
bool properties_panel_over(int x, int y);  // the point lies on the shown panel
void draw_properties_panel();              // with the overlays

bool close_properties_panel();  // Escape: true when it hid the shown panel

void reset_properties_panel();  // hidden, nothing kept (tests)

}  // namespace sketra
