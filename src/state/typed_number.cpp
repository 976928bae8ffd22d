// A typed number for the tool step that waits for one.
#include "state/typed_number.h"

namespace sketra {

namespace {
const char* wanted = nullptr;
std::optional<double> typed;
bool entered = false;
}  // namespace

void want_typed_number(const char* what) {
  wanted = what;
  typed.reset();
  entered = false;
}

const char* typed_number_wanted() {
  return wanted;
}

void set_typed_number(double value) {
  typed = value;
}

std::optional<double> take_typed_number() {
  std::optional<double> v = typed;
  typed.reset();
  return v;
}

void set_typed_enter() {
  entered = true;
}

bool take_typed_enter() {
  const bool e = entered;
  entered = false;
  return e;
}

void reset_typed_number() {
  wanted = nullptr;
  typed.reset();
  entered = false;
}

}  // namespace sketra
