// The properties panel.
#include "widgets/properties_panel.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>

#include "base/units.h"
#include "model/items.h"
#include "model/journal.h"
#include "model/layers.h"
#include "model/measure.h"
#include "model/text_item.h"
#include "state/input.h"
#include "state/window.h"
#include "widgets/layers_panel.h"

namespace sketra {

// Turns the current selection into lines of text and shows them in a box at the right of the
// window. properties_panel_step runs first each frame: it compares a small Basis with the last one
// and rebuilds the lines through properties_lines only when that differs. The result lives in
// `shown`, from which the box's size, the hit test and the drawing are all worked out, while
// `printed` holds what last went to standard output. Hit test and drawing both wait for `fresh`,
// so they do nothing until a step has run with the panel open.
bool propertiespanel = false;

namespace {

constexpr float ROW = 12;               // pixels a line
constexpr float MINWIDTH = 260;         // pixels
constexpr std::size_t LAYERSSHOWN = 6;  // layers named before "..."
constexpr double PI = 3.14159265358979323846;

// The values index both kindnames and the counts in properties_lines, so a new kind goes before
// KINDS, with its name at the same place in the array.
enum Kind { Point, Line, Open, Closed, Filled, Arc, Text, Empty, KINDS };
constexpr const char* kindnames[KINDS] = {
    "point", "line", "open linestring", "closed linestring", "filled linestring",
    "arc",   "text", "empty item"};

// The order of the tests decides: text wins over a line, and a line with points over an arc. A
// line without points falls through to Arc or Empty. Two points make a Line even when closed or
// filled is set.
Kind kind_of(const Item& it) {
  if (is_text_item(it)) return Text;
  if (it.line && it.line->pointscount() > 0) {
    const ItemLine& l = *it.line;
    if (l.pointscount() == 1) return Point;
    if (l.pointscount() == 2) return Line;
    if (l.filled) return Filled;
    return l.closed ? Closed : Open;
  }
  return it.arc ? Arc : Empty;
}

// What was last shown and printed, and what it was worked out from.
std::vector<std::string> shown, printed;
// Cheap signs that the lines may be out of date. The defaulted comparison takes in a new field by
// itself, and slots starts at -1, which no item count equals.
struct Basis {
  std::uint64_t revision = 0;
  std::uint32_t journal = 0;
  int slots = -1;
  std::string snaptext;
  bool operator==(const Basis&) const = default;
} basis;
bool fresh = false;  // `shown` belongs to `basis`

std::string number(double v) {
  if (std::abs(v) < 1e-12) v = 0;  // no "-0" or rounding dust
  char text[32];
  // Six significant digits: 25.4 stays "25.4", 1234567 becomes "1.23457e+06".
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
}

// A length in inches, and in the working unit unless that is inches too.
std::string length(double inches, const LengthUnit& u) {
  std::string s = number(inches) + " in";
  // u.inches is the unit's size in inches, hence the division: with 1/25.4, 2 in gives 50.8.
  if (u.inches != 1) s += " (" + number(inches / u.inches) + " " + u.shown + ")";
  return s;
}

std::string area(double sqinches, const LengthUnit& u) {
  std::string s = number(sqinches) + " sq in";
  // The factor is squared for areas: with 1/25.4, 1 sq in gives 645.16.
  if (u.inches != 1) s += " (" + number(sqinches / (u.inches * u.inches)) + " sq " + u.shown + ")";
  return s;
}

std::string layer_name(int l) {
  // A number outside the table is shown bare, since layers[l] would read past the array.
  if (l < 0 || l >= MAXLAYERS) return std::to_string(l);
  return std::to_string(l) + " (" + layers[l].name + ")";
}

std::string colour_of(const Item& it) {
  // An item whose layer is out of range counts as having its own colour, which keeps the lookups
  // below inside the table.
  const bool own = it.useowncolor || it.layer < 0 || it.layer >= MAXLAYERS;
  const int r = own ? it.r : layers[it.layer].r, g = own ? it.g : layers[it.layer].g;
  const int b = own ? it.b : layers[it.layer].b, a = own ? it.a : layers[it.layer].a;
  char text[64];
  std::snprintf(text, sizeof text, "%d,%d,%d,%d (%s)", r, g, b, a, own ? "own" : "layer's");
  return text;
}

// The width an item is drawn with: its line's, else its arc's.
std::optional<double> width_of(const Item& it) {
  if (it.line) return it.line->width;
  if (it.arc) return it.arc->width;
  return std::nullopt;
}

// One item's texts, the empty ones left out.
void texts_of(const Item& it, std::vector<std::string>& out) {
  const std::pair<const char*, const std::optional<std::string>*> texts[] = {
      {"Name", &it.name},
      {"Group", &it.group},
      {"Subgroup", &it.subgroup},
      {"Category", &it.category},
      {"Net", &it.net},
      {"Description", &it.description},
      {"Id", &it.id}};
  for (const auto& [label, text] : texts) {
    if (!*text || (*text)->empty()) continue;
    // Comparing addresses picks out the Name row, whatever the text in it.
    if (text == &it.name && is_text_item(it)) continue;  // shown as the text itself
    out.push_back(std::string(label) + ": " + **text);
  }
}

// The figures of one item.
void figures_of(const Item& it, Kind k, const LengthUnit& u, std::vector<std::string>& out) {
  if (k == Text) {
    // Reads the name unchecked, so kind_of may answer Text only for items that have one.
    out.push_back("Text: " + *it.name);
    out.push_back("Height: " + length(text_item_height(it), u));
    out.push_back("Angle: " + number(text_item_angle(it) * 180 / PI) + " deg");
  }
  if (k == Point) {
    const Point3& p = it.line->points[0];
    out.push_back("At: " + number(p.x) + ", " + number(p.y) + " in");
  }
  if (k == Line || k == Open)
    out.push_back("Length: " + length(path_length(it.line->points, false), u));
  if (k == Closed || k == Filled) {
    out.push_back("Perimeter: " + length(path_length(it.line->points, true), u));
    out.push_back("Area: " + area(line_area(*it.line), u));
    if (it.line->cutoutscount() > 0)
      out.push_back("Holes: " + std::to_string(it.line->cutoutscount()));
  }
  // Not tied to the kind: an item with both a line and an arc gets both sets of figures.
  if (it.arc) {
    const ItemArc& a = *it.arc;
    out.push_back("Radius: " + length(a.radius, u));
    out.push_back("Angles: " + number(a.angle1) + " to " + number(a.angle2) + " deg, " +
                  (a.dir > 0 ? "clockwise" : "anticlockwise"));
    out.push_back("Sweep: " + number(arc_sweep(a)) + " deg");
    out.push_back("Arc length: " + length(arc_length(a), u));
  }
}

float right() {
  return static_cast<float>(winw) - 10;
}

float top() {
  return layerspanel ? layers_panel_bottom() + 6 : LAYERSPANELTOP;
}

float width() {
  float w = MINWIDTH;
  for (const std::string& s : shown)
    w = std::max(w, static_cast<float>(s.size()) * 8 + 10);  // the built-in font is 8 wide
  // The cap leaves 110 pixels free at the left but does not go below MINWIDTH. In a window 400
  // wide, a line of 40 characters asks for 330 and gets max(260, 390 - 110) = 280.
  return std::min(w, std::max(MINWIDTH, right() - 110));
}

float bottom() {
  // The 6 pixels are the 4 above the first row in draw_properties_panel and 2 below the last.
  return top() + ROW * static_cast<float>(shown.size()) + 6;
}

}  // namespace

// One pass over the items gathers every total, then the lines are written from them. A single item
// gets its own texts and figures, several get sums. It leaves `shown` alone, so it can be called
// with the panel hidden.
std::vector<std::string> properties_lines() {
  std::vector<std::string> out{"Properties (M P; Escape closes)"};
  const LengthUnit u = typed_unit(style.snaptext, MILLIMETRES);
  std::array<int, KINDS> counts{};
  std::vector<int> layersof;
  int count = 0, first = -1;
  std::string colour;
  bool onecolour = true;
  std::optional<double> wmin, wmax;
  double lengths = 0, perimeters = 0, areas = 0, arcs = 0;
  std::optional<WorldBox> box;
  std::optional<std::string> group;  // the group every selected item has, "" when they differ
  for (int i = 0; i < itemscount(); ++i) {
    const Item& it = items[i];
    if (!it.active || it.selected == 0) continue;
    const Kind k = kind_of(it);
    ++counts[k];
    if (count++ == 0) first = i;
    if (std::find(layersof.begin(), layersof.end(), it.layer) == layersof.end())
      layersof.push_back(it.layer);
    const std::string c = colour_of(it);
    if (count == 1) colour = c;
    // The texts are compared, "own" or "layer's" included, so equal colours from different sources
    // read as mixed.
    onecolour = onecolour && c == colour;
    if (const auto w = width_of(it)) {
      // value_or makes the first width both the least and the greatest.
      wmin = std::min(wmin.value_or(*w), *w);
      wmax = std::max(wmax.value_or(*w), *w);
    }
    if (k == Line || k == Open) lengths += path_length(it.line->points, false);
    if (k == Closed || k == Filled) {
      perimeters += path_length(it.line->points, true);
      areas += line_area(*it.line);
    }
    if (it.arc) arcs += arc_length(*it.arc);
    const std::string g = it.group.value_or("");
    if (!group) group = g;
    // Once "", it stays "": for groups A, B, A the third item differs from "" and sets it again.
    // An item without a group counts as "".
    if (*group != g) group = "";
    if (const auto b = geometry_box(it)) {
      if (!box) box = b;
      box->x1 = std::min(box->x1, b->x1), box->y1 = std::min(box->y1, b->y1);
      box->x2 = std::max(box->x2, b->x2), box->y2 = std::max(box->y2, b->y2);
    }
  }
  if (count == 0) {
    out.push_back("Nothing selected.");
    return out;
  }
  std::string kinds;
  for (int k = 0; k < KINDS; ++k) {
    if (counts[k] == 0) continue;
    if (!kinds.empty()) kinds += ", ";
    kinds += std::to_string(counts[k]) + " " + kindnames[k];
    if (counts[k] > 1) kinds += "s";
  }
  out.push_back("Items: " + std::to_string(count) + " (" + kinds + ")");
  std::sort(layersof.begin(), layersof.end());
  std::string ls;
  for (std::size_t n = 0; n < layersof.size() && n < LAYERSSHOWN; ++n)
    ls += (n ? ", " : "") + layer_name(layersof[n]);
  if (layersof.size() > LAYERSSHOWN) ls += ", ...";
  out.push_back((layersof.size() == 1 ? "Layer: " : "Layers: ") + ls);
  out.push_back("Colour: " + (onecolour ? colour : std::string("mixed")));
  if (wmin) {
    if (*wmin == *wmax)
      out.push_back("Width: " + length(*wmin, u));
    else
      out.push_back("Width: " + length(*wmin, u) + " to " + length(*wmax, u));
  }
  if (count == 1) {
    const Item& it = items[first];
    texts_of(it, out);
    figures_of(it, kind_of(it), u, out);
  } else {
    // The group is set here, since at least two items have gone through the loop.
    if (!group->empty()) out.push_back("Group: " + *group);
    if (counts[Line] + counts[Open] > 0) out.push_back("Length, all lines: " + length(lengths, u));
    if (counts[Closed] + counts[Filled] > 0) {
      out.push_back("Perimeter, all rings: " + length(perimeters, u));
      out.push_back("Area, all rings: " + area(areas, u));
    }
    // Tested by length, not by counts[Arc], because an arc on an item that also has a line is
    // counted under the line's kind.
    if (arcs > 0) out.push_back("Length, all arcs: " + length(arcs, u));
  }
  if (box) {
    out.push_back("Extents: " + number(box->x1) + ", " + number(box->y1) + " to " +
                  number(box->x2) + ", " + number(box->y2) + " in");
    out.push_back("Size: " + length(box->x2 - box->x1, u) + " x " + length(box->y2 - box->y1, u));
  }
  return out;
}

bool properties_panel_step() {
  if (!propertiespanel) {
    // Forces a rebuild when the panel is shown again, even if the basis is the same by then.
    fresh = false;
    return false;
  }
  bool changed = false;
  const Basis now{last_item_revision(), journal_position(), itemscount(), style.snaptext};
  if (!fresh || !(now == basis)) {
    basis = now;
    fresh = true;
    std::vector<std::string> lines = properties_lines();
    // A new basis often gives the same text; then no redraw is asked for.
    changed = lines != shown;
    if (changed) shown = std::move(lines);
  }
  // Printed once a drag has ended, not for every frame of it.
  if (shown != printed && !mouse_lb_down && !mouse_mb_down && !mouse_rb_down) {
    for (const std::string& s : shown) std::printf("Properties: %s\n", s.c_str());
    // Compared with `printed` rather than `changed`, so lines held back during a drag still come
    // out in the first step after the buttons are up.
    printed = shown;
  }
  return changed;
}

float properties_panel_left() {
  return right() - width();
}

bool properties_panel_over(int x, int y) {
  return propertiespanel && fresh && x >= properties_panel_left() && x <= right() && y >= top() &&
         y <= bottom();
}

void draw_properties_panel() {
  if (!propertiespanel || !fresh || !builtinFont) return;
  const float x1 = properties_panel_left(), x2 = right(), y1 = top();
  al_draw_filled_rectangle(x1, y1, x2, bottom(), al_map_rgba_f(0, 0, 0, 0.75f));
  // The half pixels put the one-pixel border on pixel centres, inside the filled box.
  al_draw_rectangle(x1 + 0.5f, y1 + 0.5f, x2 - 0.5f, bottom() - 0.5f,
                    al_map_rgb_f(0.5f, 0.5f, 0.5f), 1);
  const ALLEGRO_COLOR green = al_map_rgb_f(0, 1, 0);
  for (std::size_t n = 0; n < shown.size(); ++n)
    al_draw_text(builtinFont, green, x1 + 5, y1 + 4 + ROW * static_cast<float>(n), 0,
                 shown[n].c_str());
}

bool close_properties_panel() {
  if (!propertiespanel) return false;
  propertiespanel = false;
  fresh = false;
  shown.clear();
  // With `printed` empty, reopening prints the lines again even for the same selection. The basis
  // may stay, as `fresh` is false.
  printed.clear();
  return true;
}

void reset_properties_panel() {
  propertiespanel = false;
  fresh = false;
  shown.clear();
  printed.clear();
  basis = Basis{};
}

}  // namespace sketra
