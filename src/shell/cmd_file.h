// The file commands: load, save, save as, save selected as, new, quit and print.
#pragma once

#include <string>

namespace sketra {

extern std::string filename;        // path of the current drawing, empty when none
extern std::string filenameexport;  // the last export path

void reset_file_commands();  // names back to their start values (tests)

}  // namespace sketra
