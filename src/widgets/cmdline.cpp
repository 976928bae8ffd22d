// The command string and the keyboard.
#include "widgets/cmdline.h"

#include <cstdio>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "base/fatal.h"
#include "model/items.h"
#include "model/journal.h"
#include "model/layers.h"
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

// The texts a KEY=VALUE line can set, in the order they are tried.
struct TextKey {
  const char* keyword;
  const char* lower;  // as the confirmation line names it
  ItemText kind;
  std::string Style::*styletext;
};
const TextKey textkeys[] = {
    {"GROUP", "group", ItemText::Group, &Style::group},
    {"SUBGROUP", "subgroup", ItemText::Subgroup, &Style::subgroup},
    {"NAME", "name", ItemText::Name, &Style::name},
    {"CATEGORY", "category", ItemText::Category, &Style::category},
    {"NET", "net", ItemText::Net, &Style::net},
    {"ID", "id", ItemText::Id, &Style::id},
};

// KEY=VALUE: the key may be shortened to any start of a keyword (an empty key sets them
// all); the value ends at the first blank. Every selected item that changes counts once as
// an unsaved change.
void set_texts() {
  std::size_t cut = 0;
  while (cut < cmdstr.size() && static_cast<unsigned char>(cmdstr[cut]) > 32) ++cut;
  cmdstr.resize(cut);
  const std::size_t eq = cmdstr.find('=');
  if (eq != std::string::npos) {
    const std::string key = cmdstr.substr(0, eq);
    const std::string value = cmdstr.substr(eq + 1);
    std::vector<ItemText> kinds;
    for (const TextKey& t : textkeys) {
      if (!std::string_view(t.keyword).starts_with(key)) continue;
      style.*t.styletext = value.substr(0, STYLETEXTMAX);
      std::printf("set %s to [%s]\n", t.lower, (style.*t.styletext).c_str());
      kinds.push_back(t.kind);
    }
    journal_actor(cmdstr.substr(0, eq + 1));
    try {
      for (int i = 0; i < itemscount(); ++i) {
        if (!items[i].active || !items[i].selected) continue;
        bool changed = false;
        for (ItemText kind : kinds) changed = SetItemText(i, kind, value) || changed;
        if (changed) ++modified;
      }
    } catch (const std::bad_alloc&) {
      fatal_alloc(__LINE__, "handlekeypresses");
    }
  }
  cmdstr.clear();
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

void handlekeypresses(int replace, int c) {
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
  if (!cmdshow) return;
  std::printf("cmdstr=[%s], cmdparam=[%s]       \n", cmdstr.c_str(), cmdparam.c_str());
  std::fflush(stdout);
  cmdshow = 0;
  if (is_line_end(c) && cmdstr.find('=') != std::string::npos) set_texts();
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
