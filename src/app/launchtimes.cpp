// Times of the launch, printed once for the launch benchmark.
#include "app/launchtimes.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace sketra {

namespace {

using Clock = std::chrono::steady_clock;

struct Marks {
  bool wanted = false, done = false, loaded = false;
  Clock::time_point start;
  // A negative redrawend means that no redraw has been timed since the load.
  double loadstart = 0, loadend = 0, redrawstart = 0, redrawend = -1;
};
Marks marks;

double since_start() {
  return std::chrono::duration<double>(Clock::now() - marks.start).count();
}

}  // namespace

void launch_started() {
  marks = Marks{};
  // Being set is enough; the variable's value is not looked at.
  marks.wanted = std::getenv("SKETRA_LAUNCH_TIMES") != nullptr;
  marks.start = Clock::now();
}

void launch_loading(bool end) {
  if (!marks.wanted) return;
  (end ? marks.loadend : marks.loadstart) = since_start();
  // A new start clears this again, so redraws count only after a load has ended.
  marks.loaded = end;
}

void launch_redraw(bool end) {
  // Leaves out the first picture's redraw, made before the load. Until the line is printed, a
  // later redraw overwrites the times of an earlier one.
  if (!marks.wanted || marks.done || !marks.loaded) return;
  (end ? marks.redrawend : marks.redrawstart) = since_start();
}

void launch_presented() {
  // Frames presented before a timed redraw has ended print nothing.
  if (!marks.wanted || marks.done || marks.redrawend < 0) return;
  marks.done = true;
  std::fprintf(stderr,
               "Launch times (s): loading_start=%.4f loading_end=%.4f redraw_start=%.4f "
               "redraw_end=%.4f presented=%.4f\n",
               marks.loadstart, marks.loadend, marks.redrawstart, marks.redrawend, since_start());
  std::fflush(stderr);
}

}  // namespace sketra
