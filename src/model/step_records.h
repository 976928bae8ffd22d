// Compact undo records for the changes that reach every item of a large drawing: a move kept
// as its offset and the slots it moved, a delete as the slots it freed, a restyle as the
// looks it replaced. They work on `items` directly and know nothing of steps; the journal
// keeps them in its steps and decides when each applies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/items.h"

namespace sketra {

// Slots whose points and arc centres are about to have one offset added, as the move pass
// adds it. Subtracting the offset gives most coordinates back bit for bit; for one that it
// does not, the difference of the old value's bits from what the subtraction gives is kept
// in `fixes`, in the order the coordinates are walked. Each slot is in a record once.
struct MoveRecord {
  Point3 offset;
  std::vector<std::uint32_t> slots;
  std::vector<std::uint8_t> fixes;  // per kept coordinate: the gap before it, its difference
  std::uint64_t walked = 0;         // coordinates seen by `add`
  std::uint64_t nextfree = 0;       // the coordinate after the last one kept

  void add(int index);  // before the offset is added to the slot's coordinates
  void undo() const;    // subtracts the offset and mends the kept coordinates
  void redo() const;    // adds the offset again
  std::size_t bytes() const;
  void shrink();
};

// Slots a delete freed. Their items stay whole in them, only inactive, while the record is
// kept; undo makes them active again.
struct FreedRecord {
  std::vector<std::uint32_t> slots;

  void add(int index) { slots.push_back(static_cast<std::uint32_t>(index)); }
  void set_active(std::uint8_t active) const;  // every slot's `active`
  std::size_t bytes() const;
  void shrink();
};

// What the restyle commands change of an item: its layer, the widths, end caps and the
// border flags of filled linestrings.
struct Look {
  double linewidth = 0, arcwidth = 0;
  std::int32_t layer = 0;
  std::uint8_t lineendcaps = 0, closed = 0, showlines = 0, arcendcaps = 0;
};

// Slots and the look each had before a restyle; each distinct look is kept once (mostly:
// a look not among the recent ones is added again).
struct StyleRecord {
  std::vector<std::uint32_t> slots;
  std::vector<std::uint32_t> which;  // per slot, its look in `looks`
  std::vector<Look> looks;

  void add(int index);  // before the slot is restyled
  // Gives every slot its kept look and keeps the look it had instead: undo and redo alike.
  void swap();
  std::size_t bytes() const;
  void shrink();
};

Look look_of(const Item& it);                  // an item's look as the restyles see it
bool same_look(const Look& a, const Look& b);  // equal to the bit

}  // namespace sketra
