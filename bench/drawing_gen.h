// Deterministic generator of large drawing files for the benchmarks.
//
// Usage:
//   std::string path = sketra::bench::write_generated_drawing(10000, false);
//   sketra::loadcadfile(path.c_str());
//
// write_generated_drawing(items, groups_each_own) writes a drawing file of `items` item
// sections into /tmp and returns its path. The same arguments always give the same bytes
// (own pseudo-random generator, fixed seed), and the file is written once per process and
// reused by later calls. The file holds, in the writer's own line format:
//   - layer sections for layers 0..18 and 20..29 (every item's layer is defined);
//   - a mix of items: ~45% open linestrings of 2..20 points, ~1% long linestrings of
//     100..1000 points, ~14% closed filled linestrings with 1..3 holes (cutouts), ~20% arcs,
//     ~10% single points, ~10% two-point lines; every item has name, category, net, id and
//     description texts, some with showname set;
//   - groups: with groups_each_own every item has its own group ("G0", "G1", ...); otherwise
//     runs of 1..8 consecutive items share a group ("U0", "U1", ...) and one item in ten has
//     an empty group.
//
// write_generated_drawing(options) offers the other variants: GenGroups::none (every
// group empty, the baseline for group renumbering) and a ".sktt" extension (a template,
// whose groups the loader always renumbers). generated_drawing_stats(path) returns the
// item and point counts of a file written here (points include cutout points).
#pragma once

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>

namespace sketra::bench {

enum class GenGroups { none, shared, each_own };

struct GenOptions {
  int items = 1000;
  GenGroups groups = GenGroups::shared;
  const char* extension = ".skt";  // ".sktt" makes it a template
};

struct GenStats {
  long long items = 0;
  long long points = 0;  // line vertices and cutout vertices
  long long arcs = 0;
  long long bytes = 0;
};

namespace detail {

// Small fixed generator so that the files are identical on every machine and library.
struct Rng {
  std::uint64_t s;
  explicit Rng(std::uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 1) {}
  std::uint64_t next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  }
  int range(int lo, int hi) { return lo + static_cast<int>(next() % (hi - lo + 1)); }  // [lo,hi]
  double real(double lo, double hi) {
    return lo + (hi - lo) * static_cast<double>(next() >> 11) / 9007199254740992.0;
  }
};

inline std::map<std::string, GenStats>& cache() {
  static std::map<std::string, GenStats> c;
  return c;
}

inline void put_points(std::FILE* f, Rng& rng, int count, double cx, double cy, double radius,
                       const char* indent, bool ring, GenStats& st) {
  for (int p = 0; p < count; ++p) {
    double x, y;
    if (ring) {  // a convex-ish ring around the centre
      double a = 6.283185307179586 * p / count;
      double r = radius * rng.real(0.8, 1.0);
      x = cx + r * std::sin(a);
      y = cy + r * std::cos(a);
    } else {  // a random walk
      cx += rng.real(-radius, radius);
      cy += rng.real(-radius, radius);
      x = cx;
      y = cy;
    }
    std::fprintf(f, "%s%f,%f,%f\n", indent, x, y, 0.0);
    ++st.points;
  }
}

}  // namespace detail

