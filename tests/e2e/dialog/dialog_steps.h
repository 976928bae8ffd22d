// Steps the dialog tests share: naming a file in the load dialog, counting saved items.
#pragma once

#include <string>

#include "e2e/harness.h"

namespace sketra::e2e {

// Types a path into the load dialog's location field (Control+L opens it) until the dialog
// goes away. A key sent while the dialog is still coming up may be dropped, so the path is
// typed again while the dialog stays; false when it never went away.
inline bool choose(App& app, const std::string& path) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (!app.focus_window_named("Load File(s)")) return false;
    app.press("ctrl+l");
    app.press("ctrl+a");
    app.type(path);
    app.press("Delete");
    app.press("Return");
    if (app.wait_for([&] { return !app.window_named("Load File(s)"); }, 5s)) return true;
  }
  return false;
}

// The items of a saved drawing file.
inline int count_items(const std::string& saved) {
  int n = 0;
  for (std::size_t at = saved.find("!+item"); at != std::string::npos;
       at = saved.find("!+item", at + 1))
    ++n;
  return n;
}

}  // namespace sketra::e2e
