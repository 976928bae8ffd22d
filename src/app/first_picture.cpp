// The window's first picture, before the load.
#include "app/first_picture.h"

#include "app/frame.h"
#include "app/progress_bar.h"
#include "state/requests.h"

namespace sketra {

void show_first_picture() {
  // The frame's own drawing steps, on a drawing that holds no items yet.
  needtodrawscene = needtoshowscene = needtoshowmouse = 1;
  frame_scene_redraw();
  frame_show_scene();
  frame_overlays();
  // The load's bar at its start; presenting it presents the picture.
  show_progress("Loading", 0, 1);
  // What the load brings is drawn by the first frame after it, whatever the view.
  needtodrawscene = needtoshowscene = needtoshowmouse = 1;
}

}  // namespace sketra
