// The file chooser: the platform's native file dialog through the native dialog add-on.
#include "widgets/chooser.h"

#include <allegro5/allegro_native_dialog.h>

#include <algorithm>

#include "state/ask.h"
#include "state/window.h"

namespace sketra {

// Shows the platform's file dialog and copies the chosen paths into the shared list
// `GlobalArrays_filelist`, bringing up the native dialog add-on first when it is not yet running.
int native_get_filenames(int mode, const std::string& title, const std::string& initial) {
  if (!al_is_native_dialog_addon_initialized() && !al_init_native_dialog_addon()) return 0;
  ALLEGRO_FILECHOOSER* dialog =
      al_create_native_file_dialog(initial.c_str(), title.c_str(), "*.*", mode);
  if (!dialog) return 0;
  if (!al_show_native_file_dialog(display, dialog)) {
    al_destroy_native_file_dialog(dialog);
    return 0;
  }
  const int count = al_get_native_file_dialog_count(dialog);
  const int kept = std::min(count, static_cast<int>(FILELISTMAX));
  if (kept > 0) {
    // The list grows when needed but is not cut, so entries past `kept` still hold older paths.
    GlobalArrays_filelist.resize(std::max<std::size_t>(GlobalArrays_filelist.size(), kept));
    for (int i = 0; i < kept; ++i) {
      const char* path = al_get_native_file_dialog_path(dialog, i);
      // The path belongs to the dialog, so it is copied before the dialog is destroyed.
      GlobalArrays_filelist[i] = std::string(path ? path : "").substr(0, FILEPATHMAX);
    }
  }
  al_destroy_native_file_dialog(dialog);
  return count < 0 ? 0 : count;
}

}  // namespace sketra
