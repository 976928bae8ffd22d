// Helpers shared by the unit tests: output capture and a scratch working directory.
#include "support/capture.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace sketra::test {

namespace {

// Points `fd` at a fresh temporary file; returns the saved original descriptor.
int redirect(int fd, std::string& tmpname) {
  // mkstemp writes the final name over the X's, so this must be a writable array and not a pointer
  // to a literal.
  char name[] = "/tmp/sketra-capture-XXXXXX";
  int tmp = mkstemp(name);
  if (tmp < 0) throw std::runtime_error("mkstemp failed");
  tmpname = name;
  // The duplicate keeps the original stream open while `fd` is pointed at the file. After dup2 the
  // file stays open through `fd`, so `tmp` can be closed.
  int saved = dup(fd);
  dup2(tmp, fd);
  close(tmp);
  return saved;
}

std::string restore(int fd, int saved, const std::string& tmpname) {
  dup2(saved, fd);
  close(saved);
  std::string text = read_file(tmpname);
  std::remove(tmpname.c_str());
  return text;
}

}  // namespace

Output capture(const std::function<void()>& f) {
  // Text buffered before the call belongs to the original streams; unflushed, it would end up in
  // the captured text.
  std::fflush(stdout);
  std::fflush(stderr);
  std::string outname, errname;
  int savedout = redirect(STDOUT_FILENO, outname);
  int savederr = redirect(STDERR_FILENO, errname);
  f();
  // Must happen while the descriptors still point at the files, or what `f` left in the buffers
  // would come out on the original streams.
  std::fflush(stdout);
  std::fflush(stderr);
  Output o;
  o.out = restore(STDOUT_FILENO, savedout, outname);
  o.err = restore(STDERR_FILENO, savederr, errname);
  return o;
}

// "a\n\nb" gives "a", "" and "b"; an empty text gives no lines at all.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) result.push_back(line);
  return result;
}

std::string read_file(const std::string& path, bool* exists) {
  std::ifstream in(path, std::ios::binary);
  if (exists) *exists = static_cast<bool>(in);
  if (!in) return {};
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

ScratchDir::ScratchDir() {
  char name[] = "/tmp/sketra-test-XXXXXX";
  if (!mkdtemp(name)) throw std::runtime_error("mkdtemp failed");
  path_ = name;
  // Saved before the change of directory, since the destructor returns there.
  previous_ = std::filesystem::current_path().string();
  std::filesystem::current_path(path_);
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // Leaves the directory before deleting it, and takes error codes because an exception must not
  // escape a destructor.
  std::filesystem::current_path(previous_, ec);
  std::filesystem::remove_all(path_, ec);
}

int run_command(const std::string& command, std::string* output) {
  output->clear();
  std::FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) output->append(buf, n);
  const int status = pclose(p);
  // pclose returns a wait status, not the exit code: `exit 3` yields 3 here, death by a signal
  // yields -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace sketra::test
