// The message area: the last lines the program printed for the user (errors, warnings,
// confirmations, the layer list), shown in the window under the status panel for a few
// seconds or until the next key, click or wheel step, so that a user who never looks at a
// terminal sees them. The lines still go to standard output and standard error as before.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sketra {

constexpr double MESSAGESECONDS = 6;  // how long a line stays
constexpr int MESSAGELINES = 6;       // lines shown at most, the newest last

enum class MessageKind { Info, Warning, Error };

struct Message {
  std::string text;
  MessageKind kind;
  double at;  // seconds of messages_clock()
};

// Lets every line written to standard output and standard error pass through the message
// area's filter as well (the program only; tests hand lines to message_line).
void messages_install();

double messages_clock();  // seconds of a steady clock

// One printed line (without its line end): kept when it is meant for the user. Lines of
// standard error always are (red when they report an error); of standard output those that
// confirm or report something.
void message_line(std::string_view line, bool from_stderr, double now);

// A line for the message area alone, for confirmations that print nothing ("Saved to ...").
void message_note(const std::string& text, MessageKind kind, double now);

void messages_input();           // a key, button or wheel step: the shown lines go
bool messages_step(double now);  // drops lines past their time: true when the area changed
const std::vector<Message>& shown_messages();      // oldest first
void draw_messages(float x1, float y1, float x2);  // the bands, from y1 downwards

void reset_messages();  // nothing shown (tests)

}  // namespace sketra
