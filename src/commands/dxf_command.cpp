#include "commands/dxf_command.h"

#include <sys/stat.h>

#include <cstdio>

#include "dxf/dxf_import.h"
#include "model/items.h"
#include "model/layers.h"
#include "state/ask.h"
#include "state/document.h"

namespace sketra {

namespace {

constexpr std::size_t MESSAGEMAX = 2047;  // characters of the status line text

std::string named_by_import;  // the drawing's name when an import gave it

}  // namespace

bool import_dxf(const std::string& path) {
  const dxf::ImportResult r = dxf::import_file(path.c_str(), dxf::options_from_settings());
  if (!r.ok) {
    const std::string line = "Cannot import \"" + path + "\": " + r.message;
    std::fprintf(stderr, "%s\n", line.c_str());
    style.message = line.substr(0, MESSAGEMAX);
    return false;
  }
  std::printf("%s\n", r.message.c_str());
  style.message = r.message.substr(0, MESSAGEMAX);
  ++modified;  // the drawing now differs from any file of it
  if (filename.empty()) {
    filename = path.substr(0, path.size() - 4) + ".skt";
    named_by_import = filename;
  }
  return true;
}

bool dxf_save_may_write(const std::string& path) {
  if (named_by_import.empty() || path != named_by_import) return true;
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && alert("ALERT: File exists!", "OVERWRITE,CANCEL") != 1)
    return false;
  named_by_import.clear();  // asked once: the drawing is that file's now
  return true;
}

void reset_dxf_command() {
  named_by_import.clear();
}

}  // namespace sketra
