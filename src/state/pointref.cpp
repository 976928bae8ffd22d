// What precise input remembers between frames.
#include "state/pointref.h"

namespace sketra {

namespace {

// Keeps one record of what precise input carries from frame to frame, and the functions below are
// the way to read and change it. Placing a point feeds both references and uses up the override. A
// typed click and its parked cursor are set together but end separately.
struct PointRef {
  std::optional<WorldXY> tool, any;
  std::optional<double> override;
  bool click = false;
  std::optional<WorldXY> parked;
  std::optional<WorldXY> shift;
};

PointRef state;

}  // namespace

void note_placed_point(double x, double y) {
  state.tool = state.any = WorldXY{x, y};
  state.override.reset();
}

void forget_tool_reference() {
  state.tool.reset();
  state.shift.reset();
}

std::optional<WorldXY> reference_point() {
  return state.tool ? state.tool : state.any;
}

void set_angle_override(double degrees) {
  state.override = degrees;
}

std::optional<double> angle_override() {
  return state.override;
}

bool cancel_angle_override() {
  const bool waiting = state.override.has_value();
  state.override.reset();
  return waiting;
}

void set_typed_click(double x, double y) {
  state.click = true;
  state.parked = WorldXY{x, y};
}

bool typed_click_pending() {
  return state.click;
}

// The parked point stays, so the cursor keeps its place until unpark_cursor clears it.
void typed_click_done() {
  state.click = false;
}

std::optional<WorldXY> parked_cursor() {
  return state.parked;
}

void unpark_cursor() {
  state.parked.reset();
}

void set_shift_anchor(std::optional<WorldXY> anchor) {
  state.shift = anchor;
}

std::optional<WorldXY> shift_anchor() {
  return state.shift;
}

void reset_pointref() {
  state = PointRef{};
}

}  // namespace sketra
