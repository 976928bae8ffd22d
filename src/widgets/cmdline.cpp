// The command string and the keyboard.
#include "widgets/cmdline.h"

namespace sketra {

std::string cmdstr;
std::string cmdcur;
std::string cmdstrsave;
std::string cmd;
int pathlen = 0;

void handlekeypresses(int, int) {
  // Typed characters edit the command string here.
}

void enter_step() {
  // A command string ending in a line end becomes `callback` here.
}

void derive_cmd() {
  // The parameter text of the running command is cut from `cmdcur` here.
}

void reset_cmdline() {
  cmdstr.clear();
  cmdcur.clear();
  cmdstrsave.clear();
  cmd.clear();
  pathlen = 0;
}

}  // namespace sketra
