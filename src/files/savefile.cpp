// The writer side of the drawing file: the exact lines of a save, written safely.
#include "files/savefile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/safefile.h"
#include "base/writer.h"
#include "model/layers.h"

namespace sketra {

namespace {

SafeWrite file;
std::FILE* out = nullptr;  // file.out while a save is open
std::string shownpath;     // the path as the caller gave it, for the messages
int writeerror = 0;        // first errno of a failed write, 0 while all is well
TextWriter w;              // the lines of the save, handed to `out` in large pieces

// Cut before the first control character other than TAB, and after `max` characters.
std::string_view clean_text(const std::string& s, std::size_t max) {
  std::size_t n = s.size() < max ? s.size() : max;
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if ((c < 32 && c != '\t') || c == 127) return std::string_view(s.data(), i);
  }
  return std::string_view(s.data(), n);
}

}  // namespace

std::string save_trailer;

std::string_view saved_text(const std::optional<std::string>& t) {
  if (!t) return {};
  return clean_text(*t, SAVETEXTMAX);
}

bool save_open(const char* path) {
  shownpath = path;
  writeerror = 0;
  const int err = safewrite_open(file, path);
  out = file.out;
  if (err != 0) {
    std::printf("ERROR: Unable to open \"%s\" for writing: %s.\n", path, std::strerror(err));
    return false;
  }
  w.start(out);
  return true;
}

void save_layers() {
  for (int l = 0; l < MAXLAYERS; ++l) {
    const Layer& ly = layers[l];
    if (!ly.defined) continue;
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
  w.text("\n\t\tdir=").integer(arc.dir > 0 ? 1 : -1).text("\n\t\tendcaps=");
  w.integer(arc.endcaps).text("\n\t!-arc\n");
}

void save_item_end() {
  w.text("!-item\n");
}

bool save_close() {
  if (!out) return false;
  if (!save_trailer.empty()) w.text(save_trailer);
  if (!w.flush() && writeerror == 0) writeerror = w.error();
  out = nullptr;
  if (writeerror != 0) {
    safewrite_abort(file);
  } else {
    writeerror = safewrite_commit(file);
  }
  if (writeerror != 0) {
    std::printf("ERROR: Unable to write \"%s\": %s.\n", shownpath.c_str(),
                std::strerror(writeerror));
    return false;
  }
  return true;
}

}  // namespace sketra
