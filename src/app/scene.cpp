// The window's picture: the cached drawing and the overlays drawn on top of it.
#include "app/scene.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "app/grid.h"
#include "app/typed_input.h"
#include "base/geometry.h"
#include "base/settings.h"
#include "base/view.h"
#include "engine/render_cache.h"
#include "engine/spider.h"
#include "export/page.h"
#include "model/layers.h"
#include "render/render.h"
#include "state/editstate.h"
#include "state/input.h"
#include "state/osnap_mode.h"
#include "state/pointer.h"
#include "state/requests.h"
#include "state/window.h"
#include "tools/transform_tools.h"
#include "widgets/buttons.h"
#include "widgets/cmdline.h"
#include "widgets/labels.h"
#include "widgets/layers_panel.h"
#include "widgets/messages.h"
#include "widgets/properties_panel.h"

namespace sketra {

namespace {

// One white 1-pixel line between the window positions of two world points.
void world_line(double x1, double y1, double x2, double y2) {
  al_draw_line(static_cast<float>(real2screenx(x1)), static_cast<float>(real2screeny(y1)),
               static_cast<float>(real2screenx(x2)), static_cast<float>(real2screeny(y2)),
               al_map_rgba(255, 255, 255, 255), 1.0f);
}

// The page outline where a print would put it: thin dashes, 6 pixels drawn and 4 left out,
// counted from each edge's start; only the part inside `w` x `h` is drawn, so that a page
// many windows wide costs no more than one.
void preview_frame(float w, float h) {
  double xs[4], ys[4];
  if (!page_frame(xs, ys)) return;
  const ALLEGRO_COLOR colour = al_map_rgba(192, 192, 192, 255);
  constexpr double On = 6, Period = 10;
  for (int i = 0; i < 4; ++i) {
    const double x1 = real2screenx(xs[i]), y1 = real2screeny(ys[i]);
    const double x2 = real2screenx(xs[(i + 1) % 4]), y2 = real2screeny(ys[(i + 1) % 4]);
    const bool across = std::abs(x2 - x1) >= std::abs(y2 - y1);  // page edges stay upright
    const double fixed = across ? y1 : x1;
    if (!(fixed >= -1 && fixed <= (across ? h : w) + 1)) continue;
    const double a = across ? x1 : y1, b = across ? x2 : y2;
    const double lo = std::max(std::min(a, b), -Period),
                 hi = std::min(std::max(a, b), double(across ? w : h) + Period);
    const double from = std::min(a, b);
    for (double t = from + std::floor((lo - from) / Period) * Period; t < hi; t += Period) {
      const double e = std::min(t + On, std::max(a, b));
      const float f = static_cast<float>(std::floor(fixed)) + 0.5f;  // on one pixel row
      if (across)
        al_draw_line(static_cast<float>(t), f, static_cast<float>(e), f, colour, 1.0f);
      else
        al_draw_line(f, static_cast<float>(t), f, static_cast<float>(e), colour, 1.0f);
    }
  }
}

float px(double v) {
  return static_cast<float>(v);
}

// printf into a text of whatever length the values need.
std::string format(const char* fmt, ...) {
  va_list args, again;
  va_start(args, fmt);
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, fmt, args);
  va_end(args);
  std::string text(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
  if (n > 0) std::vsnprintf(text.data(), text.size() + 1, fmt, again);
  va_end(again);
  return text;
}

// A line between the window positions of two world points.
void box_line(double x1, double y1, double x2, double y2, ALLEGRO_COLOR c, float t) {
  al_draw_line(px(real2screenx(x1)), px(real2screeny(y1)), px(real2screenx(x2)),
               px(real2screeny(y2)), c, t);
}

void crosshair() {
  if (mow == 0 || mob != 0 || mouse_mb_down) return;
  const float fw = winw, fh = winh;
  if (currentactivity.empty()) {
    const ALLEGRO_COLOR faint = al_map_rgba_f(0.3f, 0.3f, 0.3f, 0.3f);
    al_draw_line(px(mx), 0, px(mx), fh, faint, 1);
    al_draw_line(0, px(my), fw, px(my), faint, 1);
    return;
  }
  double w = xscale * style.width * xscreendpi;  // the tool's line width in pixels
  if (!(w >= minwidth)) w = minwidth;
  const float sx = px(real2screenx(xc)), sy = px(real2screeny(yc));
  auto four_lines = [&](ALLEGRO_COLOR c, float t) {
    al_draw_line(sx, 0, sx, fh, c, t);
    al_draw_line(0, sy, fw, sy, c, t);
    al_draw_line(sx - 10000, sy - 10000, sx + 10000, sy + 10000, c, t);
    al_draw_line(sx + 10000, sy - 10000, sx - 10000, sy + 10000, c, t);
  };
  const ALLEGRO_COLOR white = al_map_rgba_f(1, 1, 1, 1);
  four_lines(white, 1.5f);
  if (winw > w || winh > w) {
    four_lines(al_map_rgba_f(0.1f, 0.1f, 0.1f, 0.1f), px(w));
    al_draw_circle(sx, sy, px(w / 2), white, 1.5f);
  }
}

void select_box() {
  const char mode = GlobalChars_ShowSelectBox;
  if (mode == 0) return;
  const float t = (mode & 8) ? 4 : 1;
  // White while selecting (bit 1), black while unselecting (bit 2).
  const ALLEGRO_COLOR c = (mode & 2) ? al_map_rgba_f(0, 0, 0, 1) : al_map_rgba_f(1, 1, 1, 1);
  const double mx1 = GlobalDoubles_MX1, my1 = GlobalDoubles_MY1;
  const double mx2 = GlobalDoubles_MX2, my2 = GlobalDoubles_MY2;

  box_line(mx1, my1, mx2, my1, c, t);
  box_line(mx1, my1, mx1, my2, c, t);
  box_line(mx2, my2, mx2, my1, c, t);
  box_line(mx2, my2, mx1, my2, c, t);
  box_line(mx1, my1, mx2, my2, c, t);

  const double angle = angleof(mx1, my1, mx2, my2);
  const double distance = distanceof(mx1, my1, mx2, my2);
  const double dx = posof(mx1 - mx2), dy = posof(my1 - my2);
  const double sign = mx1 > mx2 ? -1 : 1;
  const double s1x = real2screenx(mx1), s1y = real2screeny(my1);
  const double d = distanceof(s1x, s1y, real2screenx(mx2), real2screeny(my2));

  // The bearing as an arc from north, its north reference, and a right-angle mark.
  al_draw_arc(px(s1x), px(s1y), px(d / 3), px(radiansof(-90)), px(radiansof(angle)), c, t);
  al_draw_line(px(s1x), px(s1y), px(s1x), px(s1y - d / 3), c, t);
  const double side = d / 10;
  al_draw_line(px(s1x), px(s1y - side), px(s1x + sign * side), px(s1y - side), c, t);
  al_draw_line(px(s1x + sign * side), px(s1y), px(s1x + sign * side), px(s1y - side), c, t);

  // Each label away from the box.
  const bool north = my1 > my2, east = mx1 > mx2;
  const char anglepos[] = {north ? 'N' : 'S', east ? 'E' : 'W', '\0'};
  const char dxpos[] = {north ? 'S' : 'N', 'C', '\0'};
  const char dypos[] = {'C', east ? 'E' : 'W', '\0'};
  const char distpos[] = {'C', east ? 'W' : 'E', '\0'};
  shownum(mx1, my1, anglepos, angle);
  shownum((mx1 + mx2) / 2, my2, dxpos, dx);
  shownum(mx1, (my1 + my2) / 2, dypos, dy);
  shownum((mx1 + mx2) / 2, (my1 + my2) / 2, distpos, distance);
}

// A translucent black band with a green text on it.
void status_band(float x1, float y1, float x2, float y2, float tx, float ty,
                 const std::string& text) {
  al_draw_filled_rectangle(x1, y1, x2, y2, al_map_rgba_f(0, 0, 0, 0.5f));
  if (builtinFont) al_draw_text(builtinFont, al_map_rgb_f(0, 1, 0), tx, ty, 0, text.c_str());
}

void status_panel() {
  const float right = px(vpw - 10);
  status_band(105, 4, right, 19, 110, 8, status_line());
  const bool known = style.layer >= 0 && style.layer < MAXLAYERS;
  if (known) {
    const Layer& l = layers[style.layer];
    const float a = l.a / 255.0f;
    al_draw_filled_rectangle(
        SWATCHX1, SWATCHY1, SWATCHX2, SWATCHY2,
        al_map_rgba_f(l.r / 255.0f * a, l.g / 255.0f * a, l.b / 255.0f * a, a));
  }
  status_band(105, 24, 205, 39, 110, 28, "CMD:>[" + cmdstr + "]");
  status_band(210, 24, right, 39, 215, 28, status_message());
  draw_layers_panel();
  draw_properties_panel();
  float messagesright = layerspanel ? layers_panel_left() - 5 : right;
  if (propertiespanel) messagesright = std::min(messagesright, properties_panel_left() - 5);
  draw_messages(105, 44, messagesright);
}

}  // namespace

std::string status_line() {
  const bool known = style.layer >= 0 && style.layer < MAXLAYERS;
  const std::string& name = known ? layers[style.layer].name : std::string();
  return format("X=%+f, Y=%+f, (%+.3f,%+.3f), Layer=%d (%s), Width=%f(%s), Snap=%f,%f(%s)", xc, yc,
                xc * 25.4, yc * 25.4, style.layer, name.c_str(), style.width,
                style.widthtext.c_str(), xcs, ycs, style.snaptext.c_str());
}

std::string status_message() {
  // The snap candidate's name first, where it is seen; the modes after the tool's prompt.
  const std::string snap = object_snap_status();
  const bool chosen = chosen_snap_kinds() != 0;
  return (chosen ? "[" + snap + "] " : std::string()) + style.message + "  [" +
         input_status_line() + (chosen ? "" : " | " + snap) + "]";
}

namespace {

// The view the scene bitmap holds.
struct DrawnView {
  bool valid = false;
  double xoffset = 0, yoffset = 0, xscale = 0, yscale = 0, xdpi = 0, ydpi = 0;
  double vpx = 0, vpy = 0, vpw = 0, vph = 0;
  int w = 0, h = 0;
} drawn;

bool unsettled = false;
ALLEGRO_BITMAP* spare = nullptr;  // the scroll copies through it

DrawnView current_view(ALLEGRO_BITMAP* target) {
  return {true,
          xoffset,
          yoffset,
          xscale,
          yscale,
          xscreendpi,
          yscreendpi,
          vpx,
          vpy,
          vpw,
          vph,
          al_get_bitmap_width(target),
          al_get_bitmap_height(target)};
}

// Everything but the offsets is the same.
bool same_but_offsets(const DrawnView& a, const DrawnView& b) {
  return a.valid && b.valid && a.xscale == b.xscale && a.yscale == b.yscale && a.xdpi == b.xdpi &&
         a.ydpi == b.ydpi && a.vpx == b.vpx && a.vpy == b.vpy && a.vpw == b.vpw && a.vph == b.vph &&
         a.w == b.w && a.h == b.h;
}

// The picture inside the rectangle (x, y, w, h) of the current target, at the current view;
// the items that cannot reach into it are left out.
void draw_region(int x, int y, int w, int h, float fullw, float fullh) {
  al_set_clipping_rectangle(x, y, w, h);
  drawwindow = DrawWindow{true, double(x), double(y), double(x) + w, double(y) + h};
  al_clear_to_color(al_map_rgb(64, 64, 64));
  draw_grid(x, y, w, h);

  // While a tool builds an item, the overlay draws that item; during a move preview the
  // overlay draws the selection at its offset. The scene leaves those out.
  if (singleitem >= 0)
    cache_draw("AllButSingleItem");
  else
    cache_draw(GlobalChars_DrawSelectedOffset ? "UnSelected" : "All");
  drawwindow = DrawWindow{};

  if (get("Show Preview Frame") == "Show Preview Frame") preview_frame(fullw, fullh);

  // Origin marker: both axes one inch long from the origin, each with a half arrowhead.
  world_line(0, -0.1, 0, 1);
  world_line(0, 1, -0.1, 0.9);
  world_line(-0.1, 0, 1, 0);
  world_line(1, 0, 0.9, -0.1);
  al_reset_clipping_rectangle();
}

// The spare bitmap holding `target`'s picture moved by (dx, dy) pixels, copied as it is; the
// caller draws the uncovered strips into it and then swaps the two. Null when there is none.
ALLEGRO_BITMAP* shifted_copy(ALLEGRO_BITMAP* target, int dx, int dy) {
  const int w = al_get_bitmap_width(target), h = al_get_bitmap_height(target);
  if (spare &&
      (spare == target || al_get_bitmap_width(spare) != w || al_get_bitmap_height(spare) != h ||
       al_get_bitmap_flags(spare) != al_get_bitmap_flags(target) ||
       al_get_bitmap_format(spare) != al_get_bitmap_format(target))) {
    if (spare != target) al_destroy_bitmap(spare);
    spare = nullptr;
  }
  if (!spare) {
    ALLEGRO_STATE state;
    al_store_state(&state, ALLEGRO_STATE_NEW_BITMAP_PARAMETERS);
    al_set_new_bitmap_flags(al_get_bitmap_flags(target));
    al_set_new_bitmap_format(al_get_bitmap_format(target));
    spare = al_create_bitmap(w, h);
    al_restore_state(&state);
    if (!spare) return nullptr;
  }
  ALLEGRO_STATE state;
  al_store_state(&state, ALLEGRO_STATE_BLENDER);
  al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_ZERO);
  al_set_target_bitmap(spare);
  al_draw_bitmap(target, static_cast<float>(dx), static_cast<float>(dy), 0);
  al_restore_state(&state);
  return spare;
}

}  // namespace

