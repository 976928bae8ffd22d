// Fuzz target: any bytes loaded as a drawing, saved, reloaded into a fresh drawing and saved
// again. Whatever the loader made of the bytes, the save must write a file that loads back to
// the same drawing: the second save is byte for byte the first.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/spider.h"
#include "files/loader.h"
#include "fuzz_common.h"
#include "model/items.h"
#include "model/layers.h"

using namespace sketra;

namespace {

void fresh_drawing() {
  reset_engine();
  reset_items();
  reset_layers();
  load_default_layers();
}

std::string contents(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) __builtin_trap();
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* path = fuzz::drawing_input(data, size);
  fresh_drawing();
  loadcadfile(path);
  if (spider_save("first.skt") != 0) __builtin_trap();
  const std::string first = contents("first.skt");
  const int saveditems = itemscount();

  fresh_drawing();
  loadcadfile("first.skt");
  if (itemscount() > saveditems) __builtin_trap();  // never more items than were loaded
  if (spider_save("second.skt") != 0) __builtin_trap();
  if (contents("second.skt") != first) __builtin_trap();

  fresh_drawing();
  return 0;
}
