// Reads a drawing file and merges it into the current drawing.
#include "files/loader.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/fatal.h"
#include "base/progress.h"
#include "base/safefile.h"
#include "files/format.h"
#include "files/groups.h"
#include "model/items.h"
#include "model/journal.h"
#include "model/layers.h"

namespace sketra {

namespace {

constexpr int MAXPATHDEPTH = 10;  // entry 0 is the top level
constexpr std::size_t SECTIONNAMEMAX = 255;
constexpr std::size_t KEYVALMAX = 2047;

// What the lines of the innermost open section are: keys of a record, or point lines.
enum class Where { top, keys, linepoints, cutouts, cutoutpoints, other };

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

// Whether a line's text equals a row's text (never empty, a few characters long): compared
// here rather than by a library call, which would cost more than the comparison itself.
bool same_text(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// The keys of one section. Key rows read into the section's record, so none matches while
// `ready` says that record does not exist; whole-line rows (the one that creates it) always can.
struct KeyTable {
  std::span<const KeyRow> rows;
  bool (*ready)(const Loader& l);  // null: the record always exists
};

// A section the reader knows, by the names of its path below the top level.
struct SectionRow {
  std::array<std::string_view, 4> path;
  int depth;
  Where where;
  const KeyTable* keys;  // for Where::keys
};

}  // namespace

class Loader {
 public:
  // The sections' key rows (files/filekeys.h), walked by the reader and by the writer.
  static const KeyRow layer_rows[], item_rows[], line_rows[], arc_rows[];

  // `progressbase`: what the load's progress has counted before this reading of the file.
  Loader(const char* path, long long progressbase)
      : path_(path), renumber_(ends_with_sktt(path)), progressbase_(progressbase) {}
  void run(std::FILE* f);
  // Nothing but lines that no drawing has: no layer or item section.
  bool not_a_drawing() const { return lines_ > 0 && drawingsections_ == 0; }

 private:
  static const KeyTable layer_keys, item_keys, line_keys, arc_keys;
  static const SectionRow known_sections[];

  void line(std::string_view ln, const CadLineShape& shape);
  bool interpret(std::string_view ln);
  bool walk(const KeyTable& t, std::string_view ln);
  bool color(std::string_view ln, int& r, int& g, int& b, int& a);
  bool item_color(std::string_view ln);
  bool arc_dir();
  void close_layer();
  void set_item_layer(int value);
  void path_changed(bool pushed);
  void trim_line();
  const std::string& pathstr();
  bool three_values(std::string_view ln, Point3& p);
  // Points of the open points section gather in one reused buffer and move into their
  // ring, exactly sized, when it closes (or the file ends): no growing and trimming per ring.
  void pend_point(std::vector<Point3>& ring, const Point3& p) {
    pendring_ = &ring;
    pending_.push_back(p);
  }
  void settle_points();
  std::string_view list_text(std::string_view ln) const {
    return eq_ == std::string_view::npos ? ln : ln.substr(eq_ + 1);
  }
  Item& item() { return items[ci_]; }
  std::uint8_t flag() const { return static_cast<std::uint8_t>(read_int_prefix(val_)); }
  double real() const { return read_real_prefix(val_); }

