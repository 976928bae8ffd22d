// Steps the dialog tests share: knowing when a file dialog takes keys, naming a file in the
// load dialog, counting saved items.
#pragma once

#include <string>

#include "e2e/harness.h"

namespace sketra::e2e {

// Whether the dialog named `name` shows its name or location field at the top with the
// keyboard focus: the field's focus ring, blue, crosses the middle of the dialog's top band.
// Keys typed before that may be dropped by a dialog still coming up.
inline bool field_focused(App& app, const std::string& name) {
  const int mid = app.size_of_window_named(name).first / 2;
  for (int y = 0; y < 60; ++y) {
    const Rgb c = app.pixel_of_window_named(name, mid, y);
    if (c.b > 180 && c.r < 120 && c.g > 100 && c.g < 170) return true;
  }
  return false;
}

// Types a path into the load dialog's location field until the dialog goes away. The field
// opens with Control+L; keys sent while it is still opening would be dropped, so the path is
// typed only once it shows. A path that did not take (on a busy machine the dialog itself
// may still be coming up when Control+L is sent) is typed again while the dialog stays;
// false when it never went away.
inline bool choose(App& app, const std::string& path) {
  const std::string name = "Load File(s)";
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (!app.focus_window_named(name)) return false;
    app.press("ctrl+l");
    if (!app.wait_for([&] { return field_focused(app, name); }, 5s)) continue;
    app.press("ctrl+a");
    app.type(path);
    app.press("Delete");
    app.press("Return");
    if (app.wait_for([&] { return !app.window_named(name); }, 5s)) return true;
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
