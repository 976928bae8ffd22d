// The writer side of the drawing file: the exact lines of a save, written safely.
//
// A save goes through the safe write of base/safefile.h: a failure part-way, or a kill, leaves
// the old file as it was.
#pragma once

#include <string>
#include <string_view>

#include "files/filekeys.h"
#include "model/items.h"

namespace sketra {

constexpr int SAVETEXTMAX = 1023;  // characters of an item text that a save keeps

// The text a save writes for `t`: at most 1023 characters, stopping before any control
// character (a line feed inside a text would otherwise break the file's structure).
std::string_view saved_text(const std::optional<std::string>& t);

bool save_open(const char* path);  // temporary file beside `path`; false (reported) on failure
void save_layers();                // one block per defined layer, 0 to 255
void save_item_begin(const Item& item, const SavedTexts& texts);  // "!+item" and its keys
void save_line_begin(const ItemLine& line);                       // "\t!+line" .. "\t\t!+points"
void save_point(double x, double y, double z);                    // a main-ring vertex
void save_points_end();                                           // "\t\t!-points"
void save_cutouts_begin();
void save_cutout_begin();
void save_cutout_point(double x, double y, double z);
void save_cutout_end();
void save_cutouts_end();
void save_line_end();
void save_arc(const ItemArc& arc, double cx, double cy, double cz);  // centre as displaced
void save_item_end();
// Lines a save writes after the items, for the save that sets them only (the recovery
// file's line naming the drawing's own file); empty for a plain save.
extern std::string save_trailer;
bool save_close();  // trailer, flush, close, rename over the target; false (reported) on failure

}  // namespace sketra
