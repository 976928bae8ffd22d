// Start-up and the main loop: the whole life of the program.
#pragma once

namespace sketra {

int sketra_main(int argc, char** argv);  // returns the exit status

// The window size a setting asks for: a decimal number above 0, else `current`.
int size_from_setting(const char* key, int current);

}  // namespace sketra
