// What Escape does. Each thing that can wait for an answer adds its cancel here.
#include "shell/escape.h"

#include "shell/pointref.h"
#include "widgets/cmdline.h"

namespace sketra {

bool escape_cancels_waiting() {
  return cancel_angle_override() || escape_value_prompt();
}

}  // namespace sketra
