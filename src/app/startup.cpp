// Start-up and the main loop: the whole life of the program, and its window and surfaces.
#include "app/startup.h"

#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/first_picture.h"
#include "app/frame.h"
#include "app/launchtimes.h"
#include "app/progress_bar.h"
#include "base/fatal.h"
#include "base/settings.h"
#include "base/view.h"
#include "commands/cmd_file.h"
#include "commands/cmd_settings.h"
#include "commands/dxf_command.h"
#include "dxf/dxf_import.h"
#include "export/page.h"
#include "files/loader.h"
#include "model/items.h"
#include "model/journal.h"
#include "model/layers.h"
#include "state/ask.h"
#include "state/autosave.h"
#include "state/ending.h"
#include "state/input.h"
#include "state/pointer.h"
#include "state/window.h"
#include "widgets/alert.h"
#include "widgets/buttons.h"
#include "widgets/chooser.h"
#include "widgets/layers_panel.h"
#include "widgets/messages.h"

namespace sketra {

int size_from_setting(const char* key, int current) {
  const long value = std::strtol(get(key).c_str(), nullptr, 10);
  return value > 0 && value <= 0x7fffffff ? static_cast<int>(value) : current;
}

int sketra_main(int argc, char** argv) {
  launch_started();
  // Whole lines reach a pipe as they are printed, so a watching process sees them at once.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  messages_install();  // and the lines meant for the user show in the window too

  // Library version, button table.
  const std::uint32_t version = al_get_allegro_version();
  std::printf("al_get_allegro_version=%X: %d.%d.%d[%d]\n", static_cast<unsigned>(version),
              static_cast<int>(version >> 24), static_cast<int>((version >> 16) & 255),
              static_cast<int>((version >> 8) & 255), static_cast<int>(version & 255));
  doflip = 0;
  init_buttons();

  // The library, its add-ons, the font and the mouse; all but the image add-on are needed.
  if (!al_init()) {
    std::fprintf(stderr, "failed to initialize allegro!\n");
    return 255;
  }
  if (!al_init_image_addon()) std::fprintf(stderr, "Failed to init IIO addon.\n");
  if (!al_init_font_addon() || !(builtinFont = al_create_builtin_font())) {
    std::fprintf(stderr, "ERROR: Failed to create builtinFont!\n");
    return 255;
  }
  if (!al_install_mouse()) {
    std::fprintf(stderr, "failed to initialize the mouse!\n");
    return 255;
  }

  // The window, at the size the settings ask for.
  al_set_new_display_flags(ALLEGRO_WINDOWED | ALLEGRO_RESIZABLE | ALLEGRO_GENERATE_EXPOSE_EVENTS);
  al_set_new_display_option(ALLEGRO_SINGLE_BUFFER, 1, ALLEGRO_REQUIRE);
  al_set_new_display_option(ALLEGRO_VSYNC, 1, ALLEGRO_SUGGEST);
  al_set_new_display_option(ALLEGRO_SAMPLE_BUFFERS, 1, ALLEGRO_SUGGEST);
  al_set_new_display_option(ALLEGRO_SAMPLES, 16, ALLEGRO_SUGGEST);
  winw = size_from_setting("window.w", winw);
  winh = size_from_setting("window.h", winh);
  display = al_create_display(winw, winh);
  if (!display) {
    std::fprintf(stderr, "failed to create display!\n");
    return 255;
  }
  winw = al_get_display_width(display);
  winh = al_get_display_height(display);
  std::printf("ALLEGRO_VSYNC=%d\n", al_get_display_option(display, ALLEGRO_VSYNC));
  max_texturemap = al_get_display_option(display, ALLEGRO_MAX_BITMAP_SIZE);
  std::printf("Maximum texture size: %dx%d\n", max_texturemap, max_texturemap);
  // The window never exceeds the largest bitmap, also when the settings ask for more.
  if (limit_window_size()) {
    al_resize_display(display, winw, winh);
    winw = al_get_display_width(display);
    winh = al_get_display_height(display);
  }

  // Events, keyboard, primitives, and the bitmap that caches the drawing.
  event_queue = al_create_event_queue();
  if (!event_queue) {
    std::fprintf(stderr, "failed to create event_queue!\n");
    al_destroy_display(display);
    display = nullptr;
    return 255;
  }
  const bool keyboard = al_install_keyboard();
  al_init_primitives_addon();
  al_init_image_addon();
  al_register_event_source(event_queue, al_get_display_event_source(display));
  al_register_event_source(event_queue, al_get_mouse_event_source());
  if (keyboard) al_register_event_source(event_queue, al_get_keyboard_event_source());
  scene = al_create_bitmap(winw, winh);
  if (!scene) fatal_alloc(__LINE__, "main");
  al_init_timeout(&timeout, 0);

  // No layer yet; the user's locale with "." in numbers; the viewport covers the window.
  for (Layer& layer : layers) layer.defined = 0;
  std::setlocale(LC_ALL, "");
  std::setlocale(LC_NUMERIC, "C");
  set_viewport(0, 0, winw, winh);

  // Menu button, navigation ratios, the current style, the paper; the real questions to the
  // user.
  create_menu_button();
  zoomratio = ratio_from_setting(get("Zoom Ratio").c_str(), 14);
  panratio = ratio_from_setting(get("Pan Ratio").c_str(), 13);
  style_defaults();
  layerspanel = get("Show Layers") == "Show Layers";
  paper_from_setting();  // the paper the menu marks is the paper that prints
  alert_handler = alert_box;
  chooser_handler = native_get_filenames;
  exit_handler = [](int status) { std::exit(status); };

  // The drawing files of the command line, merged in order; the first names the drawing.
  // The window shows the progress of a long load, and of every long work after it.
  install_progress();
  if (argc > 1 && !dxf::is_dxf_path(argv[1])) {  // an imported file names the drawing itself
    filename = argv[1];
    set_window_title(argv[1]);
    if (argc > 2) ++modified;
  }
  load_default_layers();
  bool pictured = false;
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '\0') continue;
    std::printf("Loading %s....\n", argv[i]);
    if (!pictured) {
      show_first_picture();   // the window shows before the files are read
      launch_loading(false);  // and the load is timed from here, without that picture
      pictured = true;
    }
    if (dxf::is_dxf_path(argv[i])) {
      if (import_dxf(argv[i])) set_window_title(filename);
    } else {
      loadcadfile(argv[i]);
    }
  }
  if (!pictured) launch_loading(false);
  launch_loading(true);
  fit_start_view();      // a drawing beyond the start view opens whole, not on one corner
  journal_mark_saved();  // undo back to here is the drawing as loaded
  recovery_offer();
  autosave_start(autosave_clock());

  // The loop; ALT+X is tested before each frame ("File Quit" ends the process itself).
  keystate.fill(0);
  while (!main_loop_done() && !quitrequested) run_frame();
  std::printf("Main loop exited normally.\n");
  std::fflush(stdout);
  return 0;
}

}  // namespace sketra
