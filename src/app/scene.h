// The window's picture: the cached drawing, redrawn only when it is marked stale, and the
// overlays drawn on top of it at every repaint.
#pragma once

#include <string>

struct ALLEGRO_BITMAP;

namespace sketra {

// Draws the drawing and the origin marker into `target` on the grey background, then makes
// the previous drawing target current again. The scene remembers the view it drew.
void drawscene(ALLEGRO_BITMAP* target);

// A pan: when the view differs from the one `target` was drawn for only in its offsets,
// shifts the picture by the whole pixels they moved and draws only the uncovered strips;
// a remainder under a pixel is carried (the picture stays drawn for the view it reached).
// The shifted picture is made in a second bitmap of the same kind, in one copy, which then
// takes the place of `target`; the old one is kept for the next pan (and released by
// reset_scene). False when a full redraw is needed instead (another change, or a shift of a
// whole window).
bool scrollscene(ALLEGRO_BITMAP*& target);

// Strips were drawn or a remainder carried since the last full redraw: the frame redraws
// in full once the view has been still for SCENESETTLESECONDS.
bool scene_unsettled();
constexpr double SCENESETTLESECONDS = 0.3;

void reset_scene();  // forgets the drawn view and releases the spare bitmap (tests)

// What every repaint draws on top of the copied scene: the item being built, the dragged
// selection, the buttons, the crosshair, the select box and the status panel.
void draw_overlays();

// The status panel's first line: the cursor in inches and millimetres, the current layer and
// its name, the width and the snap.
std::string status_line();

}  // namespace sketra
