// The traversal pass: one walk over every item, layer by layer, applying one named operation.
#pragma once

#include <string>

#include "engine/select.h"

namespace sketra {

// Operation bits, one per operation name.
constexpr int Draw = 1;
constexpr int Save = 2;
constexpr int Delete = 4;
constexpr int Print = 8;
constexpr int FindExtents = 16;
constexpr int SelectNearest = 32;
constexpr int UnselectLastSelected = 64;
constexpr int UnSelectNearest = 128;
constexpr int SetWidth = 256;
constexpr int SetEndCaps = 512;
constexpr int SetBorderFilledPolygons = 1024;
constexpr int Move = 2048;
constexpr int FindDistanceToNearest = 4096;
constexpr int SelectBox = 8192;

// Parameters handed to a pass by its caller.
extern double GlobalDoubles_MX1, GlobalDoubles_MY1, GlobalDoubles_MZ1;  // pointer, offset, corner
extern double GlobalDoubles_MX2, GlobalDoubles_MY2, GlobalDoubles_MZ2;  // second box corner
extern double GlobalDoubles_Width;                                      // for "SetWidth"
extern char GlobalChars_EndCaps;                                        // for "SetEndCaps"
extern char GlobalChars_BorderFilledPolygons;  // for "SetBorderFilledPolygons"
extern char GlobalChars_DrawSelectedOffset;    // move preview: selected items drawn displaced
extern int singleitem;                         // item of the single-item filters, -1 when none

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
int spider_offset_selected(double dx, double dy, double dz);
double spider_find_distance_to_nearest_item(double x, double y, double z,
                                            const std::string& filter);
int spider_select_box(char flag);

void reset_engine();  // parameters and results to their start values (tests)

}  // namespace sketra
