// The two questions to the user, behind replaceable functions.
#include "state/ask.h"

#include <algorithm>
#include <cstdio>

#include "model/layers.h"

namespace sketra {

std::vector<std::string> GlobalArrays_filelist;
AlertHandler alert_handler = nullptr;
ChooserHandler chooser_handler = nullptr;

int alert(const std::string& message, const std::string& buttons) {
  return alert_handler ? alert_handler(message, buttons) : 0;
}

int get_filenames(int mode, const std::string& title, const std::string& initial) {
  GlobalArrays_filelist.clear();
  if (!chooser_handler) return 0;
  const int n = chooser_handler(mode, title, initial);
  if (n <= 0) return 0;
  if (GlobalArrays_filelist.size() > FILELISTMAX) GlobalArrays_filelist.resize(FILELISTMAX);
  // A path cut to fit would name another file: one that does not fit is not used at all.
  const auto toolong = [](const std::string& path) { return path.size() > FILEPATHMAX; };
  if (std::erase_if(GlobalArrays_filelist, toolong) > 0) {
    style.message =
        "Not used: a chosen path is longer than " + std::to_string(FILEPATHMAX) + " characters.";
    std::printf("%s\n", style.message.c_str());
  }
  return static_cast<int>(GlobalArrays_filelist.size());
}

void reset_ask() {
  GlobalArrays_filelist.clear();
  alert_handler = nullptr;
  chooser_handler = nullptr;
}

}  // namespace sketra
