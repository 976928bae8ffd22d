// The drawing: one growable array of items, their geometry records and the model operations.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sketra {

struct Point3 {
  double x = 0, y = 0, z = 0;
};

// One hole ring of a filled linestring.
struct Cutout {
  std::vector<Point3> points;
  int pointscount() const { return static_cast<int>(points.size()); }
};

// Polyline geometry: a point, a line, or an open, closed or filled linestring with holes.
struct ItemLine {
  double width = 0;
  std::vector<Point3> points;
  std::vector<Cutout> cutouts;
  std::uint8_t showpoints = 0;
  std::uint8_t showlines = 0;
  std::uint8_t closed = 0;
  std::uint8_t filled = 0;
  std::uint8_t endcaps = 0;
  int pointscount() const { return static_cast<int>(points.size()); }
  int cutoutscount() const { return static_cast<int>(cutouts.size()); }
};

// Circular arc; angles are compass bearings in degrees, dir > 0 runs clockwise.
struct ItemArc {
  Point3 center;
  double radius = 0;
  double angle1 = 0;
  double angle2 = 0;
  double width = 0;
  std::uint8_t endcaps = 0;
  std::int8_t dir = 1;
};

std::uint64_t next_item_revision();  // a revision no item has had yet
std::uint64_t last_item_revision();  // the newest one given: it moves with every change

// One slot of `items`. Absent texts are std::nullopt; readers treat them as empty.
struct Item {
  std::int32_t selected = 0;  // 0, or the number under which the item was selected
  std::int32_t layer = 0;
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  std::uint8_t active = 0;
  std::uint8_t highlighted = 0;
  std::uint8_t useowncolor = 0;
  std::optional<std::string> name, group, subgroup, category, net, description, id;
  std::unique_ptr<ItemLine> line;
  std::unique_ptr<ItemArc> arc;
  std::uint8_t showname = 0;
  // Names this content of this item: a new item, and every change marked on a slot, takes a
  // new one, unique over the run; a move or swap of the item carries it along. A cache keyed
  // on (slot, revision) is therefore never stale.
  std::uint64_t revision = next_item_revision();
};

extern std::vector<Item> items;  // every slot, active and free; an index is an item's identity
extern int modified;             // count of unsaved changes

inline int itemscount() {
  return static_cast<int>(items.size());
}  // number of slots

int AddItem(int layer, int showname, int r, int g, int b, int a, char useowncolor);  // new slot
int DelItem(int index);                // releases the item's data, frees the slot
void release_item_contents(Item& it);  // drops the item's texts, line and arc
int AddLine(int index, double width, int showpoints, int showlines, int closed, int filled,
            char endcaps);                              // attaches a new empty line
int DelLine(int index);                                 // releases the item's line
int AddPoint(int index, double x, double y, double z);  // appends a vertex; new count or 0
int EditPoint(int index, int point, double x, double y, double z);  // overwrites one vertex
int DelPoint(int index);                                    // drops the last vertex; new count
int AddCutout(int index, const std::vector<Point3>& ring);  // appends a hole; new hole count
int AddArc(int index, double x, double y, double z, double radius, double angle1, double angle2,
           double width, int dir, char endcaps);  // attaches a new arc
int UpdateArc(int index, double x, double y, double z, double radius, double angle1, double angle2,
              double width, int dir, char endcaps);  // overwrites the arc
int DelArc(int index);                               // releases the item's arc
int SetItemLayer(int index, int layer);              // moves one item to a layer
int SetLineWidth(int index, double width);           // sets one line's width
int SetItemStyle(int index);                         // applies the current style to one item
int SetSelectedItemsToLayer(int layer);  // moves the selection to a layer; how many changed layer
void UnselectAllItems();                 // every active item's `selected` to 0
void SetItemSelected(int index, int selected);        // one active item's selection number
void SetItemHighlighted(int index, int highlighted);  // one active item's highlight flag

// The texts an item carries.
enum class ItemText { Name, Group, Subgroup, Category, Net, Description, Id };
// Gives one item its own copy of `value` as the text of that kind; true when the text differs
// from what it was (an absent text reads as empty). `modified` is left to the caller, which
// counts one change per item however many of its texts it set.
bool SetItemText(int index, ItemText kind, const std::string& value);

// Change marks. Every operation above, the passes, the journal's restores and the loader mark
// each slot they change (most of them through the touch hooks, model/touch).
void mark_item_changed(int index);       // slot `index` changes: its item takes a new revision
std::uint64_t item_revision(int index);  // the revision of the slot's item; 0 out of range
// Slots marked since the last call, with repeats (the spatial index takes them); `all` is set
// instead when more were marked than are listed.
void take_changed_slots(std::vector<int>& out, bool& all);

void reset_items();  // empties the drawing and zeroes `modified` (tests)

}  // namespace sketra
