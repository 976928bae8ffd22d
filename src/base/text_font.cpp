#include "base/text_font.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <optional>

namespace sketra {

namespace {

// Hershey coordinates: y grows downwards, capitals span y = -12 to the baseline at 9.
constexpr double FONT_BASELINE = 9;
constexpr double FONT_CAP = 21;
constexpr const char* DEFAULT_FONT = "/usr/share/hershey-fonts/futural.jhf";

using Poly = std::vector<std::pair<double, double>>;

struct Glyph {
  double left = 0, right = 0;  // the advance runs from left to right
  std::vector<Poly> strokes;   // in font units
};

struct Font {
  std::string path;
  std::string error;
  std::array<Glyph, 95> ascii;  // ' ' to '~', in the file's order
  bool loaded = false;
};

std::mutex font_mutex;
Font font_state{DEFAULT_FONT, {}, {}, false};

// One glyph record: a number, the vertex count, then two characters a vertex, each offset
// from 'R'; the first vertex is the left and right bound, " R" lifts the pen.
std::optional<Glyph> parse_glyph(const std::string& rec) {
  if (rec.size() < 10) return std::nullopt;
  int count = 0;
  try {
    count = std::stoi(rec.substr(5, 3));
  } catch (...) {
    return std::nullopt;
  }
  if (count < 1 || rec.size() < 8 + 2 * static_cast<size_t>(count)) return std::nullopt;
  Glyph g;
  g.left = rec[8] - 'R';
  g.right = rec[9] - 'R';
  Poly cur;
  for (int i = 1; i < count; ++i) {
    char cx = rec[8 + 2 * i], cy = rec[9 + 2 * i];
    if (cx == ' ' && cy == 'R') {
      if (!cur.empty()) g.strokes.push_back(std::move(cur));
      cur.clear();
      continue;
    }
    cur.emplace_back(cx - 'R', cy - 'R');
  }
  if (!cur.empty()) g.strokes.push_back(std::move(cur));
  return g;
}

// Reads the file's first 95 glyphs as ASCII 32 to 126. A record may run on over several
// lines until it holds as many vertices as its count says.
bool load_font(Font& f) {
  std::ifstream in(f.path);
  if (!in) {
    f.error = "Text: font file " + f.path + " not found; texts are drawn as boxes";
    return false;
  }
  std::string line, rec;
  size_t n = 0;
  while (n < f.ascii.size() && std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    rec += line;
    if (rec.size() < 8) continue;
    int count = 0;
    try {
      count = std::stoi(rec.substr(5, 3));
    } catch (...) {
      break;
    }
    if (rec.size() < 8 + 2 * static_cast<size_t>(count)) continue;
    auto g = parse_glyph(rec);
    if (!g) break;
    f.ascii[n++] = std::move(*g);
    rec.clear();
  }
  if (n < f.ascii.size()) {
    f.error = "Text: font file " + f.path + " is not a complete font; texts are drawn as boxes";
    return false;
  }
  return true;
}

const Font& font() {
  std::lock_guard lock(font_mutex);
  if (!font_state.loaded) {
    font_state.error.clear();
    if (!load_font(font_state)) {
      std::printf("%s\n", font_state.error.c_str());
      std::fflush(stdout);
    }
    font_state.loaded = true;
  }
  return font_state;
}

}  // namespace

std::vector<char32_t> utf8_characters(std::string_view s) {
  std::vector<char32_t> out;
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = s[i];
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    char32_t cp = len == 1 ? c : len == 2 ? c & 0x1f : len == 3 ? c & 0x0f : c & 0x07;
    bool ok = len > 0 && i + len <= s.size();
    for (int k = 1; ok && k < len; ++k) {
      unsigned char cc = s[i + k];
      ok = (cc & 0xc0) == 0x80;
      cp = (cp << 6) | (cc & 0x3f);
    }
    static constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (ok && (cp < least[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))) ok = false;
    if (!ok) {
      out.push_back(0xfffd);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

namespace {

enum class Accent { None, Grave, Acute, Circumflex, Tilde, Diaeresis, Ring, Cedilla, Slash, Bar };

struct Composition {
  const char* base;  // one letter, or two for a ligature
  Accent accent;
};

// Latin-1 from U+00C0; nullptr base: no composition, drawn as a box.
constexpr Composition LATIN1[64] = {
    {"A", Accent::Grave},      {"A", Accent::Acute},      {"A", Accent::Circumflex},
    {"A", Accent::Tilde},      {"A", Accent::Diaeresis},  {"A", Accent::Ring},
    {"AE", Accent::None},      {"C", Accent::Cedilla},    {"E", Accent::Grave},
    {"E", Accent::Acute},      {"E", Accent::Circumflex}, {"E", Accent::Diaeresis},
    {"I", Accent::Grave},      {"I", Accent::Acute},      {"I", Accent::Circumflex},
    {"I", Accent::Diaeresis},  {"D", Accent::Bar},        {"N", Accent::Tilde},
    {"O", Accent::Grave},      {"O", Accent::Acute},      {"O", Accent::Circumflex},
    {"O", Accent::Tilde},      {"O", Accent::Diaeresis},  {nullptr, Accent::None},
    {"O", Accent::Slash},      {"U", Accent::Grave},      {"U", Accent::Acute},
    {"U", Accent::Circumflex}, {"U", Accent::Diaeresis},  {"Y", Accent::Acute},
    {nullptr, Accent::None},   {"ss", Accent::None},      {"a", Accent::Grave},
    {"a", Accent::Acute},      {"a", Accent::Circumflex}, {"a", Accent::Tilde},
    {"a", Accent::Diaeresis},  {"a", Accent::Ring},       {"ae", Accent::None},
    {"c", Accent::Cedilla},    {"e", Accent::Grave},      {"e", Accent::Acute},
    {"e", Accent::Circumflex}, {"e", Accent::Diaeresis},  {"i", Accent::Grave},
    {"i", Accent::Acute},      {"i", Accent::Circumflex}, {"i", Accent::Diaeresis},
    {nullptr, Accent::None},   {"n", Accent::Tilde},      {"o", Accent::Grave},
    {"o", Accent::Acute},      {"o", Accent::Circumflex}, {"o", Accent::Tilde},
    {"o", Accent::Diaeresis},  {nullptr, Accent::None},   {"o", Accent::Slash},
    {"u", Accent::Grave},      {"u", Accent::Acute},      {"u", Accent::Circumflex},
    {"u", Accent::Diaeresis},  {"y", Accent::Acute},      {nullptr, Accent::None},
    {"y", Accent::Diaeresis},
};

// The accent's strokes in font units, centred on x = 0 with their lowest point at y = 0
// (negative y is up); placed above the letter, or for the cedilla below its baseline.
std::vector<Poly> accent_strokes(Accent a) {
  switch (a) {
    case Accent::Grave:
      return {{{-1.5, -3}, {1.5, 0}}};
    case Accent::Acute:
      return {{{1.5, -3}, {-1.5, 0}}};
    case Accent::Circumflex:
      return {{{-3, 0}, {0, -3}, {3, 0}}};
    case Accent::Tilde:
      return {{{-3.5, -0.5}, {-2, -2}, {-0.5, -2}, {0.5, -1}, {2, -1}, {3.5, -2.5}}};
    case Accent::Diaeresis:
      return {{{-2.5, -1}, {-2, -1.5}, {-1.5, -1}, {-2, -0.5}, {-2.5, -1}},
              {{1.5, -1}, {2, -1.5}, {2.5, -1}, {2, -0.5}, {1.5, -1}}};
    case Accent::Ring:
      return {{{0, -3},
               {-1.5, -2.5},
               {-2, -1.5},
               {-1.5, -0.5},
               {0, 0},
               {1.5, -0.5},
               {2, -1.5},
               {1.5, -2.5},
               {0, -3}}};
    case Accent::Cedilla:
      return {{{0, 0}, {0, 2}, {1.5, 2.5}, {2, 3.5}, {1.5, 4.5}, {0, 5}, {-1.5, 4.5}}};
    default:
      return {};
  }
}

void bounds_y(const std::vector<Poly>& strokes, double& top, double& bottom) {
  top = FONT_BASELINE;
  bottom = FONT_BASELINE;
  for (const Poly& p : strokes)
    for (auto [x, y] : p) {
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
}

// Adds `g`'s strokes, shifted so its left bound sits at `pen`, to `out` in layout units.
void emit(const std::vector<Poly>& strokes, double left, double pen, TextLayout& out) {
  for (const Poly& p : strokes) {
    Poly q;
    q.reserve(p.size());
    for (auto [x, y] : p)
      q.emplace_back(pen + (x - left) / FONT_CAP, (FONT_BASELINE - y) / FONT_CAP);
    out.strokes.push_back(std::move(q));
  }
}

void emit_box(double& pen, TextLayout& out) {
  const double l = pen + 0.1, r = pen + TEXT_BOX_ADVANCE - 0.1;
  out.strokes.push_back({{l, 0}, {r, 0}, {r, 1}, {l, 1}, {l, 0}});
  pen += TEXT_BOX_ADVANCE;
}

// Draws one composed Latin-1 letter: the base glyph(s) with the accent placed on it.
void emit_composed(const Font& f, const Composition& c, double& pen, TextLayout& out) {
  const std::string_view base = c.base;
  if (base.size() > 1) {
    for (char ch : base) {
      const Glyph& g = f.ascii[ch - ' '];
      emit(g.strokes, g.left, pen, out);
      pen += (g.right - g.left) / FONT_CAP;
    }
    return;
  }
  const Glyph& g = f.ascii[base[0] - ' '];
  std::vector<Poly> strokes = g.strokes;
  // An accented i loses its dot: keep only the strokes that reach below the x-height.
  if (base[0] == 'i')
    std::erase_if(strokes, [](const Poly& p) {
      return std::all_of(p.begin(), p.end(), [](auto v) { return v.second < -4; });
    });
  double top, bottom;
  bounds_y(strokes, top, bottom);
  double minx = g.right, maxx = g.left;
  for (const Poly& p : strokes)
    for (auto [x, y] : p) {
      minx = std::min(minx, x);
      maxx = std::max(maxx, x);
    }
  const double mid = (minx + maxx) / 2;
  if (c.accent == Accent::Slash) {
    strokes.push_back({{minx - 1, FONT_BASELINE + 1}, {maxx + 1, top - 1}});
  } else if (c.accent == Accent::Bar) {
    const double y = (top + FONT_BASELINE) / 2;
    strokes.push_back({{minx - 2, y}, {minx + (maxx - minx) * 0.45, y}});
  } else {
    const bool below = c.accent == Accent::Cedilla;
    const double dy = below ? FONT_BASELINE : top - 2;
    for (Poly p : accent_strokes(c.accent)) {
      for (auto& v : p) {
        v.first += mid;
        v.second += dy;
      }
      strokes.push_back(std::move(p));
    }
  }
  emit(strokes, g.left, pen, out);
  pen += (g.right - g.left) / FONT_CAP;
}

}  // namespace

void set_text_font_path(std::string path) {
  std::lock_guard lock(font_mutex);
  font_state = Font{std::move(path), {}, {}, false};
}

const std::string& text_font_path() {
  std::lock_guard lock(font_mutex);
  return font_state.path;
}

const std::string& text_font_error() {
  return font().error;
}

TextLayout layout_text(std::string_view utf8) {
  const Font& f = font();
  const bool have_font = f.error.empty();
  TextLayout out;
  double pen = 0;
  for (char32_t cp : utf8_characters(utf8)) {
    if (cp == 0xa0) cp = ' ';
    if (have_font && cp >= 0x20 && cp <= 0x7e) {
      const Glyph& g = f.ascii[cp - ' '];
      emit(g.strokes, g.left, pen, out);
      pen += (g.right - g.left) / FONT_CAP;
      continue;
    }
    if (have_font && cp >= 0xc0 && cp <= 0xff && LATIN1[cp - 0xc0].base) {
      emit_composed(f, LATIN1[cp - 0xc0], pen, out);
      continue;
    }
    if (cp == ' ') {
      pen += TEXT_BOX_ADVANCE;
      continue;
    }
    // Without the font every character is a box, but only the ones no font would draw are
    // named as missing: the font's absence has its own message.
    if (have_font) {
      if (std::find(out.missing.begin(), out.missing.end(), cp) == out.missing.end())
        out.missing.push_back(cp);
    }
    emit_box(pen, out);
  }
  out.width = pen;
  return out;
}

}  // namespace sketra
