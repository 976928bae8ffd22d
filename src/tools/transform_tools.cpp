// The rotate, scale and mirror tools. While one previews, the scene leaves the selection out
// (as during a move, at a zero offset) and the overlay draws it changed: each selected item
// has its geometry swapped for a changed copy for the length of that drawing.
#include "tools/transform_tools.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "engine/pass.h"
#include "engine/spider.h"
#include "model/items.h"
#include "model/layers.h"
#include "model/touch.h"
#include "model/transform.h"
#include "state/editstate.h"
#include "state/input.h"
#include "state/pointer.h"
#include "state/pointref.h"
#include "state/requests.h"
#include "state/typed_number.h"
#include "tools/common.h"

namespace sketra {

namespace {

constexpr double PI = 3.14159265358979323846;

enum class Kind { Rotate, Scale, Mirror };

// What the selection would become: a turn or a scale about `base`, or a mirror in the line
// from `base` to `to`.
struct Change {
  Kind kind = Kind::Rotate;
  WorldXY base;
  double degrees = 0;
  double factor = 1;
  WorldXY to;
};

struct TransformTool {
  int state = 0;
  Kind kind = Kind::Rotate;
  WorldXY base;
  double reference = 0;  // Scale: the reference length from the base point
  WorldXY line_end;      // Mirror: the line's second point once given
  std::optional<Change> preview;
  SeenCursor seen;
  std::optional<bool> keep;  // Mirror: the answer to "Keep originals?"
};

TransformTool tool;

Change turn(WorldXY base, double degrees) {
  Change c;
  c.kind = Kind::Rotate, c.base = base, c.degrees = degrees;
  return c;
}
Change scaling(WorldXY base, double factor) {
  Change c;
  c.kind = Kind::Scale, c.base = base, c.factor = factor;
  return c;
}
Change mirroring(WorldXY base, WorldXY to) {
  Change c;
  c.kind = Kind::Mirror, c.base = base, c.to = to;
  return c;
}

void prompt(const char* format) {
  set_message(format, currentactivity.c_str());
}

void apply(const Change& c, Item& it) {
  switch (c.kind) {
    case Kind::Rotate:
      rotate_item(it, c.base.x, c.base.y, c.degrees);
      break;
    case Kind::Scale:
      scale_item(it, c.base.x, c.base.y, c.factor);
      break;
    case Kind::Mirror:
      mirror_item(it, c.base.x, c.base.y, c.to.x, c.to.y);
      break;
  }
}

// A selected item the change reaches: one on a layer whose items may be changed.
bool changes(const Item& it) {
  return it.active && it.selected != 0 && layer_walked(it.layer, Move, false);
}

// True while one of these tools runs.
bool transform_tool_running() {
  return currentactivity == "Rotate" || currentactivity == "Scale" || currentactivity == "Mirror";
}

std::vector<int> changed_slots() {
  std::vector<int> v;
  for (int i = 0; i < itemscount(); ++i)
    if (changes(items[i])) v.push_back(i);
  return v;
}

void show_preview(const std::optional<Change>& c) {
  const bool was = tool.preview.has_value();
  tool.preview = c;
  if (c && !was) {
    // The scene leaves the selection out; the overlay draws it changed.
    GlobalChars_DrawSelectedOffset = 1;
    GlobalDoubles_MX1 = GlobalDoubles_MY1 = GlobalDoubles_MZ1 = 0;
    needtodrawscene = 1;
  } else if (!c && was) {
    GlobalChars_DrawSelectedOffset = 0;
    needtodrawscene = 1;
  }
}

// Ends the tool; the right release that may have ended it is not an unselect.
void end_tool() {
  show_preview(std::nullopt);
  want_typed_number(nullptr);
  set_shift_anchor(std::nullopt);
  currentactivity.clear();
  kill_next_mouse_rb_up = 1;
  tool.state = 0;
  needtoshowmouse = 1;  // the crosshair of no tool
}

// The change applied to every item it reaches, as one step. With `keep`, the mirrored items
// are copies that take over the selection, and the originals stay as they were.
void commit(const Change& c, bool keep) {
  const std::vector<int> slots = changed_slots();
  for (int i : slots) {
    int target = i;
    if (keep) {
      target = AddItem(items[i].layer, items[i].showname, items[i].r, items[i].g, items[i].b,
                       items[i].a, static_cast<char>(items[i].useowncolor));
      items[target] = copy_of_item(items[i]);
      mark_item_changed(target);
      SetItemSelected(i, 0);
    } else if (items[i].arc || c.kind == Kind::Scale) {
      journal_touch_item(i);  // bearings, radius, direction or widths change too
    } else {
      journal_touch_geometry(i);  // a line's points are all that turn or mirror
    }
    apply(c, items[target]);
  }
  if (!slots.empty()) ++modified;
  needtodrawscene = 1;
  std::printf("%s: %d item(s) changed%s\n", currentactivity.c_str(), static_cast<int>(slots.size()),
              keep ? ", originals kept" : "");
  std::fflush(stdout);
  prompt("%s: Done!");
  end_tool();
}

// The angle from the base point to (x, y), counter-clockwise from +x.
std::optional<double> angle_to(double x, double y) {
  const double dx = x - tool.base.x, dy = y - tool.base.y;
  if (dx == 0 && dy == 0) return std::nullopt;
  // Straight across or up is an exact quarter, as a point on the grid asks for.
  if (dy == 0) return dx > 0 ? 0.0 : 180.0;
  if (dx == 0) return dy > 0 ? 90.0 : -90.0;
  return std::atan2(dy, dx) * 180 / PI;
}

double length_to(double x, double y) {
  return std::hypot(x - tool.base.x, y - tool.base.y);
}

// States 0 to 3, which every tool shares: a selection to work on, the buttons let go, the
// first point. True when the first point was taken this frame.
bool first_point(const char* ask) {
  switch (tool.state) {
    case 0:
      if (changed_slots().empty()) {
        prompt("%s: nothing is selected that can change.");
        end_tool();
        return false;
      }
      prompt("%s: Release both mouse buttons...");
      tool.state = 1;
      return false;
    case 1:
      if (!mouse_lb_down && !mouse_rb_down) tool.state = 2;
      return false;
    case 2:
      prompt(ask);
      show_preview(std::nullopt);
      want_typed_number(nullptr);
      set_shift_anchor(std::nullopt);
      tool.state = 3;
      return false;
    case 3:
      if (left_released()) {
        note_placed_point(xc, yc);
        set_shift_anchor(WorldXY{xc, yc});
        tool.base = {xc, yc};
        tool.seen = SeenCursor{};
        return true;
      }
      if (mouse_rb_upped) {
        prompt("%s: Canceled.");
        end_tool();
      }
      return false;
    default:
      return false;
  }
}

void ask_angle() {
  prompt(
      "%s: angle in degrees, counter-clockwise (type it, Enter), or a point to turn towards "
      "(click), or right-click to re-select the base point.");
  want_typed_number("angle");
  tool.state = 4;
}

void ask_factor() {
  prompt(
      "%s: factor (type it, Enter), or the reference point whose distance from the base is "
      "the length to change (click), or right-click to re-select the base point.");
  want_typed_number("factor");
  show_preview(std::nullopt);
  tool.state = 4;
}

void ask_new_length() {
  prompt(
      "%s: point at the new length from the base (click), or the new length (type it, Enter), "
      "or right-click to re-select the reference point.");
  want_typed_number("new length");
  tool.state = 5;
}

void ask_line_end() {
  prompt(
      "%s: second point of the mirror line (click, or type X,Y), or right-click to re-select "
      "the first point.");
  want_typed_number(nullptr);
  tool.keep.reset();
  tool.state = 4;
}

// A refused factor is said in the status line; the step goes on waiting.
bool refused(double factor) {
  const std::optional<std::string> why = scale_factor_refusal(factor);
  if (!why) return false;
  std::printf("Scale refused: %s\n", why->c_str());
  std::fflush(stdout);
  set_message("Scale refused: %s. Give another factor, or Escape to cancel.", why->c_str());
  return true;
}

}  // namespace

void rotate_tool_step() {
  tool.kind = Kind::Rotate;
  if (tool.state <= 3) {
    if (first_point("%s: base point to turn about (click, or type X,Y), or right-click to cancel."))
      ask_angle();
    return;
  }
  if (const std::optional<double> typed = take_typed_number()) {
    commit(turn(tool.base, *typed), false);
    return;
  }
  if (mouse_rb_upped) {
    tool.state = 2;
    return;
  }
  if (take_typed_enter() || left_released()) {
    if (const std::optional<double> a = angle_to(xc, yc)) {
      note_placed_point(xc, yc);
      commit(turn(tool.base, *a), false);
    } else {
      prompt("%s: that point is the base point and gives no angle; click another.");
    }
    return;
  }
  if (tool.seen.sees_move() || !tool.preview)
    show_preview(turn(tool.base, angle_to(xc, yc).value_or(0)));
}

void scale_tool_step() {
  tool.kind = Kind::Scale;
  if (tool.state <= 3) {
    if (first_point("%s: base point to scale about (click, or type X,Y), or right-click to "
                    "cancel."))
      ask_factor();
    return;
  }
  const std::optional<double> typed = take_typed_number();
  if (tool.state == 4) {
    if (typed) {
      if (!refused(*typed)) commit(scaling(tool.base, *typed), false);
    } else if (mouse_rb_upped) {
      tool.state = 2;
    } else if (left_released()) {
      const double r = length_to(xc, yc);
      if (r > 0 && std::isfinite(r)) {
        note_placed_point(xc, yc);
        tool.reference = r;
        tool.seen = SeenCursor{};
        ask_new_length();
      } else {
        prompt("%s: the reference point is the base point and gives no length; click another.");
      }
    }
    return;
  }
  // State 5: the new length, from a point or typed.
  if (typed) {
    if (!refused(*typed / tool.reference))
      commit(scaling(tool.base, *typed / tool.reference), false);
    return;
  }
  if (mouse_rb_upped) {
    ask_factor();
    return;
  }
  const double factor = length_to(xc, yc) / tool.reference;
  if (take_typed_enter() || left_released()) {
    if (!refused(factor)) {
      note_placed_point(xc, yc);
      commit(scaling(tool.base, factor), false);
    }
    return;
  }
  if ((tool.seen.sees_move() || !tool.preview) && !scale_factor_refusal(factor))
    show_preview(scaling(tool.base, factor));
}

void mirror_tool_step() {
  tool.kind = Kind::Mirror;
  if (tool.state <= 3) {
    if (first_point("%s: first point of the mirror line (click, or type X,Y), or right-click to "
                    "cancel."))
      ask_line_end();
    return;
  }
  if (tool.state == 4) {
    if (mouse_rb_upped) {
      tool.state = 2;
    } else if (left_released()) {
      if (xc == tool.base.x && yc == tool.base.y) {
        prompt("%s: that point is the first point and gives no line; click another.");
        return;
      }
      note_placed_point(xc, yc);
      set_shift_anchor(std::nullopt);
      tool.line_end = {xc, yc};
      show_preview(mirroring(tool.base, tool.line_end));
      prompt("%s: Keep originals? Y/N");
      std::printf("%s\n", style.message.c_str());
      std::fflush(stdout);
      tool.state = 5;
    } else if ((tool.seen.sees_move() || !tool.preview) &&
               !(xc == tool.base.x && yc == tool.base.y)) {
      show_preview(mirroring(tool.base, {xc, yc}));
    }
    return;
  }
  // State 5: the answer to "Keep originals?".
  if (tool.keep) {
    commit(mirroring(tool.base, tool.line_end), *tool.keep);
  } else if (mouse_rb_upped) {
    set_shift_anchor(tool.base);
    tool.seen = SeenCursor{};
    ask_line_end();
  }
}

void transform_tool_restart() {
  tool = TransformTool{};
}

bool transform_tool_takes_key(int c) {
  if (tool.kind != Kind::Mirror || tool.state != 5 || currentactivity != "Mirror") return false;
  if (c == 'y' || c == 'Y') {
    tool.keep = true;
  } else if (c == 'n' || c == 'N' || c == '\r' || c == '\n') {
    tool.keep = false;
  } else {
    return false;
  }
  return true;
}

bool cancel_transform_tool() {
  if (tool.state == 0 || !transform_tool_running()) return false;
  prompt("%s: Canceled.");
  std::printf("%s: Canceled\n", currentactivity.c_str());
  std::fflush(stdout);
  end_tool();
  return true;
}

bool draw_transform_preview() {
  if (!tool.preview || !transform_tool_running()) return false;
  struct Kept {
    int index;
    std::unique_ptr<ItemLine> line;
    std::unique_ptr<ItemArc> arc;
    std::uint64_t revision;
  };
  std::vector<Kept> kept;
  for (int i = 0; i < itemscount(); ++i) {
    Item& it = items[i];
    if (!changes(it)) continue;  // one on a locked layer is drawn where it stays
    kept.push_back(Kept{i, std::move(it.line), std::move(it.arc), it.revision});
    const Kept& k = kept.back();
    if (k.line) it.line = std::make_unique<ItemLine>(*k.line);
    if (k.arc) it.arc = std::make_unique<ItemArc>(*k.arc);
    it.revision = next_item_revision();  // nothing kept for the item as it is applies
    apply(*tool.preview, it);
  }
  const double mx = GlobalDoubles_MX1, my = GlobalDoubles_MY1, mz = GlobalDoubles_MZ1;
  GlobalDoubles_MX1 = GlobalDoubles_MY1 = GlobalDoubles_MZ1 = 0;
  spider_draw_selected();
  GlobalDoubles_MX1 = mx, GlobalDoubles_MY1 = my, GlobalDoubles_MZ1 = mz;
  for (Kept& k : kept) {
    Item& it = items[k.index];
    it.line = std::move(k.line);
    it.arc = std::move(k.arc);
    it.revision = k.revision;
  }
  return true;
}

void reset_transform_tools() {
  tool = TransformTool{};
}

}  // namespace sketra
