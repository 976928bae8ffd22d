// A scripted stand-in for the two questions to the user: answers are queued before the code
// under test asks, and every question asked is recorded.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace sketra::test {

struct AskScript {
  std::deque<int> alerts;  // answers of the next alerts, in order; none left: Escape (0)
  // Answers of the next choosers: the chosen paths, or nothing for a cancel; none left: cancel.
  std::deque<std::optional<std::vector<std::string>>> choosers;
  std::vector<std::string> asked;  // "alert:MESSAGE|BUTTONS" or "chooser:MODE|TITLE|INITIAL"
};

// Installs `script` as the alert and chooser handlers until `uninstall_ask_script`.
void install_ask_script(AskScript& script);
void uninstall_ask_script();

}  // namespace sketra::test
