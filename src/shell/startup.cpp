// Start-up and the frame loop (being built).
#include "shell/startup.h"

namespace sketra {

int sketra_main(int, char**) { return 0; }

}  // namespace sketra
