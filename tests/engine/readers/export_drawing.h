// Shared by the export tests: a scratch folder for the export files, the print target, and
// the print pass that writes an export file. Drawings come from the test drawing builder.
#pragma once

#include <gtest/gtest.h>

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

  // Prints the whole drawing through `target` into the file `name` here, which must succeed
  // without a word on standard error; the file's path.
  std::string print(const std::string& target, const std::string& name);
  // Runs a reader's command line in this folder, which must succeed; what it printed.
  std::string run(const std::string& command) const;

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

inline std::string ExportFiles::print(const std::string& target_value, const std::string& name) {
  target(target_value);
  const std::string file = path(name);
  Output o;
  EXPECT_EQ(print_drawing(file, "All", &o), 0) << o.err;
  EXPECT_EQ(o.err, "");
  return file;
}

inline std::string ExportFiles::run(const std::string& command) const {
  std::string out;
  EXPECT_EQ(run_command("cd '" + dir_.path() + "' && " + command, &out), 0) << command << "\n"
                                                                            << out;
  return out;
}

// The page formats and the command that renders each to page.png at 50 dpi.
struct PageCase {
  const char* target;
  const char* file;
  const char* reader;   // program that must be installed
  const char* convert;  // shell command from the file to page.png, at 50 dpi
};
inline const PageCase PageCases[] = {
    {"Set Print Output PDF", "print.pdf", "pdftoppm",
     "pdftoppm -r 50 -png -singlefile print.pdf page"},
    {"Set Print Output SVG", "print.svg", "rsvg-convert",
     "rsvg-convert --dpi-x 50 --dpi-y 50 -f png -o page.png print.svg"},
    {"Set Print Output Postscript", "print.ps", "gs",
     "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r50 -sOutputFile=page.png print.ps"},
    {"Set Print Output Image", "page.png", "true", "true"},
};

}  // namespace sketra::test
