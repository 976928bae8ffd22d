// What precise input remembers between frames: the reference point typed points start from,
// a waiting angle override, a typed point the tools take this frame as a left click, and the
// cursor parked on it until the pointer moves.
#pragma once

#include <optional>

#include "state/typed_point.h"

namespace sketra {

// A tool placed a point (a click or a typed point it took): it becomes the reference point of
// the running tool and of every later tool, and a waiting angle override is used up.
void note_placed_point(double x, double y);
// The running tool was named anew: its own reference point is forgotten (the last point any
// tool placed stays), and so is its Shift anchor.
void forget_tool_reference();
// The running tool's last point, else the last point any tool placed, else none.
std::optional<WorldXY> reference_point();

// `<A`: the next point lies on the ray from the reference point at `degrees`.
void set_angle_override(double degrees);
std::optional<double> angle_override();
bool cancel_angle_override();  // true when one was waiting

// A typed point for the tool step of this frame, taken as a press and release of the left
// button at (x, y); the cursor stays there until the pointer moves.
void set_typed_click(double x, double y);
bool typed_click_pending();
void typed_click_done();  // after the tool step
std::optional<WorldXY> parked_cursor();
void unpark_cursor();

// Where Shift locks a free point to eight directions (the second end of a line, the point a
// move goes to); none when the tool waits for no such point.
void set_shift_anchor(std::optional<WorldXY> anchor);
std::optional<WorldXY> shift_anchor();

void reset_pointref();  // everything back to its start values (tests)

}  // namespace sketra
