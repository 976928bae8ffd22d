// The command dispatch: the program's command table and the routine that walks it.
#include "app/dispatch.h"

#include <cstdio>
#include <iterator>

#include "app/grid.h"
#include "commands/cmd_edit.h"
#include "commands/cmd_file.h"
#include "commands/cmd_props.h"
#include "commands/cmd_select.h"
#include "commands/cmd_settings.h"
#include "commands/cmd_undo.h"
#include "model/journal.h"
#include "state/osnap_mode.h"
#include "state/requests.h"
#include "tools/hole.h"
#include "widgets/cmdline.h"

namespace sketra {

namespace {

// Printed once in every frame the dispatch runs, at its place in the table.
void print_callback_line() {
  // Shows `callback` as it stands at this row's place in the walk. A command taken by a row
  // further up, such as "File Save", has already been emptied out and prints as `[]` unless its
  // handler named a follow-up; one meant for a row further down, such as "Snap All", still prints
  // by name.
  std::printf("callback=[%s]\n", callback.c_str());
}

// The drawing tools' commands: the tool runs under the command's own name.
void start_named_tool() {
  // Reads `handledcallback` because the walk has emptied `callback` by now. The rows "Add Arc "
  // and "Add Linestring" match by prefix, so the tool gets the whole name with whatever followed
  // the prefix, not the row's shorter name.
  start_activity(handledcallback);
}

// Dispatch order; a row's handler lives with the commands of its kind.
const CommandRow commandrows[] = {
    {"File Load", Match::Exact, file_load, MenuEffect::Kept},
    {"File Save", Match::Exact, file_save, MenuEffect::Cleared},
    {"File Save As", Match::Exact, file_save_as, MenuEffect::Cleared},
    {"File Save Selected As", Match::Exact, file_save_as, MenuEffect::Cleared},
    {"Delete", Match::Exact, command_delete, MenuEffect::Cleared},
    {"Set Paper Size ", Match::Prefix, set_paper_size, MenuEffect::Kept},
    {"Set Print Output ", Match::Prefix, set_print_output, MenuEffect::Kept},
    {"File New", Match::Exact, file_new, MenuEffect::Cleared},
    {"File Quit", Match::Exact, file_quit, MenuEffect::Cleared},
    {"Set Layer", Match::Exact, set_layer, MenuEffect::Cleared},
    {"Set Pan Ratio", Match::Prefix, set_pan_ratio, MenuEffect::Kept},
    {"Set Snap", Match::Exact, set_snap, MenuEffect::Cleared},
    {"Set Width", Match::Exact, set_width, MenuEffect::Cleared},
    {"Set Zoom Ratio", Match::Prefix, set_zoom_ratio, MenuEffect::Kept},
    {"Zoom One To One", Match::Exact, zoom_one_to_one, MenuEffect::Kept},
    {"Zoom To Extents", Match::Exact, zoom_to_extents, MenuEffect::Cleared},
    {"Replay Start", Match::Exact, replay_start, MenuEffect::Kept},
    {"Replay Pause", Match::Exact, replay_pause, MenuEffect::Kept},
    {"Replay Cancel", Match::Exact, replay_cancel, MenuEffect::Kept},
    {"Auto Center", Match::Exact, auto_center, MenuEffect::Kept},
    {"Add Arc ", Match::Prefix, start_named_tool, MenuEffect::Cleared},
    {"Add Point", Match::Exact, start_named_tool, MenuEffect::Cleared},
    {"Add Line", Match::Exact, start_named_tool, MenuEffect::Cleared},
    {"Add Linestring", Match::Prefix, start_named_tool, MenuEffect::Cleared},
    {"Add Hole", Match::Exact, command_add_hole, MenuEffect::Cleared},
    {"Add Text", Match::Exact, start_named_tool, MenuEffect::Cleared},
    {"Add Dimension Horizontal", Match::Exact, start_named_tool, MenuEffect::Cleared},
    {"Add Dimension Vertical", Match::Exact, start_named_tool, MenuEffect::Cleared},
    {"Add Dimension Aligned", Match::Exact, start_named_tool, MenuEffect::Cleared},
    {"Set Print Orientation ", Match::Prefix, set_print_orientation, MenuEffect::Kept},
    {"Select All", Match::Exact, select_all, MenuEffect::Cleared},
    {"Select All in Current Layer", Match::Exact, select_all_in_current_layer, MenuEffect::Cleared},
    {"Select All in Selected Groups", Match::Exact, select_all_in_selected_groups,
     MenuEffect::Cleared},
    {"Select All in Selected Layers", Match::Exact, select_all_in_selected_layers,
     MenuEffect::Cleared},
    {"Invert Selection", Match::Exact, invert_selection, MenuEffect::Cleared},
    {"Select None", Match::Exact, select_none, MenuEffect::Cleared},
    {"Select Points", Match::Exact, select_points, MenuEffect::Cleared},
    {"Select Lines", Match::Exact, select_lines, MenuEffect::Cleared},
    {"callback=", Match::Always, print_callback_line, MenuEffect::Kept},
    {"Select Linestrings ", Match::Prefix, select_linestrings, MenuEffect::Cleared},
    {"Select ", Match::Prefix, select_filter, MenuEffect::Restored},
    {"End Caps", Match::Exact, end_caps, MenuEffect::Kept},
    {"Border on Filled Poly", Match::Exact, border_on_filled_poly, MenuEffect::Kept},
    {"Show Layers", Match::Exact, show_layers, MenuEffect::Kept},
    {"Show Preview Frame", Match::Exact, show_preview_frame, MenuEffect::Kept},
    {"Set Print Scale ", Match::Prefix, set_print_scale, MenuEffect::Kept},
    {"Set Print Ratio", Match::Exact, set_print_ratio, MenuEffect::Cleared},
    {"Set G-code Feed", Match::Exact, set_gcode_feed, MenuEffect::Cleared},
    {"Set Text Height", Match::Exact, set_text_height, MenuEffect::Cleared},
    {"Set Linestring Mode ", Match::Prefix, set_linestring_mode, MenuEffect::Kept},
    {"Set Line Mode ", Match::Prefix, set_line_mode, MenuEffect::Kept},
    {"Set Angle ", Match::Prefix, set_angle_mode, MenuEffect::Kept},
    {"Set Grid", Match::Exact, set_grid, MenuEffect::Kept},
    {"Snap All", Match::Exact, snap_all, MenuEffect::Kept},
    {"Snap None", Match::Exact, snap_none, MenuEffect::Kept},
    {"Snap Off On", Match::Exact, snap_off_on, MenuEffect::Kept},
    {"Snap ", Match::Prefix, snap_kind_command, MenuEffect::Kept},
    {"Move", Match::Exact, command_move, MenuEffect::Cleared},
    {"Rotate", Match::Exact, start_named_tool, MenuEffect::Cleared},
    {"Scale", Match::Exact, start_named_tool, MenuEffect::Cleared},
    {"Mirror", Match::Exact, start_named_tool, MenuEffect::Cleared},
    {"Print ", Match::Prefix, file_print, MenuEffect::Cleared},
    {"Duplicate", Match::Exact, command_duplicate, MenuEffect::Cleared},
    {"Copy", Match::Exact, command_copy, MenuEffect::Cleared},
    {"Paste", Match::Exact, command_paste, MenuEffect::Cleared},
    {"Undo", Match::Exact, command_undo, MenuEffect::Cleared},
    {"Redo", Match::Exact, command_redo, MenuEffect::Cleared},
    {"Set Group", Match::Exact, set_group, MenuEffect::Cleared},
    {"Properties", Match::Exact, properties, MenuEffect::Cleared},
};

}  // namespace

// A match does not end the pass, so the order of the rows carries meaning twice. Specific names
// must stand before the prefix that would swallow them: "Snap All" before "Snap ", "Select
// Linestrings " before "Select ". A follow-up command named by a handler is found only if its row
// comes later: "Move" may hand on to "Rotate" in the same pass, but "Rotate" naming "Move" reaches
// the end with the name still unmatched.
void walk_commands(std::span<const CommandRow> rows) {
  for (const CommandRow& row : rows) {
    // Tested before the name is compared, so a row with no handler does not use up the command:
    // `callback` keeps the name, and a later prefix row may still take it.
    if (!row.handler) continue;
    // Stands ahead of the test for an empty `callback`, so such a row runs in frames without a
    // command too. The `continue` keeps it away from the journal, the menu string and the value
    // prompt.
    if (row.match == Match::Always) {
      row.handler();
      continue;
    }
    // `callback` is read afresh for each row, since a handler further up may have emptied or
    // renamed it.
    if (callback.empty() || !name_matches(callback, row.name, row.match)) continue;
    handledcallback = callback;  // prefix commands read their whole name from here
    // Emptied before the handler runs, not after: clearing it afterwards would wipe out a
    // follow-up command the handler had just put there.
    callback.clear();
    // The journal is told the full command name before the handler can change an item. A follow-up
    // command passes here again under its own name.
    journal_actor(handledcallback);
    row.handler();
    // The menu effect comes after the handler, which can therefore still read the typed string. It
    // also means that `Cleared` and `Restored` overwrite anything the handler wrote to `cmdstr`; a
    // handler whose text must survive needs a `Kept` row.
    switch (row.menu) {
      case MenuEffect::Cleared:
        cmdstr.clear();
        break;
      case MenuEffect::Kept:
        break;
      case MenuEffect::Restored:
        // `cmdstrsave` is read only now, so a value the handler stored in it is the one that comes
        // back.
        cmdstr = cmdstrsave;
        break;
    }
    // Called once for each command handled, after the menu effect, so that it meets `cmdstr` in
    // the state this row leaves it.
    settle_value_prompt();
  }
  // With a command queued, the leftover name stays in `callback` without a message, and the next
  // walk tries it from the first row again unless something has replaced it by then.
  if (!callback.empty() && queuedcallback.empty()) {
    std::printf("!!! ->  Unhandled callback \"%s\"!\n", callback.c_str());
    callback.clear();
  }
}

std::span<const CommandRow> command_table() {
  // The span only points at the table, which has static storage, so it stays valid for the whole
  // run. The length is taken from the array itself, and a new row needs no count changed.
  return {commandrows, std::size(commandrows)};
}

void dispatch_commands() {
  walk_commands(command_table());
}

}  // namespace sketra
