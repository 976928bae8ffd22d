// The program: hands over to the shell's start-up.
#include "app/startup.h"

int main(int argc, char** argv) {
  return sketra::sketra_main(argc, argv);
}
