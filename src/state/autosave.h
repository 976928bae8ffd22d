// Autosave and recovery: while the drawing has unsaved changes, a quiet moment writes it to a
// recovery file in the working directory; a program that starts where such a file was left
// by one no longer running offers it back. A lock held for the program's life keeps a second
// program in the same directory away from the first one's file.
#pragma once

#include <string>

namespace sketra {

extern const char* const recoveryfilename;   // "sketra-recovery.skt"
extern const char* const recoverylockname;   // "sketra-recovery.lock"
extern const char* const recoverydiscarded;  // "sketra-recovery.skt.discarded"
constexpr double AUTOSAVEQUIETSECONDS = 2;   // no input for this long before an autosave

double autosave_clock();     // seconds on a steady clock
void autosave_note_input();  // an event came in now

// The frame's autosave step at time `now`: writes the recovery file when it is due.
// `buttonheld` is true while a mouse button is down. True when it wrote the file.
bool autosave_step(double now, bool buttonheld);
bool autosave_write();  // writes the recovery file now; false when it could not
// Starts the interval at `now` (start-up, after the command line's files): a drawing just
// loaded is its own file, so the first autosave waits a whole interval, not the first frame.
void autosave_start(double now);
// Removes the recovery file (the drawing was saved or deliberately discarded).
void autosave_remove();

// At start-up, after the command line's files: offers a recovery file left behind.
void recovery_offer();

void reset_autosave();  // lock released, clocks cleared (tests)

}  // namespace sketra
