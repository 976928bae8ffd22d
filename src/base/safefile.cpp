// Opening files by path: reading only regular files, and writing a file safely.
#include "base/safefile.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <new>
#include <vector>

namespace sketra {

bool safewrite_use_tmpfile = true;

namespace {

constexpr std::size_t STDIOBUFFER = 1 << 16;
constexpr int MAXLINKHOPS = 40;  // as the kernel allows

// The path a chain of symbolic links ends at, also when its last target does not exist yet
// (a dangling link is written through, not replaced).
int resolve_links(const std::string& path, std::string& target) {
  std::string p = path;
  for (int hop = 0; hop < MAXLINKHOPS; ++hop) {
    struct stat st;
    if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      target = p;
      return 0;
    }
    char buf[PATH_MAX];
    const ssize_t n = readlink(p.c_str(), buf, sizeof buf);
    if (n < 0) return errno;
    if (n == sizeof buf) return ENAMETOOLONG;
    std::string dest(buf, static_cast<std::size_t>(n));
    const std::size_t slash = p.rfind('/');
    if (dest[0] != '/' && slash != std::string::npos) dest = p.substr(0, slash + 1) + dest;
    p = dest;
  }
  return ELOOP;
}

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Kernels and file systems without unnamed temporary files answer with one of these.
bool tmpfile_unsupported(int e) {
  return e == EOPNOTSUPP || e == EISDIR || e == EINVAL;
}

// The directory lets us write its files but not create new ones.
bool directory_refuses(int e) {
  return e == EACCES || e == EPERM;
}

// A short name, the same for every target: a long target name must not make it too long.
std::string temp_name(const std::string& dir) {
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[6];
  if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    const unsigned long seed = static_cast<unsigned long>(std::time(nullptr)) ^
                               static_cast<unsigned long>(getpid()) ^
                               static_cast<unsigned long>(clock());
    for (std::size_t i = 0; i < sizeof bytes; ++i)
      bytes[i] = static_cast<unsigned char>(seed >> (5 * i));
  }
  std::string name = dir + "/.sketra-";
  for (unsigned char b : bytes) name += letters[b % (sizeof letters - 1)];
  return name;
}

