// The hotkey menu.
#include "widgets/menu.h"

#include <string_view>
#include <vector>

#include "base/settings.h"
#include "state/input.h"
#include "widgets/buttons.h"
#include "widgets/cmdline.h"
#include "widgets/menu_table.h"

namespace sketra {

// Shows the hotkey menu as columns of buttons, one column per typed level, and turns clicks into
// typed paths. The table is parsed once; menu_rebuild_step then drops the old buttons and calls
// menu() for the top level and each longer start of the typed path, which leaves the chosen
// command in `button_current_callback`. Clicks in menu_buttons_step change only `cmdstr` or
// `showmenu`, so the rebuild has to follow to show their effect.
std::array<int, MENUSLOTS> button_ids{};
std::array<std::string, MENUSLOTS> button_paths;
int showmenuold = 0;
std::string cmdstrold;

namespace {

// One table line taken apart. `line` is the expanded line: its leading blanks replaced by
// the characters above them, so it begins with the entry's path.
struct MenuEntry {
  std::string line;
  int depth = 0;
  char inkey = 0;
  char mode = 0;
  std::string label, command, hashname;
};

// Expands `raw` under the previous expanded line and splits it into its parts.
MenuEntry parse_line(const char* raw, const std::string& previous) {
  MenuEntry e;
  e.line.assign(raw, std::char_traits<char>::length(raw));
  if (e.line.size() > MENULINEMAX) e.line.resize(MENULINEMAX);
  while (e.depth < static_cast<int>(e.line.size()) && e.depth < MENUDEPTHMAX &&
         e.line[e.depth] == ' ') {
    // After "F,File" the raw " A.Save" becomes "FA.Save": depth 1, hotkey A, mode ".".
    if (e.depth < static_cast<int>(previous.size())) e.line[e.depth] = previous[e.depth];
    ++e.depth;
  }
  const std::size_t d = static_cast<std::size_t>(e.depth);
  if (d < e.line.size()) e.inkey = e.line[d];
  if (d + 1 < e.line.size()) e.mode = e.line[d + 1];
  const std::string rest = d + 2 < e.line.size() ? e.line.substr(d + 2) : std::string();
  const std::size_t bar1 = rest.find('|');
  e.label = rest.substr(0, bar1);
  if (bar1 != std::string::npos) {
    const std::size_t bar2 = rest.find('|', bar1 + 1);
    e.command = rest.substr(bar1 + 1, bar2 == std::string::npos ? bar2 : bar2 - bar1 - 1);
    if (bar2 != std::string::npos) e.hashname = rest.substr(bar2 + 1);
  }
  // A command ending in a blank takes the label as its argument: "Set " with label "mm" gives "Set
  // mm".
  if (!e.command.empty() && e.command.back() == ' ') e.command += e.label;
  return e;
}

// The table taken apart once, in table order up to "End": every rebuild walks these.
const std::vector<MenuEntry>& menu_entries() {
  static const std::vector<MenuEntry> entries = [] {
    std::vector<MenuEntry> v;
    std::string previous;
    for (int i = 0; i < MENUITEMSCOUNT; ++i) {
      if (std::string_view(menuitems[i]) == "End") break;
      v.push_back(parse_line(menuitems[i], previous));
      // Must be the expanded line, as a deeper entry copies its whole path from the one above.
      previous = v.back().line;
    }
    return v;
  }();
  return entries;
}

// Commands that take a typed value kept in settings: their label shows the value.
struct TypedSetting {
  const char* command;
  const char* key;
  const char* unset;  // shown while the key has no value
};
constexpr TypedSetting typedsettings[] = {
    {"Set Print Ratio", "Print Ratio", "1:1"},
    {"Set G-code Feed", "G-code Feed", "10"},
    {"Set Text Height", "Text Height", "0.125"},
};

int first_free_slot() {
  int slot = 0;
  while (slot < MENUSLOTS && !button_paths[slot].empty()) ++slot;
  // MENUSLOTS when all are taken; menu() tests for that before it writes.
  return slot;
}

}  // namespace

void menu(const std::string& path, char ch) {
  int slot = first_free_slot();
  const int n = static_cast<int>(path.size());
  const int x = (buttonw + buttonspacingx) * n + buttonx;
  bool first = true;
  for (const MenuEntry& e : menu_entries()) {
    if (e.depth != n || !e.line.starts_with(path)) continue;
    if (slot >= MENUSLOTS) break;
    std::string text = e.label;
    std::string clickpath = path + e.inkey;
    if (e.mode == '.') {
      text += "!";
      clickpath += "\n";
    }
    if (e.inkey == ch) {
      button_current_callback = e.command;
      text += "->";
    }
    if (!e.hashname.empty() && !e.command.empty() && e.command == get(e.hashname)) text += "*";
    for (const TypedSetting& t : typedsettings) {
      if (e.command != t.command) continue;
      const std::string& value = get(t.key);
      text += " [" + (value.empty() ? std::string(t.unset) : value) + "]";
    }
    const int id =
        first ? button.create(text, x, buttony, buttonw, buttonh) : button.createBelowLast(text);
    first = false;
    button_ids[slot] = id;
    button_paths[slot] = clickpath.substr(0, MENUPATHMAX);
    button_current_pathlen = n;
    ++slot;
  }
}

void menu_buttons_step() {
  mob = 0;
  if (button_Menu >= 0) {
    if (button.upped(button_Menu)) {
      if (showmenu || !cmdstr.empty()) {
        showmenu = 0;
        cmdstr.clear();
      } else {
        showmenu = 1;
      }
    }
    if (button.mob(button_Menu)) ++mob;
  }
  if (mouse_rb_upped && !cmdstr.empty()) delchar();
  for (int slot = 0; slot < MENUSLOTS; ++slot) {
    if (button_paths[slot].empty()) continue;
    // A click replaces the whole string, since the stored path starts at the top level.
    if (button.upped(button_ids[slot])) cmdstr = button_paths[slot];
    if (button.mob(button_ids[slot])) ++mob;
  }
}

void menu_rebuild_step() {
  if (cmdstr == cmdstrold && showmenu == showmenuold) return;
  button_current_callback.clear();
  for (int slot = 0; slot < MENUSLOTS; ++slot) {
    if (button_paths[slot].empty()) continue;
    // Destroying first frees the identifiers and slots that menu() fills below.
    button.destroy(button_ids[slot]);
    button_paths[slot].clear();
  }
  if (!cmdstr.empty() || showmenu) menu("", cmdstr.empty() ? '\0' : cmdstr[0]);
  // The path ends at the first character below "A": a blank, "=", a digit or the line end.
  for (std::size_t i = 0; i < cmdstr.size() && static_cast<signed char>(cmdstr[i]) >= 'A'; ++i)
    menu(cmdstr.substr(0, i + 1), i + 1 < cmdstr.size() ? cmdstr[i + 1] : '\0');
  cmdstrold = cmdstr;
  showmenuold = showmenu;
}

void reset_menu() {
  // The buttons themselves stay in the button table; this only forgets them.
  button_ids.fill(0);
  for (std::string& p : button_paths) p.clear();
  reset_menu_choice();
  showmenuold = 0;
  cmdstrold.clear();
}

}  // namespace sketra