void drawscene(ALLEGRO_BITMAP* target) {
  if (target == nullptr) return;
  ALLEGRO_BITMAP* previous = al_get_target_bitmap();
  al_set_target_bitmap(target);
  const int w = al_get_bitmap_width(target), h = al_get_bitmap_height(target);
  draw_region(0, 0, w, h, static_cast<float>(w), static_cast<float>(h));
  drawn = current_view(target);
  unsettled = false;
  al_set_target_bitmap(previous);
}

bool scrollscene(ALLEGRO_BITMAP*& target) {
  if (target == nullptr) return false;
  const DrawnView now = current_view(target);
  if (!same_but_offsets(drawn, now)) return false;
  const double ppx = xscreendpi * xscale, ppy = yscreendpi * yscale;
  const double sx = (drawn.xoffset - xoffset) * ppx;  // the picture moves right
  const double sy = (yoffset - drawn.yoffset) * ppy;  // and down
  if (!(std::abs(sx) < now.w) || !(std::abs(sy) < now.h)) return false;
  const int dx = static_cast<int>(std::lround(sx)), dy = static_cast<int>(std::lround(sy));
  if (dx != 0 || dy != 0) {
    ALLEGRO_BITMAP* previous = al_get_target_bitmap();
    ALLEGRO_BITMAP* moved = shifted_copy(target, dx, dy);
    if (!moved) {
      al_set_target_bitmap(previous);
      return false;
    }
    // The strips are drawn at the view the shifted picture holds: the offsets moved by whole
    // pixels, the remainder left for the next pan or the settling redraw.
    const double realx = xoffset, realy = yoffset;
    xoffset = drawn.xoffset - dx / ppx;
    yoffset = drawn.yoffset + dy / ppy;
    const float fw = static_cast<float>(now.w), fh = static_cast<float>(now.h);
    if (dx > 0) draw_region(0, 0, dx, now.h, fw, fh);
    if (dx < 0) draw_region(now.w + dx, 0, -dx, now.h, fw, fh);
    if (dy > 0) draw_region(0, 0, now.w, dy, fw, fh);
    if (dy < 0) draw_region(0, now.h + dy, now.w, -dy, fw, fh);
    drawn.xoffset = xoffset;
    drawn.yoffset = yoffset;
    xoffset = realx;
    yoffset = realy;
    // The moved picture becomes the scene; the old one waits for the next pan.
    spare = target;
    target = moved;
    al_set_target_bitmap(previous == spare ? target : previous);
  }
  unsettled =
      unsettled || dx != 0 || dy != 0 || drawn.xoffset != xoffset || drawn.yoffset != yoffset;
  return true;
}

bool scene_unsettled() {
  return unsettled;
}

void reset_scene() {
  drawn = DrawnView{};
  unsettled = false;
  if (spare) al_destroy_bitmap(spare);
  spare = nullptr;
}

void draw_overlays() {
  if (al_get_target_bitmap() == nullptr) return;  // frames run without a window (tests)
  if (singleitem >= 0) spider("Draw", "SingleItem", nullptr);
  if (GlobalChars_DrawSelectedOffset && !draw_transform_preview()) spider_draw_selected();
  drawAll();
  crosshair();
  draw_snap_marker();
  select_box();
  status_panel();
}

}  // namespace sketra
