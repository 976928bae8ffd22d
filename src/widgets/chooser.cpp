// The file chooser.
#include "widgets/chooser.h"

namespace sketra {

int native_get_filenames(int, const std::string&, const std::string&) {
  return 0;
}

}  // namespace sketra