  const char* path_;
  bool renumber_;
  long long progressbase_;
  int linenum_ = 0;
  int lines_ = 0;            // lines that are not empty
  int drawingsections_ = 0;  // layer and item sections opened
  std::array<std::string, MAXPATHDEPTH> sections_{};
  int curpath_ = 0;
  std::string pathstr_;
  std::array<const SectionRow*, MAXPATHDEPTH> rows_{};  // known row of each open section
  Where where_ = Where::top;
  const KeyTable* keys_ = nullptr;
  const KeyTable* next_table_ = nullptr;  // the table and row the key walk starts from
  std::size_t next_row_ = 0;
  std::string_view key_, val_;
  std::size_t eq_ = std::string_view::npos;
  int csvlistcnt_ = 0;
  LayerDef def_;
  int ci_ = -1;
  std::vector<Point3> pending_;
  std::vector<Point3>* pendring_ = nullptr;
};

void Loader::settle_points() {
  if (!pendring_) return;
  std::vector<Point3>& ring = *pendring_;
  if (ring.empty()) {
    ring.assign(pending_.begin(), pending_.end());
  } else {  // a second points section of the same ring adds to it; trimmed when it closes
    ring.insert(ring.end(), pending_.begin(), pending_.end());
  }
  pending_.clear();
  pendring_ = nullptr;
}

const KeyRow Loader::layer_rows[] = {
    {KeyRow::line, "!+layer",
     [](Loader& l, std::string_view) {
       l.def_ = LayerDef{};
       l.def_.name = "Not specified in loaded file!";
       return true;
     },
     nullptr},
    {KeyRow::line, "!-layer",
     [](Loader& l, std::string_view) {
       l.close_layer();
       return true;
     },
     nullptr},
    {KeyRow::key, "id",
     [](Loader& l, std::string_view) {
       l.def_.id = read_int_prefix(l.val_);
       if (l.def_.id < 0) {
         std::fprintf(stderr, "ERROR@%d: id=%d is too low of a layer ID! Must be at least 0!\n",
                      l.linenum_, l.def_.id);
       } else if (l.def_.id >= MAXLAYERS) {
         std::fprintf(stderr, "ERROR@%d: id=%d is too high of a layer ID! Must be less than %d.\n",
                      l.linenum_, l.def_.id, MAXLAYERS);
         l.def_.id = -1;
       }
       return true;
     },
     [](TextWriter& w, const SavedRecord& r) { w.integer(r.layer_id); }},
    {KeyRow::key, "name",
     [](Loader& l, std::string_view) {
       l.def_.name.assign(l.val_.substr(0, SECTIONNAMEMAX));
       return true;
     },
     [](TextWriter& w, const SavedRecord& r) { w.text(r.layer_name); }},
    {KeyRow::key, "color",
     [](Loader& l, std::string_view ln) {
       return l.color(ln, l.def_.r, l.def_.g, l.def_.b, l.def_.a);
     },
     [](TextWriter& w, const SavedRecord& r) {
       w.integer(r.layer->r)
           .ch(',')
           .integer(r.layer->g)
           .ch(',')
           .integer(r.layer->b)
           .ch(',')
           .integer(r.layer->a);
     }},
    {KeyRow::key, "locked",
     [](Loader& l, std::string_view) {
       l.def_.locked = l.flag();
       return true;
     },
     [](TextWriter& w, const SavedRecord& r) { w.integer(r.layer->locked); }},
    {KeyRow::key, "visible",
     [](Loader& l, std::string_view) {
       l.def_.visible = l.flag();
       return true;
     },
     [](TextWriter& w, const SavedRecord& r) { w.integer(r.layer->visible); }},
};

// In the order the writer puts the keys (it walks these rows), so that a saved file finds
// each key early. "active" is read but never written: a save writes active items only.
const KeyRow Loader::item_rows[] = {
    {KeyRow::line, "!+item",
     [](Loader& l, std::string_view) {
       Item& it = items.emplace_back();
       l.ci_ = itemscount() - 1;
       it.active = 1;
       it.r = it.g = it.b = it.a = 255;
       return true;
     },
     nullptr},
    {KeyRow::key, "layer",
     [](Loader& l, std::string_view) {
       l.set_item_layer(read_int_prefix(l.val_));
       return true;
     },
     [](TextWriter& w, const SavedRecord& r) { w.integer(r.item->layer); }},
    {KeyRow::key, "showname",
     [](Loader& l, std::string_view) {
       l.item().showname = l.flag();
       return true;
     },
     [](TextWriter& w, const SavedRecord& r) { w.integer(r.item->showname); }},
    {KeyRow::key, "name",
     [](Loader& l, std::string_view) {
       l.item().name.emplace(l.val_);
       return true;
     },
     [](TextWriter& w, const SavedRecord& r) { w.text(r.texts->name); }},
    {KeyRow::key, "group",
     [](Loader& l, std::string_view) {
       grouptran.assign(l.ci_, l.val_, l.renumber_);
       return true;
     },
     [](TextWriter& w, const SavedRecord& r) { w.text(r.texts->group); }},
    {KeyRow::key, "subgroup",
     [](Loader& l, std::string_view) {
       l.item().subgroup.emplace(l.val_);
       return true;
     },
     [](TextWriter& w, const SavedRecord& r) { w.text(r.texts->subgroup); }},
    {KeyRow::key, "category",
     [](Loader& l, std::string_view) {
       l.item().category.emplace(l.val_);
       return true;
     },
     [](TextWriter& w, const SavedRecord& r) { w.text(r.texts->category); }},
    {KeyRow::key, "net",
     [](Loader& l, std::string_view) {
       l.item().net.emplace(l.val_);
       return true;
     },
     [](TextWriter& w, const SavedRecord& r) { w.text(r.texts->net); }},
    {KeyRow::key, "id",
     [](Loader& l, std::string_view) {
       l.item().id.emplace(l.val_);
       return true;
     },
     [](TextWriter& w, const SavedRecord& r) { w.text(r.texts->id); }},
    {KeyRow::key, "description",
     [](Loader& l, std::string_view) {
       l.item().description.emplace(l.val_);
       return true;
     },
     [](TextWriter& w, const SavedRecord& r) { w.text(r.texts->description); }},
    {KeyRow::key, "color", [](Loader& l, std::string_view ln) { return l.item_color(ln); },
     [](TextWriter& w, const SavedRecord& r) {
       w.integer(r.item->r).ch(',').integer(r.item->g).ch(',').integer(r.item->b).ch(',').integer(
           r.item->a);
     }},
    {KeyRow::key, "useowncolor",
     [](Loader& l, std::string_view) {
       l.item().useowncolor = l.flag();
       return true;
     },
     [](TextWriter& w, const SavedRecord& r) { w.integer(r.item->useowncolor); }},
    {KeyRow::key, "selected",
     [](Loader& l, std::string_view) {
       l.item().selected = read_int_prefix(l.val_);
       return true;
     },
     [](TextWriter& w, const SavedRecord& r) { w.integer(r.item->selected); }},
    {KeyRow::key, "highlighted",
     [](Loader& l, std::string_view) {
       l.item().highlighted = l.flag();
       return true;
     },
     [](TextWriter& w, const SavedRecord& r) { w.integer(r.item->highlighted); }},
    {KeyRow::key, "active",
     [](Loader& l, std::string_view) {
       grouptran.unindex(l.ci_);
       l.item().active = l.flag();
       grouptran.index(l.ci_);
       return true;
     },
     nullptr},
};

const KeyRow Loader::line_rows[] = {
    {KeyRow::line, "!+line",
     [](Loader& l, std::string_view) {
       ItemLine& line = *(l.item().line = std::make_unique<ItemLine>());
       line.showpoints = 1;
       line.showlines = 1;
       line.endcaps = 1;
       return true;
     },
     nullptr},
    {KeyRow::key, "showpoints",
     [](Loader& l, std::string_view) {
       l.item().line->showpoints = l.flag();
       return true;
     },
     [](TextWriter& w, const SavedRecord& r) { w.integer(r.line->showpoints); }},
    {KeyRow::key, "showlines",
     [](Loader& l, std::string_view) {
       l.item().line->showlines = l.flag();
       return true;
     },
     [](TextWriter& w, const SavedRecord& r) { w.integer(r.line->showlines); }},
    {KeyRow::key, "closed",
     [](Loader& l, std::string_view) {
       l.item().line->closed = l.flag();
       return true;
     },
     [](TextWriter& w, const SavedRecord& r) { w.integer(r.line->closed); }},
    {KeyRow::key, "filled",
     [](Loader& l, std::string_view) {
       l.item().line->filled = l.flag();
       return true;
     },
     [](TextWriter& w, const SavedRecord& r) { w.integer(r.line->filled); }},
    {KeyRow::key, "width",
     [](Loader& l, std::string_view) {
       l.item().line->width = l.real();
       return true;
     },
     [](TextWriter& w, const SavedRecord& r) { w.fixed(r.line->width); }},
    {KeyRow::key, "endcaps",
     [](Loader& l, std::string_view) {
       l.item().line->endcaps = l.flag();
       return true;
     },
     [](TextWriter& w, const SavedRecord& r) { w.integer(r.line->endcaps); }},
};

const KeyRow Loader::arc_rows[] = {
    {KeyRow::line, "!+arc",
     [](Loader& l, std::string_view) {
       Item& it = l.item();
       if (!it.arc) it.arc = std::make_unique<ItemArc>();
       *it.arc = ItemArc{};
       it.arc->angle2 = 360;
       it.arc->dir = 1;
       it.arc->endcaps = 1;
       return true;
     },
     nullptr},
    {KeyRow::key, "center",
     [](Loader& l, std::string_view ln) {
       Point3 p;
       if (!l.three_values(ln, p)) return false;
       l.item().arc->center = p;
       return true;
     },
     [](TextWriter& w, const SavedRecord& r) {
       w.fixed(r.cx).ch(',').fixed(r.cy).ch(',').fixed(r.cz);
     }},
    {KeyRow::key, "width",
     [](Loader& l, std::string_view) {
       l.item().arc->width = l.real();
       return true;
     },
     [](TextWriter& w, const SavedRecord& r) { w.fixed(r.arc->width); }},
    {KeyRow::key, "angle1",
     [](Loader& l, std::string_view) {
       l.item().arc->angle1 = l.real();
       return true;
     },
     [](TextWriter& w, const SavedRecord& r) { w.fixed(r.arc->angle1); }},
    {KeyRow::key, "angle2",
     [](Loader& l, std::string_view) {
       l.item().arc->angle2 = l.real();
       return true;
     },
     [](TextWriter& w, const SavedRecord& r) { w.fixed(r.arc->angle2); }},
    {KeyRow::key, "radius",
     [](Loader& l, std::string_view) {
       l.item().arc->radius = l.real();
       return true;
     },
     [](TextWriter& w, const SavedRecord& r) { w.fixed(r.arc->radius); }},
    {KeyRow::key, "dir", [](Loader& l, std::string_view) { return l.arc_dir(); },
     [](TextWriter& w, const SavedRecord& r) { w.integer(r.arc->dir > 0 ? 1 : -1); }},
    {KeyRow::key, "endcaps",
     [](Loader& l, std::string_view) {
       l.item().arc->endcaps = l.flag();
       return true;
     },
     [](TextWriter& w, const SavedRecord& r) { w.integer(r.arc->endcaps); }},
};

std::span<const KeyRow> layer_file_keys() {
  return Loader::layer_rows;
}
std::span<const KeyRow> item_file_keys() {
  return Loader::item_rows;
}
std::span<const KeyRow> line_file_keys() {
  return Loader::line_rows;
}
std::span<const KeyRow> arc_file_keys() {
  return Loader::arc_rows;
}

const KeyTable Loader::layer_keys{layer_rows, nullptr};
const KeyTable Loader::item_keys{item_rows, [](const Loader& l) { return l.ci_ >= 0; }};
const KeyTable Loader::line_keys{
    line_rows, [](const Loader& l) { return l.ci_ >= 0 && items[l.ci_].line != nullptr; }};
const KeyTable Loader::arc_keys{
    arc_rows, [](const Loader& l) { return l.ci_ >= 0 && items[l.ci_].arc != nullptr; }};

const SectionRow Loader::known_sections[] = {
    {{"layer"}, 1, Where::keys, &layer_keys},
    {{"item"}, 1, Where::keys, &item_keys},
    {{"item", "line"}, 2, Where::keys, &line_keys},
    {{"item", "line", "points"}, 3, Where::linepoints, nullptr},
    {{"item", "line", "cutouts"}, 3, Where::cutouts, nullptr},
    {{"item", "line", "cutouts", "points"}, 4, Where::cutoutpoints, nullptr},
    {{"item", "arc"}, 2, Where::keys, &arc_keys},
};

void Loader::run(std::FILE* f) {
  CadLineReader reader(f);
  std::string_view ln;
  CadLineShape shape;
  char spare[CADLINEMAX + 1];
  try {
    while (reader.next_clean(ln, shape, spare)) {
      ++linenum_;
      if (!ln.empty()) {
        ++lines_;
        line(ln, shape);
      }
      if ((linenum_ & 1023) == 0)
        progress_step(progressbase_ + static_cast<long long>(reader.consumed()));
    }
    settle_points();  // a file that ends inside a points section keeps its points
    trim_line();      // and one that ends inside an item has it trimmed
  } catch (const std::bad_alloc&) {
    fatal_alloc(__LINE__, "loadcadfile");
  }
}

// The item's point arrays hold exactly what was read once its line or the item closes;
// trimming at every "!-points" would copy the whole array again for each reopened section.
void Loader::trim_line() {
  ItemLine* l = ci_ >= 0 ? items[ci_].line.get() : nullptr;
  if (!l) return;
  l->points.shrink_to_fit();
  l->cutouts.shrink_to_fit();
  for (Cutout& c : l->cutouts) c.points.shrink_to_fit();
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
    // Cannot fire: only known sections stay open, and those nest at most 4 deep.
    if (curpath_ >= MAXPATHDEPTH - 1) {
      std::printf(
          "ERROR: At line %d, went too many levels deep when nesting tags! (%d deep already, "
          "cannot go deeper!)\n",
          linenum_, curpath_);
    } else {
      sections_[++curpath_].assign(ln.substr(2, SECTIONNAMEMAX));
      pushed = true;
      path_changed(true);
    }
  }

