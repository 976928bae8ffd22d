// A DXF import as the user asks for it (File Load, the command line): the messages, and the
// name the drawing takes from it.
#pragma once

#include <string>

namespace sketra {

// Imports `path` into the drawing. The summary, or the refusal, goes to the status line and
// to standard output (a refusal to standard error). An unnamed drawing takes the file's name
// with ".skt" in place of ".dxf"; a named one keeps its name. True when imported.
bool import_dxf(const std::string& path);

// Before File Save writes `path`: when an import gave the drawing that name and a file of
// that name exists, the user is asked first. True when the save may go on.
bool dxf_save_may_write(const std::string& path);

void reset_dxf_command();  // forgets the name an import gave (tests)

}  // namespace sketra
