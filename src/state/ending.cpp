// The end of the program, behind a replaceable function.
#include "state/ending.h"

#include <cstdio>

#include "state/requests.h"

namespace sketra {

ExitHandler exit_handler = nullptr;

void end_program(int status) {
  std::fflush(stdout);
  quitrequested = 1;
  if (exit_handler) exit_handler(status);
}

void reset_ending() {
  exit_handler = nullptr;
}

}  // namespace sketra
