// Opening files by path: reading only regular files, and writing a file so that a failure
// part-way, or a kill, leaves the previous file as it was and no debris beside it.
//
// Drawings, exports and settings share these, so every file the program writes is replaced
// the same way: the bytes go to an unnamed temporary file of the target's directory, which is
// named and renamed over the target only once it is complete and synced. A link is written
// through, the target's mode (and owner, where allowed) is kept, and a target that exists but
// is not a regular file is refused. Where the directory refuses new files, or the rename is
// refused, a writable target is rewritten in place from bytes prepared beforehand.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <memory>
#include <string>

namespace sketra {

// Opens `path` for reading when it is a regular file after following links. Never blocks (a
// FIFO without a writer, a device): anything else fails, with errno EISDIR for a directory
// and ENOTSUP for any other kind of file.
std::FILE* open_regular_for_read(const char* path);

// One file being written safely; `out` is where the caller writes, null when none is open.
struct SafeWrite {
  std::FILE* out = nullptr;
  std::string target;    // the file that ends up written (links followed)
  std::string tempname;  // a named temporary beside the target; empty while it has no name
  int fd = -1;           // the temporary file, -1 when the bytes gather in memory
  bool existed = false;  // the target existed when the write began
  mode_t mode = 0;       // mode the written file gets
  uid_t uid = 0;
  gid_t gid = 0;
  char* memory = nullptr;  // bytes of an in-place rewrite, gathered by `out`
  std::size_t memorysize = 0;
  std::unique_ptr<char[]> buffer;  // stdio buffer of `out`
};

// Starts writing `path`: 0, or the errno of the refusal (nothing is created then).
int safewrite_open(SafeWrite& w, const char* path);
// Completes the write: 0 when the target holds every byte written to `out`, otherwise the
// errno of the first failure, and the target is left as it was (short of a failure while
// rewriting in place). Either way `w` is closed.
int safewrite_commit(SafeWrite& w);
void safewrite_abort(SafeWrite& w);  // closes `w`, drops the temporary, target untouched

// The unnamed temporary file is used where the file system supports it; tests turn it off
// to take the named-file path every system has.
extern bool safewrite_use_tmpfile;

}  // namespace sketra
