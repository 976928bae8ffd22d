// The command string and the keyboard.
#include "widgets/cmdline.h"

#include <cstdio>
#include <string_view>

#include "model/layers.h"
#include "state/requests.h"
#include "state/typed_point.h"
#include "widgets/menu_choice.h"

namespace sketra {

std::string cmdcur;
std::string cmdstrsave;
std::string cmd;
std::string cmdparam;
int pathlen = 0;
std::uint8_t cmdshow = 0;
char inkeyold = 0;

namespace {

std::string promptpath;    // the path of the command that asked for a value
bool emptyenter = false;   // the last enter step took a bare Enter
bool promptasked = false;  // asked in this dispatch, not yet in the string

bool is_line_end(int c) {
  return c == '\n' || c == '\r';
}

// A layer name typed after "Set Layer" and NAME or NEW (L 5 NAME Walls, L NEW Walls) keeps
// the case it is typed in. The typed line itself tells: several keys may come in one frame,
// before the menu has looked at the path.
bool typing_layer_name() {
  if (cmdstr.empty() || cmdstr[0] != 'L') return false;
  std::string_view rest = std::string_view(cmdstr).substr(1);
  auto word = [&rest](std::string_view& w) {
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    const std::size_t end = rest.find(' ');
    if (end == std::string_view::npos) return false;  // the word is still being typed
    w = rest.substr(0, end);
    rest.remove_prefix(end);
    return true;
  };
  std::string_view first, second;
  if (!word(first)) return false;
  if (first == "NEW") return true;
  if (first.find_first_not_of("0123456789") != std::string_view::npos) return false;
  return word(second) && second == "NAME";
}

// So does a group name typed after "Set Group" (M G, a blank, the name).
bool typing_group_name() {
  return cmdstr.rfind("MG ", 0) == 0;
}

// A full command string takes no more characters and has no room for a line end: the user
// is told, and Enter empties it instead of running a line that may have lost its end.
void say_full() {
  style.message = "Command line full (255 characters): Enter refuses it.";
  needtoshowmouse = 1;
}

void refuse_line() {
  cmdstr.clear();
  cmdshow = 1;
  style.message = "Command line refused: it reached its limit of 255 characters.";
  needtoshowmouse = 1;
}

}  // namespace

void addchar(int c, int replace) {
  const bool inplace = replace == 1 && !cmdstr.empty();
  if (cmdstr.size() < CMDSTRMAX || inplace) {
    if (c >= 'a' && c <= 'z' && !typing_layer_name() && !typing_group_name()) c = c - 'a' + 'A';
    if (replace == 0 || c != inkeyold) cmdshow = 1;
    if (inplace)
      cmdstr.back() = static_cast<char>(c);
    else
      cmdstr.push_back(static_cast<char>(c));
    if (cmdstr.size() == CMDSTRMAX && !is_line_end(c)) say_full();
  } else if (is_line_end(c)) {
    refuse_line();
  } else {
    say_full();
  }
  inkeyold = static_cast<char>(c);
}

void delchar() {
  if (!cmdstr.empty()) {
    cmdstr.pop_back();
    cmdshow = 1;
  } else {
    showmenu = 0;
  }
}

bool handlekeypresses(int replace, int c) {
  c &= 0xff;
  if ((c == ' ' || c == '?') && cmdstr.empty()) {
    showmenu = 1;
  } else if (c >= 32 && c <= 126) {
    addchar(c, replace);
  } else if (c == 8) {
    delchar();
  } else if (is_line_end(c)) {
    addchar(c, 0);
  }
  if (!cmdshow) return false;
  std::printf("cmdstr=[%s], cmdparam=[%s]       \n", cmdstr.c_str(), cmdparam.c_str());
  std::fflush(stdout);
  cmdshow = 0;
  return is_line_end(c) && cmdstr.find('=') != std::string::npos;
}

void enter_step() {
  emptyenter = false;
  if (cmdstr.empty() || !is_line_end(cmdstr.back())) return;
  emptyenter = cmdstr.find_first_not_of("\r\n") == std::string::npos;
  if (typed_point_start(cmdstr.front())) return;  // the frame's typed-point step reads it
  callback = button_current_callback.substr(0, CALLBACKMAX);
  promptpath.clear();  // an entered line answers (or leaves) any question
  cmdcur = cmdstr;
  pathlen = button_current_pathlen;
  cmdstr.pop_back();
  if (!cmdstr.empty()) cmdstr.pop_back();
  cmdstrsave = cmdstr;
}

bool entered_empty_line() {
  return emptyenter;
}

void derive_cmd() {
  std::size_t p = 0;
  while (p < cmdcur.size() && cmdcur[p] != ' ') ++p;
  while (p < cmdcur.size() && cmdcur[p] == ' ') ++p;
  // With "FA\n" and `pathlen` 1 the scan finds no blank and stops at 3; the cap brings it back to
  // 1, so `cmd` is "A\n".
  if (pathlen >= 0 && p > static_cast<std::size_t>(pathlen)) p = static_cast<std::size_t>(pathlen);
  cmd = cmdcur.substr(p);
}

void ask_for_value(const std::string& path, const std::string& message) {
  promptpath = path;
  promptasked = true;
  style.message = message;
}

void settle_value_prompt() {
  if (!promptasked) return;
  promptasked = false;
  cmdstr = promptpath + " ";
  cmdshow = 1;
}

bool value_prompt_waiting() {
  return !promptpath.empty() && cmdstr.size() > promptpath.size() &&
         cmdstr.compare(0, promptpath.size() + 1, promptpath + " ") == 0 &&
         !is_line_end(cmdstr.back());
}

bool escape_value_prompt() {
  if (!value_prompt_waiting()) {
    promptpath.clear();
    return false;
  }
  cmdstr.clear();
  cmdshow = 1;
  promptpath.clear();
  style.message = "Not changed.";
  return true;
}

void reset_cmdline() {
  promptpath.clear();
  promptasked = false;
  emptyenter = false;
  reset_cmdstr();
  cmdcur.clear();
  cmdstrsave.clear();
  cmd.clear();
  cmdparam.clear();
  pathlen = 0;
  cmdshow = 0;
  inkeyold = 0;
}

}  // namespace sketra
