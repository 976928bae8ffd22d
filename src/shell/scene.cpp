// The window's picture: the cached drawing and the overlays drawn on top of it.
#include "shell/scene.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>

#include <algorithm>
#include <cmath>

#include "engine/page.h"
#include "engine/spider.h"
#include "geometry/view.h"
#include "settings/settings.h"

namespace sketra {

namespace {

// One white 1-pixel line between the window positions of two world points.
void world_line(double x1, double y1, double x2, double y2) {
  al_draw_line(static_cast<float>(real2screenx(x1)), static_cast<float>(real2screeny(y1)),
               static_cast<float>(real2screenx(x2)), static_cast<float>(real2screeny(y2)),
               al_map_rgba(255, 255, 255, 255), 1.0f);
}

// The page outline where a print would put it: thin dashes, 6 pixels drawn and 4 left out,
// counted from each edge's start; only the part inside `w` x `h` is drawn, so that a page
// many windows wide costs no more than one.
void preview_frame(float w, float h) {
  double xs[4], ys[4];
  if (!page_frame(xs, ys)) return;
  const ALLEGRO_COLOR colour = al_map_rgba(192, 192, 192, 255);
  constexpr double On = 6, Period = 10;
  for (int i = 0; i < 4; ++i) {
    const double x1 = real2screenx(xs[i]), y1 = real2screeny(ys[i]);
    const double x2 = real2screenx(xs[(i + 1) % 4]), y2 = real2screeny(ys[(i + 1) % 4]);
    const bool across = std::abs(x2 - x1) >= std::abs(y2 - y1);  // page edges stay upright
    const double fixed = across ? y1 : x1;
    if (!(fixed >= -1 && fixed <= (across ? h : w) + 1)) continue;
    const double a = across ? x1 : y1, b = across ? x2 : y2;
    const double lo = std::max(std::min(a, b), -Period),
                 hi = std::min(std::max(a, b), double(across ? w : h) + Period);
    const double from = std::min(a, b);
    for (double t = from + std::floor((lo - from) / Period) * Period; t < hi; t += Period) {
      const double e = std::min(t + On, std::max(a, b));
      const float f = static_cast<float>(std::floor(fixed)) + 0.5f;  // on one pixel row
      if (across)
        al_draw_line(static_cast<float>(t), f, static_cast<float>(e), f, colour, 1.0f);
      else
        al_draw_line(f, static_cast<float>(t), f, static_cast<float>(e), colour, 1.0f);
    }
  }
}

}  // namespace

void drawscene(ALLEGRO_BITMAP* target) {
  if (target == nullptr) return;
  ALLEGRO_BITMAP* previous = al_get_target_bitmap();
  al_set_target_bitmap(target);
  al_clear_to_color(al_map_rgb(64, 64, 64));

  // While a tool builds an item, the overlay draws that item; during a move preview the
  // overlay draws the selection at its offset. The scene leaves those out.
  if (singleitem < 0) {
    if (GlobalChars_DrawSelectedOffset)
      spider_draw_unselected();
    else
      spider_draw();
  } else {
    spider("Draw", "AllButSingleItem", nullptr);
  }

  if (get("Show Preview Frame") == "Show Preview Frame")
    preview_frame(static_cast<float>(al_get_bitmap_width(target)),
                  static_cast<float>(al_get_bitmap_height(target)));

  // Origin marker: both axes one inch long from the origin, each with a half arrowhead.
  world_line(0, -0.1, 0, 1);
  world_line(0, 1, -0.1, 0.9);
  world_line(-0.1, 0, 1, 0);
  world_line(1, 0, 0.9, -0.1);

  al_set_target_bitmap(previous);
}

void draw_overlays() {
  // The edited item, the buttons, the crosshair, the select box and the status panel are
  // drawn here on top of the scene.
}

}  // namespace sketra
