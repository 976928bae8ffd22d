// Start-up and the frame loop: the whole life of the program.
#pragma once

namespace sketra {

int sketra_main(int argc, char** argv);  // returns the exit status

}  // namespace sketra
