// The two questions to the user, behind replaceable functions: the alert box and the file
// chooser. Start-up installs the real ones; tests install scripted answers.
#pragma once

#include <string>
#include <vector>

namespace sketra {

constexpr std::size_t FILELISTMAX = 1024;  // paths the chooser returns at most
constexpr std::size_t FILEPATHMAX = 1023;  // characters of each path

// Paths chosen by the last `get_filenames`, in order.
extern std::vector<std::string> GlobalArrays_filelist;

using AlertHandler = int (*)(const std::string& message, const std::string& buttons);
using ChooserHandler = int (*)(int mode, const std::string& title, const std::string& initial);
extern AlertHandler alert_handler;      // null: every question is answered as Escape
extern ChooserHandler chooser_handler;  // null: every chooser is cancelled

// Shows `message` with the comma-separated `buttons`; the 1-based button chosen, 0 on Escape.
int alert(const std::string& message, const std::string& buttons);

// Lets the user choose files (mode flags as the native dialog takes them); fills
// `GlobalArrays_filelist` and returns how many were chosen, 0 when cancelled.
int get_filenames(int mode, const std::string& title, const std::string& initial);

void reset_ask();  // no handlers, no chosen paths (tests)

}  // namespace sketra
