// Replays every file of the given folders through a fuzz target's entry point, so that the
// kept corpus runs in the ordinary (sanitizer) test build without libFuzzer.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
  std::FILE* out = stdout;  // the target silences the stdio streams
  std::vector<std::filesystem::path> files;
  for (int a = 1; a < argc; ++a)
    for (const auto& e : std::filesystem::directory_iterator(argv[a]))
      if (e.is_regular_file()) files.push_back(e.path());
  if (files.empty()) {
    std::fprintf(out, "no inputs found\n");
    return 1;
  }
  for (const auto& p : files) {
    std::ifstream in(p, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
  std::fprintf(out, "replayed %zu inputs\n", files.size());
  return 0;
}
