// The launch times line: printed once, only when asked for, and only for a frame presented
// after a scene redraw that followed the load.
#include "app/launchtimes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "support/capture.h"

namespace sketra {
namespace {

struct Marks {
  double v[5];
};

// Parses the one line of launch times out of `err`; false when there is none.
bool parse(const std::string& err, Marks& m) {
  return std::sscanf(err.c_str(),
                     "Launch times (s): loading_start=%lf loading_end=%lf redraw_start=%lf "
                     "redraw_end=%lf presented=%lf\n",
                     &m.v[0], &m.v[1], &m.v[2], &m.v[3], &m.v[4]) == 5;
}

void pause_2ms() {
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// The steps of a launch, 2 ms apart where the marks must tell them apart: redraws and
// presented frames before and during the load (progress frames), then the first frame after
// it, then later frames.
void launch() {
  launch_started();
  launch_redraw(false);
  launch_redraw(true);
  pause_2ms();
  launch_loading(false);
  launch_redraw(false);
  launch_redraw(true);
  launch_presented();
  pause_2ms();
  launch_loading(true);
  pause_2ms();
  launch_presented();  // a frame without a scene redraw shows no drawing
  launch_redraw(false);
  launch_redraw(true);
  launch_presented();
  launch_redraw(false);
  launch_redraw(true);
  launch_presented();
}

TEST(LaunchTimes, OneLineForTheFirstFrameAfterARedrawThatFollowedTheLoad) {
  setenv("SKETRA_LAUNCH_TIMES", "1", 1);
  test::Output o = test::capture(launch);
  unsetenv("SKETRA_LAUNCH_TIMES");
  ASSERT_EQ(test::lines(o.err).size(), 1u) << o.err;
  EXPECT_EQ(o.out, "");
  Marks m;
  ASSERT_TRUE(parse(o.err, m)) << o.err;
  EXPECT_GE(m.v[0], 0.0015);           // the load started after the first pause
  EXPECT_GE(m.v[1] - m.v[0], 0.0015);  // and ended after the second
  EXPECT_GE(m.v[2] - m.v[1], 0.0015);  // the redraw that counts came after the third
  EXPECT_LE(m.v[2], m.v[3]);
  EXPECT_LE(m.v[3], m.v[4]);

  o = test::capture(launch);  // not asked for
  EXPECT_EQ(o.err, "");
}

}  // namespace
}  // namespace sketra
