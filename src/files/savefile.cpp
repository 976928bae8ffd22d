// The writer side of the drawing file: the exact lines of a save, the keys of each record
// by the rows the loader reads them by, written safely.
#include "files/savefile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include "base/safefile.h"
#include "base/writer.h"
#include "files/loader.h"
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

// The keys of one record, by the section's rows: "<indent><key>=<value>" lines.
void save_keys(std::span<const KeyRow> rows, std::string_view indent, const SavedRecord& r) {
  for (const KeyRow& row : rows) {
    if (row.match != KeyRow::key || !row.write) continue;
    w.text(indent).text(row.text).ch('=');
    row.write(w, r);
    w.ch('\n');
  }
}

void save_layers() {
  for (int l = 0; l < MAXLAYERS; ++l) {
    const Layer& ly = layers[l];
    if (!ly.defined) continue;
    w.text("!+layer\n");
    save_keys(layer_file_keys(), "\t",
              {.layer = &ly, .layer_id = l, .layer_name = clean_text(ly.name, ly.name.size())});
    w.text("!-layer\n");
  }
}

void save_item_begin(const Item& it, const SavedTexts& t) {
  w.text("!+item\n");
  save_keys(item_file_keys(), "\t", {.item = &it, .texts = &t});
}

void save_line_begin(const ItemLine& line) {
  w.text("\t!+line\n");
  save_keys(line_file_keys(), "\t\t", {.line = &line});
  w.text("\t\t!+points\n");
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
  w.text("\t!+arc\n");
  save_keys(arc_file_keys(), "\t\t", {.arc = &arc, .cx = cx, .cy = cy, .cz = cz});
  w.text("\t!-arc\n");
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
