// The visible grid: dots at the snap spacing and origin, drawn into the scene under the
// items (so an unchanged view costs only the scene's copy), thinned where they would crowd.
#pragma once

namespace sketra {

constexpr double GRIDMINPIXELS = 8;  // dots closer than this are thinned

// The multiple of the snap spacing the grid shows: 1, 2, 5, 10, 20, 50, ... the first whose
// distance on screen is at least GRIDMINPIXELS; 0 when the spacing is no number of pixels.
double grid_multiple(double spacingpixels);

bool grid_shown();  // "Set Grid" has turned it on (kept in the settings)

// The dots inside the window rectangle (x, y, w, h) of the current target, at the view.
void draw_grid(int x, int y, int w, int h);

void set_grid();  // "Set Grid": toggles the grid

}  // namespace sketra