// Writes (once per process) the drawing described by `opt` and returns its path in /tmp.
inline std::string write_generated_drawing(const GenOptions& opt) {
  static const char* const groupnames[] = {"none", "shared", "own"};
  std::string path = "/tmp/sketra_gen_" + std::to_string(opt.items) + "_" +
                     groupnames[static_cast<int>(opt.groups)] + opt.extension;
  if (detail::cache().count(path)) return path;

  // Written beside the final name and renamed, so that concurrent benchmark programs never
  // read a half-written file.
  std::string tmp = path + ".tmp" + std::to_string(getpid());
  std::FILE* f = std::fopen(tmp.c_str(), "w");
  if (!f) throw std::runtime_error("cannot write " + tmp);
  GenStats st;
  // Without groups and with a group per item the geometry is the same (neither draws from the
  // generator for its groups), so that one is the other's baseline.
  detail::Rng rng(static_cast<std::uint64_t>(opt.items) * 31 +
                  (opt.groups == GenGroups::shared ? 1 : 0));

  static const char* const names[] = {"White",   "Grey",  "Black",   "Red",     "Orange",
                                      "Yellow",  "Green", "Cyan",    "Blue",    "Violet",
                                      "Magenta", "Red2",  "Orange2", "Yellow2", "Green2",
                                      "Cyan2",   "Blue2", "Violet2", "Magenta2"};
  for (int l = 0; l < 30; ++l) {
    if (l == 19) continue;
    std::fprintf(f, "!+layer\n\tid=%d\n", l);
    if (l < 19)
      std::fprintf(f, "\tname=%s\n", names[l]);
    else
      std::fprintf(f, "\tname=Layer %d\n", l);
    std::fprintf(f, "\tcolor=%d,%d,%d,%d\n\tlocked=0\n\tvisible=1\n!-layer\n", (l * 37) % 256,
                 (l * 91) % 256, (l * 53) % 256, 127);
  }

  int group = 0, groupleft = 0;
  for (int i = 0; i < opt.items; ++i) {
    int layer = rng.range(0, 28);
    if (layer == 19) layer = 29;
    std::string g;
    if (opt.groups == GenGroups::each_own) {
      g = "G" + std::to_string(i);
    } else if (opt.groups == GenGroups::shared) {
      if (groupleft == 0) {
        ++group;
        groupleft = rng.range(1, 8);
      }
      --groupleft;
      if (rng.range(0, 9) != 0) g = "U" + std::to_string(group);
    }
    int kind = rng.range(0, 99);
    double cx = rng.real(-100, 100), cy = rng.real(-100, 100);
    std::fprintf(f,
                 "!+item\n\tlayer=%d\n\tshowname=%d\n\tname=part %d\n\tgroup=%s\n"
                 "\tsubgroup=\n\tcategory=cat%d\n\tnet=N$%d\n\tid=ID-%d\n"
                 "\tdescription=generated item number %d of kind %d\n"
                 "\tcolor=%d,%d,%d,%d\n\tuseowncolor=%d\n\tselected=0\n\thighlighted=0\n",
                 layer, i % 7 == 0 ? 1 : 0, i, g.c_str(), kind % 5, i % 997, i, i, kind,
                 static_cast<int>(rng.next() % 256), static_cast<int>(rng.next() % 256),
                 static_cast<int>(rng.next() % 256), 64, i % 3 == 0 ? 1 : 0);
    // kinds: 0..44 open linestring, 45 long linestring, 46..59 filled with holes,
    // 60..79 arc, 80..89 single point, 90..99 two-point line
    if (kind < 60 || kind >= 80) {
      int count;
      bool closed = false, filled = false;
      int holes = 0;
      if (kind < 45) {
        count = rng.range(2, 20);
      } else if (kind == 45) {
        count = rng.range(100, 1000);
      } else if (kind < 60) {
        count = rng.range(4, 24);
        closed = filled = true;
        holes = rng.range(1, 3);
      } else if (kind < 90) {
        count = 1;
      } else {
        count = 2;
      }
      std::fprintf(f,
                   "\t!+line\n\t\tshowpoints=%d\n\t\tshowlines=1\n\t\tclosed=%d\n"
                   "\t\tfilled=%d\n\t\twidth=%f\n\t\tendcaps=1\n\t\t!+points\n",
                   count == 1 ? 1 : 0, closed ? 1 : 0, filled ? 1 : 0, 0.01 * rng.range(0, 20));
      detail::put_points(f, rng, count, cx, cy, filled ? 10.0 : 1.0, "\t\t\t", filled, st);
      std::fputs("\t\t!-points\n", f);
      if (holes) {
        std::fputs("\t\t!+cutouts\n", f);
        for (int h = 0; h < holes; ++h) {
          std::fputs("\t\t\t!+points\n", f);
          detail::put_points(f, rng, rng.range(3, 8), cx + 4 * (h - 1), cy, 1.5, "\t\t\t\t", true,
                             st);
          std::fputs("\t\t\t!-points\n", f);
        }
        std::fputs("\t\t!-cutouts\n", f);
      }
      std::fputs("\t!-line\n", f);
    } else {
      double a1 = rng.range(0, 359), a2 = a1 + rng.range(10, 350);
      std::fprintf(f,
                   "\t!+arc\n\t\tcenter=%f,%f,%f\n\t\twidth=%f\n\t\tangle1=%f\n"
                   "\t\tangle2=%f\n\t\tradius=%f\n\t\tdir=%d\n\t\tendcaps=1\n\t!-arc\n",
                   cx, cy, 0.0, 0.01 * rng.range(0, 20), a1, a2, rng.real(0.1, 20.0),
                   rng.range(0, 1) ? 1 : -1);
      ++st.arcs;
    }
    std::fputs("!-item\n", f);
    ++st.items;
  }
  st.bytes = std::ftell(f);
  if (std::fclose(f) != 0 || std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    throw std::runtime_error("cannot write " + path);
  }
  detail::cache()[path] = st;
  return path;
}

// The main entry: a drawing of `items` items, each with its own group or with shared groups.
inline std::string write_generated_drawing(int items, bool groups_each_own) {
  return write_generated_drawing(
      GenOptions{items, groups_each_own ? GenGroups::each_own : GenGroups::shared, ".skt"});
}

// Counts of a file returned by write_generated_drawing in this process (zeros otherwise).
inline GenStats generated_drawing_stats(const std::string& path) {
  auto it = detail::cache().find(path);
  return it == detail::cache().end() ? GenStats{} : it->second;
}

}  // namespace sketra::bench
