// The visible grid.
#include "app/grid.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/settings.h"
#include "base/view.h"
#include "state/pointer.h"
#include "state/requests.h"

namespace sketra {

namespace {
const std::string gridkey = "Show Grid";
const std::string gridcommand = "Set Grid";
}  // namespace

// Tries 1, 2, 5, then the same times ten, and so on. A spacing of 3 pixels gives 3, 6, 15, so the
// answer is 5; 0.3 pixels ends at 50, which is 15 pixels.
double grid_multiple(double spacingpixels) {
  // The negated comparison also turns NaN away.
  if (!(spacingpixels > 0) || !std::isfinite(spacingpixels)) return 0;
  double decade = 1;
  for (int i = 0; i < 40; ++i) {
    for (double m : {1.0, 2.0, 5.0})
      if (spacingpixels * m * decade >= GRIDMINPIXELS) return m * decade;
    decade *= 10;
  }
  // Still too small after 40 decades: 0, which makes draw_grid draw nothing.
  return 0;
}

bool grid_shown() {
  return get(gridkey) == gridcommand;
}

void draw_grid(int x, int y, int w, int h) {
  if (!grid_shown() || xcs <= 0 || ycs <= 0) return;
  const double ppx = xscale * xscreendpi, ppy = yscale * yscreendpi;
  const double mx = grid_multiple(xcs * ppx), my = grid_multiple(ycs * ppy);
  if (mx == 0 || my == 0) return;
  const double sx = xcs * mx, sy = ycs * my;  // world spacing of the dots shown
  // The world rectangle of the window rectangle, and the dot columns and rows inside it.
  const double wx1 = screen2realx(x), wx2 = screen2realx(x + w);
  // Window y grows downwards and world y upwards, so the bottom edge gives the lower bound.
  const double wy1 = screen2realy(y + h), wy2 = screen2realy(y);
  // Indices count from the snap origin, so dots keep their world places in whichever strip is
  // drawn. With origin 0, spacing 0.5 and edges 1.2 and 2.9, they run from 3 to 5.
  const double i1 = std::ceil((wx1 - xcso) / sx), i2 = std::floor((wx2 - xcso) / sx);
  const double j1 = std::ceil((wy1 - ycso) / sy), j2 = std::floor((wy2 - ycso) / sy);
  // Bounds the loops and the reserve below; NaN fails the test too.
  if (!(i2 - i1 < 1e5 && j2 - j1 < 1e5)) return;
  const ALLEGRO_COLOR c = al_map_rgb(110, 110, 110);
  std::vector<ALLEGRO_VERTEX> v;
  v.reserve(static_cast<std::size_t>((i2 - i1 + 1) * (j2 - j1 + 1)));
  for (double i = i1; i <= i2; ++i) {
    // The half puts the dot at a pixel's centre.
    const float px = static_cast<float>(std::floor(real2screenx(xcso + i * sx))) + 0.5f;
    for (double j = j1; j <= j2; ++j) {
      const float py = static_cast<float>(std::floor(real2screeny(ycso + j * sy))) + 0.5f;
      v.push_back(ALLEGRO_VERTEX{px, py, 0, 0, 0, c});
    }
  }
  if (!v.empty())
    al_draw_prim(v.data(), nullptr, nullptr, 0, static_cast<int>(v.size()),
                 ALLEGRO_PRIM_POINT_LIST);
}

void set_grid() {
  set(gridkey, grid_shown() ? std::string() : gridcommand);
  // The dots are part of the cached scene, so only a redraw shows the change.
  needtodrawscene = 1;
}

}  // namespace sketra
