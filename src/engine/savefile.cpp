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

#include "engine/writer.h"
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
TextWriter w;  // the lines of the save, handed to `out` in large pieces

// Keeps the first failure of a write; later lines are still attempted but change nothing.
inline void check(int r) {
  if (r < 0 && writeerror == 0) writeerror = errno ? errno : EIO;
}

// Cut before the first control character other than TAB, and after `max` characters.
std::string_view clean_text(const std::string& s, std::size_t max) {
  std::size_t n = s.size() < max ? s.size() : max;
  for (std::size_t i = 0; i < n; ++i) {
    // Unsigned, so that bytes of 128 and above (UTF-8 text) pass; as a negative char they would
    // count as below 32 and cut the text.
    unsigned char c = static_cast<unsigned char>(s[i]);
    // "ab\ncd" comes out as "ab": the rest is dropped, not joined on. The result views `s`, which
    // must outlive it.
    if ((c < 32 && c != '\t') || c == 127) return std::string_view(s.data(), i);
  }
  return std::string_view(s.data(), n);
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
  w.start(out);
  return true;
}

void save_layers() {
  for (int l = 0; l < MAXLAYERS; ++l) {
    const Layer& ly = layers[l];
    if (!ly.defined) continue;
    // Passing the name's own size as the limit means only a control character shortens a layer
    // name.
    w.text("!+layer\n\tid=").integer(l).text("\n\tname=").text(clean_text(ly.name, ly.name.size()));
    w.text("\n\tcolor=").integer(ly.r).ch(',').integer(ly.g).ch(',').integer(ly.b).ch(',');
    w.integer(ly.a).text("\n\tlocked=").integer(ly.locked).text("\n\tvisible=");
    w.integer(ly.visible).text("\n!-layer\n");
  }
}

void save_item_begin(const Item& it, const SavedTexts& t) {
  w.text("!+item\n\tlayer=").integer(it.layer).text("\n\tshowname=").integer(it.showname);
  w.text("\n\tname=").text(t.name).text("\n\tgroup=").text(t.group);
  w.text("\n\tsubgroup=").text(t.subgroup).text("\n\tcategory=").text(t.category);
  w.text("\n\tnet=").text(t.net).text("\n\tid=").text(t.id);
  w.text("\n\tdescription=").text(t.description).text("\n\tcolor=").integer(it.r).ch(',');
  w.integer(it.g).ch(',').integer(it.b).ch(',').integer(it.a);
  w.text("\n\tuseowncolor=").integer(it.useowncolor).text("\n\tselected=").integer(it.selected);
  w.text("\n\thighlighted=").integer(it.highlighted).ch('\n');
}

void save_line_begin(const ItemLine& line) {
  w.text("\t!+line\n\t\tshowpoints=").integer(line.showpoints);
  w.text("\n\t\tshowlines=").integer(line.showlines).text("\n\t\tclosed=").integer(line.closed);
  w.text("\n\t\tfilled=").integer(line.filled).text("\n\t\twidth=").fixed(line.width);
  // Opens the main ring's point block too, which save_points_end closes.
  w.text("\n\t\tendcaps=").integer(line.endcaps).text("\n\t\t!+points\n");
}

void save_point(double x, double y, double z) {
  w.text("\t\t\t").fixed(x).ch(',').fixed(y).ch(',').fixed(z).ch('\n');
}

void save_points_end() {
  w.text("\t\t!-points\n");
}
void save_cutouts_begin() {
  w.text("\t\t!+cutouts\n");
}
void save_cutout_begin() {
  w.text("\t\t\t!+points\n");
}

void save_cutout_point(double x, double y, double z) {
  w.text("\t\t\t\t").fixed(x).ch(',').fixed(y).ch(',').fixed(z).ch('\n');
}

void save_cutout_end() {
  w.text("\t\t\t!-points\n");
}
void save_cutouts_end() {
  w.text("\t\t!-cutouts\n");
}
void save_line_end() {
  w.text("\t!-line\n");
}

void save_arc(const ItemArc& arc, double cx, double cy, double cz) {
  w.text("\t!+arc\n\t\tcenter=").fixed(cx).ch(',').fixed(cy).ch(',').fixed(cz);
  w.text("\n\t\twidth=").fixed(arc.width).text("\n\t\tangle1=").fixed(arc.angle1);
  w.text("\n\t\tangle2=").fixed(arc.angle2).text("\n\t\tradius=").fixed(arc.radius);
  // Any direction that is not positive, 0 included, is written as -1.
  w.text("\n\t\tdir=").integer(arc.dir > 0 ? 1 : -1).text("\n\t\tendcaps=");
  w.integer(arc.endcaps).text("\n\t!-arc\n");
}

void save_item_end() {
  w.text("!-item\n");
}

bool save_close() {
  if (!out) return false;
  if (!w.flush() && writeerror == 0) writeerror = w.error();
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
