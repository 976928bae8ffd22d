// The on-screen buttons.
#include "widgets/buttons.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>

#include <cstdio>
#include <new>

#include "base/fatal.h"
#include "state/input.h"
#include "state/window.h"

namespace sketra {

// Buttons are records in one vector, and a button's id is its index there. Creating takes the
// first free slot and remembers it as `last`, from which the next button can be placed below or to
// the right; destroying frees the slot without moving the others. In each frame `upped` compares a
// button with the pointer, reports a click and sets the pressed state that `drawButton` then
// shows, so it has to run before the drawing.
Button button;
int button_Menu = -1;

namespace {
constexpr int CHARWIDTH = 8;    // pixels per character of the built-in font
constexpr int TEXTMARGIN = 6;   // pixels a caption needs beside its characters
constexpr int BELOWGAP = 3;     // pixels between a button and the one created below it
constexpr int RIGHTGAP = 10;    // pixels between a button and the one created right of it
constexpr int FALLBACKW = 400;  // size of a button placed without a last button
constexpr int FALLBACKH = 40;
}  // namespace

void Button::Init() {
  buttons.clear();
  buttons.shrink_to_fit();
  last = -1;
}

int Button::create(const std::string& text, int x, int y, int w, int h) {
  // Freed slots are used again, so an id kept after `destroy` may later name a different button.
  int id = 0;
  while (id < count() && buttons[id].inuse) ++id;
  // "Menu" needs 8 * 4 + 6 = 38 pixels, so a requested width of 60 stands; 12 characters would
  // need 102 and widen it.
  const int needed = CHARWIDTH * static_cast<int>(text.size()) + TEXTMARGIN;
  if (w < needed) w = needed;
  try {
    if (id == count()) buttons.emplace_back();
    ButtonRecord& b = buttons[id];
    b.text = text;
    b.inuse = 1;
    b.x = x, b.y = y, b.w = w, b.h = h;
    b.state = 0;
  } catch (const std::bad_alloc&) {
    fatal_alloc(__LINE__, "create");
  }
  last = id;
  return id;
}

int Button::createBelowLast(const std::string& text) {
  if (last < 0) {
    std::printf(
        "WARNING! Cannot create button \"%s\" below last button because there is no last "
        "button!\n",
        text.c_str());
    return create(text, winw / 2 - FALLBACKW / 2, winh / 2 - FALLBACKH / 2, FALLBACKW, FALLBACKH);
  }
  const ButtonRecord& l = buttons[last];
  // Place and size go over as plain ints, so it does no harm that `create` may grow the vector and
  // leave `l` dangling.
  return create(text, l.x, l.y + l.h + BELOWGAP, l.w, l.h);
}

int Button::createRightOfLast(const std::string& text) {
  if (last < 0) {
    std::printf(
        "WARNING! Cannot create button \"%s\" RightOf last button because there is no last "
        "button!\n",
        text.c_str());
    return create(text, winw / 2 - FALLBACKW / 2, winh / 2 - FALLBACKH / 2, FALLBACKW, FALLBACKH);
  }
  const ButtonRecord& l = buttons[last];
  // `alert_layout` reckons with the same gap of 10 when it centres its row, so the two must change
  // together.
  return create(text, l.x + l.w + RIGHTGAP, l.y, l.w, l.h);
}

int Button::destroy(int id) {
  if (id < 0 || id >= count()) {
    std::printf("ERROR: tried to delete a button that was never created!(%d)\n", id);
    return 0;
  }
  ButtonRecord& b = buttons[id];
  if (!b.inuse) {
    std::printf("ERROR: Tried to delete a button that was already deleted!(%d)\n", id);
    return 0;
  }
  // The record keeps its place and size, so a button can still be placed from `last` after that
  // one is destroyed.
  b.inuse = 0;
  std::string().swap(b.text);
  return 0;
}

bool Button::mob(int id) const {
  const ButtonRecord& b = buttons[id];
  // The edges do not count: a button at x 10 with width 60 is hit from 11 to 69.
  return b.x < mx && mx < b.x + b.w && b.y < my && my < b.y + b.h;
}

bool Button::upped(int id) {
  const bool over = mob(id);
  // Pressed means held with the pointer over the button, so sliding off while holding lets it
  // spring back.
  buttons[id].state = over && mouse_lb_down ? 1 : 0;
  return mouse_lb_upped && over;
}

void Button::drawAll() const {
  for (int id = 0; id < count(); ++id)
    if (buttons[id].inuse) drawButton(id);
}

void Button::drawButton(int id) const {
  const ButtonRecord& b = buttons[id];
  const float x1 = static_cast<float>(b.x), y1 = static_cast<float>(b.y);
  const float x2 = x1 + static_cast<float>(b.w), y2 = y1 + static_cast<float>(b.h);
  const float cx = x1 + static_cast<float>(b.w) / 2, cy = y1 + static_cast<float>(b.h) / 2;
  // Seven grey levels from light to dark (dark to light when pressed): three for the top and
  // left edges, the face, three for the bottom and right edges.
  float f = b.state ? 0.0f : 1.0f;
  // Unpressed, the top and left edges get 1, 6/7 and 5/7, the face 4/7, the bottom and right edges
  // 3/7, 2/7 and 1/7. Pressed, the run climbs from 0 to 6/7.
  const float s = b.state ? 1.0f / 7 : -1.0f / 7;
  auto grey = [&f] { return al_map_rgba_f(f, f, f, 0.5f); };
  for (int i = 0; i < 3; ++i) {
    const float fi = static_cast<float>(i);
    al_draw_line(x1 + fi - 1, y1 + fi, x2 - fi + 1, y1 + fi, grey(), 1);
    al_draw_line(x1 + fi, y1 + fi, x1 + fi, y2 - fi, grey(), 1);
    f += s;
  }
  al_draw_filled_rectangle(x1 + 2, y1 + 2, x2 - 2, y2 - 3, grey());
  f += s;
  for (int i = 0; i < 3; ++i) {
    const float fi = static_cast<float>(i);
    al_draw_line(x1 + 1 - fi, y2 - 2 + fi, x2 - 1 + fi, y2 - 2 + fi, grey(), 1);
    al_draw_line(x2 - 1 + fi, y1 + 1 - fi, x2 - 1 + fi, y2 - 2 + fi, grey(), 1);
    f += s;
  }
  if (builtinFont) {
    const float shift = 2.0f * static_cast<float>(b.state);
    al_draw_text(builtinFont, al_map_rgba_f(0, 0, 0, 1), cx + shift, cy - 4 + shift,
                 ALLEGRO_ALIGN_CENTRE, b.text.c_str());
  }
}

void init_buttons() {
  button.Init();
}

void create_menu_button() {
  button_Menu = button.create("Menu", 10, 10, 60, 30);
}

void drawAll() {
  button.drawAll();
}

void reset_buttons() {
  button.Init();
  // `Init` empties the vector, so the old id would point past its end.
  button_Menu = -1;
}

}  // namespace sketra
