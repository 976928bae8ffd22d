// Reads a drawing file and merges it into the current drawing.
#pragma once

namespace sketra {

int loadcadfile(const char* path);  // always 0; every problem is reported with its line number

}  // namespace sketra
