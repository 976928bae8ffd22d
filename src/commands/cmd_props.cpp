// The selection's group and properties commands.
#include "commands/cmd_props.h"

#include <cstdio>
#include <string>

#include "files/groups.h"
#include "model/items.h"
#include "model/layers.h"
#include "state/requests.h"
#include "widgets/cmdline.h"
#include "widgets/properties_panel.h"

namespace sketra {

namespace {

// The text typed behind the entry's path: `cmd` cut at its line end, without the leading
// hotkeys and the blanks around it.
std::string typed_parameter() {
  // The cast keeps bytes above 127, as in accented letters, from looking negative and ending the
  // text early.
  std::size_t end = 0;
  while (end < cmd.size() && static_cast<unsigned char>(cmd[end]) >= 32) ++end;
  // Capitals are dropped up to the first other character, so a blank must part the hotkeys from a
  // name that starts with a capital.
  std::size_t p = 0;
  while (p < end && cmd[p] >= 'A' && cmd[p] <= 'Z') ++p;
  while (p < end && cmd[p] == ' ') ++p;
  while (end > p && cmd[end - 1] == ' ') --end;
  return cmd.substr(p, end - p);
}

}  // namespace

void set_group() {
  const std::string typed = typed_parameter();
  int selected = 0;
  for (const Item& it : items) selected += it.active && it.selected != 0;
  if (selected == 0) {
    style.message = "Set Group: nothing selected.";
    std::printf("Group not set: nothing selected.\n");
    return;
  }
  const bool clear = typed == "-";
  // "-" clears the group, nothing typed takes a generated name, and other text is the name itself.
  // The name is settled before the loop so that all selected items share it.
  const std::string name = clear ? std::string() : typed.empty() ? fresh_group_name("G") : typed;
  int changed = 0;
  for (int i = 0; i < itemscount(); ++i) {
    if (!items[i].active || items[i].selected == 0) continue;
    // Items for which SetItemText reports no change are not counted, so repeating the same group
    // adds nothing to `modified`.
    if (SetItemText(i, ItemText::Group, name)) ++changed;
  }
  modified += changed;
  // A long name is cut in this message only; the items were given the whole name.
  char text[300];
  if (clear)
    std::snprintf(text, sizeof text, "Group cleared on %d of %d selected items.", changed,
                  selected);
  else
    std::snprintf(text, sizeof text, "Group %s set on %d of %d selected items.", name.c_str(),
                  changed, selected);
  std::printf("%s\n", text);
  style.message = text;
  needtodrawscene = 1;
  needtoshowmouse = 1;
}

void properties() {
  // The command works as a toggle: the panel is requested only when there was none to close.
  if (!close_properties_panel()) propertiespanel = true;
  needtoshowmouse = 1;
}

}  // namespace sketra
