// The window's picture: the cached drawing, redrawn only when it is marked stale, and the
// overlays drawn on top of it at every repaint.
#pragma once

#include <string>

struct ALLEGRO_BITMAP;

namespace sketra {

// Draws the drawing and the origin marker into `target` on the grey background, then makes
// the previous drawing target current again.
void drawscene(ALLEGRO_BITMAP* target);

// What every repaint draws on top of the copied scene: the item being built, the dragged
// selection, the buttons, the crosshair, the select box and the status panel.
void draw_overlays();

// The status panel's first line: the cursor in inches and millimetres, the current layer and
// its name, the width and the snap.
std::string status_line();

}  // namespace sketra
