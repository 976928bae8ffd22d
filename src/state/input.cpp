// The frame's input state.
#include "state/input.h"

#include <allegro5/allegro.h>

namespace sketra {

// The header gives the size as a plain number without including Allegro, so a different key count
// stops the build here instead of letting a keycode index past the end of `keystate`.
static_assert(KEYSTATESIZE == ALLEGRO_KEY_MAX, "one keystate entry per Allegro keycode");

int mx = 0, my = 0, mz = 0;
int mxold = 0, myold = 0, mzold = 0;
int mxd = 0, myd = 0, mzd = 0;
int mouse_lb_down = 0, mouse_mb_down = 0, mouse_rb_down = 0;
std::uint8_t mouse_lb_downed = 0, mouse_mb_downed = 0, mouse_rb_downed = 0;
std::uint8_t mouse_lb_upped = 0, mouse_mb_upped = 0, mouse_rb_upped = 0;
int mouse_lb_downed_at_x_int = 0, mouse_lb_downed_at_y_int = 0;
int mouse_lb_or_rb_downed_at_x_int = 0, mouse_lb_or_rb_downed_at_y_int = 0;
int mow = 0;
int mob = 0;
std::array<std::uint8_t, KEYSTATESIZE> keystate{};

namespace {

// The first row that answers wins: CTRL+SHIFT+Z before CTRL+Z.
const KeyBinding keybindings[] = {
    {KeyWhen::Pressed, ALLEGRO_KEY_DELETE, KeyMods::Any, KeyAction::Command, "Delete"},
    {KeyWhen::Pressed, ALLEGRO_KEY_HOME, KeyMods::Any, KeyAction::Command, "Zoom To Extents"},
    {KeyWhen::Pressed, ALLEGRO_KEY_INSERT, KeyMods::Any, KeyAction::Command, "Paste"},
    {KeyWhen::Pressed, ALLEGRO_KEY_END, KeyMods::Any, KeyAction::Command, "Select None"},
    {KeyWhen::Pressed, ALLEGRO_KEY_F2, KeyMods::Any, KeyAction::Command, "Show Layers"},
    {KeyWhen::Pressed, ALLEGRO_KEY_F3, KeyMods::Any, KeyAction::Command, "Snap Off On"},
    {KeyWhen::Pressed, ALLEGRO_KEY_Z, KeyMods::CtrlShift, KeyAction::Command, "Redo"},
    {KeyWhen::Pressed, ALLEGRO_KEY_Z, KeyMods::Ctrl, KeyAction::Command, "Undo"},
    {KeyWhen::Pressed, ALLEGRO_KEY_Y, KeyMods::Ctrl, KeyAction::Command, "Redo"},
    {KeyWhen::Typed, 27, KeyMods::Any, KeyAction::Command, "Select None"},  // Escape
    {KeyWhen::Held, ALLEGRO_KEY_LEFT, KeyMods::Any, KeyAction::PanLeft, nullptr},
    {KeyWhen::Held, ALLEGRO_KEY_RIGHT, KeyMods::Any, KeyAction::PanRight, nullptr},
    {KeyWhen::Held, ALLEGRO_KEY_UP, KeyMods::Any, KeyAction::PanUp, nullptr},
    {KeyWhen::Held, ALLEGRO_KEY_DOWN, KeyMods::Any, KeyAction::PanDown, nullptr},
    {KeyWhen::Held, ALLEGRO_KEY_PGUP, KeyMods::Any, KeyAction::ZoomIn, nullptr},
    {KeyWhen::Held, ALLEGRO_KEY_PGDN, KeyMods::Any, KeyAction::ZoomOut, nullptr},
    {KeyWhen::Held, ALLEGRO_KEY_X, KeyMods::Alt, KeyAction::Quit, nullptr},
};

// Either of the two Ctrl or Shift keys counts. `Ctrl` does not look at Shift, so with CTRL+SHIFT+Z
// down both Z rows pass and only their order in the table picks Redo; a row with fewer modifiers
// must stay below the stricter one for the same key.
bool mods_held(KeyMods mods) {
  const bool ctrl = keystate[ALLEGRO_KEY_LCTRL] || keystate[ALLEGRO_KEY_RCTRL];
  const bool shift = keystate[ALLEGRO_KEY_LSHIFT] || keystate[ALLEGRO_KEY_RSHIFT];
  switch (mods) {
    case KeyMods::Any:
      return true;
    case KeyMods::Ctrl:
      return ctrl;
    case KeyMods::CtrlShift:
      return ctrl && shift;
    case KeyMods::Alt:
      return keystate[ALLEGRO_KEY_ALT] == 1;
  }
  return false;
}

}  // namespace

// `when` also decides how `key` is read: 27 as a typed character matches the Escape row, while 27
// as a pressed keycode is another key and must not match it. The result points to a string
// literal, so it stays valid.
const char* key_command(KeyWhen when, int key) {
  for (const KeyBinding& b : keybindings)
    if (b.when == when && b.key == key && b.action == KeyAction::Command && mods_held(b.mods))
      return b.command;
  return nullptr;
}

// A row that fails does not end the search, so one action may have several keys. The range test
// comes before `keystate` is indexed, since the table's key is a plain int.
bool key_held(KeyAction action) {
  for (const KeyBinding& b : keybindings)
    if (b.when == KeyWhen::Held && b.action == action && b.key >= 0 && b.key < KEYSTATESIZE &&
        keystate[b.key] != 0 && mods_held(b.mods))
      return true;
  return false;
}

bool main_loop_done() {
  return key_held(KeyAction::Quit);
}

// Modifier keys have entries in `keystate` too, so Shift held alone already gives true.
bool any_input_held() {
  if (mouse_lb_down || mouse_mb_down || mouse_rb_down) return true;
  for (std::uint8_t k : keystate)
    if (k) return true;
  return false;
}

// Held keys and buttons are forgotten as well, so `key_held` and `any_input_held` answer false
// until new state is set.
void reset_input() {
  mx = my = mz = 0;
  mxold = myold = mzold = 0;
  mxd = myd = mzd = 0;
  mouse_lb_down = mouse_mb_down = mouse_rb_down = 0;
  mouse_lb_downed = mouse_mb_downed = mouse_rb_downed = 0;
  mouse_lb_upped = mouse_mb_upped = mouse_rb_upped = 0;
  mouse_lb_downed_at_x_int = mouse_lb_downed_at_y_int = 0;
  mouse_lb_or_rb_downed_at_x_int = mouse_lb_or_rb_downed_at_y_int = 0;
  mow = 0;
  mob = 0;
  keystate.fill(0);
}

}  // namespace sketra
