// The angle modes: where the next vertex of a linestring may lie from the last one, chosen by
// the "Set Angle ..." commands (stored under "Angle Mode"), and Shift's inversion of them.
#pragma once

#include <string>

#include "state/typed_point.h"

namespace sketra {

enum class AngleMode { Any, Orthogonal, Diagonal, OrthogonalAndDiagonal, TenFromLast };

// The mode a stored "Angle Mode" setting names; the eight directions when it names none.
AngleMode angle_mode_of(const std::string& setting);

// Shift held: free where a mode locks, the eight directions where the mode is Any.
AngleMode shift_inverted(AngleMode mode);

// `p` locked by `mode` to the directions from `anchor`; `previous` is the direction of the
// segment before, in degrees counter-clockwise from +x (0 for the first segment).
WorldXY angle_locked(AngleMode mode, WorldXY anchor, WorldXY p, double previous);

const char* angle_mode_label(AngleMode mode);  // as the status line shows it

}  // namespace sketra
