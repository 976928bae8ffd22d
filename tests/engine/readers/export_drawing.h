// Shared by the export tests: a scratch folder for the export files, the print target, and
// the print pass that writes an export file. Drawings come from the test drawing builder.
#pragma once

#include <string>

#include "base/settings.h"
#include "engine/spider.h"
#include "export/export.h"
#include "model/items.h"
#include "model/layers.h"
#include "support/capture.h"
#include "support/drawing.h"

namespace sketra::test {

// A scratch folder as the working directory, so that the settings file and the exports
// stay there.
class ExportFiles {
 public:
  // Stores the target as the print target commands do (the first use loads the settings).
  void target(const std::string& value) {
    capture([&] { set("Print Target", value); });
  }

  std::string path(const std::string& name) const { return dir_.path() + "/" + name; }

 private:
  ScratchDir dir_;
};

// One "Print" pass over the drawing; what the pass prints is returned in `output`.
inline int print_drawing(const std::string& path, const std::string& filter = "All",
                         Output* output = nullptr) {
  int result = 0;
  Output o = capture([&] { result = spider_print(path.c_str(), filter); });
  if (output) *output = o;
  return result;
}

}  // namespace sketra::test
