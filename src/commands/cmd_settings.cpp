// The settings and view commands.
#include "commands/cmd_settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/settings.h"
#include "base/units.h"
#include "base/view.h"
#include "commands/cmd_file.h"
#include "commands/cmd_layers.h"
#include "engine/pass.h"
#include "engine/select.h"
#include "engine/spider.h"
#include "export/page.h"
#include "model/annotation.h"
#include "model/items.h"
#include "model/layers.h"
#include "model/step_records.h"
#include "state/pointer.h"
#include "state/requests.h"
#include "widgets/cmdline.h"
#include "widgets/labels.h"
#include "widgets/layers_panel.h"

namespace sketra {

std::string PrintFileType;
std::uint8_t replaypause = 0;

namespace {

constexpr std::size_t PANRATIONAME = 13;     // characters of "Set Pan Ratio"
constexpr std::size_t ZOOMRATIONAME = 14;    // characters of "Set Zoom Ratio"
constexpr std::size_t PRINTOUTPUTNAME = 17;  // characters of "Set Print Output "
constexpr double TINYEXTENT = 0.0001;        // the size of a drawing that is one point

std::string format_inches(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%g in", v);
  return text;
}

// A command given no value asks for it, showing the value it has now.
void ask(const char* path, const char* what, const std::string& now) {
  ask_for_value(path, std::string(what) + ": type a value and Enter (now " + now + ")");
}

// "Set Zoom Ratio" and "Set Pan Ratio" take their value from the chosen entry ("Set Zoom
// Ratio 5") or typed behind the column's path (O Z, a blank, 5); with neither they ask.
// False when they asked; `handledcallback` then names the value.
bool ratio_given(const char* name, const char* path, const char* what, double now) {
  if (handledcallback != name) return true;
  std::string text = cmd;
  const std::size_t p = prepare_typed(text);
  if (p >= text.size()) {
    char shown[64];
    std::snprintf(shown, sizeof shown, "%g", now);
    ask(path, what, shown);
    return false;
  }
  handledcallback = std::string(name) + " " + text.substr(p, text.find(' ', p) - p);
  cmdstr.clear();  // the typed value is taken: the column need not stay open
  return true;
}

// The decimal number at `s` (a sign, digits, a fraction, an exponent); 0 when there is none.
// Hexadecimal, infinities and not-a-number are not typed lengths.
double decimal_at(const char* s) {
  while (*s == ' ') ++s;
  bool negative = false;
  if (*s == '+' || *s == '-') negative = *s++ == '-';
  if (!std::isdigit(static_cast<unsigned char>(*s)) && *s != '.') return 0;
  double v = 0;
  const auto [ptr, ec] = std::from_chars(s, s + std::strlen(s), v);
  (void)ptr;
  if (ec != std::errc()) return 0;
  return negative ? -v : v;
}

bool is_number_start(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) || c == '.';
}

std::size_t skip_blanks(const std::string& text, std::size_t p) {
  while (p < text.size() && text[p] == ' ') ++p;
  return p;
}

// The key holds the command's own text when on, the empty text when off.
void toggle(const std::string& key, const std::string& command) {
  set(key, get(key) == command ? std::string() : command);
}

// The looks of the selected items, compared before and after a restyle to tell whether it
// changed any selected item, which is then one unsaved change.
std::vector<Look> looks_of_selected() {
  std::vector<Look> v;
  for (const Item& it : items)
    if (it.active && it.selected != 0) v.push_back(look_of(it));
  return v;
}

// Runs a restyle of the selection and counts one unsaved change when it changed anything.
template <typename F>
void restyle_selection(F&& restyle) {
  const std::vector<Look> before = looks_of_selected();
  restyle();
  const std::vector<Look> after = looks_of_selected();
  if (!std::equal(before.begin(), before.end(), after.begin(), after.end(), same_look)) ++modified;
}

}  // namespace

std::size_t prepare_typed(std::string& text) {
  const auto control = std::find_if(text.begin(), text.end(),
                                    [](char c) { return static_cast<unsigned char>(c) < 32; });
  text.erase(control, text.end());
  std::replace(text.begin(), text.end(), ',', ' ');
  std::replace(text.begin(), text.end(), ';', ' ');
  std::size_t p = 0;
  while (p < text.size() && text[p] >= 'A' && text[p] <= 'Z') ++p;
  return skip_blanks(text, p);
}

