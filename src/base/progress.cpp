// Progress of long work, paced for the window.
#include "base/progress.h"

namespace sketra {

ProgressHook progress_hook = nullptr;
ProgressClock progress_clock = std::chrono::steady_clock::now;

namespace {

const char* work = nullptr;  // the work under way, null when none
long long worktotal = 0;
std::chrono::steady_clock::time_point nextreport;

}  // namespace

void progress_begin(const char* what, long long total) {
  work = what;
  worktotal = total;
  nextreport = progress_clock() + PROGRESSDELAY;
}

void progress_step(long long done) {
  if (!work || !progress_hook) return;
  const auto now = progress_clock();
  if (now < nextreport) return;
  nextreport = now + PROGRESSPERIOD;
  progress_hook(work, done, worktotal);
}

void progress_end() {
  work = nullptr;
  worktotal = 0;
}

void reset_progress() {
  progress_end();
  progress_hook = nullptr;
  progress_clock = std::chrono::steady_clock::now;
}

}  // namespace sketra
