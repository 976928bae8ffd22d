// The worker threads of parallel_for (see the header).
#include "base/workers.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace sketra {

namespace {

// One round of pieces, taken by index from a shared counter.
struct Round {
  const std::function<void(int)>* piece = nullptr;
  int count = 0;
  std::atomic<int> next{0};
  std::atomic<int> done{0};
  std::exception_ptr failure;
  std::mutex failing;
};

struct Pool {
  std::mutex lock;
  std::condition_variable wake, finished;
  Round* round = nullptr;
  unsigned long generation = 0;
  int inround = 0;  // workers that hold the current round
  int threads = 1;
};

thread_local bool inpiece = false;

// Takes pieces of `r` until none is left.
void take(Round& r) {
  inpiece = true;
  for (int i; (i = r.next.fetch_add(1)) < r.count;) {
    try {
      (*r.piece)(i);
    } catch (...) {
      std::lock_guard<std::mutex> g(r.failing);
      if (!r.failure) r.failure = std::current_exception();
    }
    r.done.fetch_add(1);
  }
  inpiece = false;
}

void work(Pool* pool) {
  unsigned long seen = 0;
  for (;;) {
    Round* r;
    {
      std::unique_lock<std::mutex> g(pool->lock);
      pool->wake.wait(g, [&] { return pool->generation != seen; });
      seen = pool->generation;
      r = pool->round;
      if (!r) continue;
      ++pool->inround;
    }
    take(*r);
    std::lock_guard<std::mutex> g(pool->lock);
    --pool->inround;
    pool->finished.notify_all();
  }
}

// Made at the first use and never destroyed: its threads wait for work until the process
// ends, whichever thread ends it.
Pool* pool() {
  static Pool* p = [] {
    auto* made = new Pool;
    const unsigned hw = std::thread::hardware_concurrency();
    made->threads = static_cast<int>(std::clamp(hw, 1u, 16u));
    for (int i = 1; i < made->threads; ++i) {
      try {
        std::thread(work, made).detach();
      } catch (const std::exception&) {  // fewer threads than asked for
        made->threads = i;
        break;
      }
    }
    return made;
  }();
  return p;
}

std::mutex callers;  // one round at a time

// Waits until every piece of `r` has ended and no worker holds it, then takes it back.
void wait_for(Pool* p, Round& r) {
  std::unique_lock<std::mutex> g(p->lock);
  p->finished.wait(g, [&] { return r.done.load() >= r.count && p->inround == 0; });
  p->round = nullptr;
}

void publish(Pool* p, Round& r) {
  {
    std::lock_guard<std::mutex> g(p->lock);
    p->round = &r;
    ++p->generation;
  }
  p->wake.notify_all();
}

// The round start_parallel left running, and its piece.
std::unique_ptr<Round> started;
std::function<void(int)> startedpiece;

}  // namespace

int worker_threads() {
  return pool()->threads;
}

void parallel_for(int count, const std::function<void(int)>& piece) {
  if (count <= 0) return;
  Pool* p = pool();
  if (inpiece || p->threads == 1 || count == 1) {
    for (int i = 0; i < count; ++i) piece(i);
    return;
  }
  finish_parallel();
  std::lock_guard<std::mutex> one(callers);
  Round r;
  r.piece = &piece;
  r.count = count;
  publish(p, r);
  take(r);
  // Every piece has been taken; wait until every worker that holds the round has let go of
  // it, so that none reads it once it is gone (a worker that wakes later finds no round).
  wait_for(p, r);
  if (r.failure) std::rethrow_exception(r.failure);
}

void start_parallel(int count, std::function<void(int)> piece) {
  finish_parallel();
  if (count <= 0) return;
  Pool* p = pool();
  if (inpiece || p->threads == 1) {
    for (int i = 0; i < count; ++i) piece(i);
    return;
  }
  callers.lock();  // until finish_parallel
  startedpiece = std::move(piece);
  started = std::make_unique<Round>();
  started->piece = &startedpiece;
  started->count = count;
  publish(p, *started);
}

void finish_parallel() {
  if (!started) return;
  wait_for(pool(), *started);
  const std::exception_ptr failure = started->failure;
  started.reset();
  startedpiece = nullptr;
  callers.unlock();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace sketra
