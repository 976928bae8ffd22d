// Progress of long work: quiet for the first half second, then about ten reports a second,
// from a load (bytes of the file) and from a save and an export (items written).
#include "base/progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/settings.h"
#include "engine/spider.h"
#include "files/loader.h"
#include "model/items.h"
#include "model/layers.h"
#include "support/capture.h"
#include "support/reset.h"

namespace sketra {
namespace {

using Clock = std::chrono::steady_clock;

// A clock that moves `tick` on every reading.
Clock::time_point fake_now;
Clock::duration tick;
Clock::time_point fake_clock() {
  fake_now += tick;
  return fake_now;
}

struct Report {
  std::string what;
  long long done, total;
  Clock::time_point at;
};
std::vector<Report> reports;
void record(const char* what, long long done, long long total) {
  reports.push_back({what, done, total, fake_now});
}

class ProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::reset_all();
    reports.clear();
    fake_now = Clock::time_point{};
    tick = std::chrono::milliseconds(30);
    progress_clock = fake_clock;
    progress_hook = record;
    load_default_layers();
  }
  void TearDown() override { test::reset_all(); }
  test::ScratchDir dir;
};

TEST_F(ProgressTest, QuietForHalfASecondThenAtMostTenTimesASecond) {
  progress_begin("Loading", 1000);
  const Clock::time_point start = fake_now;
  for (int i = 1; i <= 100; ++i) progress_step(i * 10);  // 30 ms apart
  progress_end();
  progress_step(5000);  // after the end: nothing
  ASSERT_FALSE(reports.empty());
  EXPECT_GE(reports.front().at - start, PROGRESSDELAY);
  for (std::size_t k = 1; k < reports.size(); ++k)
    EXPECT_GE(reports[k].at - reports[k - 1].at, PROGRESSPERIOD) << k;
  // 3 s of work: reports from 0.5 s on, one per 120 ms (four ticks).
  EXPECT_EQ(reports.size(), 21u);
  EXPECT_EQ(reports.back().what, "Loading");
  EXPECT_EQ(reports.back().total, 1000);
  EXPECT_LE(reports.back().done, 1000);

  // Work that ends within half a second shows nothing.
  reports.clear();
  progress_begin("Saving", 10);
  for (int i = 0; i < 15; ++i) progress_step(i);
  progress_end();
  EXPECT_TRUE(reports.empty());
}

// A load reports the bytes read of twice the file's size (the count of its items, then the
// load itself), growing, and nothing after it ends.
TEST_F(ProgressTest, LoadReportsBytesOfTheFile) {
  std::string file = "!+item\n\t!+line\n\t\t!+points\n";
  for (int i = 0; i < 40000; ++i) file += "\t\t\t1.000000,2.000000,0.000000\n";
  file += "\t\t!-points\n\t!-line\n!-item\n";
  test::write_file("big.skt", file);
  tick = std::chrono::milliseconds(200);  // every step is a report once the delay is over
  test::capture([] { loadcadfile("big.skt"); });
  ASSERT_EQ(items.size(), 1u);
  ASSERT_GE(reports.size(), 10u);
  for (std::size_t k = 0; k < reports.size(); ++k) {
    EXPECT_EQ(reports[k].what, "Loading");
    EXPECT_EQ(reports[k].total, 2 * static_cast<long long>(file.size()));
    EXPECT_LE(reports[k].done, 2 * static_cast<long long>(file.size()));
    if (k > 0) {
      EXPECT_GT(reports[k].done, reports[k - 1].done);
    }
  }
  EXPECT_GT(reports.back().done, static_cast<long long>(file.size()));  // into the load
  const std::size_t seen = reports.size();
  progress_step(1);
  EXPECT_EQ(reports.size(), seen);
}

// Saves and exports report the items written of the items to write.
TEST_F(ProgressTest, SaveAndExportReportItemsWritten) {
  for (int i = 0; i < 6000; ++i) {
    Item& it = items.emplace_back();
    it.active = 1;
    it.layer = i % 3;
    it.line = std::make_unique<ItemLine>();
    it.line->points = {{double(i), 0, 0}, {0, 1, 0}};
  }
  tick = std::chrono::milliseconds(200);  // every step is a report once the delay is over
  test::capture([] { EXPECT_EQ(spider_save("out.skt"), 0); });
  ASSERT_GE(reports.size(), 10u);
  for (const Report& r : reports) {
    EXPECT_EQ(r.what, "Saving");
    EXPECT_EQ(r.total, 6000);
    EXPECT_GT(r.done, 0);
    EXPECT_LE(r.done, 6000);
  }
  reports.clear();
  test::capture([] {
    set("Print Target", "Set Print Output GCode");
    EXPECT_EQ(spider_print("out.nc", "All"), 0);
  });
  ASSERT_GE(reports.size(), 10u);
  EXPECT_EQ(reports.back().what, "Exporting");
  EXPECT_EQ(reports.back().total, 6000);
  // A pass that writes nothing reports nothing.
  reports.clear();
  spider_find_extents();
  EXPECT_TRUE(reports.empty());
}

}  // namespace
}  // namespace sketra
