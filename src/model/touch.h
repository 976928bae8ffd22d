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
  // The slot's points and arc centre are about to have the offset added, as the move pass
  // adds it: kept as the offset, with the old value of a coordinate only where subtracting
  // the offset does not give it back.
  void (*moved)(int index, double dx, double dy, double dz);
  // The slot is about to be freed: true when the journal keeps the item's contents in the
  // slot, so the caller only marks it inactive; false when the caller releases them.
  bool (*freed)(int index);
  void (*style)(int index);  // the layer, the widths, end caps and border flags only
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
inline void journal_touch_moved(int index, double dx, double dy, double dz) {
  if (journal_recording)
    journal_hooks.moved(index, dx, dy, dz);
  else if (journal_dirty)
    journal_hooks.forget();
  mark_item_changed(index);
}
// True when the slot's contents stay in it for undo: the caller then only deactivates it.
inline bool journal_touch_freed(int index) {
  bool kept = false;
  if (journal_recording)
    kept = journal_hooks.freed(index);
  else if (journal_dirty)
    journal_hooks.forget();
  mark_item_changed(index);
  return kept;
}
inline void journal_touch_style(int index) {
  if (journal_recording)
    journal_hooks.style(index);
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
