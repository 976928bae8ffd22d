// What a traversal pass is asked to do: the operation bits and the parameters its callers
// hand over in program-wide variables.
#pragma once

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

void reset_pass_parameters();  // parameters back to their start values (tests)

// Which layers a pass of these operation bits walks: hidden layers only to save the drawing
// and for the delete of every item; locked ones in everything but what selects or changes
// items (layer_shown and layer_selectable in model/layers).
bool layer_walked(int layer, int bitmask, bool every_item);

}  // namespace sketra
