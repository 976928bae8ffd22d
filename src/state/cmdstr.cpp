// The typed command string.
#include "state/cmdstr.h"

namespace sketra {

std::string cmdstr;

void reset_cmdstr() {
  cmdstr.clear();
}

}  // namespace sketra
