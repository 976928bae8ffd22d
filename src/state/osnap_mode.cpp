// The running object snaps.
#include "state/osnap_mode.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>

#include <array>
#include <charconv>
#include <cmath>
#include <vector>

#include "base/settings.h"
#include "base/view.h"
#include "engine/pass.h"
#include "state/pointref.h"
#include "state/requests.h"

namespace sketra {

namespace {

// Each kind's menu command, which is also its settings group, in rank order.
constexpr std::array<const char*, SNAPKINDS> kindcommands = {
    "Snap End", "Snap Intersection",  "Snap Centre", "Snap Quadrant",
    "Snap Mid", "Snap Perpendicular", "Snap Nearest"};

// Suspends the snaps without touching the chosen kinds, which live in the settings, so switching
// back on finds the same choice.
bool off = false;
// The result of the last `object_snap_at`, kept so that the marker and the status text show the
// same snap the caller got.
std::optional<SnapCandidate> shown;
std::vector<int> scratch;

// A kind is on when its setting holds its own command name and off when it is empty;
// `chosen_snap_kinds` tests for exactly this.
void choose(SnapKind k, bool on) {
  const char* c = kindcommands[static_cast<std::size_t>(k)];
  set(c, on ? c : "");
}

// Trailing text is ignored, so "12px" gives 12. Empty text, a leading space, "0", "-3", "inf" and
// a number out of range all give the default.
double aperture_pixels() {
  const std::string& text = get("Snap Aperture Pixels");
  double v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  return r.ec == std::errc() && std::isfinite(v) && v > 0 ? v : SNAPAPERTUREPIXELS;
}

}  // namespace

// Bit i stands for row i of `kindcommands`: End (row 0) and Mid (row 4) give 1 + 16 = 17.
unsigned chosen_snap_kinds() {
  unsigned kinds = 0;
  for (std::size_t i = 0; i < kindcommands.size(); ++i)
    if (get(kindcommands[i]) == kindcommands[i]) kinds |= 1u << i;
  return kinds;
}

bool object_snaps_off() {
  return off;
}

std::optional<SnapCandidate> object_snap_at(double x, double y) {
  // Cleared before the early returns, so a snap from an earlier call does not stay on show once
  // snaps are off or no tool runs.
  shown.reset();
  if (off || currentactivity.empty()) return shown;
  const unsigned kinds = chosen_snap_kinds();
  if (kinds == 0) return shown;
  SnapQuery q;
  q.x = x;
  q.y = y;
  // Pixels become drawing units, so the reach on screen is the same at every zoom: 10 pixels at
  // `xscale` 2 and `xscreendpi` 100 give 0.05.
  q.aperture = aperture_pixels() / (xscale * xscreendpi);
  q.kinds = kinds;
  if (const std::optional<WorldXY> ref = reference_point()) {
    q.hasfrom = true;
    q.fromx = ref->x;
    q.fromy = ref->y;
  }
  q.building = singleitem;
  shown = find_object_snap(q, scratch);
  return shown;
}

std::optional<SnapCandidate> shown_snap() {
  return shown;
}

void clear_shown_snap() {
  shown.reset();
}

// The test for no kinds comes before `off`, because in that state F3 chooses kinds whatever `off`
// says.
std::string object_snap_status() {
  if (chosen_snap_kinds() == 0) return "Object snaps: Options, Object Snap, or F3";
  if (off) return "OSNAP off";
  if (shown) return snap_kind_name(shown->kind, shown->onarc);
  return "OSNAP";
}

void draw_snap_marker() {
  if (!shown) return;
  const float x = static_cast<float>(real2screenx(shown->x));
  const float y = static_cast<float>(real2screeny(shown->y));
  const float h = 5;  // half of the 10 pixels across
  const ALLEGRO_COLOR c = al_map_rgb(255, 255, 0);
  const float t = 2;
  switch (shown->kind) {
    case SnapKind::End:
      al_draw_rectangle(x - h, y - h, x + h, y + h, c, t);
      break;
    case SnapKind::Mid:
      al_draw_triangle(x - h, y + h, x + h, y + h, x, y - h, c, t);
      break;
    case SnapKind::Centre:
      al_draw_circle(x, y, h, c, t);
      break;
    case SnapKind::Intersection:
      al_draw_line(x - h, y - h, x + h, y + h, c, t);
      al_draw_line(x - h, y + h, x + h, y - h, c, t);
      break;
    case SnapKind::Perpendicular:
      al_draw_line(x - h, y + h, x + h, y + h, c, t);
      al_draw_line(x - h, y + h, x - h, y - h, c, t);
      al_draw_line(x - h, y, x, y, c, t);
      al_draw_line(x, y, x, y + h, c, t);
      break;
    case SnapKind::Quadrant:
      al_draw_line(x, y - h, x + h, y, c, t);
      al_draw_line(x + h, y, x, y + h, c, t);
      al_draw_line(x, y + h, x - h, y, c, t);
      al_draw_line(x - h, y, x, y - h, c, t);
      break;
    case SnapKind::Nearest:
      al_draw_line(x - h, y - h, x + h, y - h, c, t);
      al_draw_line(x + h, y - h, x - h, y + h, c, t);
      al_draw_line(x - h, y + h, x + h, y + h, c, t);
      al_draw_line(x + h, y + h, x - h, y - h, c, t);
      break;
  }
}

// One handler serves every kind; `handledcallback` tells which command ran, and that kind is
// toggled.
void snap_kind_command() {
  for (std::size_t i = 0; i < kindcommands.size(); ++i) {
    if (handledcallback != kindcommands[i]) continue;
    const SnapKind k = static_cast<SnapKind>(i);
    choose(k, get(kindcommands[i]) != kindcommands[i]);
  }
  needtoshowmouse = 1;
}

void snap_all() {
  for (std::size_t i = 0; i < kindcommands.size(); ++i) choose(static_cast<SnapKind>(i), true);
  // Without this, choosing all kinds while snaps are suspended would have no visible effect.
  off = false;
  needtoshowmouse = 1;
}

void snap_none() {
  for (std::size_t i = 0; i < kindcommands.size(); ++i) choose(static_cast<SnapKind>(i), false);
  needtoshowmouse = 1;
}

// From no kinds, the first call chooses four and switches snaps on, the second suspends them and
// the third resumes with the same four.
void snap_off_on() {
  if (chosen_snap_kinds() == 0) {
    for (SnapKind k : {SnapKind::End, SnapKind::Mid, SnapKind::Centre, SnapKind::Intersection})
      choose(k, true);
    off = false;
  } else {
    off = !off;
  }
  shown.reset();
  needtoshowmouse = 1;
}

// The chosen kinds are settings and are not reset here.
void reset_osnap_mode() {
  off = false;
  shown.reset();
  scratch.clear();
}

}  // namespace sketra
