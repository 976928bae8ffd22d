// Puts the whole program's state back as it is before start-up, for tests.
#include "support/reset.h"

#include "dxf/dxf_command.h"
#include "engine/export.h"
#include "engine/page.h"
#include "engine/render.h"
#include "engine/render_cache.h"
#include "engine/spider.h"
#include "files/groups.h"
#include "geometry/view.h"
#include "model/extents.h"
#include "model/items.h"
#include "model/journal.h"
#include "model/layers.h"
#include "settings/settings.h"
#include "shell/ask.h"
#include "shell/autosave.h"
#include "shell/cmd_file.h"
#include "shell/cmd_settings.h"
#include "shell/editstate.h"
#include "shell/ending.h"
#include "shell/frame.h"
#include "shell/input.h"
#include "shell/pointer.h"
#include "shell/requests.h"
#include "shell/select_pointer.h"
#include "shell/toolstep.h"
#include "shell/window.h"
#include "widgets/alert.h"
#include "widgets/buttons.h"
#include "widgets/cmdline.h"
#include "widgets/menu.h"
#include "widgets/menu_choice.h"

namespace sketra::test {

void reset_all() {
  print_reset();  // closes an export file left open
  reset_engine();
  reset_render();
  reset_render_cache();
  reset_tessellate();
  reset_page();
  reset_items();
  reset_extents();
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
  reset_buttons();
  reset_menu();
  reset_menu_choice();
  reset_alert();
  reset_ask();
  reset_ending();
}

}  // namespace sketra::test
