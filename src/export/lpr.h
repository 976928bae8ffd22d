// Handing a finished print to the system's printer queue program, started directly.
#pragma once

#include <string>

namespace sketra {

// The full path of an executable `name` in a directory of PATH; empty when there is none.
std::string find_program(const char* name);

// Starts `program` without arguments and without a shell, writes `data` to its standard
// input and waits for it; returns its exit status, or -1 when it could not be run or was
// ended by a signal.
int run_with_input(const std::string& program, const std::string& data);

}  // namespace sketra
