// The layer commands typed after "Set Layer".
#include "commands/cmd_layers.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "model/items.h"
#include "model/layers.h"
#include "model/touch.h"
#include "state/requests.h"

namespace sketra {

namespace {

// NEW searches upward from here and define() counts from here, so NEW never gives out a lower
// number. NAME can still define a lower layer that is undefined.
constexpr int FIRSTFREELAYER = 19;  // layers below are built in

// Colours given in turn to layers that a name defines, at the built-in layers' alpha.
struct Rgb {
  std::uint8_t r, g, b;
};
constexpr Rgb palette[] = {{230, 25, 75},  {60, 180, 75},   {255, 225, 25},  {0, 130, 200},
                           {245, 130, 48}, {145, 30, 180},  {70, 240, 240},  {240, 50, 230},
                           {210, 245, 60}, {250, 190, 212}, {0, 128, 128},   {220, 190, 255},
                           {170, 110, 40}, {128, 0, 0},     {170, 255, 195}, {128, 128, 0}};
constexpr std::uint8_t LAYERALPHA = 127;

// The line goes to standard output (errors to standard error) and to the status line.
void say(bool error, const char* format, ...) {
  // A longer line is cut to 511 characters. A layer name is at most 255 long, so the messages that
  // carry one keep their ending.
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::fprintf(error ? stderr : stdout, "%s%s\n", error ? "ERROR: " : "", text);
  style.message = text;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// The first word of `s` (up to a blank), and `s` behind it.
std::string_view take_word(std::string_view& s) {
  // "5 NAME Main Walls" yields "5" and leaves "NAME Main Walls"; a second call yields "NAME" and
  // leaves "Main Walls", so a name keeps its inner blanks. The views point into the caller's text,
  // which must outlive them.
  s = trim(s);
  std::size_t n = 0;
  while (n < s.size() && s[n] != ' ') ++n;
  const std::string_view word = s.substr(0, n);
  s = trim(s.substr(n));
  return word;
}

// Only `a` is raised to capitals, so `b` has to be given in capitals: "hide" matches "HIDE".
bool same_word(std::string_view a, const char* b) {
  const std::string_view w(b);
  if (a.size() != w.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != w[i]) return false;
  return true;
}

// Inactive slots still carry a layer number, so they are left out of the count.
int items_on(int layer) {
  int n = 0;
  for (const Item& it : items) n += it.active && it.layer == layer;
  return n;
}

// A layer that becomes hidden or locked keeps none of its items selected or highlighted.
void unselect_layer(int layer) {
  for (int i = 0; i < itemscount(); ++i) {
    const Item& it = items[i];
    if (!it.active || it.layer != layer) continue;
    if (it.selected != 0) SetItemSelected(i, 0);
    if (it.highlighted) SetItemHighlighted(i, 0);
  }
}

// Called once per command that altered something, after the edit; refusals return before it.
void changed() {
  ++modified;
  needtodrawscene = 1;
}

const char* name_of(int n) {
  return layers[n].name.c_str();
}

// The caller must have called journal_touch_layers first. Any earlier colour and flags of layer
// `n` are overwritten.
void define(int n, std::string_view name) {
  int taken = 0;
  for (int l = FIRSTFREELAYER; l < MAXLAYERS; ++l) taken += layers[l].defined != 0;
  // `n` is not yet marked defined, so it does not count itself: with none defined from 19 up, the
  // first gets 230,25,75. The 17th starts the 16 colours again.
  const Rgb c = palette[taken % (sizeof palette / sizeof palette[0])];
  Layer& l = layers[n];
  l.defined = 1;
  l.visible = 1;
  l.locked = 0;
  l.r = c.r, l.g = c.g, l.b = c.b, l.a = LAYERALPHA;
  l.name = std::string(name.substr(0, 255));
}

void new_layer(std::string_view name) {
  if (name.empty()) return say(true, "A new layer needs a name: L NEW name");
  // The lowest free number wins, so the number of a deleted layer is used again.
  int n = FIRSTFREELAYER;
  while (n < MAXLAYERS && layers[n].defined) ++n;
  if (n == MAXLAYERS)
    return say(true, "No layer is free: layers %d to %d are all defined.", FIRSTFREELAYER,
               MAXLAYERS - 1);
  journal_touch_layers();
  define(n, name);
  style.layer = n;
  style.changed = 1;
  changed();
  say(false, "Layer %d (%s) defined; it is the current layer.", n, name_of(n));
}

// "R,G,B" or "R,G,B,A", each 0 to 255; false when it is not that.
bool read_colour(std::string_view s, int out[4]) {
  // Three numbers leave this alpha in place, so "200,40,40" gives 127 even to a layer that had
  // another alpha.
  out[3] = LAYERALPHA;
  int count = 0;
  while (count < 4) {
    char* end = nullptr;
    const std::string part(s.substr(0, s.find(',')));
    // strtol would skip a leading blank or take a sign; asking for a digit first refuses "200,
    // 40,40" and "+5".
    if (part.empty() || !std::isdigit(static_cast<unsigned char>(part[0]))) return false;
    const long v = std::strtol(part.c_str(), &end, 10);
    // A number too large for long comes back as the largest long, so it is refused here too.
    if (*end != '\0' || v < 0 || v > 255) return false;
    out[count++] = static_cast<int>(v);
    const std::size_t comma = s.find(',');
    if (comma == std::string_view::npos) break;
    s.remove_prefix(comma + 1);
  }
  return count >= 3 && (count == 4 || s.find(',') == std::string_view::npos);
}

void layer_verb(int n, std::string_view verb, std::string_view rest) {
  // NAME comes before the check for a defined layer because it is the one verb that may define its
  // layer. A layer already defined keeps its colour and flags.
  if (same_word(verb, "NAME")) {
    if (rest.empty()) return say(true, "A layer name is needed: L %d NAME name", n);
    journal_touch_layers();
    if (layers[n].defined)
      layers[n].name = std::string(rest.substr(0, 255));
    else
      define(n, rest);
    changed();
    return say(false, "Layer %d named %s.", n, name_of(n));
  }
  if (!layers[n].defined) return say(true, "Layer %d has not been defined yet!", n);
  Layer& l = layers[n];
  if (same_word(verb, "COLOR") || same_word(verb, "COLOUR")) {
    int c[4];
    // The numbers go to a local array first, so a refused colour leaves the layer and the journal
    // untouched.
    if (!read_colour(rest, c))
      return say(true, "A layer colour is R,G,B or R,G,B,A, each 0 to 255: L %d COLOR 200,40,40",
                 n);
    journal_touch_layers();
    l.r = static_cast<std::uint8_t>(c[0]), l.g = static_cast<std::uint8_t>(c[1]);
    l.b = static_cast<std::uint8_t>(c[2]), l.a = static_cast<std::uint8_t>(c[3]);
    changed();
    return say(false, "Layer %d (%s) colour %d,%d,%d,%d.", n, name_of(n), c[0], c[1], c[2], c[3]);
  }
  // Each row ties a verb to the layer field it writes and the value it stores, so the loop below
  // serves all four verbs.
  struct Flag {
    const char* verb;
    std::uint8_t Layer::*field;
    std::uint8_t value;
    const char* done;
  };
  const Flag flags[] = {{"HIDE", &Layer::visible, 0, "hidden"},
                        {"SHOW", &Layer::visible, 1, "shown"},
                        {"LOCK", &Layer::locked, 1, "locked"},
                        {"UNLOCK", &Layer::locked, 0, "unlocked"}};
  for (const Flag& f : flags) {
    if (!same_word(verb, f.verb)) continue;
    // Hiding a hidden layer still reports "hidden", but adds no undo step and no unsaved change.
    if (l.*f.field != f.value) {
      journal_touch_layers();
      l.*f.field = f.value;
      // Asked after the field is written, so the answer reflects the new state. SHOW on a layer
      // that is still locked is tested in the same way.
      if (!layer_selectable(n)) unselect_layer(n);
      changed();
    }
    return say(false, "Layer %d (%s) %s.", n, name_of(n), f.done);
  }
  if (same_word(verb, "DELETE")) {
    // Refusing here keeps active items from being left on an undefined layer; the next test does
    // the same for the layer in `style`.
    const int count = items_on(n);
    if (count > 0)
      return say(true, "Layer %d (%s) holds %d item%s: not deleted.", n, name_of(n), count,
                 count == 1 ? "" : "s");
    if (n == style.layer)
      return say(true, "Layer %d (%s) is the current layer: not deleted.", n, name_of(n));
    journal_touch_layers();
    // The reset below replaces the name that `l` holds, and the message still needs it.
    const std::string name = l.name;
    l = Layer{};
    changed();
    return say(false, "Layer %d (%s) deleted.", n, name.c_str());
  }
  say(true, "Unknown layer command [%.*s]: NAME, COLOR, HIDE, SHOW, LOCK, UNLOCK or DELETE",
      static_cast<int>(verb.size()), verb.data());
}

}  // namespace

// The capitals at the front are dropped as hotkeys, so they must be present: "L NEW Walls" works,
// while a bare "NEW Walls" would lose its NEW.
bool layer_command(const std::string& param) {
  std::string_view rest(param);
  while (!rest.empty() && rest.front() >= 'A' && rest.front() <= 'Z') rest.remove_prefix(1);
  rest = trim(rest);
  std::string_view first = take_word(rest);
  if (same_word(first, "NEW")) {
    new_layer(rest);
    return true;
  }
  // "5" alone has no verb and returns false. NEW was handled above, so NEW without a name gets its
  // own error instead.
  if (first.empty() || rest.empty()) return false;
  for (char c : first)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  const std::string_view verb = take_word(rest);
  // `first` is a view without a terminator, so strtol gets a copy. A huge number becomes the
  // largest long and fails the range test.
  const long n = std::strtol(std::string(first).c_str(), nullptr, 10);
  if (n < 0 || n >= MAXLAYERS) {
    say(true, "Chosen layer number %ld is out of range! Must be at least 0 and less than %d.", n,
        MAXLAYERS);
    return true;
  }
  layer_verb(static_cast<int>(n), verb, rest);
  return true;
}

}  // namespace sketra
