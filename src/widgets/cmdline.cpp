// The command string and the keyboard.
#include "widgets/cmdline.h"

#include <cstdio>

#include "state/requests.h"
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

bool is_line_end(int c) {
  return c == '\n' || c == '\r';
}

}  // namespace

void addchar(int c, int replace) {
  if (cmdstr.size() < CMDSTRMAX) {
    if (c >= 'a' && c <= 'z') c = c - 'a' + 'A';
    if (replace == 0 || c != inkeyold) cmdshow = 1;
    if (replace == 1 && !cmdstr.empty())
      cmdstr.back() = static_cast<char>(c);
    else
      cmdstr.push_back(static_cast<char>(c));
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
  if (cmdstr.empty() || !is_line_end(cmdstr.back())) return;
  const char first = cmdstr.front();
  if ((first >= '0' && first <= '9') || first == '.' || first == '@' || first == '-' ||
      first == '+' || first == ',') {
    std::printf("Simulate Mouse Click...\n");
    cmdstr.clear();
    return;
  }
  callback = button_current_callback.substr(0, CALLBACKMAX);
  cmdcur = cmdstr;
  pathlen = button_current_pathlen;
  cmdstr.pop_back();
  if (!cmdstr.empty()) cmdstr.pop_back();
  cmdstrsave = cmdstr;
}

void derive_cmd() {
  std::size_t p = 0;
  while (p < cmdcur.size() && cmdcur[p] != ' ') ++p;
  while (p < cmdcur.size() && cmdcur[p] == ' ') ++p;
  if (pathlen >= 0 && p > static_cast<std::size_t>(pathlen)) p = static_cast<std::size_t>(pathlen);
  cmd = cmdcur.substr(p);
}

void reset_cmdline() {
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
