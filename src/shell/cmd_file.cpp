// The file commands.
#include "shell/cmd_file.h"

namespace sketra {

std::string filename;
std::string filenameexport;

void reset_file_commands() {
  filename.clear();
  filenameexport.clear();
}

}  // namespace sketra
