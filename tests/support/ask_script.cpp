// A scripted stand-in for the two questions to the user.
#include "support/ask_script.h"

#include "state/ask.h"

namespace sketra::test {

namespace {

// Borrowed from the test, which must keep the script alive until uninstall_ask_script; it has to
// be set whenever a handler runs.
AskScript* current = nullptr;

int scripted_alert(const std::string& message, const std::string& buttons) {
  current->asked.push_back("alert:" + message + "|" + buttons);
  if (current->alerts.empty()) return 0;
  const int answer = current->alerts.front();
  current->alerts.pop_front();
  return answer;
}

// A scripted cancel is used up but leaves GlobalArrays_filelist as it was. Chosen paths replace
// the list and their number is returned, so an empty set of paths also returns 0 but clears the
// list.
int scripted_chooser(int mode, const std::string& title, const std::string& initial) {
  current->asked.push_back("chooser:" + std::to_string(mode) + "|" + title + "|" + initial);
  if (current->choosers.empty()) return 0;
  std::optional<std::vector<std::string>> answer = current->choosers.front();
  current->choosers.pop_front();
  if (!answer) return 0;
  GlobalArrays_filelist = *answer;
  return static_cast<int>(answer->size());
}

}  // namespace

void install_ask_script(AskScript& script) {
  current = &script;
  alert_handler = scripted_alert;
  chooser_handler = scripted_chooser;
}

void uninstall_ask_script() {
  current = nullptr;
  reset_ask();
}

}  // namespace sketra::test