// Gives the complete unnamed temporary file a name beside the target.
int name_tmpfile(SafeWrite& w) {
  const std::string dir = directory_of(w.target);
  const std::string self = "/proc/self/fd/" + std::to_string(w.fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = temp_name(dir);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      w.tempname = name;
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

// Rewrites the existing regular file `target` with `size` bytes. Writing over the old bytes
// before cutting the file to size needs no more room than the larger of the two versions.
int rewrite_in_place(const std::string& target, const char* data, std::size_t size) {
  const int fd = open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  int err = 0;
  struct stat st;
  if (fstat(fd, &st) != 0)
    err = errno;
  else if (!S_ISREG(st.st_mode))
    err = ENOTSUP;
  std::size_t done = 0;
  while (err == 0 && done < size) {
    const ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      err = n < 0 ? errno : EIO;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (err == 0 && ftruncate(fd, static_cast<off_t>(size)) != 0) err = errno;
  if (err == 0 && fsync(fd) != 0) err = errno;
  if (close(fd) != 0 && err == 0) err = errno;
  return err;
}

// The rename was refused: the complete temporary file's bytes are rewritten into the target.
int copy_in_place(int fd, const std::string& target) {
  struct stat st;
  if (fstat(fd, &st) != 0) return errno;
  try {
    std::vector<char> data(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < data.size()) {
      const ssize_t n = pread(fd, data.data() + done, data.size() - done, static_cast<off_t>(done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return n < 0 ? errno : EIO;
      done += static_cast<std::size_t>(n);
    }
    return rewrite_in_place(target, data.data(), data.size());
  } catch (const std::bad_alloc&) {
    return ENOMEM;
  }
}

}  // namespace

std::FILE* open_regular_for_read(const char* path) {
  // Anything but a regular file is refused before it is opened: opening a device can do
  // things of its own, and a FIFO without a writer would block.
  struct stat st;
  if (stat(path, &st) != 0) return nullptr;
  if (!S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : ENOTSUP;
    return nullptr;
  }
  // It may have been replaced in between: opened without blocking, checked again.
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  int err = 0;
  if (fstat(fd, &st) != 0)
    err = errno;
  else if (!S_ISREG(st.st_mode))
    err = S_ISDIR(st.st_mode) ? EISDIR : ENOTSUP;
  else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
    err = errno;
  std::FILE* f = err == 0 ? fdopen(fd, "r") : nullptr;
  if (!f) {
    if (err == 0) err = errno;
    close(fd);
    errno = err;
  }
  return f;
}

int safewrite_open(SafeWrite& w, const char* path) {
  safewrite_abort(w);
  if (path == nullptr || *path == '\0') return ENOENT;  // a temporary must not go elsewhere
  int err = resolve_links(path, w.target);
  if (err != 0) return err;

  struct stat st;
  if (stat(w.target.c_str(), &st) == 0) {
    // Refuse what opening the file itself for writing would refuse, and every kind of file
    // that a rename would replace by a regular one.
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (!S_ISREG(st.st_mode)) return ENOTSUP;
    if (access(w.target.c_str(), W_OK) != 0) return errno;
    w.existed = true;
    w.mode = st.st_mode & 07777;
    w.uid = st.st_uid;
    w.gid = st.st_gid;
  } else if (errno != ENOENT) {
    return errno;
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    w.existed = false;
    w.mode = 0666 & ~mask;
  }

  const std::string dir = directory_of(w.target);
  int fd = -1;
  err = EOPNOTSUPP;
  // Naming an unnamed file goes through /proc; without it the named path is taken.
  if (safewrite_use_tmpfile && access("/proc/self/fd", X_OK) == 0) {
    fd = open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    err = fd < 0 ? errno : 0;
  }
  if (fd < 0 && tmpfile_unsupported(err)) {
    std::string name = dir + "/.sketra-XXXXXX";
    fd = mkostemp(name.data(), O_CLOEXEC);
    err = fd < 0 ? errno : 0;
    if (fd >= 0) w.tempname = name;
  }
  if (fd < 0) {
    if (!(directory_refuses(err) && w.existed)) return err;
    // The file may be written where it is: its new bytes gather in memory first.
    w.out = open_memstream(&w.memory, &w.memorysize);
    if (!w.out) return errno;
    return 0;
  }
  w.fd = fd;
  w.out = fdopen(fd, "w");
  if (!w.out) {
    err = errno;
    close(fd);
    w.fd = -1;
    safewrite_abort(w);
    return err;
  }
  w.buffer = std::make_unique<char[]>(STDIOBUFFER);
  std::setvbuf(w.out, w.buffer.get(), _IOFBF, STDIOBUFFER);
  return 0;
}

int safewrite_commit(SafeWrite& w) {
  if (!w.out) return EBADF;
  errno = 0;
  int err = 0;
  if (std::fflush(w.out) != 0 || std::ferror(w.out)) err = errno ? errno : EIO;

  if (w.fd < 0) {  // in place, from memory
    if (std::fclose(w.out) != 0 && err == 0) err = errno ? errno : EIO;
    w.out = nullptr;
    if (err == 0) err = rewrite_in_place(w.target, w.memory, w.memorysize);
    safewrite_abort(w);
    return err;
  }

  const int fd = w.fd;
  // The new file takes the old one's owner where we may give it, and its permissions.
  if (err == 0 && w.existed && fchown(fd, w.uid, w.gid) != 0) {
    // Only the owner of a file we may not give away is lost; go on.
  }
  if (err == 0 && fchmod(fd, w.mode) != 0) err = errno;
  if (err == 0 && fsync(fd) != 0) err = errno;
  if (err == 0 && w.tempname.empty()) err = name_tmpfile(w);
  if (err == 0 && std::rename(w.tempname.c_str(), w.target.c_str()) == 0) {
    w.tempname.clear();  // it is the target now
  } else if (err == 0) {
    err = errno;
    // A sticky directory refuses to replace another's file that we may write: in place.
    if (directory_refuses(err) && w.existed) err = copy_in_place(fd, w.target);
  }
  if (std::fclose(w.out) != 0 && err == 0) err = errno ? errno : EIO;
  w.out = nullptr;
  w.fd = -1;
  safewrite_abort(w);
  return err;
}

void safewrite_abort(SafeWrite& w) {
  if (w.out) std::fclose(w.out);
  w.out = nullptr;
  w.fd = -1;
  if (!w.tempname.empty()) unlink(w.tempname.c_str());
  w.tempname.clear();
  std::free(w.memory);
  w.memory = nullptr;
  w.memorysize = 0;
  w.buffer.reset();
}

}  // namespace sketra
