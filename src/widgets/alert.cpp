// The alert box.
#include "widgets/alert.h"

namespace sketra {

int alert_box(const std::string&, const std::string&) {
  return 0;
}

}  // namespace sketra
