// The writer side of the drawing file: the exact lines of a save, written safely.
#include "engine/savefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "model/layers.h"

namespace sketra {

namespace {

std::FILE* out = nullptr;
std::string shownpath;  // the path as the caller gave it, for the messages
std::string target;     // where the file ends up (a symbolic link is followed)
std::string temppath;
mode_t targetmode = 0;
bool targetexisted = false;
uid_t targetuid = 0;
gid_t targetgid = 0;
int writeerror = 0;  // first errno of a failed write, 0 while all is well
char buffer[1 << 16];

// Keeps the first failure of a write; later lines are still attempted but change nothing.
inline void check(int r) {
  if (r < 0 && writeerror == 0) writeerror = errno ? errno : EIO;
}

// Cut before the first control character other than TAB, and after `max` characters.
std::string_view clean_text(const std::string& s, std::size_t max) {
  std::size_t n = s.size() < max ? s.size() : max;
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if ((c < 32 && c != '\t') || c == 127) return std::string_view(s.data(), i);
  }
  return std::string_view(s.data(), n);
}

int len(std::string_view v) {
  return static_cast<int>(v.size());
}

void discard_temp() {
  if (out) std::fclose(out);
  out = nullptr;
  if (!temppath.empty()) unlink(temppath.c_str());
  temppath.clear();
}

}  // namespace

std::string_view saved_text(const std::optional<std::string>& t) {
  if (!t) return {};
  return clean_text(*t, SAVETEXTMAX);
}

bool save_open(const char* path) {
  discard_temp();
  shownpath = path;
  target = path;
  writeerror = 0;
  struct stat st;
  // Saving through a symbolic link replaces the file it points to, not the link.
  if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
    char resolved[PATH_MAX];
    if (realpath(path, resolved)) target = resolved;
  }
  targetexisted = stat(target.c_str(), &st) == 0;
  int err = 0;
  if (*path == '\0') {
    err = ENOENT;  // as opening "" would fail; a temporary file must not go elsewhere
  } else if (targetexisted) {
    // Refuse what opening the file itself for writing would refuse.
    if (S_ISDIR(st.st_mode))
      err = EISDIR;
    else if (access(target.c_str(), W_OK) != 0)
      err = errno;
    targetmode = st.st_mode & 07777;
    targetuid = st.st_uid;
    targetgid = st.st_gid;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    targetmode = 0666 & ~mask;
  }
  int fd = -1;
  if (err == 0) {
    std::string name = target + ".saving-XXXXXX";
    fd = mkstemp(name.data());
    if (fd < 0)
      err = errno;
    else
      temppath = name;
  }
  if (fd >= 0) {
    out = fdopen(fd, "w");
    if (!out) {
      err = errno;
      close(fd);
      unlink(temppath.c_str());
      temppath.clear();
    }
  }
  if (!out) {
    std::printf("ERROR: Unable to open \"%s\" for writing: %s.\n", path, std::strerror(err));
    return false;
  }
  std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
  return true;
}

void save_layers() {
  for (int l = 0; l < MAXLAYERS; ++l) {
    const Layer& ly = layers[l];
    if (!ly.defined) continue;
    std::string_view name = clean_text(ly.name, ly.name.size());
    check(std::fprintf(out,
                       "!+layer\n\tid=%d\n\tname=%.*s\n\tcolor=%d,%d,%d,%d\n\tlocked=%d\n"
                       "\tvisible=%d\n!-layer\n",
                       l, len(name), name.data(), ly.r, ly.g, ly.b, ly.a, ly.locked, ly.visible));
  }
}

void save_item_begin(const Item& it, const SavedTexts& t) {
  check(std::fprintf(out,
                     "!+item\n\tlayer=%d\n\tshowname=%d\n\tname=%.*s\n\tgroup=%.*s\n"
                     "\tsubgroup=%.*s\n\tcategory=%.*s\n\tnet=%.*s\n\tid=%.*s\n"
                     "\tdescription=%.*s\n\tcolor=%d,%d,%d,%d\n\tuseowncolor=%d\n"
                     "\tselected=%d\n\thighlighted=%d\n",
                     it.layer, it.showname, len(t.name), t.name.data(), len(t.group),
                     t.group.data(), len(t.subgroup), t.subgroup.data(), len(t.category),
                     t.category.data(), len(t.net), t.net.data(), len(t.id), t.id.data(),
                     len(t.description), t.description.data(), it.r, it.g, it.b, it.a,
                     it.useowncolor, it.selected, it.highlighted));
}

void save_line_begin(const ItemLine& line) {
  check(std::fprintf(out,
                     "\t!+line\n\t\tshowpoints=%d\n\t\tshowlines=%d\n\t\tclosed=%d\n"
                     "\t\tfilled=%d\n\t\twidth=%f\n\t\tendcaps=%d\n\t\t!+points\n",
                     line.showpoints, line.showlines, line.closed, line.filled, line.width,
                     line.endcaps));
}

void save_point(double x, double y, double z) {
  check(std::fprintf(out, "\t\t\t%f,%f,%f\n", x, y, z));
}

void save_points_end() {
  check(std::fputs("\t\t!-points\n", out));
}
void save_cutouts_begin() {
  check(std::fputs("\t\t!+cutouts\n", out));
}
void save_cutout_begin() {
  check(std::fputs("\t\t\t!+points\n", out));
}

void save_cutout_point(double x, double y, double z) {
  check(std::fprintf(out, "\t\t\t\t%f,%f,%f\n", x, y, z));
}

void save_cutout_end() {
  check(std::fputs("\t\t\t!-points\n", out));
}
void save_cutouts_end() {
  check(std::fputs("\t\t!-cutouts\n", out));
}
void save_line_end() {
  check(std::fputs("\t!-line\n", out));
}

void save_arc(const ItemArc& arc, double cx, double cy, double cz) {
  check(std::fprintf(out,
                     "\t!+arc\n\t\tcenter=%f,%f,%f\n\t\twidth=%f\n\t\tangle1=%f\n"
                     "\t\tangle2=%f\n\t\tradius=%f\n\t\tdir=%d\n\t\tendcaps=%d\n\t!-arc\n",
                     cx, cy, cz, arc.width, arc.angle1, arc.angle2, arc.radius,
                     arc.dir > 0 ? 1 : -1, arc.endcaps));
}

void save_item_end() {
  check(std::fputs("!-item\n", out));
}

bool save_close() {
  if (!out) return false;
  if (std::fflush(out) != 0) check(-1);
  if (std::ferror(out) && writeerror == 0) writeerror = EIO;
  int fd = fileno(out);
  // The new file takes the old one's permissions (and owner, where we may give it).
  if (writeerror == 0 && fchmod(fd, targetmode) != 0) check(-1);
  if (writeerror == 0 && targetexisted) {
    if (fchown(fd, targetuid, targetgid) != 0) {
      // Only the owner and permissions of a file we may not give away are lost; go on.
    }
  }
  if (writeerror == 0 && fsync(fd) != 0) check(-1);
  std::FILE* f = out;
  out = nullptr;
  if (std::fclose(f) != 0) check(-1);
  if (writeerror == 0 && std::rename(temppath.c_str(), target.c_str()) != 0) check(-1);
  if (writeerror != 0) {
    unlink(temppath.c_str());
    temppath.clear();
    std::printf("ERROR: Unable to write \"%s\": %s.\n", shownpath.c_str(),
                std::strerror(writeerror));
    return false;
  }
  temppath.clear();
  return true;
}

}  // namespace sketra
