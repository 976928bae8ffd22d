// The message area: which printed lines the user sees, how long, and the layers panel's
// rows and clicks.
#include "widgets/messages.h"

#include <gtest/gtest.h>

#include <string>

#include "model/layers.h"
#include "state/input.h"
#include "state/window.h"
#include "support/drawing.h"
#include "widgets/layers_panel.h"

namespace sketra {
namespace {

// Drives the message area and the layers panel through their functions and the shared input
// globals, without drawing anything. Printed lines go in through message_line with an explicit
// clock value, so expiry is tested without waiting, and messages_step then tells whether a repaint
// is due. The panel tests put the pointer in mx and my, then either ask layers_panel_click what a
// click there means or let layers_panel_step act on the button and wheel state. Those globals
// carry over from one step to the next, so the order of statements within a test matters.
class MessagesTest : public test::DrawingTest {};

TEST_F(MessagesTest, LinesMeantForTheUserAreKeptWithTheirKind) {
  struct Case {
    const char* line;
    // On its own this makes a line a Warning; a line starting with ERROR is an Error with either
    // value, and an empty line is dropped even when it is true.
    bool err;
    const char* shown;  // empty: not shown
    MessageKind kind;
  } cases[] = {
      {"ERROR: Layer 40 has not been defined yet!", true,
       "ERROR: Layer 40 has not been defined yet!", MessageKind::Error},
      {"ERROR@12: Item has layer=-1 which is invalid!", false,
       "ERROR@12: Item has layer=-1 which is invalid!", MessageKind::Error},
      {"Unable to open x.skt for reading.", false, "Unable to open x.skt for reading.",
       MessageKind::Info},
      {"something the library says", true, "something the library says", MessageKind::Warning},
      {"set name to [door]", false, "set name to [door]", MessageKind::Info},
      {"Saving to \"a.skt\"", false, "Saving to \"a.skt\"", MessageKind::Info},
      {"12: Walls", false, "12: Walls", MessageKind::Info},
      {"Layer is currently 3. Not changed.", false, "Layer is currently 3. Not changed.",
       MessageKind::Info},
      {"!!! ->  Unhandled callback \"Rotate\"!", false, "Not available yet: Rotate",
       MessageKind::Warning},
      {"Text: no glyph for U+20AC", false, "Text: no glyph for U+20AC", MessageKind::Info},
      {"cmdstr=[L 5], cmdparam=[]       ", false, "", MessageKind::Info},
      {"callback=[]", false, "", MessageKind::Info},
      {"", true, "", MessageKind::Info},
  };
  for (const Case& c : cases) {
    reset_messages();
    message_line(c.line, c.err, 100);
    const auto& shown = shown_messages();
    if (!*c.shown) {
      EXPECT_TRUE(shown.empty()) << c.line;
      // Nothing was kept, so shown[0] below would not exist.
      continue;
    }
    ASSERT_EQ(shown.size(), 1u) << c.line;
    EXPECT_EQ(shown[0].text, c.shown);
    EXPECT_EQ(shown[0].kind, c.kind) << c.line;
  }
}

TEST_F(MessagesTest, LinesGoAfterTheirTimeOrAtTheNextInput) {
  // Two lines too many push out "Layer 0" and "Layer 1". Line i carries the time 100 + i, so the
  // front one left dates from 102.
  for (int i = 0; i < MESSAGELINES + 2; ++i)
    message_line("Layer " + std::to_string(i), false, 100 + i);
  ASSERT_EQ(shown_messages().size(), static_cast<std::size_t>(MESSAGELINES));
  EXPECT_EQ(shown_messages().front().text, "Layer 2");  // the oldest went first
  EXPECT_TRUE(messages_step(100));                      // new lines ask for a repaint
  // False also because the call before used up the repaint request for the new lines.
  EXPECT_FALSE(messages_step(100 + 2 + MESSAGESECONDS - 0.01));
  EXPECT_TRUE(messages_step(100 + 2 + MESSAGESECONDS));  // "Layer 2" has had its time
  EXPECT_EQ(shown_messages().front().text, "Layer 3");
  messages_input();
  EXPECT_TRUE(shown_messages().empty());
  EXPECT_TRUE(messages_step(200));
  EXPECT_FALSE(messages_step(200));
}

class LayersPanelTest : public test::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    winw = 800, winh = 600;
    layerspanel = true;
  }
  // The middle of row `row` (0 the first layer shown) at `fromright` pixels left of the edge.
  static void point_at(int row, float fromright) {
    mx = static_cast<int>(790 - fromright);
    // The + 1 skips one row height above the first layer; the half row lands in the middle, away
    // from the borders between rows.
    my = static_cast<int>(LAYERSPANELTOP + LAYERSPANELROW * (row + 1) + LAYERSPANELROW / 2);
  }
};

TEST_F(LayersPanelTest, ClicksOnTheMarkersAskForTheirCommandAndOnARowMakeItCurrent) {
  // The same offset of 36 pixels then gives UNLOCK on row 6 and LOCK on row 3.
  layers[6].locked = 1;
  struct Case {
    int row;
    float fromright;
    const char* asked;
  } cases[] = {{5, 58, "5 HIDE"}, {6, 36, "6 UNLOCK"}, {3, 36, "3 LOCK"}, {7, 200, "CURRENT 7"}};
  for (const Case& c : cases) {
    point_at(c.row, c.fromright);
    EXPECT_EQ(layers_panel_click(mx, my), c.asked);
  }
  EXPECT_EQ(layers_panel_click(100, 300), "");  // beside the panel
  layerspanel = false;
  point_at(5, 58);
  EXPECT_EQ(layers_panel_click(mx, my), "");

  layerspanel = true;
  point_at(5, 58);
  mouse_lb_upped = 1;
  // A click on a marker leaves its command in layerspanel_command, while a click elsewhere on a
  // row sets style.layer directly.
  layers_panel_step();
  EXPECT_EQ(layerspanel_command, "5 HIDE");
  point_at(7, 200);
  layers_panel_step();
  EXPECT_EQ(style.layer, 7);
}

TEST_F(LayersPanelTest, TheWheelOverThePanelScrollsItInsteadOfZooming) {
  winh = 200;  // room for a few rows only
  point_at(0, 200);
  // The wheel movement is mz - mzold, here -2, which scrolls two layers down and puts layer 2 in
  // row 0.
  mzold = 0, mz = -2;
  layers_panel_step();
  EXPECT_EQ(mzold, mz);  // taken: the pointer step sees no wheel
  EXPECT_EQ(layers_panel_click(mx, my), "CURRENT 2");
  mz = 10;  // scrolled back no further than the top
  layers_panel_step();
  EXPECT_EQ(layers_panel_click(mx, my), "CURRENT 0");
}

}  // namespace
}  // namespace sketra
