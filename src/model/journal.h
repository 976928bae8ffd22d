// The undo journal: each step keeps the prior state of the slots and layers it touched, so
// that undo and redo swap them back in. It listens to the model's touch hooks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "model/touch.h"

namespace sketra {

extern int journal_max_steps;  // steps kept, 1000; the oldest go first

void journal_begin();  // opens a step, or nests in the one that is open
void journal_end();    // closes the outermost step unless a tool holds it open
// A tool building an item keeps its step open across frames until the item is done.
void journal_hold(bool held);
bool journal_held();                          // a tool's step is open
void journal_actor(const std::string& name);  // names the next step that changes something

void journal_record_item(int index);       // the whole slot (geometry, texts, flags)
void journal_record_geometry(int index);   // the points and the arc centre only
void journal_record_selection(int index);  // the selection number and highlight only
void journal_record_layers();              // the layer table
// The slot's points and arc centre are about to be displaced by the offset (a move).
void journal_record_moved(int index, double dx, double dy, double dz);
// The slot is about to be freed; true when its item stays in it for undo, only inactive.
bool journal_record_freed(int index);
void journal_record_style(int index);  // the layer, widths, end caps and border flags only
void journal_forget();                 // a change no step holds: every step is dropped

// Undo and redo of whole steps. Each returns the step's name, or empty when there was none.
std::string journal_undo();
std::string journal_redo();
// Rolls back and drops the open step (an item a tool was building); its name, or empty.
std::string journal_cancel_open();
bool journal_can_undo();
bool journal_can_redo();
int journal_undo_count();
int journal_redo_count();
std::size_t journal_bytes();       // memory the kept steps hold
std::uint32_t journal_position();  // names the state undo and redo have reached

// The drawing as it is now matches its file (after a save or a load): `modified` becomes 0
// whenever undo or redo comes back to this point.
void journal_mark_saved();
bool journal_at_saved();  // the drawing is at that point now

void reset_journal();  // no steps, nothing open (tests)

}  // namespace sketra
