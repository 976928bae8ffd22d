// The current drawing's file names.
#include "state/document.h"

namespace sketra {

std::string filename;
std::string filenameexport;

}  // namespace sketra
