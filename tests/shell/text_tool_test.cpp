// The text tool driven through the event routine: the prompt's keys, placing by a click or a
// typed point, Escape and the right click, and undo of one text at a time.
#include <allegro5/allegro.h>

#include <string>
#include <vector>

#include "app/events.h"
#include "app/frame.h"
#include "base/settings.h"
#include "commands/cmd_undo.h"
#include "model/journal.h"
#include "model/text_item.h"
#include "shell/tool_driver.h"
#include "tools/common.h"
#include "tools/text.h"

namespace sketra::test {
namespace {

ALLEGRO_EVENT char_event(int unichar, int keycode = 0) {
  ALLEGRO_EVENT ev{};
  ev.type = ALLEGRO_EVENT_KEY_CHAR;
  ev.keyboard.keycode = keycode;
  ev.keyboard.unichar = unichar;
  return ev;
}

ALLEGRO_EVENT key_down_event(int keycode) {
  ALLEGRO_EVENT ev{};
  ev.type = ALLEGRO_EVENT_KEY_DOWN;
  ev.keyboard.keycode = keycode;
  return ev;
}

class TextToolTest : public ToolTest {
 protected:
  // One frame as the window runs it, less the pointer: the events, Enter, the dispatch and
  // the tool step, bracketed as one journal step.
  static void window_frame(const std::vector<ALLEGRO_EVENT>& events = {}) {
    capture([&] {
      journal_frame_begin();
      for (const ALLEGRO_EVENT& ev : events) handle_event(ev);
      frame_enter();
      frame_dispatch();
      frame_tool();
      journal_frame_end();
    });
    mouse_lb_downed = mouse_rb_downed = mouse_lb_upped = mouse_rb_upped = 0;
  }
  // Each character as its own key event, all in one frame.
  static void keys(const std::u32string& text) {
    std::vector<ALLEGRO_EVENT> v;
    for (char32_t c : text) v.push_back(char_event(static_cast<int>(c)));
    window_frame(v);
  }
  static void start() {
    callback = "Add Text";
    window_frame();
    window_frame();
  }
  static void press_left() {
    mouse_lb_down = mouse_lb_downed = 1;
    window_frame();
    mouse_lb_down = 0;
    mouse_lb_upped = 1;
    window_frame();
  }
  // Types `text` and Enter, moves the cursor to (x, y) and clicks there.
  static void place(const std::u32string& text, double x, double y) {
    keys(text + U"\r");
    xc = x, yc = y;
    window_frame();
    press_left();
  }
  static std::vector<int> texts() {
    std::vector<int> v;
    for (int i = 0; i < itemscount(); ++i)
      if (is_text_item(items[i])) v.push_back(i);
    return v;
  }
};

TEST_F(TextToolTest, ThePromptTakesEveryKeyAsTypedAndTheMenuSeesNone) {
  start();
  ASSERT_TRUE(text_prompt_open());
  EXPECT_EQ(style.message.rfind("Text: type it, Enter to place", 0), 0u) << style.message;
  // Lower case, blanks, digits, the menu's own hotkeys and "=" (a KEY=VALUE elsewhere), a
  // Latin-1 letter and one beyond it; Backspace takes away whole characters.
  keys(U"aB c?=1,2 é€");
  EXPECT_EQ(text_prompt_text(), "aB c?=1,2 é€");
  keys(U"\b\b");
  EXPECT_EQ(text_prompt_text(), "aB c?=1,2 ");
  keys(U"x\t");  // a control character is not a character of the text
  EXPECT_EQ(text_prompt_text(), "aB c?=1,2 x");
  keys(U"#");  // a drawing file cannot keep it
  EXPECT_EQ(text_prompt_text(), "aB c?=1,2 x");
  EXPECT_NE(style.message.find("\"#\" cannot be kept"), std::string::npos) << style.message;
  // Keys that are commands elsewhere do nothing here.
  window_frame({key_down_event(ALLEGRO_KEY_DELETE), key_down_event(ALLEGRO_KEY_END),
                char_event(127, ALLEGRO_KEY_DELETE)});
  EXPECT_EQ(cmdstr, "") << "nothing reached the command string";
  EXPECT_EQ(callback, "");
  EXPECT_EQ(text_prompt_text(), "aB c?=1,2 x");
  EXPECT_EQ(live(), std::vector<int>{}) << "no item while the text is typed";
}

TEST_F(TextToolTest, EnterThenAClickOrATypedPointPlacesATextItemInTheCurrentStyle) {
  set("Text Height", "0.25");
  style.layer = 7;
  style.width = 0.02;
  style.r = 1, style.g = 2, style.b = 3, style.a = 200;
  start();
  keys(U"Hello  \r");  // trailing blanks go, as a drawing file drops them
  EXPECT_FALSE(text_prompt_open());
  const int preview = singleitem;
  ASSERT_GE(preview, 0) << "the text follows the cursor as the tool's item";
  xc = 2, yc = 3;
  window_frame();
  EXPECT_EQ(points(preview), (std::vector<XY>{{2, 3}, {2.25, 3}}));
  xc = 1, yc = 1;
  window_frame();
  EXPECT_EQ(points(preview), (std::vector<XY>{{1, 1}, {1.25, 1}}));
  press_left();
  ASSERT_EQ(texts(), std::vector<int>{preview});
  const Item& it = items[preview];
  EXPECT_EQ(*it.name, "Hello");
  EXPECT_EQ(it.showname, 1);
  EXPECT_EQ(it.line->showlines, 0);
  EXPECT_EQ(it.line->showpoints, 0);
  EXPECT_EQ(it.line->closed, 0);
  EXPECT_EQ(it.line->filled, 0);
  EXPECT_EQ(it.layer, 7);
  EXPECT_EQ(it.line->width, 0.02);
  EXPECT_EQ((std::vector<int>{it.r, it.g, it.b, it.a}), (std::vector<int>{1, 2, 3, 200}));
  EXPECT_DOUBLE_EQ(text_item_height(it), 0.25);
  EXPECT_DOUBLE_EQ(text_item_angle(it), 0);
  EXPECT_EQ(singleitem, -1);
  EXPECT_TRUE(text_prompt_open()) << "the prompt opens again for the next text";
  EXPECT_EQ(text_prompt_text(), "");

  // The next one at a typed point, relative to the last point placed.
  keys(U"second\r");
  window_frame();
  cmdstr = "@1,0\n";
  window_frame();
  ASSERT_EQ(texts().size(), 2u);
  EXPECT_EQ(points(texts()[1]), (std::vector<XY>{{2, 1}, {2.25, 1}}));
  EXPECT_EQ(*items[texts()[1]].name, "second");
}

TEST_F(TextToolTest, EnterWithNothingTypedKeepsThePromptOpen) {
  start();
  keys(U"\r");
  window_frame();
  EXPECT_TRUE(text_prompt_open());
  EXPECT_EQ(singleitem, -1);
  EXPECT_EQ(live(), std::vector<int>{});
}

TEST_F(TextToolTest, EscapeEndsTheToolAtEachStepAndKeepsTheSelection) {
  const int kept = create_styled_item();
  AddLine(kept, 0, 0, 1, 0, 0, 0);
  AddPoint(kept, 0, 0, 0);
  AddPoint(kept, 1, 0, 0);
  items[kept].selected = 1;
  for (const bool placing : {false, true}) {
    SCOPED_TRACE(placing ? "while the text follows the cursor" : "at the prompt");
    start();
    keys(U"abc");
    if (placing) keys(U"\r");
    keys(U"\x1b");
    EXPECT_EQ(currentactivity, "");
    EXPECT_FALSE(text_prompt_open());
    EXPECT_EQ(live(), std::vector<int>{kept}) << "the text being placed went";
    EXPECT_EQ(items[kept].selected, 1) << "Escape was not Select None";
    EXPECT_EQ(callback, "");
  }
  keys(U"\x1b");
  window_frame();
  EXPECT_EQ(items[kept].selected, 0) << "with no tool waiting Escape selects none";
}

TEST_F(TextToolTest, ARightClickEndsTheToolAtThePromptOrWhilePlacing) {
  for (const bool placing : {false, true}) {
    SCOPED_TRACE(placing ? "while placing" : "at the prompt");
    start();
    keys(U"abc");
    if (placing) keys(U"\r");
    mouse_rb_upped = 1;
    window_frame();
    EXPECT_EQ(currentactivity, "");
    EXPECT_EQ(live(), std::vector<int>{});
  }
}

TEST_F(TextToolTest, EachTextIsOneUndoStep) {
  start();
  const int before = journal_undo_count();
  place(U"one", 1, 1);
  place(U"two", 2, 2);
  EXPECT_EQ(journal_undo_count(), before + 2);
  EXPECT_EQ(texts().size(), 2u);
  capture([] { command_undo(); });
  ASSERT_EQ(texts().size(), 1u);
  EXPECT_EQ(*items[texts()[0]].name, "one");
  capture([] { command_redo(); });
  EXPECT_EQ(texts().size(), 2u);
}

}  // namespace
}  // namespace sketra::test