double typed_value(const std::string& text, std::size_t p, std::size_t& end) {
  const char* s = text.c_str();
  double v = p < text.size() ? decimal_at(s + p) : 0;
  std::size_t q = p + 1;
  for (; q < text.size() && text[q] != ' '; ++q) {
    const char op = text[q];
    if ((op != '/' && op != '*' && op != '-' && op != '+') || q + 1 >= text.size() ||
        !is_number_start(text[q + 1]))
      continue;
    v = apply_typed_operator(v, op, decimal_at(s + q + 1));
  }
  end = std::min(q, text.size());
  v = dounits(v, text, static_cast<int>(end));
  return std::isfinite(v) ? v : 0;  // a division by zero is no spacing or width
}

void set_snap() {
  std::string text = cmd;
  std::size_t p = prepare_typed(text);
  if (p >= text.size()) return ask("OS", "Snap", format_inches(xcs));
  style.snaptext = text.substr(std::min(p, text.size()));
  xcs = typed_value(text, p, p);
  ycs = xcs;
  p = skip_blanks(text, p);
  if (p < text.size() && is_number_start(text[p])) ycs = typed_value(text, p, p);
  p = skip_blanks(text, p);
  if (p < text.size() && is_number_start(text[p])) xcso = typed_value(text, p, p);
  ycso = xcso;
  p = skip_blanks(text, p);
  if (p < text.size() && is_number_start(text[p])) ycso = typed_value(text, p, p);
}

void set_width() {
  std::string text = cmd;
  std::size_t p = prepare_typed(text);
  if (p >= text.size()) return ask("W", "Width", format_inches(style.width));
  style.widthtext = text.substr(std::min(p, text.size()));
  const double width = typed_value(text, p, p);
  style.width = width;
  style.changed = 1;
  restyle_selection([width] { spider_set_width(width); });
  needtodrawscene = 1;
  needtoshowmouse = 1;
}

