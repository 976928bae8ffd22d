// What the model tells the undo journal: the flags its touch hooks test.
#include "model/touch.h"

namespace sketra {

bool journal_recording = false;
bool journal_dirty = false;
JournalHooks journal_hooks = {};

}  // namespace sketra
