// How start-up reads the window size and the zoom and pan ratios from the settings.
#include "app/startup.h"

#include <gtest/gtest.h>

#include <string>

#include "base/settings.h"
#include "state/pointer.h"
#include "support/capture.h"

namespace sketra {
namespace {

TEST(StartupSettings, WindowSizeTakesOnlyNumbersAboveZero) {
  const struct {
    const char* value;
    int size;
  } cases[] = {
      {"640", 640}, {"1", 1},  {"0", 800},           {"-5", 800},
      {"abc", 800}, {"", 800}, {"99999999999", 800}, {"640px", 640},
  };
  test::ScratchDir dir;
  reset_settings();
  test::capture([] { get("window.w"); });  // the missing file is reported once, here
  for (const auto& c : cases) {
    set("window.w", c.value);
    EXPECT_EQ(size_from_setting("window.w", 800), c.size) << '"' << c.value << '"';
  }
  EXPECT_EQ(size_from_setting("window.h", 600), 600) << "a missing setting keeps the size";
  reset_settings();
}

TEST(StartupSettings, RatiosAreTheNumberAfterTheCommandName) {
  const struct {
    const char* text;
    std::size_t skip;
    double ratio;
  } cases[] = {
      {"Set Zoom Ratio -10", 14, -10},
      {"Set Pan Ratio 5.5x", 13, 5.5},
      {"Set Zoom Ratio 2.5", 14, 2.5},
      {"Set Zoom Ratio 0", 14, 5},
      {"Set Zoom Ratio", 14, 5},
      {"Set Zoom", 14, 5},
      {"", 13, 5},
      {"Set Pan Ratio fast", 13, 5},
      {"Set Pan Ratio    7", 13, 7},
      {"Set Pan Ratio +7", 13, 7},
      {"Set Zoom Ratio 1.5e1", 14, 15},
      // Only a plain decimal number counts; hexadecimal and values that are not finite
      // are unreadable.
      {"Set Zoom Ratio 0x10", 14, 5},
      {"Set Zoom Ratio inf", 14, 5},
      {"Set Zoom Ratio -infinity", 14, 5},
      {"Set Pan Ratio nan", 13, 5},
      {"Set Pan Ratio 1e999", 13, 5},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(ratio_from_setting(c.text, c.skip), c.ratio) << '"' << c.text << '"';
}

}  // namespace
}  // namespace sketra
