// The layers panel.
#include "widgets/layers_panel.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "model/items.h"
#include "model/journal.h"
#include "model/layers.h"
#include "state/input.h"
#include "state/requests.h"
#include "state/window.h"

namespace sketra {

// Lays out, draws and hit-tests a table of the defined layers at the window's right edge. Drawing
// and clicking both find a row's layer through `layer_of_row` and `scroll`, so a click lands on
// the layer drawn there. A click either changes the current layer in `style` at once or leaves a
// text in `layerspanel_command` for the frame to run. The panel's size follows the window and the
// number of defined layers, so the step and the drawing both clamp `scroll` first.
bool layerspanel = false;
std::string layerspanel_command;

namespace {

int scroll = 0;  // rows scrolled past

// Item counts per layer, counted again only when the drawing changed.
std::array<int, MAXLAYERS> counts{};
// Journal position at the last count. It and `countedslots` must both match for `counts` to be
// reused; -1 slots matches no real count and so forces a recount.
std::uint32_t countedat = 0;
int countedslots = -1;

void count_items() {
  const std::uint32_t at = journal_position();
  if (countedslots == itemscount() && countedat == at) return;
  counts.fill(0);
  // Inactive items keep their slot but are not counted; the range test keeps a stray layer number
  // from indexing outside `counts`.
  for (const Item& it : items)
    if (it.active && it.layer >= 0 && it.layer < MAXLAYERS) ++counts[it.layer];
  countedat = at;
  countedslots = itemscount();
}

int defined_count() {
  int n = 0;
  for (const Layer& l : layers) n += l.defined != 0;
  return n;
}

float right() {
  return static_cast<float>(winw) - 10;
}

// The title row and a 10-pixel margin come off first: a window 600 high leaves 600 - 44 - 16 - 10
// = 530, and 530 / 16 gives 33 rows. A very low window still gets one row.
int rows_that_fit() {
  const float room = static_cast<float>(winh) - LAYERSPANELTOP - LAYERSPANELROW - 10;
  return std::max(1, static_cast<int>(room / LAYERSPANELROW));
}

float bottom() {
  const int rows = std::min(defined_count(), rows_that_fit());
  return LAYERSPANELTOP + LAYERSPANELROW * static_cast<float>(rows + 1) + 4;
}

void clamp_scroll() {
  // With 40 defined layers and room for 33, `scroll` stays within 0 to 7. The inner max keeps the
  // upper limit from falling below 0 when all rows fit, which std::clamp does not allow.
  scroll = std::clamp(scroll, 0, std::max(0, defined_count() - rows_that_fit()));
}

// The layer of the `row`-th row shown, or -1.
int layer_of_row(int row) {
  int k = 0;
  for (int l = 0; l < MAXLAYERS; ++l) {
    if (!layers[l].defined) continue;
    // `k` counts defined layers: with 0, 3 and 5 defined and `scroll` 1, row 0 is layer 3.
    if (k++ == row + scroll) return l;
  }
  return -1;
}

// The marker boxes of a row, from the panel's right edge.
constexpr float VISIBLEX = 66, LOCKEDX = 44, CURRENTX = 20, MARKERW = 16;

}  // namespace

float layers_panel_left() {
  return right() - LAYERSPANELWIDTH;
}

float layers_panel_bottom() {
  return bottom();
}

bool layers_panel_over(int x, int y) {
  return layerspanel && x >= layers_panel_left() && x <= right() && y >= LAYERSPANELTOP &&
         y <= bottom();
}

std::string layers_panel_click(int x, int y) {
  if (!layers_panel_over(x, y)) return "";
  // The title row comes out as -1: y 50 gives 0 - 1, while y 60 gives (60 - 44) / 16 - 1 = row 0.
  const int row = static_cast<int>((static_cast<float>(y) - LAYERSPANELTOP) / LAYERSPANELROW) - 1;
  const int l = row >= 0 ? layer_of_row(row) : -1;
  if (l < 0) return "";
  const float fx = static_cast<float>(x);
  char text[40];
  // The text names the state to change to, so a visible layer yields HIDE. In a window 800 wide
  // the right edge is 790: x from 724 to below 740 is the visible box, 746 to below 762 the locked
  // one, and the gap between them counts as the rest of the row.
  if (fx >= right() - VISIBLEX && fx < right() - VISIBLEX + MARKERW)
    std::snprintf(text, sizeof text, "%d %s", l, layers[l].visible ? "HIDE" : "SHOW");
  else if (fx >= right() - LOCKEDX && fx < right() - LOCKEDX + MARKERW)
    std::snprintf(text, sizeof text, "%d %s", l, layers[l].locked ? "UNLOCK" : "LOCK");
  else
    std::snprintf(text, sizeof text, "CURRENT %d", l);
  return text;
}

void layers_panel_step() {
  if (!layerspanel) return;
  clamp_scroll();
  if (!layers_panel_over(mx, my)) return;
  if (mz != mzold) {
    scroll -= mz - mzold;
    clamp_scroll();
    mzold = mz;  // the drawing does not zoom under the panel
    needtoshowmouse = 1;
  }
  if (!mouse_lb_upped) return;
  const std::string asked = layers_panel_click(mx, my);
  if (asked.rfind("CURRENT ", 0) == 0) {
    // Skips the 8 characters of "CURRENT ". The number came from `layer_of_row`, so it is a valid
    // index into `layers`.
    const int l = std::atoi(asked.c_str() + 8);
    style.layer = l;
    style.changed = 1;
    style.message = "Layer=" + std::to_string(l) + "(" + layers[l].name + ")";
  } else {
    layerspanel_command = asked;
  }
  needtoshowmouse = 1;
}

void draw_layers_panel() {
  if (!layerspanel || !builtinFont) return;
  count_items();
  clamp_scroll();
  const float x1 = layers_panel_left(), x2 = right();
  al_draw_filled_rectangle(x1, LAYERSPANELTOP, x2, bottom(), al_map_rgba_f(0, 0, 0, 0.75f));
  const ALLEGRO_COLOR green = al_map_rgb_f(0, 1, 0), grey = al_map_rgb_f(0.5f, 0.5f, 0.5f);
  char text[80];
  std::snprintf(text, sizeof text, "Layers (F2)%s", scroll > 0 ? "  ..." : "");
  al_draw_text(builtinFont, green, x1 + 5, LAYERSPANELTOP + 4, 0, text);
  al_draw_text(builtinFont, green, x2 - VISIBLEX + 4, LAYERSPANELTOP + 4, 0, "V");
  al_draw_text(builtinFont, green, x2 - LOCKEDX + 4, LAYERSPANELTOP + 4, 0, "L");
  const int fit = rows_that_fit();
  for (int row = 0; row < fit; ++row) {
    const int l = layer_of_row(row);
    if (l < 0) break;
    const Layer& ly = layers[l];
    const float y = LAYERSPANELTOP + LAYERSPANELROW * static_cast<float>(row + 1);
    const float a = ly.a / 255.0f;
    // Allegro's default blender expects colours already multiplied by their alpha, hence the `* a`
    // on each channel.
    al_draw_filled_rectangle(
        x1 + 4, y + 2, x1 + 16, y + 14,
        al_map_rgba_f(ly.r / 255.0f * a, ly.g / 255.0f * a, ly.b / 255.0f * a, a));
    // At most 14 characters of the name: the line is 3 + 1 + 14 + 1 + 6 = 25 characters, 200
    // pixels, and ends at x1 + 222, before the first marker box at x1 + 234.
    std::snprintf(text, sizeof text, "%3d %-14.14s %6d", l, ly.name.c_str(), counts[l]);
    al_draw_text(builtinFont, ly.visible ? green : grey, x1 + 22, y + 4, 0, text);
    auto marker = [&](float from, bool on, const char* mark) {
      al_draw_rectangle(x2 - from + 0.5f, y + 1.5f, x2 - from + MARKERW - 0.5f, y + 14.5f, grey, 1);
      if (on) al_draw_text(builtinFont, green, x2 - from + 4, y + 4, 0, mark);
    };
    marker(VISIBLEX, ly.visible != 0, "V");
    marker(LOCKEDX, ly.locked != 0, "L");
    if (l == style.layer) al_draw_text(builtinFont, green, x2 - CURRENTX + 4, y + 4, 0, "*");
  }
}

void reset_layers_panel() {
  layerspanel = false;
  layerspanel_command.clear();
  scroll = 0;
  countedslots = -1;
  countedat = 0;
}

}  // namespace sketra
