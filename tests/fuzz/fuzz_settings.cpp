// Fuzz target: any bytes as the settings file, loaded by the first get and set.
#include <cstddef>
#include <cstdint>

#include "base/settings.h"
#include "fuzz_common.h"

using namespace sketra;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::scratch_dir();
  fuzz::silence_diagnostics();
  fuzz::write_input("settings.txt", data, size);

  reset_settings();
  get("window.w");
  set("Zoom Ratio", "Set Zoom Ratio -10");
  for (int i = 0; i < THEBIGHASHENTRIES; ++i) {
    if (thebighashnames[i].size() >= THEBIGHASHMAXLEN) __builtin_trap();
    if (thebighashvalues[i].size() >= THEBIGHASHMAXLEN) __builtin_trap();
  }
  reset_settings();
  return 0;
}
