// The two questions to the user, behind replaceable functions.
#include "state/ask.h"

namespace sketra {

std::vector<std::string> GlobalArrays_filelist;
AlertHandler alert_handler = nullptr;
ChooserHandler chooser_handler = nullptr;

int alert(const std::string& message, const std::string& buttons) {
  return alert_handler ? alert_handler(message, buttons) : 0;
}

// The handler fills `GlobalArrays_filelist` itself, and its return value only tells chosen (above
// 0) from cancelled. The count comes from the list after the cut, so 1030 paths give 1024.
// Clearing first keeps an earlier choice from staying when no handler is installed.
int get_filenames(int mode, const std::string& title, const std::string& initial) {
  GlobalArrays_filelist.clear();
  if (!chooser_handler) return 0;
  const int n = chooser_handler(mode, title, initial);
  if (GlobalArrays_filelist.size() > FILELISTMAX) GlobalArrays_filelist.resize(FILELISTMAX);
  for (std::string& path : GlobalArrays_filelist)
    if (path.size() > FILEPATHMAX) path.resize(FILEPATHMAX);
  return n <= 0 ? 0 : static_cast<int>(GlobalArrays_filelist.size());
}

void reset_ask() {
  GlobalArrays_filelist.clear();
  alert_handler = nullptr;
  chooser_handler = nullptr;
}

}  // namespace sketra
