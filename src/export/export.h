// Export writers of the "Print" pass: DXF and G-code written as the walk goes; pages, plotter
// and board files from the whole walk at once; a print handed to the printer queue.
// The walk calls these at fixed places; each does nothing unless a print is open.
#pragma once

#include <string>

#include "model/items.h"

namespace sketra {

constexpr int PrintMaskLPR = 1;
constexpr int PrintMaskPostscript = 2;
constexpr int PrintMaskHPGL = 4;
constexpr int PrintMaskSVG = 8;
constexpr int PrintMaskPDF = 16;
constexpr int PrintMaskGCode = 32;
constexpr int PrintMaskImage = 64;
constexpr int PrintMaskDXF = 128;
constexpr int PrintMaskRS274X = 256;
constexpr int PrintMaskRS274X2 = 512;

extern std::string PrintTargetString;  // the "Print Target" setting of the current export
extern int DXFEntityHandle;            // handle of the next DXF entity

constexpr double DefaultGCodeFeed = 10;  // inches a minute when "G-code Feed" is unset
double gcode_feed();                     // the "G-code Feed" setting, or the default

// The extension files of the "Print Target" value `target` get ("" for none or no target).
std::string print_target_extension(const std::string& target);
// True when the "Print Target" setting cannot write a file or print (no target, a target
// without a writer, LPR without the lpr program): the target and the error are then printed
// as a print would, and `cause` (if given) gets the reason for the status line.
bool print_target_refused(std::string* cause);
bool print_target_to_queue();  // the "Print Target" is the printer queue: no file is chosen

// Reports the target, opens the file and writes the header; false (reported on standard
// error, no file created or changed) for a target that cannot write or a file that does not
// open.
bool print_begin(const char* path);
// The items of the pass, in walk order, before the first item is visited.
void print_walk(const int* order, int count);
void print_line_begin(const Item& item, const ItemLine& line);  // before the main ring's points
// One stored point; ring 0 is the main ring, ring k the cutout k-1.
void print_point(int ring, int index, const Point3& p);
void print_ring_end(int ring, const ItemLine& line);   // after the ring's last point
void print_arc(const Item& item, const ItemArc& arc);  // at the arc step, stored values
void print_text(const Item& item);                     // a text item, in place of its line's points
// Trailer and close; false (reported on standard error) when the file could not be written
// completely, or when no export was open.
bool print_end();
void print_reset();  // closes any open file and clears the state (the start of every pass)

}  // namespace sketra
