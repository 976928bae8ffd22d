// The drawing: one growable array of items and the operations that build and change them.
#include "model/items.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "base/fatal.h"
#include "model/layers.h"
#include "model/touch.h"

namespace sketra {

// Stores the drawing's items in slots and edits them in place, keeping the undo journal and the
// change marks in step. An operation checks its index, calls a journal touch hook while the old
// state is still there, and then writes. A caller builds an item by taking an index from AddItem,
// attaching a line or arc to it, and adding points or cutouts to the line. Indexes stay valid
// because freeing a slot never shifts the ones after it. The revision counter and the list of
// changed slots are shared by the whole file, and one taker empties that list.
std::vector<Item> items;
int modified = 0;

namespace {
std::uint64_t lastrevision = 0;  // never reset, so that no revision is given twice
std::vector<int> changed;        // slots marked and not yet taken, with repeats
bool changedall = false;         // more were marked than `changed` lists
}  // namespace

// The counter is raised before it is returned, so the first revision is 1. This leaves 0 free for
// item_revision to return for a slot out of range.
std::uint64_t next_item_revision() {
  return ++lastrevision;
}

// This can move without a slot being marked, since a default-built Item takes a number too, the
// journal's copies among them.
std::uint64_t last_item_revision() {
  return lastrevision;
}

// An index out of range is ignored. The new revision is given even while `changedall` is set, so
// caches keyed on it keep working when the list is not being filled.
void mark_item_changed(int index) {
  if (!(index >= 0 && index < itemscount())) return;
  items[static_cast<std::size_t>(index)].revision = next_item_revision();
  if (changedall) return;
  // A long run of marks nobody takes (model operations in a loop without a redraw) stops
  // being listed: the taker then looks at every slot once.
  if (changed.size() >= std::max<std::size_t>(4096, 2 * items.size())) {
    // Swapping with an empty vector gives the memory back, which clear() would not. The limit is
    // 4096 entries for a drawing of 1000 slots and 20000 for one of 10000.
    std::vector<int>().swap(changed);
    changedall = true;
    return;
  }
  try {
    changed.push_back(index);
  } catch (const std::bad_alloc&) {
    fatal_alloc(__LINE__, "mark_item_changed");
  }
}

std::uint64_t item_revision(int index) {
  if (!(index >= 0 && index < itemscount())) return 0;
  return items[static_cast<std::size_t>(index)].revision;
}

// Taking the marks also clears them, so a second taker would miss what the first one got. With
// `all` set the list comes back empty. A listed index may lie past the end by now, because DelItem
// marks the last slot before popping it.
void take_changed_slots(std::vector<int>& out, bool& all) {
  all = changedall;
  out.clear();
  // The caller's old buffer becomes the new list, so a vector reused from call to call saves
  // allocations.
  out.swap(changed);
  changedall = false;
}

namespace {

bool inrange(int index) {
  return index >= 0 && index < itemscount();
}

}  // namespace

// Only texts and geometry go; `active`, the layer, the colours and the revision stay as they were.
// Raw pointers to the item's line or arc dangle afterwards.
void release_item_contents(Item& it) {
  it.name.reset();
  it.group.reset();
  it.subgroup.reset();
  it.category.reset();
  it.net.reset();
  it.description.reset();
  it.id.reset();
  it.line.reset();
  it.arc.reset();
}

namespace {

// Every field of the arc is written, so UpdateArc leaves nothing of the old one behind. `dir` is
// stored in 8 signed bits and must lie within -128 to 127 to keep its value and sign.
void fill_arc(ItemArc& arc, double x, double y, double z, double radius, double angle1,
              double angle2, double width, int dir, char endcaps) {
  arc.center = {x, y, z};
  arc.radius = radius;
  arc.angle1 = angle1;
  arc.angle2 = angle2;
  arc.width = width;
  arc.dir = static_cast<std::int8_t>(dir);
  arc.endcaps = static_cast<std::uint8_t>(endcaps);
}

}  // namespace

// The lowest inactive slot is reused before the array grows: with slots 0 and 2 active and 1 free
// the result is 1, and with all three active it is 3.
int AddItem(int layer, int showname, int r, int g, int b, int a, char useowncolor) {
  try {
    int index = -1;
    for (int i = 0; i < itemscount(); i++) {
      if (!items[i].active) {
        index = i;
        break;
      }
    }
    if (index < 0) {
      modified++;
      // Growing may move the whole array, so references into `items` held across a call to AddItem
      // are not valid. The reference below is taken only after this.
      items.emplace_back();
      index = itemscount() - 1;
    }
    // A reused slot is recorded here as it was while free. The journal skips a slot appended
    // during the open step, because it tracks those by the slot count before and after.
    journal_touch_item(index);
    Item& it = items[index];
    // A free slot can still hold its old item, which a recorded delete leaves there for undo.
    // Without this the old geometry would show up in the new item, and so would the old
    // description, which nothing below sets.
    release_item_contents(it);
    it.active = 1;
    it.selected = 0;
    it.highlighted = 0;
    it.layer = layer;
    // The flags and colour channels are cut to 8 bits, so 0 to 255 pass unchanged and 256 would
    // become 0.
    it.showname = static_cast<std::uint8_t>(showname);
    it.r = static_cast<std::uint8_t>(r);
    it.g = static_cast<std::uint8_t>(g);
    it.b = static_cast<std::uint8_t>(b);
    it.a = static_cast<std::uint8_t>(a);
    it.useowncolor = static_cast<std::uint8_t>(useowncolor);
    it.name = style.name;
    std::printf("Created an item with name [%s]\n", it.name->c_str());
    it.group = style.group;
    std::printf("Created an item with group [%s]\n", it.group->c_str());
    it.subgroup = style.subgroup;
    std::printf("Created an item with subgroup [%s]\n", it.subgroup->c_str());
    it.category = style.category;
    std::printf("Created an item with category [%s]\n", it.category->c_str());
    it.net = style.net;
    std::printf("Created an item with net [%s]\n", it.net->c_str());
    it.id = style.id;
    std::printf("Created an item with id [%s]\n", it.id->c_str());
    return index;
  } catch (const std::bad_alloc&) {
    // No return follows on this path, so the function relies on fatal_alloc not coming back.
    fatal_alloc(__LINE__, "AddItem");
  }
}

int DelItem(int index) {
  if (!inrange(index)) {
    std::printf("OOPS! Tried to DelItem(%d) (Out of range!)\n", index);
    return 0;
  }
  // This must come before the release, because the journal copies the item from the slot.
  journal_touch_item(index);
  modified++;
  release_item_contents(items[index]);
  // Only the last slot can be removed without renumbering others. Of five slots, deleting 4 leaves
  // four, while deleting 2 leaves five with slot 2 free for AddItem.
  if (index == itemscount() - 1)
    items.pop_back();
  else
    items[index].active = 0;
  return 0;
}

// The new line has no points until AddPoint is called. A line the item already had is replaced,
// along with its points and cutouts; an arc on the item stays.
int AddLine(int index, double width, int showpoints, int showlines, int closed, int filled,
            char endcaps) {
  if (!inrange(index)) {
    std::printf("OOPS! Tried to add a line to a non-existing item %d! itemscount=%d.\n", index,
                itemscount());
    return 0;
  }
  if (!items[index].active) {
    std::printf("OOPS! Tried to add a line to inactive item %d!\n", index);
    return 0;
  }
  try {
    journal_touch_item(index);
    modified++;
    auto line = std::make_unique<ItemLine>();
    line->width = width;
    line->showpoints = static_cast<std::uint8_t>(showpoints);
    line->showlines = static_cast<std::uint8_t>(showlines);
    line->closed = static_cast<std::uint8_t>(closed);
    line->filled = static_cast<std::uint8_t>(filled);
    line->endcaps = static_cast<std::uint8_t>(endcaps);
    items[index].line = std::move(line);
  } catch (const std::bad_alloc&) {
    fatal_alloc(__LINE__, "AddLine");
  }
  return 0;
}

// The item stays active without its line, and AddLine can attach another.
int DelLine(int index) {
  std::printf("Removing Line from %d\n", index);
  if (!inrange(index)) {
    std::printf("OOPS! Tried to DelLine(%d) which is out of range! (itemscount=%d)\n", index,
                itemscount());
    return 0;
  }
  if (!items[index].line) {
    std::printf("OOPS! Tried to free an unallocated line in item %d!\n", index);
    return 0;
  }
  journal_touch_item(index);
  modified++;
  items[index].line.reset();
  return 0;
}

// The first point returns 1, so a result of 0 always means that nothing was added.
int AddPoint(int index, double x, double y, double z) {
  if (!inrange(index)) {
    std::printf("OOPS! Tried to AddPoint() to item %d which is out of range! (itemscount=%d)\n",
                index, itemscount());
    return 0;
  }
  ItemLine* line = items[index].line.get();
  if (!line) {
    std::printf("OOPS! Tried to AddPoint() to item %d but .line==%p\n", index,
                static_cast<void*>(line));
    return 0;
  }
  try {
    // For an active item the `line` pointer taken above stays good across this call, since the
    // journal copies the item and leaves its line in place.
    journal_touch_item(index);
    modified++;
    line->points.push_back({x, y, z});
  } catch (const std::bad_alloc&) {
    fatal_alloc(__LINE__, "AddPoint");
  }
  return line->pointscount();
}

// Success and refusal both return 0, so the caller cannot tell them apart by the result. Valid
// points run from 0 to pointscount() - 1.
int EditPoint(int index, int point, double x, double y, double z) {
  if (!inrange(index)) {
    std::printf("OOPS! Tried to EditPoint() to item %d which is out of range! (itemscount=%d)\n",
                index, itemscount());
    return 0;
  }
  ItemLine* line = items[index].line.get();
  if (!line) {
    std::printf("OOPS! Tried to EditPoint() to item %d but .line==%p\n", index,
                static_cast<void*>(line));
    return 0;
  }
  if (point < 0 || point >= line->pointscount()) {
    std::printf(
        "OOPS! Tried to EditPoint() on item %d.line, but specified point %d is out of range! "
        "(point<items[%d].line->pointscount=%d)\n",
        index, point, index, line->pointscount());
    return 0;
  }
  journal_touch_item(index);
  modified++;
  line->points[point] = {x, y, z};
  return 0;
}

// Returns -1 when there is no item or line, otherwise the points left. Removing the only point
// gives 0, as does a call on an empty line; the line itself stays attached.
int DelPoint(int index) {
  if (!inrange(index)) {
    std::printf("OOPS! Tried to DelPoint(%d) which is out of range! (itemscount=%d)\n", index,
                itemscount());
    return -1;
  }
  ItemLine* line = items[index].line.get();
  if (!line) return -1;  // callers always give an item with a line; never dereference none
  if (line->pointscount() < 1) {
    std::printf("Oops! Tried to DelPoint when there weren't any left!\n");
    return line->pointscount();
  }
  journal_touch_item(index);
  modified++;
  line->points.pop_back();
  return line->pointscount();
}

int AddCutout(int index, const std::vector<Point3>& ring) {
  if (!inrange(index) || !items[index].line) {
    std::printf("OOPS! Tried to AddCutout() to item %d which has no line! (itemscount=%d)\n", index,
                itemscount());
    return 0;
  }
  ItemLine& line = *items[index].line;
  try {
    journal_touch_item(index);
    modified++;
    // The ring is copied, so the caller's vector stays its own.
    line.cutouts.push_back(Cutout{ring});
  } catch (const std::bad_alloc&) {
    fatal_alloc(__LINE__, "AddCutout");
  }
  return line.cutoutscount();
}

int AddArc(int index, double x, double y, double z, double radius, double angle1, double angle2,
           double width, int dir, char endcaps) {
  if (!inrange(index)) {
    std::printf("OOPS! Tried to add an arc to a non-existing item %d! itemscount=%d.\n", index,
                itemscount());
    return 0;
  }
  if (!items[index].active) {
    std::printf("OOPS! Tried to add an arc to inactive item %d!\n", index);
    return 0;
  }
  try {
    journal_touch_item(index);
    modified++;
    auto arc = std::make_unique<ItemArc>();
    fill_arc(*arc, x, y, z, radius, angle1, angle2, width, dir, endcaps);
    items[index].arc = std::move(arc);
  } catch (const std::bad_alloc&) {
    fatal_alloc(__LINE__, "AddArc");
  }
  return 0;
}

// Unlike AddArc, this needs an existing arc and writes into it, so the ItemArc stays at the same
// address.
int UpdateArc(int index, double x, double y, double z, double radius, double angle1, double angle2,
              double width, int dir, char endcaps) {
  if (!inrange(index)) {
    std::printf("OOPS! Tried to update an arc in a non-existing item %d! itemscount=%d.\n", index,
                itemscount());
    return 0;
  }
  if (!items[index].active) {
    std::printf("OOPS! Tried to update an arc in an inactive item %d!\n", index);
    return 0;
  }
  if (!items[index].arc) {
    std::printf("OOPS! Tried to update an arc in item %d which has no arc!\n", index);
    return 0;
  }
  journal_touch_item(index);
  modified++;
  fill_arc(*items[index].arc, x, y, z, radius, angle1, angle2, width, dir, endcaps);
  return 0;
}

int DelArc(int index) {
  if (!inrange(index)) {
    std::printf("OOPS! Tried to DelArc(%d) which is out of range! (itemscount=%d)\n", index,
                itemscount());
    return 0;
  }
  if (!items[index].arc) {
    std::printf("OOPS! Tried to free an unallocated arc in item %d!\n", index);
    return 0;
  }
  journal_touch_item(index);
  modified++;
  items[index].arc.reset();
  return 0;
}

// A layer out of range is refused here, whereas SetSelectedItemsToLayer clamps it. None of the
// setters from here down raises `modified`.
int SetItemLayer(int index, int layer) {
  if (!inrange(index)) {
    std::printf("OOPS! Tried to SetItemLayer() to item %d which is out of range! (itemscount=%d)\n",
                index, itemscount());
    return 0;
  }
  if (layer < 0 || layer >= MAXLAYERS) {
    std::fprintf(stderr,
                 "ERROR: SetItemLayer() tried to set a layer of %d. Layer must be at least 0 and "
                 "less than %d!\n",
                 layer, MAXLAYERS);
    return 0;
  }
  journal_touch_item(index);
  items[index].layer = layer;
  return 0;
}

int SetLineWidth(int index, double width) {
  if (!inrange(index)) {
    std::printf("OOPS! Tried to SetLineWidth() to item %d which is out of range! (itemscount=%d)\n",
                index, itemscount());
    return 0;
  }
  ItemLine* line = items[index].line.get();
  if (!line) {
    std::printf("OOPS! Tried to SetLineWidth() to item %d but .line==%p\n", index,
                static_cast<void*>(line));
    return 0;
  }
  if (width < 0) {
    std::fprintf(stderr, "ERROR: Tried to set negative line width! (Tried to set to %f.)\n", width);
    return 0;
  }
  journal_touch_item(index);
  line->width = width;
  return 0;
}

int SetItemStyle(int index) {
  if (!inrange(index)) {
    std::printf("OOPS! Tried to SetLineStyle() to item %d which is out of range! (itemscount=%d)\n",
                index, itemscount());
    return 0;
  }
  // The touch comes before the style is checked, so the slot is recorded even when the item turns
  // out to have neither line nor arc.
  journal_touch_item(index);
  Item& it = items[index];
  // A bad style layer leaves the item on its old layer, and the rest of the style is still
  // applied.
  if (style.layer >= 0 && style.layer < MAXLAYERS) {
    it.layer = style.layer;
  } else {
    std::fprintf(stderr,
                 "ERROR: SetItemStyle() tried to set a layer of %d. Layer must be at least 0 and "
                 "less than %d!\n",
                 style.layer, MAXLAYERS);
  }
  if (style.width < 0) {
    std::fprintf(stderr,
                 "ERROR: Tried to set negative line width! (Tried to set to %f on item %d.)\n",
                 style.width, index);
    // The correction goes into the shared style, so later items get width 0 as well and the error
    // is not repeated for them.
    style.width = 0;
  }
  // The line wins: an item with both a line and an arc has only its line restyled.
  if (it.line) {
    it.line->endcaps = style.endcaps;
    it.line->width = style.width;
    // On a filled shape the outline is optional, so the border setting decides both closing and
    // drawing it. An unfilled line keeps its own two flags.
    if (it.line->filled) {
      it.line->closed = style.borderonfilled;
      it.line->showlines = style.borderonfilled;
    }
  } else if (it.arc) {
    std::printf("Updating styles.* to arc in item %d\n", index);
    it.arc->endcaps = style.endcaps;
    it.arc->width = style.width;
  } else {
    std::printf("OOPS! Tried to SetItemStyle() to item %d but .line==%p and .arc==%p\n", index,
                static_cast<void*>(it.line.get()), static_cast<void*>(it.arc.get()));
  }
  return 0;
}

int SetSelectedItemsToLayer(int layer) {
  if (layer < 0) layer = 0;
  if (layer > MAXLAYERS - 1) layer = MAXLAYERS - 1;
  // This local count hides the file-level list of the same name, as does the flag in SetItemText.
  int changed = 0;
  for (Item& it : items) {
    if (it.active && it.selected != 0) {
      // Items already on the layer get no undo record or new revision and are not counted: with
      // three selected and one already there, the result is 2.
      if (it.layer == layer) continue;
      // The index comes from the item's address, which works because the items are contiguous and
      // the loop never resizes the array.
      journal_touch_style(static_cast<int>(&it - items.data()));
      ++changed;
      it.layer = layer;
    }
  }
  return changed;
}

bool SetItemText(int index, ItemText kind, const std::string& value) {
  if (!inrange(index)) {
    std::printf("OOPS! Tried to SetItemText() to item %d which is out of range! (itemscount=%d)\n",
                index, itemscount());
    return false;
  }
  journal_touch_item(index);
  Item& it = items[index];
  // The switch covers every ItemText value, so the pointer is set before it is used below.
  std::optional<std::string>* text = nullptr;
  switch (kind) {
    case ItemText::Name:
      text = &it.name;
      break;
    case ItemText::Group:
      text = &it.group;
      break;
    case ItemText::Subgroup:
      text = &it.subgroup;
      break;
    case ItemText::Category:
      text = &it.category;
      break;
    case ItemText::Net:
      text = &it.net;
      break;
    case ItemText::Description:
      text = &it.description;
      break;
    case ItemText::Id:
      text = &it.id;
      break;
  }
  // The comparison has to come before the assignment. Setting "" on an absent text returns false,
  // yet the text is present and empty afterwards.
  const bool changed = text->value_or("") != value;
  *text = value;
  return changed;
}

void UnselectAllItems() {
  for (Item& it : items) {
    // Skipping items that are not selected keeps needless selection records out of the undo step.
    if (!it.active || it.selected == 0) continue;
    journal_touch_selection(static_cast<int>(&it - items.data()));
    it.selected = 0;
  }
}

void SetItemSelected(int index, int selected) {
  if (!inrange(index) || !items[index].active || items[index].selected == selected) return;
  // The journal reads the old number from the slot, so it must be touched before the write.
  journal_touch_selection(index);
  items[index].selected = selected;
}

void SetItemHighlighted(int index, int highlighted) {
  // Narrowing first makes the test below compare what would really be stored: 256 becomes 0 and
  // counts as no change on an item that is not highlighted.
  const auto flag = static_cast<std::uint8_t>(highlighted);
  if (!inrange(index) || !items[index].active || items[index].highlighted == flag) return;
  journal_touch_selection(index);
  items[index].highlighted = flag;
}

// The revision counter carries on, so an item made later in the same slot cannot match a cache
// entry from before. The journal is not emptied here; its steps still refer to the old slots until
// reset_journal is called.
void reset_items() {
  items.clear();
  items.shrink_to_fit();
  modified = 0;
  std::vector<int>().swap(changed);
  changedall = false;
}

}  // namespace sketra
