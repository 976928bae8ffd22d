// The file chooser: the platform's native file dialog.
#pragma once

#include <string>

namespace sketra {

// Shows the native dialog; fills `GlobalArrays_filelist` and returns the number of paths
// chosen, 0 when cancelled or when the dialog cannot be created.
int native_get_filenames(int mode, const std::string& title, const std::string& initial);

}  // namespace sketra
