// The file commands: load, save, save as, save selected as, new, quit and print.
#pragma once

#include <string>

#include "state/document.h"

namespace sketra {

// Print targets, each followed directly by the extension its files get.
extern std::string FileTypeExtensions;

// The handlers of the dispatch table. The walk has emptied `callback` and keeps the name the
// handler was found by in `handledcallback`.
void file_load();     // "File Load": merge the chosen files; non-templates name the drawing
void file_save();     // "File Save": to `filename`, or hands on to "File Save As"
void file_save_as();  // "File Save As" and "File Save Selected As": choose a path and save
void file_new();      // "File New": offer to save, then empty the drawing
void file_quit();     // "File Quit": offer to save, then end the program
void file_print();    // "Print ...": export the named range to a chosen file

// The unsaved-changes question before a command that discards the drawing (New, Quit, a
// replay): SAVE saves to `filename`, or queues `queued` behind a Save As. True when the
// drawing may be discarded now.
bool may_discard(const char* message, const char* queued);

// `path` with the extension the current "Print Target" gets in place of its own.
std::string export_name_for_target(const std::string& path);

void reset_file_commands();  // names back to their start values (tests)

}  // namespace sketra
