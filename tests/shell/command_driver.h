// Shared by the command tests: a line typed into the command string and Enter, handed on the
// way the frame does it.
#pragma once

#include <string>

#include "app/dispatch.h"
#include "state/requests.h"
#include "support/capture.h"
#include "widgets/cmdline.h"
#include "widgets/menu.h"

namespace sketra::test {

// A menu path typed into the command string and Enter, as in the window: the frame's menu
// rebuild, Enter and dispatch steps; returns what they printed.
inline Output typed(const std::string& line) {
  return capture([&] {
    cmdstr = line;
    menu_rebuild_step();
    enter_step();
    if (callback.empty()) return;
    derive_cmd();
    dispatch_commands();
  });
}

}  // namespace sketra::test
