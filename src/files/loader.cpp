// Reads a drawing file and merges it into the current drawing.
#include "files/loader.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "files/format.h"
#include "files/groups.h"
#include "model/fatal.h"
#include "model/items.h"
#include "model/layers.h"

namespace sketra {

namespace {

constexpr int MAXPATHDEPTH = 10;  // entry 0 is the top level
constexpr std::size_t SECTIONNAMEMAX = 255;
constexpr std::size_t KEYVALMAX = 2047;

// Where the innermost open sections put the reader.
enum class Where { top, layer, item, line, linepoints, cutouts, cutoutpoints, arc, other };

struct LayerDef {
  int id = -1;
  std::string name;
  int r = 255, g = 255, b = 255, a = 255;
  int locked = 0, visible = 1;
};

bool ends_with_sktt(const char* path) {
  const char* dot = std::strrchr(path, '.');
  if (!dot) return false;
  const char* want = ".sktt";
  for (int i = 0; i < 6; ++i) {
    char c = dot[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != want[i]) return false;
  }
  return true;
}

// Replaces every occurrence of `from` in `s` by `to`.
void replace_all(std::string& s, std::string_view from, std::string_view to) {
  for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
    s.replace(p, from.size(), to);
}

class Loader {
 public:
  explicit Loader(const char* path) : path_(path), renumber_(ends_with_sktt(path)) {}
  void run(std::FILE* f);

 private:
  void line(std::string_view ln, const CadLineShape& shape);
  bool interpret(std::string_view ln);
  bool layer_line(std::string_view ln);
  bool item_line(std::string_view ln);
  bool line_line(std::string_view ln);
  bool arc_line(std::string_view ln);
  bool color(std::string_view ln, int& r, int& g, int& b, int& a);
  void set_item_layer(int value);
  void path_changed();
  const std::string& pathstr();
  bool three_values(std::string_view ln, Point3& p);
  std::string_view list_text(std::string_view ln) const {
    return eq_ == std::string_view::npos ? ln : ln.substr(eq_ + 1);
  }

