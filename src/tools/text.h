// The text tool: a prompt takes the text key by key, then the text follows the cursor until a
// click or a typed point places it, and the prompt opens again for the next one.
#pragma once

#include <string>

namespace sketra {

void text_tool_step();     // one frame of "Add Text"
void text_tool_restart();  // back to state 0 (the tool was named anew)
int text_tool_item();      // the text being placed, -1 when none
void reset_text_tool();    // everything back to its start values (tests)

// While the prompt is open every key belongs to the text, not to the menu or the key commands.
bool text_prompt_open();
// One character as typed (a Unicode code point): printable ones are added as they are,
// Backspace takes the last one away, Enter ends the text; others are dropped.
void text_prompt_key(int unichar);
const std::string& text_prompt_text();  // what has been typed so far (UTF-8)

// Escape while the tool runs: the tool ends, a text being placed goes. True when it ran.
bool cancel_text_tool();

}  // namespace sketra
