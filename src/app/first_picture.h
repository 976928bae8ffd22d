// The window's first picture, shown before the command line's files are read: the empty
// view, the buttons and the status panel with the load's bar, so that a large drawing opens
// in a window that answers at once rather than in one that stays blank until it is loaded.
#pragma once

namespace sketra {

// Draws the first picture and presents it (the display must exist), and asks the frames
// that follow the load to draw the drawing in full.
void show_first_picture();

}  // namespace sketra
