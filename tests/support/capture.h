// Helpers shared by the unit tests: output capture and a scratch working directory.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace sketra::test {

struct Output {
  std::string out;  // what was written to standard output
  std::string err;  // what was written to standard error
};

// Runs `f` with standard output and standard error sent to files and returns both texts.
Output capture(const std::function<void()>& f);

// The text split at line feeds (a last line without one is kept).
std::vector<std::string> lines(const std::string& text);

// Reads a whole file; empty when it cannot be read. `exists` tells whether it could.
std::string read_file(const std::string& path, bool* exists = nullptr);
void write_file(const std::string& path, const std::string& content);

// Runs a shell command; returns its exit status (-1 when it did not exit) and what it wrote on
// both streams.
int run_command(const std::string& command, std::string* output);

// Makes a fresh temporary directory the working directory until destroyed.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string previous_;
};

}  // namespace sketra::test
