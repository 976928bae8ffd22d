// The text tool. The text being placed is a real text item, the tool's single item, moved
// with the cursor; the step that made it stays open until it is placed, so each text is one
// undo step.
#include "tools/text.h"

#include <cstdio>

#include "engine/pass.h"
#include "files/savefile.h"
#include "model/annotation.h"
#include "model/items.h"
#include "model/layers.h"
#include "state/editstate.h"
#include "state/input.h"
#include "state/pointer.h"
#include "state/pointref.h"
#include "state/requests.h"
#include "tools/common.h"

namespace sketra {

namespace {

constexpr const char* TOOLNAME = "Add Text";
constexpr const char* PROMPT = "Text: type it, Enter to place";

struct TextTool {
  int state = 0;  // 0 start, 1 the prompt is open, 2 the text follows the cursor
  int item = -1;
  bool entered = false;  // Enter ended the text; the next step takes it
  std::string text;
  double height = DEFAULTTEXTHEIGHT;
  SeenCursor seen;
};

TextTool tool;

bool running() {
  return currentactivity == TOOLNAME;
}

void show_prompt() {
  set_message("%s [%s] (Esc or Right-Click ends Adding Text)", PROMPT, tool.text.c_str());
  needtoshowmouse = 1;
}

void open_prompt() {
  tool.state = 1;
  tool.item = -1;
  tool.entered = false;
  tool.text.clear();
  singleitem = -1;
  std::printf("%s\n", PROMPT);
  std::fflush(stdout);
  show_prompt();
}

void append_utf8(std::string& s, char32_t c) {
  if (c < 0x80) {
    s.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    s.push_back(static_cast<char>(0xC0 | (c >> 6)));
    s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    s.push_back(static_cast<char>(0xE0 | (c >> 12)));
    s.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    s.push_back(static_cast<char>(0xF0 | (c >> 18)));
    s.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

void pop_utf8(std::string& s) {
  while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80) s.pop_back();
  if (!s.empty()) s.pop_back();
}

// The text's two points: the insertion point at the cursor, the second one its height along +x.
void put_at_cursor() {
  EditPoint(tool.item, 0, xc, yc, 0);
  EditPoint(tool.item, 1, xc + tool.height, yc, 0);
  needtoshowmouse = 1;
}

void start_placing() {
  tool.height = text_height_setting();
  tool.item = AddItem(style.layer, 1, style.r, style.g, style.b, style.a,
                      static_cast<char>(style.useowncolor));
  AddLine(tool.item, style.width, 0, 0, 0, 0, static_cast<char>(style.endcaps));
  AddPoint(tool.item, xc, yc, 0);
  AddPoint(tool.item, xc + tool.height, yc, 0);
  SetItemText(tool.item, ItemText::Name, tool.text);
  singleitem = tool.item;
  tool.seen.x = xc;
  tool.seen.y = yc;
  tool.state = 2;
  set_message("Text: click to place it, or type X,Y; Esc or Right-Click ends Adding Text.");
  needtoshowmouse = 1;
}

void drop_item() {
  if (tool.item < 0) return;
  DelLine(tool.item);
  DelItem(tool.item);
  tool.item = -1;
  singleitem = -1;
  needtoshowmouse = 1;
}

void finish_tool(const char* message) {
  drop_item();
  tool.state = 0;
  tool.text.clear();
  currentactivity.clear();
  set_message("%s", message);
}

}  // namespace

void text_tool_step() {
  switch (tool.state) {
    case 0:
      open_prompt();
      break;
    case 1:
      if (mouse_rb_upped) {
        kill_next_mouse_rb_up = 1;
        finish_tool("Done adding texts.");
      } else if (tool.entered) {
        tool.entered = false;
        if (!tool.text.empty()) start_placing();
      }
      break;
    case 2:
      if (tool.seen.sees_move() || style.changed) {
        style.changed = 0;
        SetItemStyle(tool.item);
        put_at_cursor();
      }
      if (left_pressed()) {
        put_at_cursor();
        note_placed_point(xc, yc);
        std::printf("Text [%s] placed at X=%f, Y=%f\n", tool.text.c_str(), xc, yc);
        std::fflush(stdout);
        tool.item = -1;
        needtodrawscene = 1;
        open_prompt();
      } else if (mouse_rb_upped) {
        kill_next_mouse_rb_up = 1;
        finish_tool("Done adding texts.");
      }
      break;
  }
}

void text_tool_restart() {
  tool.state = 0;
}

int text_tool_item() {
  return tool.state == 2 ? tool.item : -1;
}

void reset_text_tool() {
  tool = TextTool{};
}

bool text_prompt_open() {
  return tool.state == 1 && running();
}

void text_prompt_key(int c) {
  if (!text_prompt_open() || tool.entered) return;
  if (c == '\r' || c == '\n') {
    // Trailing blanks are dropped, as a drawing file drops them.
    while (!tool.text.empty() && tool.text.back() == ' ') tool.text.pop_back();
    tool.entered = true;
    return;
  }
  if (c == 8) {
    pop_utf8(tool.text);
  } else if (c == '#') {
    // A drawing file's lines end at "#": the text could not be saved as typed.
    set_message("%s [%s]: \"#\" cannot be kept in a drawing file", PROMPT, tool.text.c_str());
    return;
  } else if (c >= 32 && !(c >= 127 && c < 0xA0) && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF)) {
    std::string more = tool.text;
    append_utf8(more, static_cast<char32_t>(c));
    if (more.size() > static_cast<std::size_t>(SAVETEXTMAX)) return;  // as long as a save keeps
    tool.text = more;
  } else {
    return;
  }
  show_prompt();
}

const std::string& text_prompt_text() {
  return tool.text;
}

bool cancel_text_tool() {
  if (!running()) return false;
  finish_tool("Add Text cancelled.");
  return true;
}

}  // namespace sketra
