// The number formatting and buffering behind the save and the exports: the bytes printf
// would write, whatever the value and however the output falls across the buffer.
#include "base/writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "support/capture.h"

namespace sketra::test {
namespace {

std::string printf_form(const char* format, double v) {
  char buf[FIXEDTEXTMAX + 16];
  int n = std::snprintf(buf, sizeof buf, format, v);
  return std::string(buf, static_cast<std::size_t>(n));
}

std::string ours(double v, bool upper) {
  char buf[FIXEDTEXTMAX];
  return std::string(buf, format_fixed(buf, v, upper));
}

// Both forms of one value, with the value's bits in the failure message.
void expect_printf_bytes(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  ASSERT_EQ(ours(v, false), printf_form("%f", v)) << std::hexfloat << v << " bits " << bits;
  ASSERT_EQ(ours(v, true), printf_form("%F", v)) << std::hexfloat << v << " bits " << bits;
}

TEST(FormatFixed, HardValuesAsPrintf) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double hard[] = {
      0.0, -0.0, 1.0, -1.0, 0.5, 1e-7, -1e-7, 4e-7, 5e-7, 6e-7, -5e-7,
      // exactly halfway between two six-decimal values: printf rounds them to even
      0.0078125, 0.0234375, 1.0000005, 2.5e-6, 0.5e-6, -0.0078125, 1.5 / 1024, 2.5 / 1024, 0.1, 0.2,
      0.3, 1.0 / 3, 2.0 / 3, 0.9999995, 0.99999949999, 999999.9999995, 123.456789, 1e15, 1e15 + 0.5,
      1e16, 9007199254740993.0, 1e22, 1e23, 1e300, -1e300, 1e308,
      std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(),
      std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(),
      std::numeric_limits<double>::epsilon(), inf, -inf, nan, -nan,
      std::numeric_limits<double>::signaling_NaN()};
  for (double v : hard) expect_printf_bytes(v);
  // The letters of the special values, spelled out once.
  EXPECT_EQ(ours(inf, false) + ours(-inf, true) + ours(nan, false) + ours(-nan, true),
            "inf-INFnan-NAN");
}

// A million values: any bit pattern (every exponent, subnormals, NaN payloads), drawing-sized
// coordinates, and values within a few units of the last place of a rounding boundary.
TEST(FormatFixed, MillionRandomDoublesAsPrintf) {
  std::mt19937_64 rng(20261220);
  std::uniform_real_distribution<double> coord(-10000, 10000);
  std::uniform_int_distribution<std::int64_t> micro(-100000000000, 100000000000);
  std::uniform_int_distribution<int> ulps(-4, 4);
  for (int i = 0; i < 1000000; ++i) {
    double v;
    switch (i % 4) {
      case 0: {
        std::uint64_t bits = rng();
        // Most random patterns are huge; keep a quarter of them in the range of a drawing.
        if (i % 16 != 0) bits = (bits & ~(0x7FFull << 52)) | ((1023ull - 40 + bits % 60) << 52);
        std::memcpy(&v, &bits, sizeof v);
        break;
      }
      case 1:
        v = coord(rng);
        break;
      default: {
        // Near k/1e6 + 0.5e-6, where the last digit is decided.
        double boundary = (static_cast<double>(micro(rng)) + 0.5) / 1e6;
        int steps = ulps(rng);
        v = boundary;
        for (; steps > 0; --steps) v = std::nextafter(v, HUGE_VAL);
        for (; steps < 0; ++steps) v = std::nextafter(v, -HUGE_VAL);
        break;
      }
    }
    expect_printf_bytes(v);
    if (::testing::Test::HasFatalFailure()) return;  // the first wrong value is enough
  }
}

// The writer's file holds exactly what fprintf of the same pieces would, across many
// buffer-fulls, with texts longer than the whole buffer among them.
TEST(TextWriter, BytesAcrossBufferBoundariesAsPrintf) {
  ScratchDir dir;
  std::FILE* f = std::fopen("w.out", "w");
  ASSERT_NE(f, nullptr);
  TextWriter w;
  w.start(f);
  std::string expected;
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> coord(-1e6, 1e6);
  const std::string big(TextWriter::CAPACITY + 12345, 'x');
  char buf[400];
  for (int i = 0; i < 300000; ++i) {
    double x = coord(rng), y = coord(rng);
    int k = static_cast<int>(rng() % 2000001) - 1000000;
    unsigned h = static_cast<unsigned>(rng());
    long long l = static_cast<long long>(rng());
    int places = static_cast<int>(rng() % 10);
    w.text("\t").fixed(x).ch(',').fixed_upper(y).text(" d=").integer(k).text(" h=").hex_upper(h);
    w.text(" l=").integer(l).text(" p=").fixed(y, places).ch('\n');
    expected.append(buf, std::snprintf(buf, sizeof buf, "\t%f,%F d=%d h=%X l=%lld p=%.*f\n", x, y,
                                       k, h, l, places, y));
    if (i == 1000 || i == 200000) {
      w.text(big);
      expected += big;
    }
  }
  EXPECT_EQ(w.written(), expected.size());
  EXPECT_TRUE(w.flush());
  std::fclose(f);
  EXPECT_GT(expected.size(), 4 * TextWriter::CAPACITY);
  EXPECT_TRUE(read_file("w.out") == expected);  // not EXPECT_EQ: a diff of megabytes
}

// The first failed write is kept and reported; later output changes nothing.
TEST(TextWriter, KeepsTheFirstWriteError) {
  std::FILE* f = std::fopen("/dev/full", "w");
  ASSERT_NE(f, nullptr);
  std::setvbuf(f, nullptr, _IONBF, 0);
  TextWriter w;
  w.start(f);
  w.text("abc");
  EXPECT_FALSE(w.flush());
  EXPECT_EQ(w.error(), ENOSPC);
  w.fixed(1.5);
  EXPECT_FALSE(w.flush());
  EXPECT_EQ(w.error(), ENOSPC);
  std::fclose(f);
  // Starting again clears it.
  f = std::fopen("/dev/null", "w");
  w.start(f);
  w.text("abc");
  EXPECT_TRUE(w.flush());
  EXPECT_EQ(w.error(), 0);
  std::fclose(f);
}

}  // namespace
}  // namespace sketra::test
