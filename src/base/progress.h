// Progress of long work (a load, a save, an export), reported to whoever shows it. The work
// reports what it has done as often as it likes; the window hears of it only once the work
// has run half a second, and then about ten times a second.
#pragma once

#include <chrono>

namespace sketra {

// Shows `done` of `total` units of the work named `what` ("Loading", "Saving", "Exporting");
// `total` 0 when unknown. Installed by the shell; null when nobody shows progress.
using ProgressHook = void (*)(const char* what, long long done, long long total);
extern ProgressHook progress_hook;

// The clock the pacing reads; replaceable for tests.
using ProgressClock = std::chrono::steady_clock::time_point (*)();
extern ProgressClock progress_clock;

constexpr std::chrono::milliseconds PROGRESSDELAY{500};   // quiet start of every work
constexpr std::chrono::milliseconds PROGRESSPERIOD{100};  // between two reports

void progress_begin(const char* what, long long total);  // a long work starts
void progress_step(long long done);                      // so much of it is done
void progress_end();                                     // it is over
void reset_progress();                                   // no work, the real clock, no hook (tests)

}  // namespace sketra
