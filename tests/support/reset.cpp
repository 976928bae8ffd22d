// Puts the whole program's state back as it is before start-up, for tests.
#include "support/reset.h"

#include "app/frame.h"
#include "app/toolstep.h"
#include "base/progress.h"
#include "base/settings.h"
#include "base/view.h"
#include "commands/cmd_file.h"
#include "commands/cmd_settings.h"
#include "commands/dxf_command.h"
#include "engine/render_cache.h"
#include "engine/spider.h"
#include "export/export.h"
#include "export/page.h"
#include "files/groups.h"
#include "model/extents.h"
#include "model/items.h"
#include "model/journal.h"
#include "model/layers.h"
#include "model/text_geometry.h"
#include "render/render.h"
#include "state/ask.h"
#include "state/autosave.h"
#include "state/editstate.h"
#include "state/ending.h"
#include "state/input.h"
#include "state/pointer.h"
#include "state/requests.h"
#include "state/window.h"
#include "tools/select_pointer.h"
#include "widgets/alert.h"
#include "widgets/buttons.h"
#include "widgets/cmdline.h"
#include "widgets/menu.h"
#include "widgets/menu_choice.h"

namespace sketra::test {

// Fixtures call this at both ends of a test: before they make their own font, bitmaps and event
// queue, and again after releasing them. It therefore has to work on state that is already reset,
// and whatever a test needs set must be set after the call.
void reset_all() {
  print_reset();  // closes an export file left open
  reset_engine();
  reset_progress();
  reset_render();
  reset_render_cache();
  reset_tessellate();
  reset_page();
  reset_items();
  reset_extents();
  reset_text_geometry();
  reset_journal();
  reset_autosave();
  reset_layers();
  reset_style();
  reset_groups();
  reset_settings();
  reset_view();
  reset_window();
  reset_input();
  reset_pointer();
  reset_pointer_selection();
  reset_editstate();
  reset_requests();
  reset_file_commands();
  reset_dxf_command();
  reset_settings_commands();
  reset_tools();
  reset_frame();
  reset_cmdline();
  // Also called alone within a test that needs an empty button table again.
  reset_buttons();
  reset_menu();
  reset_menu_choice();
  // Also called alone between the cases of one test, so that no alert state carries over.
  reset_alert();
  // uninstall_ask_script relies on this one too, to take the scripted handlers out.
  reset_ask();
  reset_ending();
}

}  // namespace sketra::test
