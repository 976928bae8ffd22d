// Pointer input and view navigation: the world cursor with snapping and the angle lock, the
// wheel, the hotkey zoom and pan modes, the middle-button drag and the arrow keys.
#pragma once

#include <cstddef>

namespace sketra {

extern double x, y, z;     // the pointer's world position, unsnapped; `z` is always 0
extern double xc, yc, zc;  // the world cursor, snapped and angle-locked; `zc` always 0
extern double xcs, ycs;    // snap spacing per axis in inches; 0 leaves the axis unsnapped
extern double xcso, ycso;  // the snap grid's origin
extern double lastpointx, lastpointy;  // the angle lock's anchor, set by the drawing tools
extern int lastpointactive;            // the angle lock applies
extern double lastpointdir;            // the direction of the segment before, from +x

// A drawing tool placed a point of a run at (x, y): the angle lock is anchored there, and the
// segment from the anchor before gives the direction the next segment's angles count from.
void anchor_angle_lock(double x, double y);
extern double zoomratio;      // wheel zoom step factor
extern double panratio;       // middle-button pan factor
extern float panspeedfactor;  // divisor of the arrow-key pan step, 100 or 141

// A zoom or pan ratio from its setting's text: the plain decimal number after the first `skip`
// characters; 0, no number, or one that is not finite gives 5.
double ratio_from_setting(const char* text, std::size_t skip);

// Zooms the view by `factor` about the window point (px, py), which keeps showing the same
// world point. A factor of 0 or less is refused (the view could not come back from it).
bool zoom_view(double factor, double px, double py);

// The layer swatch of the status panel, window pixels, all edges included.
constexpr int SWATCHX1 = 75, SWATCHY1 = 12, SWATCHX2 = 100, SWATCHY2 = 37;

void pointer_step();    // frame step 3: pointer deltas, `mow`, the cursor and the wheel
void zoom_pan_step();   // frame step 6: hotkey zoom and pan modes, the middle-button pan
void arrow_pan_step();  // frame step 12: arrow-key panning

void reset_pointer();  // everything back to its start values (tests)

}  // namespace sketra
