// Undo and redo of whole commands, and the frame's part in the journal: each frame's changes
// form one step, and a tool building an item keeps its step open until the item is done.
#pragma once

namespace sketra {

void command_undo();  // "Undo": cancels the item a tool is building, else takes back a step
void command_redo();  // "Redo": does the last undone step again

void journal_frame_begin();  // before the frame's input and commands
void journal_frame_end();    // after the tool step: the step closes unless an item is building

}  // namespace sketra
