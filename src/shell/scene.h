// The cached picture of the drawing, redrawn only when it is marked stale.
#pragma once

struct ALLEGRO_BITMAP;

namespace sketra {

// Draws the drawing and the origin marker into `target` on the grey background, then makes
// the previous drawing target current again.
void drawscene(ALLEGRO_BITMAP* target);

}  // namespace sketra
