// The worker threads: every piece runs once, also from within a piece, and a piece's
// exception reaches the caller after the others have run.
#include "base/workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace sketra {
namespace {

TEST(WorkersTest, EveryPieceRunsOnceAndAFailureComesBack) {
  EXPECT_GE(worker_threads(), 1);
  for (int round = 0; round < 50; ++round) {
    std::vector<std::atomic<int>> ran(round * 37 + 1);
    parallel_for(static_cast<int>(ran.size()), [&](int i) {
      ran[static_cast<std::size_t>(i)].fetch_add(1);
      if (i == 0) parallel_for(3, [&](int) { ran[0].fetch_add(10); });  // runs in place
    });
    for (std::size_t i = 0; i < ran.size(); ++i) ASSERT_EQ(ran[i].load(), i == 0 ? 31 : 1) << i;
  }
  std::atomic<int> ran{0};
  EXPECT_THROW(parallel_for(200,
                            [&](int i) {
                              ran.fetch_add(1);
                              if (i == 17) throw std::runtime_error("piece 17");
                            }),
               std::runtime_error);
  EXPECT_EQ(ran.load(), 200);
  parallel_for(0, [&](int) { ran.fetch_add(1); });
  EXPECT_EQ(ran.load(), 200);
}

}  // namespace
}  // namespace sketra
