// A few threads that share out independent pieces of one piece of work: the redraw of a
// large drawing makes and draws its triangles on every core.
#pragma once

#include <functional>

namespace sketra {

// Runs `piece(i)` for every i in [0, count), on the worker threads and the calling thread,
// and returns once every piece has run. Pieces run in any order and at the same time, so
// they must not write to shared state. Called from a piece, it runs the pieces itself.
// An exception thrown by a piece is thrown again here, after every piece has ended.
void parallel_for(int count, const std::function<void(int)>& piece);

// The same on the worker threads alone, returning at once, so that the caller can go on with
// other work meanwhile; finish_parallel waits for the pieces (and throws again what one
// threw). One such round is out at a time: starting another, or calling parallel_for, first
// waits for it. `piece` is kept until the round ends. Without worker threads the pieces run
// here before it returns.
void start_parallel(int count, std::function<void(int)> piece);
void finish_parallel();

// The threads that take part in parallel_for, the caller included (at least 1).
int worker_threads();

}  // namespace sketra
