// Commands that edit the selection as a whole through the clipboard file: delete, copy,
// duplicate, paste, and the command that starts the move tool.
#pragma once

namespace sketra {

extern const char* const clipboardfilename;  // "copypaste.skt" in the working directory

void command_delete();     // "Delete": the selection to the clipboard, then deleted
void command_copy();       // "Copy": the selection to the clipboard
void command_duplicate();  // "Duplicate": a selected copy on top of the selection
void command_paste();      // "Paste": the clipboard's items added, and the only ones selected
void command_move();       // "Move": starts the move tool

}  // namespace sketra
