// The running object snaps: the kinds chosen in the Object Snap menu (each a settings group of
// its own), F3's off and on, the aperture, the candidate under the pointer and its marker.
#pragma once

#include <optional>
#include <string>

#include "engine/osnap.h"

namespace sketra {

constexpr double SNAPAPERTUREPIXELS = 10;  // when "Snap Aperture Pixels" holds no number

unsigned chosen_snap_kinds();  // the kinds toggled on in the menu
bool object_snaps_off();       // F3 has turned the chosen kinds off

// The pointer step's search at world point (x, y) while a tool waits for a point; the
// candidate is kept for the marker and the status line. None with no kinds running.
std::optional<SnapCandidate> object_snap_at(double x, double y);
std::optional<SnapCandidate> shown_snap();
void clear_shown_snap();

// The status panel's part: the candidate's name, "OSNAP off", or how to turn snaps on.
std::string object_snap_status();

void draw_snap_marker();  // the candidate's marker at the cursor, 10 pixels across

void snap_kind_command();  // "Snap End" ... "Snap Nearest": toggles that kind
void snap_all();           // "Snap All"
void snap_none();          // "Snap None"
void snap_off_on();        // "Snap Off On" (F3)

void reset_osnap_mode();  // back to the start values (tests)

}  // namespace sketra
