// What the drawing and move tools share.
#include "tools/common.h"

#include <cstdarg>
#include <cstdio>

#include "model/items.h"
#include "model/layers.h"
#include "state/pointer.h"

namespace sketra {

namespace {
constexpr int MESSAGEMAX = 2047;  // characters the style's message holds
}

// Asking uses up the move, so a tool calls this once per frame and keeps the answer; a fresh one
// starts at 0,0 and reports no move there.
bool SeenCursor::sees_move() {
  if (xc == x && yc == y) return false;
  x = xc;
  y = yc;
  return true;
}

int create_styled_item() {
  return AddItem(style.layer, style.showname, style.r, style.g, style.b, style.a,
                 static_cast<char>(style.useowncolor));
}

void set_message(const char* format, ...) {
  char buffer[MESSAGEMAX + 1];
  va_list args;
  va_start(args, format);
  // Text over 2047 characters is cut, leaving the last byte for the null.
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  style.message = buffer;
}

}  // namespace sketra
