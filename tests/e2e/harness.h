// Runs the real program in its own X server and drives it like a user.
//
// Use:
//   using namespace sketra::e2e;
//   App app({.args = {"a.skt"}, .settings = "window.w=640\nwindow.h=480\n"});
//   ASSERT_TRUE(app.ready());                 // window shown, first frame presented
//   EXPECT_TRUE(app.has_line(Out, "Loading a.skt...."));
//   app.move(100, 200);                       // window coordinates
//   app.click(Left);
//   app.type("fs\n");                         // characters; "\n" is Return
//   ASSERT_TRUE(app.wait_line(Out, "Saving to \"a.skt\""));  // waits up to 10 s
//   EXPECT_TRUE(app.exists("a.skt"));          // files in the working directory
//   EXPECT_EQ(app.pixel(300, 300), (Rgb{64, 64, 64}));
//   app.screenshot(app.dir() + "/shot.png");   // to look at while writing a test
//   EXPECT_EQ(app.quit(), 0);                 // holds ALT+X until the loop ends
// When a command ends the program, exit_status() waits for that end instead.
//
// Every App starts its own Xvfb on a free display (never the caller's $DISPLAY), runs the
// program in a fresh temporary working directory with its standard output and error on
// pipes, and on destruction ends only the two processes it started and removes the
// directory. Waits are bounded by a time-out and poll the condition; none sleeps blindly.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sketra::e2e {

using namespace std::chrono_literals;
using Duration = std::chrono::milliseconds;

enum Stream { Out, Err };
enum MouseButton { Left = 1, Middle = 2, Right = 3 };  // X button numbers

// How the program finds its display.
enum class DisplayMode {
  Own,      // the Xvfb the App starts
  Unset,    // no DISPLAY in its environment
  Missing,  // DISPLAY names a display that does not exist
};

struct Options {
  std::vector<std::string> args = {};             // command-line arguments
  std::optional<std::string> settings = {};       // content of settings.txt, none when unset
  std::map<std::string, std::string> files = {};  // further files in the working directory
  DisplayMode display = DisplayMode::Own;
  int screen_w = 1280, screen_h = 1024;         // size of the X screen
  std::vector<std::string> xvfb_args = {};      // further Xvfb options, e.g. {"-extension", "GLX"}
  std::map<std::string, std::string> env = {};  // further environment of the program
};

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};
std::string to_string(const Rgb& c);  // "(r, g, b)", for messages

class App {
 public:
  explicit App(Options options = {});
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Waits until the window exists, has the input focus and shows its first frame after the
  // command line's files were loaded.
  bool ready(Duration timeout = 10s);

  // Pointer and keys. Positions are window pixels. Keys are "+"-joined names: "alt+x",
  // "ctrl+shift+a", "Delete", "Home", "Escape", "Return", "Left", "F1", or single characters.
  void move(int x, int y);
  void down(MouseButton b);
  void up(MouseButton b);
  void click(MouseButton b = Left);
  void click_at(int x, int y, MouseButton b = Left);  // moves there, then presses and releases
  void wheel(int steps);                              // positive turns up
  void press(const std::string& keys);                // down in order, up in reverse order
  void hold(const std::string& keys);                 // down only
  void release(const std::string& keys);              // up only, in reverse order
  void type(const std::string& text);                 // each character with Shift where needed
  // ALT+X is read from the keys held at the start of a frame, so a quick press may pass
  // unseen: quit() holds both until "Main loop exited normally." and returns the status.
  int quit(Duration timeout = 10s);
  void kill_program();  // SIGKILL, as a crash or a kill from outside ends it

  // Output. A line is compared whole, without its line feed.
  bool wait_line(Stream s, const std::string& line, Duration timeout = 10s);
  bool has_line(Stream s, const std::string& line);
  int count_lines(Stream s, const std::string& line);
  std::vector<std::string> lines(Stream s);
  const std::string& text(Stream s);  // everything received so far

  // Polls `condition` (after reading pending output) until it holds; `each` runs between
  // polls, for example to cause another frame.
  bool wait_for(const std::function<bool()>& condition, Duration timeout = 10s,
                const std::function<void()>& each = {});

  // The process. exit_status waits for the end: the status, or 128 + signal, or -1 when
  // it did not end within the time-out.
  bool running();
  int exit_status(Duration timeout = 10s);

  // The window and the screen.
  bool has_window();
  void close_window();  // asks the window to close, as its close button does
  void focus();         // gives the window the input focus again (after another window had it)
  // Another top-level window, such as the native file dialog: whether one named `name` is
  // shown, and waiting for it and giving the top-most one of that name the input focus.
  bool window_named(const std::string& name);
  std::vector<std::string> window_names();  // of every shown top-level window, in stacking order
  bool focus_window_named(const std::string& name, Duration timeout = 10s);
  void resize(int w, int h);
  std::pair<int, int> window_size();
  std::string title();      // the window's name
  Rgb pixel(int x, int y);  // window pixel, read from the screen
  // A pixel of the top-most shown window named `name` (another program's window, such as
  // the file dialog), in its own coordinates; black when there is no such window. Its size.
  Rgb pixel_of_window_named(const std::string& name, int x, int y);
  std::pair<int, int> size_of_window_named(const std::string& name);
  void screenshot(const std::string& path);  // the whole screen; ".png" or else PPM

  // The working directory and the files the program leaves there.
  const std::string& dir() const { return dir_; }
  std::string file(const std::string& name, bool* exists = nullptr) const;
  bool exists(const std::string& name) const;
  // The file's identity (its inode), 0 when there is none. A save writes a new file and
  // renames it over the old one, so a new identity means a save has been completed.
  std::uint64_t file_id(const std::string& name) const;
  // Types `keys` (a save command) and waits until `name` has been written anew: the program
  // has then taken every input sent before the keys.
  bool save_into(const std::string& name, const std::string& keys = "fs\n", Duration timeout = 10s);

 private:
  void start_xvfb();
  void start_program();
  void pump(int wait_ms);  // reads whatever output is pending, waiting at most wait_ms
  Window find_window();
  Window find_window_named(const std::string& name);
  void key_event(const std::string& keys, bool down, bool up);
  void sync();

  Options options_;
  std::string dir_;
  pid_t xvfb_ = -1;
  pid_t app_ = -1;
  int status_ = -1;  // set once the program has ended
  int display_number_ = -1;
  Display* dpy_ = nullptr;
  Window window_ = 0;
  int out_fd_ = -1, err_fd_ = -1;
  std::string out_, err_;
};

}  // namespace sketra::e2e
