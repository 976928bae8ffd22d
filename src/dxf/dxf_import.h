// DXF import: reads a DXF file through dxflib's callbacks straight into the drawing's items
// and layers (no second copy of the drawing), expanding block inserts as it goes.
#pragma once

#include <string>

namespace sketra::dxf {

struct ImportOptions {
  int default_units = 4;             // $INSUNITS code for files without one (millimetres)
  double tolerance = 0.001;          // inches a chord may stray from an arc, ellipse or spline
  long long max_items = 20'000'000;  // items at most, however the blocks multiply
};

// The options from the settings "DXF Import Units" and "DXF Arc Tolerance".
ImportOptions options_from_settings();

struct ImportResult {
  bool ok = false;      // false: refused, nothing added
  std::string message;  // the refusal's reason, or the summary line
  int items = 0;        // items added
};

// Imports `path` into the drawing. A refusal adds nothing; a file that breaks off is
// imported as far as it goes. Warnings go to standard error; nothing is printed otherwise.
ImportResult import_file(const char* path, const ImportOptions& options);

// The same from memory (the fuzz target).
ImportResult import_bytes(const char* data, std::size_t size, const ImportOptions& options);

bool is_dxf_path(const std::string& path);  // ends in ".dxf", any case

}  // namespace sketra::dxf
