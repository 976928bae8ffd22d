// The one routine that turns an Allegro event into the frame's input state.
#include "app/events.h"

#include <allegro5/allegro.h>

#include <cstdio>

#include "app/escape.h"
#include "commands/cmd_keyvalue.h"
#include "state/cmdstr.h"
#include "state/input.h"
#include "state/requests.h"
#include "state/window.h"
#include "tools/text.h"
#include "tools/transform_tools.h"
#include "widgets/cmdline.h"

namespace sketra {

namespace {

// Button 1 is left, 2 right, 3 middle.
void button_down(unsigned button) {
  // Each press sets two kinds of flag: `down` follows the button and is taken back by `button_up`,
  // while `downed` is left standing there, so the press still shows after the release.
  switch (button) {
    case 1:
      mouse_lb_down = 1;
      mouse_lb_downed = 1;
      // The place of a press is the pointer position from the last motion event. The `lb_or_rb`
      // pair is shared with button 2, so it holds the later of the two presses.
      mouse_lb_downed_at_x_int = mx;
      mouse_lb_downed_at_y_int = my;
      mouse_lb_or_rb_downed_at_x_int = mx;
      mouse_lb_or_rb_downed_at_y_int = my;
      break;
    case 2:
      mouse_rb_down = 1;
      mouse_rb_downed = 1;
      mouse_lb_or_rb_downed_at_x_int = mx;
      mouse_lb_or_rb_downed_at_y_int = my;
      break;
    case 3:
      mouse_mb_down = 1;
      mouse_mb_downed = 1;
      break;
    default:
      break;
  }
}

void button_up(unsigned button) {
  switch (button) {
    case 1:
      mouse_lb_down = 0;
      mouse_lb_upped = 1;
      break;
    case 2:
      mouse_rb_down = 0;
      mouse_rb_upped = 1;
      break;
    case 3:
      mouse_mb_down = 0;
      mouse_mb_upped = 1;
      break;
    default:
      break;
  }
}

void key_down(int keycode) {
  // While the text prompt is open, Delete, Home and the others are keys of the text.
  if (!text_prompt_open())
    if (const char* command = key_command(KeyWhen::Pressed, keycode)) callback = command;
  // Recorded even while the text prompt is open, as only the command is held back then. The range
  // test guards the array index; a key code outside it is left out.
  if (keycode >= 0 && keycode < KEYSTATESIZE) keystate[keycode] = 1;
  needtoshowmouse = 1;
}

void key_up(int keycode) {
  if (keycode >= 0 && keycode < KEYSTATESIZE) keystate[keycode] = 0;
  needtoshowmouse = 1;
}

void key_char(int c) {
  // The text prompt takes every character as typed, Escape excepted.
  if (c != 27 && text_prompt_open()) {
    // The character ends here: it starts no command and does not reach the command string through
    // `frame_keypress`.
    text_prompt_key(c);
    return;
  }
  // A question a tool asks in the status line takes its answer before the menu sees the key.
  if (transform_tool_takes_key(c)) {
    needtoshowmouse = 1;
    return;
  }
  // Escape puts away what waits for an answer; only when nothing waits is it a key command.
  if (!(c == 27 && escape_cancels_waiting()))
    if (const char* command = key_command(KeyWhen::Typed, c)) callback = command;
  // Reached also by an Escape that has just cancelled something, so the command string sees that
  // character in either case.
  needtoshowmouse = 1;
  frame_keypress(c);
}

}  // namespace

void handle_event(const ALLEGRO_EVENT& ev) {
  switch (ev.type) {
    case ALLEGRO_EVENT_MOUSE_AXES:
      mx = ev.mouse.x;
      my = ev.mouse.y;
      mz = ev.mouse.z;
      needtoshowmouse = 1;
      break;
    case ALLEGRO_EVENT_DISPLAY_CLOSE:
      // Closing the window becomes the ordinary quit command and replaces any name already in
      // `callback`; the dispatch then runs it through its table.
      callback = "File Quit";
      break;
    case ALLEGRO_EVENT_DISPLAY_RESIZE:
      window_resized(ev.display.width, ev.display.height);
      break;
    case ALLEGRO_EVENT_MOUSE_BUTTON_UP:
      needtoshowmouse = 1;
      button_up(ev.mouse.button);
      break;
    case ALLEGRO_EVENT_MOUSE_BUTTON_DOWN:
      needtoshowmouse = 1;
      button_down(ev.mouse.button);
      break;
    case ALLEGRO_EVENT_DISPLAY_EXPOSE:
      needtoshowscene = 1;
      break;
    case ALLEGRO_EVENT_MOUSE_ENTER_DISPLAY:
      needtoshowmouse = 1;
      mow = 1;
      break;
    case ALLEGRO_EVENT_MOUSE_LEAVE_DISPLAY:
      needtoshowmouse = 1;
      mow = 0;
      break;
    case ALLEGRO_EVENT_KEY_DOWN:
      key_down(ev.keyboard.keycode);
      break;
    case ALLEGRO_EVENT_KEY_UP:
      key_up(ev.keyboard.keycode);
      break;
    case ALLEGRO_EVENT_KEY_CHAR:
      key_char(ev.keyboard.unichar);
      break;
    case ALLEGRO_EVENT_TIMER:
      std::printf("Event Timer?\n");
      break;
    case ALLEGRO_EVENT_DISPLAY_SWITCH_IN:
    // Listed only so that a change of focus does not end up in the "Unknown event" message below.
    case ALLEGRO_EVENT_DISPLAY_SWITCH_OUT:
      break;
    default:
      std::printf("Unknown event.type=%d\n", static_cast<int>(ev.type));
      break;
  }
}

namespace {

bool is_input_event(const ALLEGRO_EVENT& ev) {
  switch (ev.type) {
    case ALLEGRO_EVENT_MOUSE_BUTTON_DOWN:
    case ALLEGRO_EVENT_MOUSE_BUTTON_UP:
    case ALLEGRO_EVENT_MOUSE_AXES:
    case ALLEGRO_EVENT_KEY_DOWN:
    case ALLEGRO_EVENT_KEY_CHAR:
    case ALLEGRO_EVENT_KEY_UP:
      return true;
    default:
      return false;
  }
}

unsigned button_bit(const ALLEGRO_EVENT& ev) {
  // Button 1 gives 2 and button 2 gives 4. Shifting by 32 or more would be undefined, so a higher
  // button number gets no bit.
  return ev.mouse.button < 32 ? 1u << ev.mouse.button : 0u;
}

}  // namespace

bool waits_for_next_frame(const ALLEGRO_EVENT& ev, const FrameInputSeen& seen) {
  // Holds back input only: closing, resizing and exposing the window are still handled in a
  // resting frame.
  if (seen.resting && is_input_event(ev)) return true;
  switch (ev.type) {
    case ALLEGRO_EVENT_MOUSE_BUTTON_DOWN:
    case ALLEGRO_EVENT_MOUSE_BUTTON_UP:
      // After a left press `seen.buttons` is 2. The left release has the same bit, 2 & 2, and
      // waits; a right press, 2 & 4, is zero and joins the same frame.
      return seen.command || seen.keys || seen.motion || (seen.buttons & button_bit(ev)) != 0;
    case ALLEGRO_EVENT_MOUSE_AXES:
      // Motion after motion does not wait, so a run of pointer events folds into one frame with
      // the last position.
      return seen.command || seen.keys || seen.buttons != 0;
    case ALLEGRO_EVENT_KEY_DOWN:
    case ALLEGRO_EVENT_KEY_CHAR:
    case ALLEGRO_EVENT_KEY_UP:
      return seen.command || seen.motion || seen.buttons != 0;
    default:
      return false;
  }
}

void note_handled(const ALLEGRO_EVENT& ev, bool set_command, FrameInputSeen& seen) {
  // Meant to follow the handling of the event: the marks set here decide about the next event, not
  // this one.
  if (ev.type == ALLEGRO_EVENT_MOUSE_BUTTON_DOWN || ev.type == ALLEGRO_EVENT_MOUSE_BUTTON_UP)
    seen.buttons |= button_bit(ev);
  if (ev.type == ALLEGRO_EVENT_MOUSE_AXES) seen.motion = true;
  // A key release is not marked, so a button press after it may share the frame, though the
  // release itself waits behind buttons and motion.
  if (ev.type == ALLEGRO_EVENT_KEY_DOWN || ev.type == ALLEGRO_EVENT_KEY_CHAR) seen.keys = true;
  if (ev.type == ALLEGRO_EVENT_KEY_CHAR) {
    const int c = ev.keyboard.unichar;
    // Counts even if `callback` was not set, since the character may have answered a prompt or
    // gone to the command string.
    if (c == '\r' || c == '\n' || c == 27) seen.command = true;
  }
  if (set_command) seen.command = true;
}

void frame_keypress(int c) {
  // Worked out before the key handling changes `cmdstr`. "Z" alone gives 0; "Z" with one more
  // character gives 1.
  const int replace = cmdstr.size() >= 2 && cmdstr[0] == 'Z' ? 1 : 0;
  if (handlekeypresses(replace, c)) command_set_texts();
}

bool is_user_input(const ALLEGRO_EVENT& ev) {
  switch (ev.type) {
    case ALLEGRO_EVENT_KEY_DOWN:
    case ALLEGRO_EVENT_KEY_UP:
    case ALLEGRO_EVENT_KEY_CHAR:
    case ALLEGRO_EVENT_MOUSE_BUTTON_DOWN:
    case ALLEGRO_EVENT_MOUSE_BUTTON_UP:
      return true;
    case ALLEGRO_EVENT_MOUSE_AXES:
      // A wheel step has a nonzero `dz` or `dw`, in either direction; plain motion has zero in
      // both.
      return ev.mouse.dz != 0 || ev.mouse.dw != 0;
    default:
      return false;
  }
}

}  // namespace sketra