  bool ok = interpret(ln);

  if (!ok) {
    if (opening) {
      if (pushed) {
        sections_[curpath_].clear();
        --curpath_;
        path_changed(false);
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
      const bool item = curpath_ == 1 && sections_[1] == "item";
      if (item || (curpath_ == 2 && sections_[1] == "item" && sections_[2] == "line")) trim_line();
      sections_[curpath_].clear();
      --curpath_;
      path_changed(false);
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

// Works out which rules apply to the lines of the section now innermost. The row of each open
// section is kept, so a pushed section is looked for only among the children of its parent's
// row (every known path's parent path is known too), and a pop takes the parent's row back.
void Loader::path_changed(bool pushed) {
  if (pushed) {
    const SectionRow* parent = curpath_ > 1 ? rows_[curpath_ - 1] : nullptr;
    const SectionRow* found = nullptr;
    if (curpath_ == 1 || parent) {
      for (const SectionRow& s : known_sections) {
        if (s.depth == curpath_ && s.path[curpath_ - 1] == sections_[curpath_] &&
            (!parent ||
             std::equal(s.path.begin(), s.path.begin() + curpath_ - 1, parent->path.begin()))) {
          found = &s;
          break;
        }
      }
    }
    rows_[curpath_] = found;
    if (found && curpath_ == 1) ++drawingsections_;
  }
  const SectionRow* row = curpath_ > 0 ? rows_[curpath_] : nullptr;
  where_ = row ? row->where : (curpath_ == 0 ? Where::top : Where::other);
  keys_ = row ? row->keys : nullptr;
}

// Finds the row the line answers to in the section's key table and reads the line with it.
// Whole-line texts hold no "=", so a line with one can only be a key and one without only a
// whole line. No two rows of a table have the same text, so the order they are tried in
// changes nothing but the time: keys are tried from the row after the last key found, which
// is where a saved file's next key is.
bool Loader::walk(const KeyTable& t, std::string_view ln) {
  std::size_t n = t.rows.size();
  if (eq_ == std::string_view::npos) {
    for (const KeyRow& row : t.rows)
      if (row.match == KeyRow::line && same_text(ln, row.text)) return row.read(*this, ln);
    return false;
  }
  std::size_t start = &t == next_table_ && next_row_ < n ? next_row_ : 0;
  std::size_t i = start;
  do {
    const KeyRow& row = t.rows[i];
    if (++i == n) i = 0;
    if (row.match == KeyRow::key && same_text(key_, row.text)) {
      next_table_ = &t;
      next_row_ = i;
      return (!t.ready || t.ready(*this)) && row.read(*this, ln);
    }
  } while (i != start);
  return false;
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
    case Where::keys:
      return walk(*keys_, ln);
    case Where::linepoints: {
      // Anything but a point is accepted without effect here.
      ItemLine* l = ci_ >= 0 ? items[ci_].line.get() : nullptr;
      Point3 p;
      if (l && three_values(ln, p)) pend_point(l->points, p);
      if (ln == "!-points") settle_points();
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
        pend_point(l->cutouts.back().points, p);
        return true;
      }
      if (ln == "!-points") settle_points();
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

bool Loader::item_color(std::string_view ln) {
  Item& it = item();
  int r = it.r, g = it.g, b = it.b, a = it.a;
  if (!color(ln, r, g, b, a)) return false;
  it.r = static_cast<std::uint8_t>(r);
  it.g = static_cast<std::uint8_t>(g);
  it.b = static_cast<std::uint8_t>(b);
  it.a = static_cast<std::uint8_t>(a);
  return true;
}

void Loader::close_layer() {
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

// The direction as a number or a word (CW and RIGHT are 1, CCW and LEFT are -1, any case).
bool Loader::arc_dir() {
  std::string d(val_);  // short enough to stay in the string's own buffer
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
  item().arc->dir = static_cast<std::int8_t>(dir);
  return true;
}

namespace {

// Counts the lines of a regular file that are "!+item" from their first column (as the
// writer puts them), then rewinds it. Each such line costs the file 7 bytes and creates at
// most one item, so reserving that many slots never takes more than loading could.
std::size_t count_item_sections(std::FILE* f) {
  static constexpr std::string_view tag = "\n!+item";
  std::vector<char> buf(1 << 18);
  buf[0] = '\n';  // the first line starts like any other
  std::size_t count = 0, keep = 1;
  long long scanned = 0;
  for (;;) {
    std::size_t got = std::fread(buf.data() + keep, 1, buf.size() - keep, f);
    bool end = got == 0;
    scanned += static_cast<long long>(got);
    if (got > 0) progress_step(scanned);
    std::string_view chunk(buf.data(), keep + got);
    // Looking for the rare "+" rather than every line end keeps this to a few calls a section.
    for (std::size_t plus = chunk.find('+', 2); plus != std::string_view::npos;
         plus = chunk.find('+', plus + 1)) {
      std::size_t p = plus - 2;
      if (chunk.compare(p, tag.size(), tag) != 0) continue;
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
  journal_touch_layers();  // a file defines layers; its items go into new slots
  ++modified;
  // Only a regular file is read: a FIFO would block, a device might never end.
  std::FILE* f = open_regular_for_read(path);
  if (!f) {
    std::printf("Unable to open %s for reading.\n", path);
    return NOTOPENED;
  }
  // Room for every item section up front: growing the array item by item would move the
  // whole drawing again and again, and leave up to half of it as slack.
  // The progress of a load covers both readings of the file: the count, then the load.
  struct stat st;
  const long long filesize = fstat(fileno(f), &st) == 0 ? static_cast<long long>(st.st_size) : 0;
  progress_begin("Loading", 2 * filesize);
  const std::size_t sections = count_item_sections(f);
  try {
    items.reserve(items.size() + sections);
  } catch (const std::bad_alloc&) {
    fatal_alloc(__LINE__, "loadcadfile");
  }
  grouptran.reset(sections);
  const int first = itemscount();
  Loader loader(path, filesize);
  loader.run(f);
  progress_end();
  grouptran.finish();
  // The reader fills the new slots in place; they are marked once they are complete.
  for (int i = first; i < itemscount(); ++i) mark_item_changed(i);
  std::fclose(f);
  return loader.not_a_drawing() ? NOTADRAWING : LOADED;
}

}  // namespace sketra
