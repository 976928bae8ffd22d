// The frame's part in precise input: a typed point line read at Enter and handed to the
// running tool as a left click, and the status text of the input modes.
#pragma once

#include <string>

namespace sketra {

// Frame step 7, before the command string's own Enter handling: a line that starts like a
// point is read as one (or as an angle override), printed and handed to the tool step; a line
// that cannot be read stays in the command string without its line end.
void typed_point_step();

// After the tool step: the typed point has been taken, and the status message says so.
void typed_point_taken();

// A tool is running that takes points.
bool tool_waits_for_point();

// The status panel's line of input modes: the angle mode, the object snaps, a waiting angle
// override.
std::string input_status_line();

}  // namespace sketra
