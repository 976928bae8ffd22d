// The message area under the status panel.
#include "widgets/messages.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>

#include "state/window.h"

namespace sketra {

namespace {

// Collects printed lines for display in the window. Once `messages_install` has swapped the
// standard streams, `tee_write` passes their bytes on to the terminal and cuts them into lines,
// `message_line` picks those worth showing, and `keep` stores them in `shown`. Each frame
// `messages_step` drops old lines and reports through `fresh` whether the area needs redrawing;
// `messages_input` empties it early.
std::vector<Message> shown;
bool fresh = false;  // lines came since the last step

// Lines of standard output that tell the user something; the rest (traces of the menu and
// the command string, dots of a replay) stay on the terminal only.
constexpr std::string_view infoprefixes[] = {"Saving to ",    "Saving Selected to ",
                                             "Exporting to ", "Loading ",
                                             "Recovered ",    "Moved ",
                                             "Layer",         "set ",
                                             "Unable to ",    "Another sketra ",
                                             "Replay ",       "Point ",
                                             "Typed point ",  "Cannot ",
                                             "Imported ",     "Selecting all of group ",
                                             "Hole refused",  "Text: "};
// Tested before the stream a line came from, so an "ERROR" line on standard output is shown as an
// error too.
constexpr std::string_view errorprefixes[] = {"ERROR", "UHOH", "OOPS", "WARNING"};
constexpr std::string_view unhandled = "!!! ->  Unhandled callback \"";

bool starts(std::string_view s, std::string_view p) {
  // substr stops at the end of `s`, so a line shorter than the prefix compares unequal instead of
  // failing.
  return s.substr(0, p.size()) == p;
}

// "12: Walls": a row of the layer list.
bool layer_row(std::string_view s) {
  std::size_t n = 0;
  while (n < s.size() && std::isdigit(static_cast<unsigned char>(s[n]))) ++n;
  // At least one digit is needed: "12: Walls" passes, ": Walls" and "12 Walls" do not.
  return n > 0 && starts(s.substr(n), ": ");
}

void keep(std::string text, MessageKind kind, double now) {
  // In a full area one line replaces another and the size stays at 6, so `messages_step` could not
  // see the change without this flag.
  fresh = true;
  if (shown.size() >= MESSAGELINES) shown.erase(shown.begin());
  shown.push_back({std::move(text), kind, now});
}

// A stream that writes through to a file descriptor and hands every whole line on.
struct Tee {
  int fd;
  bool err;
  // The unfinished line, kept between writes because one write may end in the middle of a line.
  std::string pending;
};
// The streams hold pointers to these objects as their cookies, so they must live as long as the
// streams do.
Tee outtee{STDOUT_FILENO, false, {}}, errtee{STDERR_FILENO, true, {}};

ssize_t tee_write(void* cookie, const char* data, size_t size) {
  Tee& t = *static_cast<Tee*>(cookie);
  std::size_t done = 0;
  while (done < size) {
    // write may take fewer bytes than asked, so the loop goes on from where it stopped.
    const ssize_t n = ::write(t.fd, data + done, size - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      // Must come before the clear: `message_line` gets a view into `pending`, and `keep` stores a
      // copy.
      message_line(t.pending, t.err, messages_clock());
      t.pending.clear();
    } else if (t.pending.size() < 1024) {
      // Past 1024 characters the rest of a line is left out of the message area's copy; the
      // terminal has already been sent the full text.
      t.pending.push_back(data[i]);
    }
  }
  return done == size ? static_cast<ssize_t>(size) : -1;
}

FILE* open_tee(Tee& t, int mode) {
  cookie_io_functions_t io{};
  io.write = tee_write;
  FILE* f = fopencookie(&t, "w", io);
  // setvbuf has to come before any output on the stream.
  if (f) std::setvbuf(f, nullptr, mode, 0);
  return f;
}

}  // namespace

void messages_install() {
  // Empties the old streams first, so that text they still buffer does not appear after later
  // output.
  std::fflush(stdout);
  std::fflush(stderr);
  // Only the FILE pointer changes, not the descriptor, so the write in `tee_write` does not come
  // back into the tee. If opening fails, the old stream stays in use.
  if (FILE* out = open_tee(outtee, _IOLBF)) stdout = out;
  if (FILE* err = open_tee(errtee, _IONBF)) stderr = err;
}

double messages_clock() {
  using namespace std::chrono;
  // A steady clock, so setting the system time neither drops lines early nor keeps them longer.
  // Its start is arbitrary: only differences have meaning.
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The first matching rule decides: error prefix, standard error, unhandled callback, info prefix,
// layer row. A line of standard output that matches none is not kept.
void message_line(std::string_view line, bool from_stderr, double now) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  if (line.empty()) return;
  for (std::string_view p : errorprefixes)
    if (starts(line, p))
      return keep(std::string(line), p == "WARNING" ? MessageKind::Warning : MessageKind::Error,
                  now);
  if (from_stderr) return keep(std::string(line), MessageKind::Warning, now);
  if (starts(line, unhandled)) {
    std::string_view name = line.substr(unhandled.size());
    // The prefix ends with the opening quote, so the name runs to the next one: `Foo"` becomes
    // "Not available yet: Foo". Without a closing quote the whole rest is taken.
    name = name.substr(0, name.find('"'));
    return keep("Not available yet: " + std::string(name), MessageKind::Warning, now);
  }
  for (std::string_view p : infoprefixes)
    if (starts(line, p)) return keep(std::string(line), MessageKind::Info, now);
  if (layer_row(line)) keep(std::string(line), MessageKind::Info, now);
}

void message_note(const std::string& text, MessageKind kind, double now) {
  keep(text, kind, now);
}

void messages_input() {
  // The next step finds the list already empty and sees no change in size, so the flag has to
  // report it.
  if (!shown.empty()) fresh = true;
  shown.clear();
}

bool messages_step(double now) {
  const std::size_t before = shown.size();
  // A line kept at 10.0 goes once `now` reaches 16.0.
  std::erase_if(shown, [now](const Message& m) { return now - m.at >= MESSAGESECONDS; });
  const bool changed = fresh || shown.size() != before;
  fresh = false;
  return changed;
}

const std::vector<Message>& shown_messages() {
  return shown;
}

void draw_messages(float x1, float y1, float x2) {
  if (shown.empty() || !builtinFont) return;
  float y = y1;
  for (const Message& m : shown) {
    al_draw_filled_rectangle(x1, y, x2, y + 15, al_map_rgba_f(0, 0, 0, 0.7f));
    const ALLEGRO_COLOR c = m.kind == MessageKind::Error     ? al_map_rgb_f(1, 0.25f, 0.25f)
                            : m.kind == MessageKind::Warning ? al_map_rgb_f(1, 0.85f, 0.2f)
                                                             : al_map_rgb_f(0, 1, 0);
    // Cut to the band: the 8-pixel font.
    const std::size_t fits = x2 - x1 > 10 ? static_cast<std::size_t>((x2 - x1 - 10) / 8) : 0;
    // A band 300 pixels wide holds (300 - 10) / 8 = 36 characters. At 10 pixels or less `fits` is
    // 0, which avoids converting a negative width to an unsigned number.
    const std::string text = m.text.size() > fits ? m.text.substr(0, fits) : m.text;
    al_draw_text(builtinFont, c, x1 + 5, y + 4, 0, text.c_str());
    y += 16;
  }
}

void reset_messages() {
  shown.clear();
  fresh = false;
}

}  // namespace sketra
