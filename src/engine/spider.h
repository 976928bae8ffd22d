// The traversal pass: one walk over every item, layer by layer, applying one named operation.
#pragma once

#include <string>
#include <string_view>

#include "engine/pass.h"
#include "engine/select.h"

namespace sketra {

// Results of a pass (closestitem, mindist, lastselected, nextselectsequence, the extents)
// are declared with the selection code.

// One pass. `path` is the file for "Save" and "Print" (may be null). Returns the nearest
// distance for "FindDistanceToNearest", else 0.
double spider(const std::string& operation, const std::string& filter, const char* path);

// True when the last "Save" or "Print" pass could not write its file completely.
bool spider_write_failed();

int spider_draw();
int spider_draw_selected();
int spider_draw_unselected();
int spider_save(const char* path);           // 0 when saved, -1 when the file was not written
int spider_save_selected(const char* path);  // 0 when saved, -1 when the file was not written
// A save of every item followed by `trailer`, lines the loader skips, in the same safe write.
int spider_save(const char* path, std::string_view trailer);
int spider_new();
int spider_delete_selected();
int spider_print(const char* path, const std::string& filter);  // 0 written, -1 failed
void spider_find_extents();
int spider_select_item_nearest(double x, double y, double z);
int spider_unselect_item_nearest(double x, double y, double z);
int spider_unselect_last_selected_item();
void spider_set_width(double width);
void spider_set_endcaps(char flag);
void spider_set_border_on_filled_polygons(char flag);
int spider_offset_selected(double dx, double dy, double dz);  // the number of items moved
double spider_find_distance_to_nearest_item(double x, double y, double z,
                                            const std::string& filter);
int spider_select_box(char flag);

// The slots a pass with `filter` visits, in walk order, valid until the next pass; the count
// is returned. The kept geometry draws in this order.
int spider_walk_order(const std::string& filter, const int** order);
// The "Draw" pass for one slot as a redraw draws it (left out when off `drawwindow`).
void spider_draw_item(int index);

void reset_engine();  // parameters and results to their start values (tests)

}  // namespace sketra
