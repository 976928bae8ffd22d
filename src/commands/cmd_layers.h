// The layer commands typed after "Set Layer": name, colour, hide, show, lock, unlock and
// delete a layer, or define a new one. Each changes only the layer it names (NEW also makes
// its layer current), is one undo step and counts as a change of the drawing.
#pragma once

#include <string>

namespace sketra {

// Runs the layer command in `param`, the command as typed (its hotkeys, blanks, then one of
// "5 NAME Walls", "5 COLOR 200,40,40[,64]", "5 HIDE", "5 SHOW", "5 LOCK", "5 UNLOCK",
// "5 DELETE" or "NEW Walls"). False when `param` holds no layer command, so that "Set Layer"
// treats it as a layer number.
bool layer_command(const std::string& param);

}  // namespace sketra
