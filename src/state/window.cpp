// The window and its surfaces, and the display calls the rest of the program needs.
#include "state/window.h"

#include <cstdio>

#include "base/fatal.h"
#include "base/settings.h"
#include "base/view.h"
#include "state/requests.h"

namespace sketra {

// Owns the window's size and off-screen scene and wraps the display calls. A resize passes through
// window_resized to handle_resize, which limits the size, rebuilds the scene and starts a
// countdown that present_paced runs down. Calls that need a display do nothing, or use the current
// target bitmap, while there is none.
ALLEGRO_DISPLAY* display = nullptr;
ALLEGRO_EVENT_QUEUE* event_queue = nullptr;
ALLEGRO_EVENT event;
ALLEGRO_TIMEOUT timeout;
ALLEGRO_BITMAP* scene = nullptr;
ALLEGRO_FONT* builtinFont = nullptr;
int winw = 800, winh = 600;
int max_texturemap = 0;

// `max_texturemap` must be set first: at its start value of 0, both sides would be cut to 0.
bool limit_window_size() {
  bool cut = false;
  if (winw > max_texturemap) {
    std::printf(
        "Oops! Requested window width of %d is greater than maximum texturemap of %d. Setting "
        "to %d.\n",
        winw, max_texturemap, max_texturemap);
    winw = max_texturemap;
    cut = true;
  }
  if (winh > max_texturemap) {
    std::printf(
        "Oops! Requested window height of %d is greater than maximum texturemap of %d. "
        "Setting to %d.\n",
        winh, max_texturemap, max_texturemap);
    winh = max_texturemap;
    cut = true;
  }
  return cut;
}

void handle_resize(int width, int height) {
  novsync = NOVSYNCFRAMES;
  needtodrawscene = 1;
  winw = width;
  winh = height;
  if (limit_window_size() && display) al_resize_display(display, winw, winh);
  // The new bitmap does not carry over the old picture, hence the redraw request above.
  if (scene) {
    al_destroy_bitmap(scene);
    scene = al_create_bitmap(winw, winh);
    if (!scene) fatal_alloc(__LINE__, "main");
  }
  set_viewport(0, 0, winw, winh);
}

void window_resized(int width, int height) {
  if (display) al_acknowledge_resize(display);
  handle_resize(width, height);
}

void set_window_title(const std::string& title) {
  if (display) al_set_window_title(display, title.c_str());
}

ALLEGRO_BITMAP* window_bitmap() {
  return display ? al_get_backbuffer(display) : al_get_target_bitmap();
}

void present_paced() {
  if (novsync > 0) {
    // Every resize restarts the count, so a run of resizes stores the size once, after the tenth
    // presentation following the last.
    --novsync;
    if (novsync == 0) {
      set("window.w", std::to_string(winw));
      set("window.h", std::to_string(winh));
    }
  }
  if (!display) return;
  // Where waiting for the retrace is not possible, a rest of a sixtieth of a second keeps the
  // pace.
  if (novsync <= 0 && !al_wait_for_vsync()) al_rest(1.0 / 60);
  al_flip_display();
}

void present_now() {
  if (display) al_flip_display();
}

void reset_window() {
  if (scene) al_destroy_bitmap(scene);
  scene = nullptr;
  display = nullptr;
  event_queue = nullptr;
  builtinFont = nullptr;
  winw = 800;
  winh = 600;
  max_texturemap = 0;
}

}  // namespace sketra
