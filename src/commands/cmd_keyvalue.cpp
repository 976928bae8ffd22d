// KEY=VALUE on the style and the selected items.
#include "commands/cmd_keyvalue.h"

#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "base/fatal.h"
#include "base/settings.h"
#include "model/annotation.h"
#include "model/items.h"
#include "model/journal.h"
#include "model/layers.h"
#include "state/cmdstr.h"

namespace sketra {

namespace {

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

// The settings a KEY=VALUE line sets, tried before the texts; their keys are whole words.
struct SettingKey {
  const char* keyword;
  const char* setting;
  bool (*valid)(std::string_view value);
  const char* expected;  // what a refusal says the value must be
};
const SettingKey settingkeys[] = {
    {"DIMUNITS", "Dimension Units",
     [](std::string_view v) { return dimension_units_per_inch(v).has_value(); },
     "MM, CM, ME, IN or FT"},
    {"DIMDECIMALS", "Dimension Decimals",
     [](std::string_view v) { return read_dimension_decimals(v).has_value(); }, "0 to 6"},
};

// A setting's KEY=VALUE: stored when the value is valid, else refused with a message.
bool set_setting_key(const std::string& key, const std::string& value) {
  for (const SettingKey& k : settingkeys) {
    if (key != k.keyword) continue;
    if (!k.valid(value)) {
      std::fprintf(stderr, "ERROR: \"%s\" is not a %s (%s).\n", value.c_str(), k.setting,
                   k.expected);
      style.message =
          std::string("Not a ") + k.setting + ": \"" + value + "\" (" + k.expected + ")";
      return true;
    }
    set(k.setting, value);
    std::printf("set %s to [%s]\n", k.setting, value.c_str());
    style.message = std::string(k.setting) + ": " + value;
    return true;
  }
  return false;
}

}  // namespace

// The key may be shortened to any start of a keyword (an empty key sets them all); the value
// ends at the first blank. Every selected item that changes counts once as an unsaved change.
void command_set_texts() {
  std::size_t cut = 0;
  while (cut < cmdstr.size() && static_cast<unsigned char>(cmdstr[cut]) > 32) ++cut;
  cmdstr.resize(cut);
  const std::size_t eq = cmdstr.find('=');
  if (eq != std::string::npos) {
    const std::string key = cmdstr.substr(0, eq);
    const std::string value = cmdstr.substr(eq + 1);
    if (set_setting_key(key, value)) {
      cmdstr.clear();
      return;
    }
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

}  // namespace sketra