void set_layer() {
  needtoshowmouse = 1;
  if (layer_command(cmd)) return;
  const auto digit = std::find_if(
      cmd.begin(), cmd.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
  if (digit == cmd.end()) {
    for (int l = 0; l < MAXLAYERS; ++l)
      if (layers[l].defined) std::printf("%d: %s\n", l, layers[l].name.c_str());
    std::printf("Layer is currently %d. Not changed.\n", style.layer);
    if (style.layer >= 0 && style.layer < MAXLAYERS && layers[style.layer].defined)
      std::printf("(%s)\n", layers[style.layer].name.c_str());
    return;
  }
  const long number = std::strtol(&*digit, nullptr, 10);
  const int n = static_cast<int>(std::min<long>(number, 0x7fffffff));
  if (n < 0 || n >= MAXLAYERS) {
    std::fprintf(stderr,
                 "ERROR: Chosen layer number %d is out of range! Must be at least 0 and less than "
                 "%d.\n",
                 n, MAXLAYERS);
    return;
  }
  if (!layers[n].defined) {
    std::fprintf(stderr, "ERROR: Layer %d has not been defined yet!\n", n);
    return;
  }
  style.layer = n;
  style.changed = 1;
  std::printf("Layer=%d(%s)\n", n, layers[n].name.c_str());
  if (SetSelectedItemsToLayer(n) > 0) ++modified;
  if (!layer_selectable(n))  // moved onto a hidden or locked layer: no longer selectable
    for (int i = 0; i < itemscount(); ++i)
      if (items[i].active && items[i].layer == n && items[i].selected != 0) SetItemSelected(i, 0);
}

void set_pan_ratio() {
  if (!ratio_given("Set Pan Ratio", "OP", "Pan Ratio", panratio)) return;
  set("Pan Ratio", handledcallback);
  const std::string& stored = get("Pan Ratio");
  panratio = stored.size() > PANRATIONAME ? std::atof(stored.c_str() + PANRATIONAME) : 0;
  std::printf("set panratio=%f\n", panratio);
}

void set_zoom_ratio() {
  if (!ratio_given("Set Zoom Ratio", "OZ", "Zoom Ratio", zoomratio)) return;
  set("Zoom Ratio", handledcallback);
  const std::string& stored = get("Zoom Ratio");
  zoomratio = stored.size() > ZOOMRATIONAME ? std::atof(stored.c_str() + ZOOMRATIONAME) : 0;
  std::printf("set zoomratio=%f\n", zoomratio);
}

void zoom_to_extents() {
  spider_find_extents();
  if (std::isinf(globalxmin) || std::isinf(globalxmax) || std::isinf(globalymin) ||
      std::isinf(globalymax) || std::isinf(globalzmin) || std::isinf(globalzmax)) {
    style.message = "Cannot zoom extents because no objects were found.";
    std::printf("%s\n", style.message.c_str());
    globalxmin = globalymin = -0.1;
    globalxmax = globalymax = 1.1;
    globalzmin = globalzmax = 0;
  }
  // A view much wider than 1e304 inches has no finite size in pixels: farther extents are cut
  // to the farthest view (what lies beyond it is not seen, but the view stays usable).
  constexpr double FARTHEST = 1e304;
  double xmin = std::clamp(globalxmin, -FARTHEST, FARTHEST);
  double ymin = std::clamp(globalymin, -FARTHEST, FARTHEST);
  double xdelta = std::clamp(globalxmax, -FARTHEST, FARTHEST) - xmin;
  double ydelta = std::clamp(globalymax, -FARTHEST, FARTHEST) - ymin;
  if (xdelta == 0 && ydelta == 0) {
    // One location: a tiny square centred on it, so that it lands mid-window, not on an edge.
    xdelta = ydelta = TINYEXTENT;
    xmin -= TINYEXTENT / 2;
    ymin -= TINYEXTENT / 2;
  }
  xscale = vpw / (xdelta * xscreendpi);
  yscale = vph / (ydelta * yscreendpi);
  xscale = yscale = std::min(xscale, yscale);
  const double vpwreal = vpw / xscreendpi / xscale, vphreal = vph / yscreendpi / yscale;
  xoffset = xmin + (xdelta - vpwreal) / 2;
  yoffset = ymin + (ydelta - vphreal) / 2;
  needtodrawscene = 1;
}

bool fit_start_view() {
  spider_find_extents();
  if (!std::isfinite(globalxmin) || !std::isfinite(globalxmax) || !std::isfinite(globalymin) ||
      !std::isfinite(globalymax))
    return false;  // no items
  const double left = screen2realx(vpx), right = screen2realx(vpx + vpw);
  const double bottom = screen2realy(vpy + vph), top = screen2realy(vpy);
  if (globalxmin >= left && globalxmax <= right && globalymin >= bottom && globalymax <= top)
    return false;
  zoom_to_extents();
  return true;
}

void zoom_one_to_one() {
  const double cx = screen2realx(vpx + vpw / 2), cy = screen2realy(vpy + vph / 2);
  xoffset = cx - (vpw / 2) / (xscale * xscreendpi);
  yoffset = cy - (vph / 2) / (yscale * yscreendpi);
  needtodrawscene = 1;
}

void set_paper_size() {
  read_paper_size(handledcallback, &paperwidth, &paperheight);
  std::printf("PAPER: %f x %f\n", paperwidth, paperheight);
  set("Paper Size", handledcallback);
  needtodrawscene = 1;  // the preview frame follows the paper
}

void set_print_output() {
  const std::string& command = handledcallback;
  PrintFileType = command.size() > PRINTOUTPUTNAME
                      ? command.substr(PRINTOUTPUTNAME, PRINTFILETYPEMAX)
                      : std::string();
  std::printf("Set PrintFileType=\"%s\"\n", PrintFileType.c_str());
  set("Print Target", command);
}

void set_print_orientation() {
  set("Print Orientation", handledcallback);
  needtodrawscene = 1;
}

void set_print_scale() {
  toggle("Print Scale", handledcallback);
  needtodrawscene = 1;
}

void set_print_ratio() {
  std::string text = cmd;
  const std::size_t p = prepare_typed(text);
  const std::string ratio = text.substr(std::min(p, text.size()));
  double value = 0;
  if (!read_print_ratio(ratio, &value)) {
    std::fprintf(stderr, "ERROR: \"%s\" is not a print ratio (type 1:50, 1/50, 2:1 or a factor).\n",
                 ratio.c_str());
    style.message = "Not a print ratio: \"" + ratio + "\" (type 1:50, 1/50, 2:1 or a factor)";
    return;
  }
  std::printf("Print Ratio: %s (%f)\n", ratio.c_str(), value);
  set("Print Ratio", ratio);
  needtodrawscene = 1;  // the preview frame follows the ratio
}

void set_gcode_feed() {
  std::string text = cmd;
  std::size_t p = prepare_typed(text);
  const std::string typed = text.substr(std::min(p, text.size()));
  // A length a minute, in the drawing's inches (units may be typed, as for widths).
  const double feed = p < text.size() ? typed_value(text, p, p) : 0;
  if (!(feed > 0)) {
    std::fprintf(stderr, "ERROR: \"%s\" is not a feed (a length a minute above 0).\n",
                 typed.c_str());
    style.message = "Not a feed: \"" + typed + "\" (a length a minute above 0)";
    return;
  }
  char value[64];
  std::snprintf(value, sizeof value, "%g", feed);
  std::printf("G-code Feed: %s\n", value);
  set("G-code Feed", value);
}

void set_text_height() {
  std::string text = cmd;
  std::size_t p = prepare_typed(text);
  if (p >= text.size()) return ask("OT", "Text Height", format_inches(text_height_setting()));
  const std::string typed = text.substr(p);
  const double height = typed_value(text, p, p);
  if (!(height > 0)) {
    std::fprintf(stderr, "ERROR: \"%s\" is not a text height (a length above 0).\n", typed.c_str());
    style.message = "Not a text height: \"" + typed + "\" (a length above 0)";
    return;
  }
  char value[64];
  std::snprintf(value, sizeof value, "%.12g", height);
  std::printf("Text Height: %s in\n", value);
  set("Text Height", value);
  style.message = std::string("Text Height: ") + value + " in";
}

void show_preview_frame() {
  toggle("Show Preview Frame", "Show Preview Frame");
  needtodrawscene = 1;
}

void set_linestring_mode() {
  set("Linestring Mode", handledcallback);
}

void set_line_mode() {
  set("Line Mode", handledcallback);
}

void set_angle_mode() {
  set("Angle Mode", handledcallback);
  needtoshowmouse = 1;
}

void end_caps() {
  toggle("End Caps", "End Caps");
  style.endcaps = get("End Caps") == "End Caps" ? 1 : 0;
  style.changed = 1;
  restyle_selection([] { spider_set_endcaps(static_cast<char>(style.endcaps)); });
  needtodrawscene = 1;
  if (singleitem >= 0) SetItemStyle(singleitem);
}

void show_layers() {
  toggle("Show Layers", "Show Layers");
  layerspanel = get("Show Layers") == "Show Layers";
  needtoshowmouse = 1;
}

void border_on_filled_poly() {
  toggle("Border on Filled Poly", "Border on Filled Poly");
  style.borderonfilled = get("Border on Filled Poly") == "Border on Filled Poly" ? 1 : 0;
  style.changed = 1;
  if (singleitem >= 0) SetItemStyle(singleitem);
  restyle_selection(
      [] { spider_set_border_on_filled_polygons(static_cast<char>(style.borderonfilled)); });
  needtodrawscene = 1;
}

void replay_start() {
  // Replaying empties the drawing every frame: unsaved changes are offered for saving first.
  if (!may_discard("Replay: Unsaved changes!", "Replay Start")) return;
  std::printf("Replay Started.\n");
  set("Replay", "Replay Start");
  replay = 1;
}

void replay_pause() {
  if (!replay) return;
  replaypause = replaypause ? 0 : 1;
  if (replaypause == 0) {
    std::printf("ReplayPause OFF\n");
    set("Replay", "Replay Start");
  } else {
    std::printf("ReplayPause ON\n");
    set("Replay", "Replay Pause");
  }
}

void replay_cancel() {
  if (!replay) return;
  std::printf("Replay Canceled.\n");
  set("Replay", "Replay Cancel");
  replay = 0;
  replaypause = 0;
}

void auto_center() {
  toggle("Auto Center", "Auto Center");
}

void reset_settings_commands() {
  PrintFileType.clear();
  replaypause = 0;
}

}  // namespace sketra
