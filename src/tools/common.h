// What the drawing and move tools share: the cursor a tool saw last, a new item in the
// current style, and prompts in the status line.
#pragma once

namespace sketra {

// The snapped cursor as a tool last saw it.
struct SeenCursor {
  double x = 0, y = 0;
  // True when `xc` or `yc` differs from what was seen; the cursor is then taken as seen.
  bool sees_move();
};

// A new, unselected item with the style's layer, name flag, colour and own-colour flag.
int create_styled_item();

// The style's `message` from a printf format, cut to its capacity.
void set_message(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace sketra
