// What Escape does. Each thing that can wait for an answer adds its cancel here.
#include "app/escape.h"

#include "state/pointref.h"
#include "tools/dimension.h"
#include "tools/hole.h"
#include "tools/text.h"
#include "tools/transform_tools.h"
#include "widgets/cmdline.h"
#include "widgets/properties_panel.h"

namespace sketra {

bool escape_cancels_waiting() {
  return cancel_angle_override() || escape_value_prompt() || cancel_transform_tool() ||
         escape_hole_tool() || cancel_text_tool() || cancel_dimension_tool() ||
         close_properties_panel();
}

}  // namespace sketra