  const char* path_;
  bool renumber_;
  int linenum_ = 0;
  std::array<std::string, MAXPATHDEPTH> sections_{};
  int curpath_ = 0;
  std::string pathstr_;
  Where where_ = Where::top;
  std::string_view key_, val_;
  std::size_t eq_ = std::string_view::npos;
  int csvlistcnt_ = 0;
  LayerDef def_;
  int ci_ = -1;
};

void Loader::run(std::FILE* f) {
  CadLineReader reader(f);
  std::string_view piece;
  char buf[CADLINEMAX + 1];
  try {
    while (reader.next(piece)) {
      ++linenum_;
      CadLineShape shape;
      std::string_view ln = clean_cad_line(piece, buf, &shape);
      if (!ln.empty()) line(ln, shape);
    }
  } catch (const std::bad_alloc&) {
    fatal_alloc(__LINE__, "loadcadfile");
  }
}

void Loader::line(std::string_view ln, const CadLineShape& shape) {
  eq_ = shape.eq;
  if (eq_ == std::string_view::npos) {
    key_ = val_ = std::string_view();
  } else {
    key_ = ln.substr(0, std::min(eq_, KEYVALMAX));
    val_ = ln.substr(eq_ + 1, KEYVALMAX);
  }

  // Value list: only its count is needed for every line; the values are read where used.
  int values = shape.values;
  csvlistcnt_ = values < CSVLISTCOUNTED ? values : CSVLISTCOUNTED;
  for (int i = CSVLISTCOUNTED; i < values; ++i)
    std::printf(
        "ERROR: On line %d in file \"%s\" you tried to have more than 1024 comma seperated "
        "values!\n",
        linenum_, path_);

  bool opening = ln.size() >= 2 && ln[0] == '!' && ln[1] == '+';
  bool closing = ln.size() >= 2 && ln[0] == '!' && ln[1] == '-';
  bool pushed = false;
  if (opening) {
    if (curpath_ >= MAXPATHDEPTH - 1) {
      std::printf(
          "ERROR: At line %d, went too many levels deep when nesting tags! (%d deep already, "
          "cannot go deeper!)\n",
          linenum_, curpath_);
    } else {
      sections_[++curpath_].assign(ln.substr(2, SECTIONNAMEMAX));
      pushed = true;
      path_changed();
    }
  }

  bool ok = interpret(ln);

  if (!ok) {
    if (opening) {
      if (pushed) {
        sections_[curpath_].clear();
        --curpath_;
        path_changed();
      }
      std::printf("ERROR: Tried to set unknown \"%s\" mode while in \"!+%s\" mode on line %d!\n",
                  ln.data(), sections_[curpath_].c_str(), linenum_);
    } else if (!closing) {
      std::printf("ERROR: Unknown stuff \"%s\" in item \"%s\" on line %d.\n", ln.data(),
                  pathstr().c_str(), linenum_);
    }
  }

  if (closing) {
    if (ln.substr(2) != sections_[curpath_]) {
      std::printf("ERROR: On line %d, found \"%s\" while in \"!+%s\" section!\n", linenum_,
                  ln.data(), sections_[curpath_].c_str());
    } else if (curpath_ == 0) {
      std::printf("ERROR: Path underflow at line %d in %s!\n", linenum_, path_);
    } else {
      sections_[curpath_].clear();
      --curpath_;
      path_changed();
    }
  }
}

// The path as text, "/" and every open section's name followed by "/"; only messages use it.
const std::string& Loader::pathstr() {
  pathstr_ = "/";
  for (int i = 1; i <= curpath_; ++i) {
    pathstr_ += sections_[i];
    pathstr_ += '/';
  }
  return pathstr_;
}

// Works out which rules apply to the lines of the section now innermost.
void Loader::path_changed() {
  const auto& s = sections_;
  where_ = Where::other;
  if (curpath_ == 0) {
    where_ = Where::top;
  } else if (curpath_ == 1) {
    if (s[1] == "layer") where_ = Where::layer;
    if (s[1] == "item") where_ = Where::item;
  } else if (s[1] == "item" && s[2] == "line") {
    if (curpath_ == 2) where_ = Where::line;
    if (curpath_ == 3 && s[3] == "points") where_ = Where::linepoints;
    if (curpath_ == 3 && s[3] == "cutouts") where_ = Where::cutouts;
    if (curpath_ == 4 && s[3] == "cutouts" && s[4] == "points") where_ = Where::cutoutpoints;
  } else if (curpath_ == 2 && s[1] == "item" && s[2] == "arc") {
    where_ = Where::arc;
  }
}

bool Loader::three_values(std::string_view ln, Point3& p) {
  if (csvlistcnt_ != 3) return false;
  double v[3];
  read_values(list_text(ln), v, 3);
  p = Point3{v[0], v[1], v[2]};
  return true;
}

bool Loader::interpret(std::string_view ln) {
  switch (where_) {
    case Where::layer:
      return layer_line(ln);
    case Where::item:
      return item_line(ln);
    case Where::line:
      return line_line(ln);
    case Where::arc:
      return arc_line(ln);
    case Where::linepoints: {
      // Anything but a point is accepted without effect here.
      ItemLine* l = ci_ >= 0 ? items[ci_].line.get() : nullptr;
      Point3 p;
      if (l && three_values(ln, p)) l->points.push_back(p);
      if (l && ln == "!-points") l->points.shrink_to_fit();  // hold exactly what was read
      return true;
    }
    case Where::cutouts:
      return ln == "!+cutouts";
    case Where::cutoutpoints: {
      ItemLine* l = ci_ >= 0 ? items[ci_].line.get() : nullptr;
      if (!l) return false;
      if (ln == "!+points") {
        l->cutouts.emplace_back();
        return true;
      }
      Point3 p;
      if (!l->cutouts.empty() && three_values(ln, p)) {
        l->cutouts.back().points.push_back(p);
        return true;
      }
      if (!l->cutouts.empty() && ln == "!-points") l->cutouts.back().points.shrink_to_fit();
      return false;
    }
    case Where::top:
    case Where::other:
      return false;
  }
  return false;
}

bool Loader::color(std::string_view ln, int& r, int& g, int& b, int& a) {
  if (csvlistcnt_ != 3 && csvlistcnt_ != 4) {
    std::printf("Color Format: r,g,b[,a]\n");
    return false;
  }
  double v[4];
  read_values(list_text(ln), v, csvlistcnt_);
  r = low_byte_of_real(v[0]);
  g = low_byte_of_real(v[1]);
  b = low_byte_of_real(v[2]);
  if (csvlistcnt_ == 4) a = low_byte_of_real(v[3]);
  return true;
}

bool Loader::layer_line(std::string_view ln) {
  if (ln == "!+layer") {
    def_ = LayerDef{};
    def_.name = "Not specified in loaded file!";
    return true;
  }
  if (ln == "!-layer") {
    if (def_.id >= 0 && def_.id < MAXLAYERS) {
      Layer& l = layers[def_.id];
      l.name = def_.name;
      l.defined = 1;
      l.visible = static_cast<std::uint8_t>(def_.visible);
      l.locked = static_cast<std::uint8_t>(def_.locked);
      l.r = static_cast<std::uint8_t>(def_.r);
      l.g = static_cast<std::uint8_t>(def_.g);
      l.b = static_cast<std::uint8_t>(def_.b);
      l.a = static_cast<std::uint8_t>(def_.a);
    } else {
      std::fprintf(stderr,
                   "ERROR@%d: Invalid layer of %d defined in file. Skipping layer definition.\n",
                   linenum_, def_.id);
    }
    return true;
  }
  if (key_ == "id") {
    def_.id = read_int_prefix(val_);
    if (def_.id < 0) {
      std::fprintf(stderr, "ERROR@%d: id=%d is too low of a layer ID! Must be at least 0!\n",
                   linenum_, def_.id);
    } else if (def_.id >= MAXLAYERS) {
      std::fprintf(stderr, "ERROR@%d: id=%d is too high of a layer ID! Must be less than %d.\n",
                   linenum_, def_.id, MAXLAYERS);
      def_.id = -1;
    }
    return true;
  }
  if (key_ == "visible") {
    def_.visible = static_cast<std::uint8_t>(read_int_prefix(val_));
    return true;
  }
  if (key_ == "locked") {
    def_.locked = static_cast<std::uint8_t>(read_int_prefix(val_));
    return true;
  }
  if (key_ == "name") {
    def_.name.assign(val_.substr(0, SECTIONNAMEMAX));
    return true;
  }
  if (key_ == "color") return color(ln, def_.r, def_.g, def_.b, def_.a);
  return false;
}

void Loader::set_item_layer(int value) {
  int layer = value;
  if (layer < 0) {
    std::fprintf(stderr,
                 "ERROR@%d: Item has layer=%d which is invalid! Layer must be at least 0. "
                 "Setting to layer 0.\n",
                 linenum_, value);
    layer = 0;
  } else if (layer >= MAXLAYERS) {
    std::fprintf(stderr,
                 "ERROR@%d: Item has layer=%d which must be less than %d for this build. "
                 "Setting to layer %d. See MAXLAYERS in sketra\n",
                 linenum_, value, MAXLAYERS, MAXLAYERS - 1);
    layer = MAXLAYERS - 1;
  }
  if (!layers[layer].defined) {
    std::fprintf(stderr,
                 "ERROR@%d: Item is trying to use layer %d but that layer is not defined, so a "
                 "white layer will be created for it.\n",
                 linenum_, layer);
    Layer& l = layers[layer];
    l.defined = 1;
    l.name = "AutoCreated";
    l.visible = 1;
    l.locked = 0;
    l.r = l.g = l.b = l.a = 255;
  }
  items[ci_].layer = layer;
}

bool Loader::item_line(std::string_view ln) {
  if (ln == "!+item") {
    Item& it = items.emplace_back();
    ci_ = itemscount() - 1;
    it.active = 1;
    it.r = it.g = it.b = it.a = 255;
    return true;
  }
  if (ci_ < 0) return false;
  Item& it = items[ci_];
  auto flag = [&] { return static_cast<std::uint8_t>(read_int_prefix(val_)); };
  if (key_ == "active") {
    grouptran.unindex(ci_);
    it.active = flag();
    grouptran.index(ci_);
  } else if (key_ == "highlighted") {
    it.highlighted = flag();
  } else if (key_ == "showname") {
    it.showname = flag();
  } else if (key_ == "useowncolor") {
    it.useowncolor = flag();
  } else if (key_ == "selected") {
    it.selected = read_int_prefix(val_);
  } else if (key_ == "layer") {
    set_item_layer(read_int_prefix(val_));
  } else if (key_ == "name") {
    it.name.emplace(val_);
  } else if (key_ == "subgroup") {
    it.subgroup.emplace(val_);
  } else if (key_ == "category") {
    it.category.emplace(val_);
  } else if (key_ == "net") {
    it.net.emplace(val_);
  } else if (key_ == "id") {
    it.id.emplace(val_);
  } else if (key_ == "description") {
    it.description.emplace(val_);
  } else if (key_ == "group") {
    grouptran.assign(ci_, val_, renumber_);
  } else if (key_ == "color") {
    int r = it.r, g = it.g, b = it.b, a = it.a;
    if (!color(ln, r, g, b, a)) return false;
    it.r = static_cast<std::uint8_t>(r);
    it.g = static_cast<std::uint8_t>(g);
    it.b = static_cast<std::uint8_t>(b);
    it.a = static_cast<std::uint8_t>(a);
  } else {
    return false;
  }
  return true;
}

bool Loader::line_line(std::string_view ln) {
  if (ci_ < 0) return false;
  Item& it = items[ci_];
  if (ln == "!+line") {
    it.line = std::make_unique<ItemLine>();
    it.line->showpoints = 1;
    it.line->showlines = 1;
    it.line->endcaps = 1;
    return true;
  }
  ItemLine* l = it.line.get();
  if (!l) return false;
  auto flag = [&] { return static_cast<std::uint8_t>(read_int_prefix(val_)); };
  if (key_ == "width") {
    l->width = read_real_prefix(val_);
  } else if (key_ == "showpoints") {
    l->showpoints = flag();
  } else if (key_ == "showlines") {
    l->showlines = flag();
  } else if (key_ == "closed") {
    l->closed = flag();
  } else if (key_ == "filled") {
    l->filled = flag();
  } else if (key_ == "endcaps") {
    l->endcaps = flag();
  } else {
    return false;
  }
  return true;
}

bool Loader::arc_line(std::string_view ln) {
  if (ci_ < 0) return false;
  Item& it = items[ci_];
  if (ln == "!+arc") {
    if (!it.arc) it.arc = std::make_unique<ItemArc>();
    *it.arc = ItemArc{};
    it.arc->angle2 = 360;
    it.arc->dir = 1;
    it.arc->endcaps = 1;
    return true;
  }
  ItemArc* a = it.arc.get();
  if (!a) return false;
  if (key_ == "center") {
    Point3 p;
    if (!three_values(ln, p)) return false;
    a->center = p;
  } else if (key_ == "angle1") {
    a->angle1 = read_real_prefix(val_);
  } else if (key_ == "angle2") {
    a->angle2 = read_real_prefix(val_);
  } else if (key_ == "radius") {
    a->radius = read_real_prefix(val_);
  } else if (key_ == "width") {
    a->width = read_real_prefix(val_);
  } else if (key_ == "endcaps") {
    a->endcaps = static_cast<std::uint8_t>(read_int_prefix(val_));
  } else if (key_ == "dir") {
    std::string d(val_);
    for (char& c : d)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    replace_all(d, "CCW", "-1");
    replace_all(d, "LEFT", "-1");
    replace_all(d, "CW", "1");
    replace_all(d, "RIGHT", "1");
    int dir = read_int_prefix(d);
    if (dir != 1 && dir != -1) {
      std::string v(val_);
      std::printf(
          "ERROR: Invalid Arc Direction \"%s\" on line %d in file \"%s\"!  Valid options are "
          "-1, 1, CW, cw, CCW, ccw, right, RIGHT, left, or LEFT.\n",
          v.c_str(), linenum_, path_);
      return false;
    }
    a->dir = static_cast<std::int8_t>(dir);
  } else {
    return false;
  }
  return true;
}

// Counts the lines of a regular file that are "!+item" from their first column (as the
// writer puts them), then rewinds it. Each such line costs the file 7 bytes and creates at
// most one item, so reserving that many slots never takes more than loading could.
std::size_t count_item_sections(std::FILE* f) {
  static constexpr std::string_view tag = "\n!+item";
  std::vector<char> buf(1 << 18);
  buf[0] = '\n';  // the first line starts like any other
  std::size_t count = 0, keep = 1;
  for (;;) {
    std::size_t got = std::fread(buf.data() + keep, 1, buf.size() - keep, f);
    bool end = got == 0;
    std::string_view chunk(buf.data(), keep + got);
    for (std::size_t p = chunk.find(tag); p != std::string_view::npos; p = chunk.find(tag, p + 1)) {
      std::size_t next = p + tag.size();
      if (next == chunk.size()) {
        if (end) ++count;  // the file ends right after the tag
        continue;          // otherwise the next round sees it again with what follows
      }
      unsigned char c = static_cast<unsigned char>(chunk[next]);
      if (c < 32 || c == 127 || c == '#' || c == ' ') ++count;
    }
    if (end) break;
    // The tag may straddle two reads: the last bytes are looked at again.
    keep = std::min(chunk.size(), tag.size());
    std::memmove(buf.data(), chunk.data() + chunk.size() - keep, keep);
  }
  std::rewind(f);
  return count;
}

}  // namespace

int loadcadfile(const char* path) {
  ++modified;
  std::FILE* f = std::fopen(path, "r");
  struct stat st;
  if (f && (fstat(fileno(f), &st) != 0 || S_ISDIR(st.st_mode))) {
    std::fclose(f);  // a directory opens but cannot be read
    f = nullptr;
  }
  if (!f) {
    std::printf("Unable to open %s for reading.\n", path);
    return 0;
  }
  // Room for every item section up front: growing the array item by item would move the
  // whole drawing again and again, and leave up to half of it as slack.
  std::size_t sections = 0;
  if (S_ISREG(st.st_mode)) {
    sections = count_item_sections(f);
    try {
      items.reserve(items.size() + sections);
    } catch (const std::bad_alloc&) {
      fatal_alloc(__LINE__, "loadcadfile");
    }
  }
  grouptran.reset(sections);
  Loader(path).run(f);
  grouptran.finish();
  std::fclose(f);
  return 0;
}

}  // namespace sketra
