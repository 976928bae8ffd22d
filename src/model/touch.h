// What the model tells the undo journal: every model operation and pass calls a touch hook
// before it changes a slot or the layer table. The journal installs the hooks; they cost one
// test while no step is open, and the model needs nothing of the journal itself. A touched
// slot is also marked changed, after the journal has kept what it held.
#pragma once

namespace sketra {

extern bool journal_recording;  // a step is open and still recording
extern bool journal_dirty;      // steps are kept that a change outside a step would spoil

struct JournalHooks {
  void (*item)(int index);       // the whole slot (geometry, texts, flags)
  void (*geometry)(int index);   // the points and the arc centre only
  void (*selection)(int index);  // the selection number and highlight only
  void (*layers)();              // the layer table
  void (*forget)();              // a change no step holds: every step is dropped
};
extern JournalHooks journal_hooks;  // set by the journal before it records or keeps a step

void mark_item_changed(int index);  // model/items: the slot's item takes a new revision

// Before a model operation changes slot `index` (whole, geometry only, selection only).
inline void journal_touch_item(int index) {
  if (journal_recording)
    journal_hooks.item(index);
  else if (journal_dirty)
    journal_hooks.forget();
  mark_item_changed(index);
}
inline void journal_touch_geometry(int index) {
  if (journal_recording)
    journal_hooks.geometry(index);
  else if (journal_dirty)
    journal_hooks.forget();
  mark_item_changed(index);
}
inline void journal_touch_selection(int index) {
  if (journal_recording)
    journal_hooks.selection(index);
  else if (journal_dirty)
    journal_hooks.forget();
  mark_item_changed(index);
}
inline void journal_touch_layers() {
  if (journal_recording)
    journal_hooks.layers();
  else if (journal_dirty)
    journal_hooks.forget();
}

}  // namespace sketra
