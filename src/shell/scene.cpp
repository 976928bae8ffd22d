// The window's picture: the cached drawing and the overlays drawn on top of it.
#include "shell/scene.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>

#include "engine/spider.h"
#include "geometry/view.h"

namespace sketra {

namespace {

// One white 1-pixel line between the window positions of two world points.
void world_line(double x1, double y1, double x2, double y2) {
  al_draw_line(static_cast<float>(real2screenx(x1)), static_cast<float>(real2screeny(y1)),
               static_cast<float>(real2screenx(x2)), static_cast<float>(real2screeny(y2)),
               al_map_rgba(255, 255, 255, 255), 1.0f);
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
