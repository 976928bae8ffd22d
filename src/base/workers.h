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

// The threads that take part in parallel_for, the caller included (at least 1).
int worker_threads();

}  // namespace sketra
