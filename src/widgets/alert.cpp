// The alert box: its own loop of frames until a button is clicked, its letter typed or
// Escape pressed, drawn over the window and the picture under it put back afterwards.
#include "widgets/alert.h"

#include <allegro5/allegro_primitives.h>

#include <algorithm>

#include "base/fatal.h"
#include "state/input.h"
#include "state/requests.h"
#include "state/window.h"
#include "widgets/buttons.h"

namespace sketra {

int alertframelevel = 0;
bool alertframerises = true;

namespace {

constexpr int ESCAPE = 27;

void clear_mouse_edges() {
  mouse_lb_downed = mouse_mb_downed = mouse_rb_downed = 0;
  mouse_lb_upped = mouse_mb_upped = mouse_rb_upped = 0;
}

void button_event(unsigned button, bool down) {
  int* held = nullptr;
  std::uint8_t* edge = nullptr;
  switch (button) {
    case 1:
      held = &mouse_lb_down;
      edge = down ? &mouse_lb_downed : &mouse_lb_upped;
      break;
    case 2:
      held = &mouse_rb_down;
      edge = down ? &mouse_rb_downed : &mouse_rb_upped;
      break;
    case 3:
      held = &mouse_mb_down;
      edge = down ? &mouse_mb_downed : &mouse_mb_upped;
      break;
    default:
      return;
  }
  *held = down ? 1 : 0;
  *edge = 1;
}

// Escape, or the first letter of a name.
bool key_answers(const OpenAlert& box, int key) {
  if (key == ESCAPE) return true;
  for (const std::string& name : box.layout.names)
    if (!name.empty() && name[0] == (key & ~0x20)) return true;
  return false;
}

// The box's own events: the pointer, the buttons, typed characters and resizes. A key
// released meanwhile is released for the main loop too, so no key stays held in its table;
// an expose is kept for the main loop's next repaint.
void alert_events(OpenAlert& box) {
  if (!event_queue) return;
  ALLEGRO_EVENT ev;
  while (al_get_next_event(event_queue, &ev)) {
    switch (ev.type) {
      case ALLEGRO_EVENT_MOUSE_AXES:
        mx = ev.mouse.x;
        my = ev.mouse.y;
        mz = ev.mouse.z;
        break;
      case ALLEGRO_EVENT_MOUSE_BUTTON_DOWN:
        button_event(ev.mouse.button, true);
        break;
      case ALLEGRO_EVENT_MOUSE_BUTTON_UP:
        button_event(ev.mouse.button, false);
        break;
      case ALLEGRO_EVENT_KEY_CHAR:
        box.lastkey = ev.keyboard.unichar;
        // A key that answers is not overwritten by one typed after it in the same frame
        // (Escape, then any key, lost the Escape); what follows stays for the main loop.
        if (key_answers(box, box.lastkey)) return;
        break;
      case ALLEGRO_EVENT_KEY_UP:
        if (ev.keyboard.keycode >= 0 && ev.keyboard.keycode < KEYSTATESIZE)
          keystate[ev.keyboard.keycode] = 0;
        break;
      case ALLEGRO_EVENT_DISPLAY_RESIZE:
        window_resized(ev.display.width, ev.display.height);
        break;
      case ALLEGRO_EVENT_DISPLAY_EXPOSE:
        needtoshowscene = 1;
        break;
      default:
        break;
    }
  }
}

// The frame's grey runs up to 200 and down to 0 in steps of 5.
void advance_frame_colour() {
  if (alertframerises) {
    alertframelevel += 5;
    if (alertframelevel > 199) alertframerises = false;
  }
  if (!alertframerises) {
    alertframelevel -= 5;
    if (alertframelevel < 5) alertframerises = true;
  }
}

int region_x(const AlertLayout& l) {
  return l.windowleft - 20;
}
int region_y(const AlertLayout& l) {
  return l.windowtop - 20;
}
int region_w(const AlertLayout& l) {
  return l.windowwidth + 40;
}
int region_h(const AlertLayout& l) {
  return l.windowheight + 40;
}

}  // namespace

AlertLayout alert_layout(const std::string& message, const std::string& buttons) {
  AlertLayout l;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = buttons.find(',', start);
    const std::size_t end = comma == std::string::npos ? buttons.size() : comma;
    if (static_cast<int>(l.names.size()) < ALERTNAMESMAX)
      l.names.push_back(buttons.substr(start, std::min<std::size_t>(end - start, ALERTNAMELENMAX)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  std::size_t longest = 0;
  for (const std::string& name : l.names) longest = std::max(longest, name.size());
  const int n = static_cast<int>(l.names.size());
  l.buttonwidth = 8 * static_cast<int>(longest) + 30;
  l.allbuttonswidth = (l.buttonwidth + 10) * n;
  l.windowwidth = std::max(l.allbuttonswidth + 40, 8 * static_cast<int>(message.size()) + 10);
  l.buttonleft = (l.windowwidth - l.allbuttonswidth) / 2 + l.windowleft;
  l.buttontop = l.windowtop + l.windowheight - l.buttonheight - 20;
  return l;
}

OpenAlert alert_open(const std::string& message, const std::string& buttons) {
  OpenAlert box;
  box.layout = alert_layout(message, buttons);
  const AlertLayout& l = box.layout;
  ALLEGRO_BITMAP* window = window_bitmap();
  ALLEGRO_BITMAP* target = al_get_target_bitmap();
  box.saved = al_create_bitmap(region_w(l), region_h(l));
  if (!box.saved) fatal_alloc(__LINE__, "alert");
  if (window) {
    al_set_target_bitmap(box.saved);
    al_draw_bitmap_region(window, region_x(l), region_y(l), region_w(l), region_h(l), 0, 0, 0);
    al_set_target_bitmap(target);
  }
  box.messagebox = button.create(message, l.windowleft, l.windowtop, l.windowwidth, l.windowheight);
  for (std::size_t i = 0; i < l.names.size(); ++i) {
    box.ids.push_back(
        i == 0 ? button.create(l.names[i], l.buttonleft, l.buttontop, l.buttonwidth, l.buttonheight)
               : button.createRightOfLast(l.names[i]));
  }
  box.lastkey = 0;
  return box;
}

int alert_frame(OpenAlert& box) {
  clear_mouse_edges();
  alert_events(box);
  advance_frame_colour();
  const AlertLayout& l = box.layout;
  ALLEGRO_BITMAP* target = al_get_target_bitmap();
  ALLEGRO_BITMAP* window = window_bitmap();
  if (!window) return box.lastkey == ESCAPE ? 0 : ALERTPENDING;  // nothing to draw on or click
  al_set_target_bitmap(window);
  const float x1 = static_cast<float>(region_x(l)), y1 = static_cast<float>(region_y(l));
  const float x2 = x1 + static_cast<float>(region_w(l)), y2 = y1 + static_cast<float>(region_h(l));
  const float grey = static_cast<float>(alertframelevel) / 255.0f;
  al_draw_filled_rectangle(x1, y1, x2, y2, al_map_rgb_f(grey, grey, grey));
  al_draw_filled_rectangle(x1 + 10, y1 + 10, x2 - 10, y2 - 10, al_map_rgb(255, 0, 0));
  al_draw_filled_rectangle(x1 + 20, y1 + 20, x2 - 20, y2 - 20, al_map_rgb(0, 0, 0));
  button.drawButton(box.messagebox);
  int choice = ALERTPENDING;
  for (std::size_t i = 0; i < box.ids.size(); ++i) {
    const std::string& name = l.names[i];
    if (!name.empty() && name[0] == (box.lastkey & ~0x20)) choice = static_cast<int>(i) + 1;
    if (button.upped(box.ids[i])) choice = static_cast<int>(i) + 1;
    button.drawButton(box.ids[i]);
  }
  al_set_target_bitmap(target);
  if (box.lastkey == ESCAPE) return 0;
  return choice;
}

void alert_close(OpenAlert& box) {
  button.destroy(box.messagebox);
  for (int id : box.ids) button.destroy(id);
  box.ids.clear();
  ALLEGRO_BITMAP* target = al_get_target_bitmap();
  if (ALLEGRO_BITMAP* window = window_bitmap()) {
    al_set_target_bitmap(window);
    al_draw_bitmap(box.saved, static_cast<float>(region_x(box.layout)),
                   static_cast<float>(region_y(box.layout)), 0);
    al_set_target_bitmap(target);
  }
  present_paced();
  al_destroy_bitmap(box.saved);
  box.saved = nullptr;
  clear_mouse_edges();
}

int alert_box(const std::string& message, const std::string& buttons) {
  OpenAlert box = alert_open(message, buttons);
  int answer = ALERTPENDING;
  for (;;) {
    answer = alert_frame(box);
    if (answer == 0) break;  // Escape stops before the frame is presented
    present_paced();
    if (answer != ALERTPENDING) break;
  }
  alert_close(box);
  return answer;
}

void reset_alert() {
  alertframelevel = 0;
  alertframerises = true;
}

}  // namespace sketra
