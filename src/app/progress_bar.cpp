// Progress of long work in the window.
#include "app/progress_bar.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/events.h"
#include "base/progress.h"
#include "base/view.h"
#include "state/input.h"
#include "state/requests.h"
#include "state/window.h"

namespace sketra {

void install_progress() {
  progress_hook = show_progress;
}

void show_progress(const char* what, long long done, long long total) {
  // The events that arrived meanwhile, as a frame would take them; closing the window asks
  // to quit once the work is over.
  while (event_queue && al_get_next_event(event_queue, &event)) {
    if (event.type == ALLEGRO_EVENT_DISPLAY_CLOSE) {
      if (queuedcallback.empty()) queuedcallback = "File Quit";
      continue;
    }
    handle_event(event);
  }
  if (main_loop_done()) {
    std::printf("Main loop exited normally.\n");
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(0);
  }

  ALLEGRO_BITMAP* target = window_bitmap();
  if (!target) return;
  ALLEGRO_BITMAP* previous = al_get_target_bitmap();
  al_set_target_bitmap(target);
  // The status panel's first band, opaque, with the done part filled.
  const float x1 = 105, y1 = 4, x2 = static_cast<float>(vpw - 10), y2 = 19;
  al_draw_filled_rectangle(x1, y1, x2, y2, al_map_rgb(0, 0, 0));
  std::string text = what;
  if (total > 0) {
    const double part = done >= total ? 1.0 : done <= 0 ? 0.0 : double(done) / double(total);
    if (x2 > x1)
      al_draw_filled_rectangle(x1, y1, x1 + float(part * (x2 - x1)), y2, al_map_rgb(0, 96, 0));
    text += " " + std::to_string(static_cast<int>(part * 100)) + "%";
  } else {
    text += " " + std::to_string(done);
  }
  if (builtinFont) al_draw_text(builtinFont, al_map_rgb(0, 255, 0), 110, 8, 0, text.c_str());
  present_now();
  al_set_target_bitmap(previous);
}

}  // namespace sketra
