// The selection commands.
#include "commands/cmd_select.h"

#include <cstdio>
#include <new>
#include <string>
#include <unordered_set>

#include "base/fatal.h"
#include "base/settings.h"
#include "model/items.h"
#include "model/layers.h"
#include "model/linestring_kinds.h"
#include "state/requests.h"

namespace sketra {

namespace {

// The five filter settings that "Select Anything" and "Select Nothing" set together.
constexpr const char* filterkeys[] = {"Select Points", "Select Objects", "Select Groups",
                                      "Select Lines", "Select In Current Layer"};

bool has_group(const Item& it) {
  return it.group && !it.group->empty();
}

// Items of hidden and locked layers are never selected (those of undefined layers may be).
bool may_select(const Item& it) {
  return it.active && !(it.layer >= 0 && it.layer < MAXLAYERS && layers[it.layer].defined &&
                        !layer_selectable(it.layer));
}

// Selects every active item for which `take` holds; the ones already selected stay so.
template <typename Take>
void select_where(Take take) {
  for (int i = 0; i < itemscount(); ++i) {
    const Item& it = items[i];
    if (may_select(it) && take(it)) SetItemSelected(i, 1);
  }
  needtodrawscene = 1;
}

// Items with a line of more than two points whose flags satisfy `take`.
template <typename Take>
void select_linestrings_where(Take take) {
  select_where(
      [&](const Item& it) { return it.line && it.line->pointscount() > 2 && take(*it.line); });
}

bool layer_in_range(int index, const Item& it) {
  if (it.layer >= 0 && it.layer < MAXLAYERS) return true;
  std::printf("UHOH! item %d is set to layer %d which is not less than MAXLAYERS which is %d!\n",
              index, it.layer, MAXLAYERS);
  return false;
}

}  // namespace

void select_all() {
  select_where([](const Item&) { return true; });
}

void select_all_in_current_layer() {
  select_where([](const Item& it) { return it.layer == style.layer; });
}

void select_all_in_selected_groups() {
  // The list text is what the diagnostic lines show; the set answers the lookups.
  std::string list;
  std::unordered_set<std::string> groups;
  try {
    list.reserve(1);
    for (const Item& it : items) {
      if (!it.active || it.selected == 0 || !has_group(it)) continue;
      const std::string& name = *it.group;
      if (groups.contains(name)) continue;
      const std::size_t size = list.size() + name.size() + 2;
      std::printf("Asking for %d bytes\n", static_cast<int>(size));
      list.reserve(size);
      std::printf("Done!\n");
      list += name;
      list += '\n';
      groups.insert(name);
      const bool cut = list.size() > GROUPLISTSHOWN;
      std::printf("Added [%s], list now contains [%.*s%s]\n", name.c_str(),
                  static_cast<int>(cut ? GROUPLISTSHOWN : list.size()), list.c_str(),
                  cut ? "..." : "");
    }
  } catch (const std::bad_alloc&) {
    fatal_alloc(__LINE__, "main");
  }
  select_where([&](const Item& it) { return has_group(it) && groups.contains(*it.group); });
}

void select_all_in_selected_layers() {
  bool layerswithselecteditems[MAXLAYERS] = {};
  for (int i = 0; i < itemscount(); ++i) {
    const Item& it = items[i];
    if (it.active && it.selected != 0 && layer_in_range(i, it))
      layerswithselecteditems[it.layer] = true;
  }
  for (int i = 0; i < itemscount(); ++i) {
    const Item& it = items[i];
    if (may_select(it) && layer_in_range(i, it) && layerswithselecteditems[it.layer])
      SetItemSelected(i, 1);
  }
  needtodrawscene = 1;
}

void invert_selection() {
  for (int i = 0; i < itemscount(); ++i)
    if (may_select(items[i])) SetItemSelected(i, items[i].selected != 0 ? 0 : 1);
  needtodrawscene = 1;
}

void select_none() {
  for (int i = 0; i < itemscount(); ++i) {
    if (!items[i].active) continue;
    SetItemSelected(i, 0);
    SetItemHighlighted(i, 0);
  }
  needtodrawscene = 1;
}

void select_points() {
  select_where([](const Item& it) { return it.line && it.line->pointscount() == 1; });
}

void select_lines() {
  select_where([](const Item& it) { return it.line && it.line->pointscount() == 2; });
}

void select_linestrings() {
  const LinestringKind* kind = linestring_kind(handledcallback, "Select Linestrings ");
  if (kind && kind->selects)
    select_linestrings_where(kind->selects);
  else
    needtodrawscene = 1;  // any other kind selects nothing
}

void select_filter() {
  const std::string& name = handledcallback;
  if (name == "Select Anything") {
    for (const char* key : filterkeys) set(key, key);
  } else if (name == "Select Nothing") {
    for (const char* key : filterkeys) set(key, "");
  } else if (name != "Select Everything") {
    set(name, get(name) == name ? std::string() : name);  // on holds its own name, off empty
  }
}

}  // namespace sketra
