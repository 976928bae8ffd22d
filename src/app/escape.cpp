// What Escape does. Each thing that can wait for an answer adds its cancel here.
#include "app/escape.h"

#include "state/pointref.h"
#include "tools/dimension.h"
#include "tools/text.h"
#include "widgets/cmdline.h"

namespace sketra {

bool escape_cancels_waiting() {
  return cancel_angle_override() || escape_value_prompt() || cancel_text_tool() ||
         cancel_dimension_tool();
}

}  // namespace sketra
