// Runs the real program in its own X server and drives it like a user.
#include "e2e/harness.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace sketra::e2e {

namespace {

using Clock = std::chrono::steady_clock;

// A final newline adds no empty entry: "a\nb\n" gives "a" and "b". A last line still without its
// newline counts as a line too.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) result.push_back(line);
  return result;
}

// "ctrl++" gives "ctrl" and "+": the first "+" ends the part "ctrl", the second finds the part
// empty and becomes a key of its own.
std::vector<std::string> split_keys(const std::string& keys) {
  std::vector<std::string> result;
  std::string part;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // A "+" right after a separator (or alone) is the key itself.
    if (keys[i] == '+' && !part.empty()) {
      result.push_back(part);
      part.clear();
    } else {
      part += keys[i];
    }
  }
  if (!part.empty()) result.push_back(part);
  return result;
}

// Aliases are matched in lower case, so "Ctrl" and "ctrl" are the same. Other names go to Xlib as
// written, because its key names are case sensitive ("Home", not "home").
KeySym keysym_of(const std::string& name) {
  static const std::map<std::string, std::string> aliases = {
      {"alt", "Alt_L"},           {"ctrl", "Control_L"}, {"control", "Control_L"},
      {"shift", "Shift_L"},       {"enter", "Return"},   {"return", "Return"},
      {"esc", "Escape"},          {"escape", "Escape"},  {"del", "Delete"},
      {"delete", "Delete"},       {"space", "space"},    {"tab", "Tab"},
      {"backspace", "BackSpace"}, {"pageup", "Prior"},   {"pagedown", "Next"},
  };
  std::string lower;
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const auto alias = aliases.find(lower);
  const std::string& real = alias != aliases.end() ? alias->second : name;
  // XStringToKeysym knows "+" only as "plus", so single characters skip it and use their code,
  // which is the keysym. The cast keeps bytes above 127 from turning negative.
  if (real.size() == 1) return static_cast<unsigned char>(real[0]);  // Latin-1 keysyms
  const KeySym sym = XStringToKeysym(real.c_str());
  if (sym == NoSymbol) throw std::invalid_argument("unknown key name: " + name);
  return sym;
}

// Reads at most what is available from `fd` into `buffer`; false at end of file.
bool drain(int fd, std::string& buffer) {
  char chunk[4096];
  for (;;) {
    // The loop relies on a non-blocking descriptor, which start_program sets up; a blocking one
    // would hang here once the pipe is empty.
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n > 0) {
      buffer.append(chunk, static_cast<std::size_t>(n));
      continue;
    }
    if (n == 0) return false;
    // Both errors mean "nothing more just now" and keep the stream open. Any other error is
    // treated like end of file, and pump then closes the descriptor.
    return errno == EAGAIN || errno == EINTR;
  }
}

// Ends a child process this harness started and collects it.
void end_child(pid_t pid, int signal_number) {
  // To kill(), 0 means the caller's own process group and -1 every process it may signal, so
  // neither may get through.
  if (pid <= 0) return;
  kill(pid, signal_number);
  // 200 tries 10 ms apart give the child about two seconds to leave by itself. After that SIGKILL
  // and a blocking wait make sure it is collected and no zombie stays.
  for (int i = 0; i < 200; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(10ms);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// X errors (a request on a window that went away) are reported, never fatal to the test.
int report_x_error(Display* dpy, XErrorEvent* e) {
  char text[256];
  XGetErrorText(dpy, e->error_code, text, sizeof text);
  std::fprintf(stderr, "harness: X error: %s (request %d)\n", text, e->request_code);
  return 0;
}

// Numbered as in a shell: exit code 3 gives 3, death by SIGKILL (9) gives 128 + 9 = 137. An ended
// child never gives a negative value, so a negative status_ can stand for "not collected yet".
int decode_status(int raw) {
  if (WIFEXITED(raw)) return WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
  return -1;
}

}  // namespace

std::string to_string(const Rgb& c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// The order matters: the files must be in place before the program starts in that directory, and
// the program's DISPLAY needs the number that start_xvfb finds out.
App::App(Options options) : options_(std::move(options)) {
  // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
  // pointer to a literal.
  char name[] = "/tmp/sketra-e2e-XXXXXX";
  if (!mkdtemp(name)) throw std::runtime_error("mkdtemp failed");
  dir_ = name;
  if (options_.settings) {
    std::ofstream(dir_ + "/settings.txt", std::ios::binary) << *options_.settings;
  }
  // Written after the settings, so an entry named "settings.txt" replaces them.
  for (const auto& [path, content] : options_.files)
    std::ofstream(dir_ + "/" + path, std::ios::binary) << content;
  if (options_.display == DisplayMode::Own) start_xvfb();
  start_program();
}

App::~App() {
  // A collected pid may already belong to another process, so the program is signalled only while
  // its status is still unknown.
  if (app_ > 0 && status_ < 0) end_child(app_, SIGKILL);
  if (out_fd_ >= 0) close(out_fd_);
  if (err_fd_ >= 0) close(err_fd_);
  if (dpy_) XCloseDisplay(dpy_);
  // The server goes after the program and the harness's own connection, since both are its
  // clients. The directory is removed last, when the program can no longer write to it.
  end_child(xvfb_, SIGTERM);
  // With an error code remove_all reports a failure instead of throwing, which a destructor must
  // not do.
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

// With -displayfd the server picks a free display number itself and writes it to the pipe, so
// tests running side by side do not fight over one number.
void App::start_xvfb() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const std::string screen =
      std::to_string(options_.screen_w) + "x" + std::to_string(options_.screen_h) + "x24";
  xvfb_ = fork();
  if (xvfb_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives the test
    const int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, STDOUT_FILENO);
    dup2(devnull, STDERR_FILENO);
    // Both pipe ends close at exec. This copy survives it, and its number is passed to the server
    // as text.
    const int fd = dup(fds[1]);  // without close-on-exec
    const std::string fdtext = std::to_string(fd);
    std::vector<std::string> args = {"Xvfb", "-displayfd", fdtext, "-screen", "0",
                                     screen, "-nolisten",  "tcp",  "-br",     "-noreset"};
    args.insert(args.end(), options_.xvfb_args.begin(), options_.xvfb_args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must be complete before this loop: a
    // later insert could move them.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp("Xvfb", argv.data());
    // _exit leaves out the exit handlers and the unwritten stdio buffers that the child copied
    // from the test process.
    _exit(127);
  }
  // While the parent held a write end, a server that died at once would never show as end of file,
  // and the loop below would run its full 15 seconds.
  close(fds[1]);
  // Xvfb writes its display number once it accepts connections.
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  const auto deadline = Clock::now() + 15s;
  // The number may come in pieces, and only the newline tells that it is complete. Polling 100 ms
  // at a time keeps the deadline checked while nothing arrives.
  while (Clock::now() < deadline && number.find('\n') == std::string::npos) {
    if (poll(&p, 1, 100) > 0) {
      char c[32];
      const ssize_t n = read(fds[0], c, sizeof c);
      if (n <= 0) break;
      number.append(c, static_cast<std::size_t>(n));
    }
  }
  close(fds[0]);
  if (number.find('\n') == std::string::npos) throw std::runtime_error("Xvfb did not start");
  display_number_ = std::stoi(number);
  const std::string name = ":" + std::to_string(display_number_);
  dpy_ = XOpenDisplay(name.c_str());
  if (!dpy_) throw std::runtime_error("cannot open " + name);
  // The handler counts for the whole process. Xlib's default one would end the test program at the
  // first error.
  XSetErrorHandler(report_x_error);
  int event, error, major, minor;
  if (!XTestQueryExtension(dpy_, &event, &error, &major, &minor))
    throw std::runtime_error("no XTest on " + name);
}

// The program runs inside dir_ with both output streams going into pipes that pump empties. execv
// comes after chdir and does not search PATH, so a relative SKETRA_BINARY would be looked up from
// dir_.
void App::start_program() {
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe failed");
  std::vector<std::string> argv_text = {SKETRA_BINARY};
  argv_text.insert(argv_text.end(), options_.args.begin(), options_.args.end());
  std::vector<char*> argv;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  // Stays empty in any other display mode, and the child then runs with no DISPLAY at all.
  std::string display;
  if (options_.display == DisplayMode::Own) display = ":" + std::to_string(display_number_);
  if (options_.display == DisplayMode::Missing) display = ":65432";  // no such server
  app_ = fork();
  if (app_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    if (chdir(dir_.c_str()) != 0) _exit(126);
    if (display.empty())
      unsetenv("DISPLAY");
    else
      setenv("DISPLAY", display.c_str(), 1);
    // Set after DISPLAY, so a test's own environment entry can override it.
    for (const auto& [name, value] : options_.env) setenv(name.c_str(), value.c_str(), 1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // Only the program may hold the write ends now; otherwise drain would never see end of file when
  // the program ends.
  close(out[1]);
  close(err[1]);
  out_fd_ = out[0];
  err_fd_ = err[0];
  fcntl(out_fd_, F_SETFL, O_NONBLOCK);
  fcntl(err_fd_, F_SETFL, O_NONBLOCK);
}

// Reads what the program has printed, waiting up to wait_ms for something to come. It has to run
// often: a program that fills a pipe nobody empties stops in its write.
void App::pump(int wait_ms) {
  pollfd p[2] = {{out_fd_, POLLIN, 0}, {err_fd_, POLLIN, 0}};
  if (out_fd_ < 0) p[0].fd = -1;
  if (err_fd_ < 0) p[1].fd = -1;
  // With both streams ended no output can cut the wait short, so it just sleeps; wait_for would
  // otherwise spin.
  if (p[0].fd < 0 && p[1].fd < 0) {
    if (wait_ms > 0) std::this_thread::sleep_for(Duration(wait_ms));
    return;
  }
  // The result is not needed: drain returns at once, still true, on a stream that has nothing to
  // read.
  poll(p, 2, wait_ms);
  // An ended stream must leave the poll set, because poll reports a hangup immediately every time.
  if (out_fd_ >= 0 && !drain(out_fd_, out_)) {
    close(out_fd_);
    out_fd_ = -1;
  }
  if (err_fd_ >= 0 && !drain(err_fd_, err_)) {
    close(err_fd_);
    err_fd_ = -1;
  }
}

// The condition is tested before the clock, so it gets one try even with a zero timeout and a last
// one after the final pause. `each` runs only between failed tries.
bool App::wait_for(const std::function<bool()>& condition, Duration timeout,
                   const std::function<void()>& each) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    pump(0);
    if (condition()) return true;
    if (Clock::now() >= deadline) return false;
    if (each) each();
    pump(10);  // returns early when output arrives
  }
}

bool App::wait_line(Stream s, const std::string& line, Duration timeout) {
  return wait_for([&] { return has_line(s, line); }, timeout);
}

// The whole line must match, anywhere in the output since the start. A line printed earlier
// matches as well; count_lines can tell a second one.
bool App::has_line(Stream s, const std::string& line) {
  pump(0);
  for (const std::string& l : split_lines(text(s)))
    if (l == line) return true;
  return false;
}

int App::count_lines(Stream s, const std::string& line) {
  int n = 0;
  for (const std::string& l : lines(s)) n += l == line ? 1 : 0;
  return n;
}

std::vector<std::string> App::lines(Stream s) {
  pump(0);
  return split_lines(text(s));
}

// Gives only what has been read so far, without pumping; has_line and lines pump first.
const std::string& App::text(Stream s) {
  return s == Out ? out_ : err_;
}

bool App::running() {
  if (status_ >= 0) return false;
  int raw = 0;
  // A child can be collected only once, so its status is kept. A second waitpid would fail, and
  // the program would seem to be still running.
  if (waitpid(app_, &raw, WNOHANG) == app_) {
    status_ = decode_status(raw);
    return false;
  }
  return true;
}

void App::kill_program() {
  if (app_ > 0) kill(app_, SIGKILL);
  // Collects the killed program, so that status_ is set (137 if the signal ended it) and the
  // destructor leaves the pid alone.
  exit_status();
}

int App::exit_status(Duration timeout) {
  wait_for([&] { return !running(); }, timeout);
  // Picks up what the program printed between the last pump and its end.
  pump(0);
  return status_;
}

// Takes the lowest visible child of the root window and remembers it, so dialogs opened later do
// not change which window the tests drive. Until one is found, each call looks again.
Window App::find_window() {
  if (window_ || !dpy_) return window_;
  Window root_return, parent, *children = nullptr;
  unsigned count = 0;
  if (XQueryTree(dpy_, DefaultRootWindow(dpy_), &root_return, &parent, &children, &count)) {
    for (unsigned i = 0; i < count && !window_; ++i) {
      XWindowAttributes a;
      if (XGetWindowAttributes(dpy_, children[i], &a) && a.map_state == IsViewable)
        window_ = children[i];
    }
    if (children) XFree(children);
  }
  return window_;
}

bool App::has_window() {
  return find_window() != 0;
}

// Sends the message a window manager sends for its close button, so the program itself decides how
// to react; the window is not destroyed from here.
void App::close_window() {
  if (!find_window()) return;
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = window_;
  ev.xclient.message_type = XInternAtom(dpy_, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy_, "WM_DELETE_WINDOW", False));
  ev.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window.
  XSendEvent(dpy_, window_, False, NoEventMask, &ev);
  sync();
}

// Fake keys go to the window with the input focus, so this is needed again after a dialog has had
// it.
void App::focus() {
  if (!find_window()) return;
  XSetInputFocus(dpy_, window_, RevertToParent, CurrentTime);
  sync();
}

// Searches anew on every call, unlike find_window, because dialogs come and go. The title must
// match byte for byte.
Window App::find_window_named(const std::string& name) {
  if (!dpy_) return 0;
  Window found = 0, root_return, parent, *children = nullptr;
  unsigned count = 0;
  if (XQueryTree(dpy_, DefaultRootWindow(dpy_), &root_return, &parent, &children, &count)) {
    for (unsigned i = 0; i < count; ++i) {  // bottom to top: the last match is the top-most
      XWindowAttributes a;
      // A window may vanish between the listing and this request; it is then skipped like a hidden
      // one.
      if (!XGetWindowAttributes(dpy_, children[i], &a) || a.map_state != IsViewable) continue;
      XTextProperty text{};
      if (XGetWMName(dpy_, children[i], &text) && text.value) {
        if (std::string(reinterpret_cast<const char*>(text.value), text.nitems) == name)
          found = children[i];
        XFree(text.value);
      }
    }
    if (children) XFree(children);
  }
  return found;
}

std::vector<std::string> App::window_names() {
  std::vector<std::string> names;
  if (!dpy_) return names;
  Window root_return, parent, *children = nullptr;
  unsigned count = 0;
  if (XQueryTree(dpy_, DefaultRootWindow(dpy_), &root_return, &parent, &children, &count)) {
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes a;
      if (!XGetWindowAttributes(dpy_, children[i], &a) || a.map_state != IsViewable) continue;
      XTextProperty text{};
      std::string name;
      if (XGetWMName(dpy_, children[i], &text) && text.value) {
        name.assign(reinterpret_cast<const char*>(text.value), text.nitems);
        XFree(text.value);
      }
      // A visible window without a title is listed as an empty string.
      names.push_back(name);
    }
    if (children) XFree(children);
  }
  return names;
}

bool App::window_named(const std::string& name) {
  return find_window_named(name) != 0;
}

bool App::focus_window_named(const std::string& name, Duration timeout) {
  Window w = 0;
  // The condition stores the window it found in w, so the one that ended the wait is the one that
  // gets the focus.
  if (!wait_for([&] { return (w = find_window_named(name)) != 0; }, timeout)) return false;
  XSetInputFocus(dpy_, w, RevertToParent, CurrentTime);
  sync();
  return true;
}

bool App::ready(Duration timeout) {
  if (!dpy_) return false;
  // A program that ends during startup stops the wait early, and the second has_window() tells the
  // two outcomes apart.
  if (!wait_for([&] { return has_window() || !running(); }, timeout) || !has_window()) return false;
  XSetInputFocus(dpy_, window_, RevertToParent, CurrentTime);
  sync();
  // The first presented frame replaces the window's initial black somewhere among these
  // points (a drawing may well be black at one of them).
  const auto [w, h] = window_size();
  // Keeps the points inside both window and screen, as a pixel off the screen reads as black and
  // would never count as presented. A 640 by 480 window on a larger screen gives x = 638 and y =
  // 478.
  const int x = std::min(w, options_.screen_w) - 2, y = std::min(h, options_.screen_h) - 2;
  const int probes[][2] = {{x / 2, y / 2}, {x, y / 2}, {x / 2, 1}, {x, y}};
  const auto presented = [&] {
    for (const auto& p : probes)
      if (!(pixel(p[0], p[1]) == Rgb{})) return true;
    return false;
  };
  // The first picture comes before the command line's files are read, with the load's bar
  // over the status panel: opaque black, filled dark green from its left end, its words in
  // bright green. Ready is once a frame after the load has put something else there (the
  // half-dark status panel, or an alert drawn before the first frame).
  const auto loaded = [&] {
    const Rgb band = pixel(107, 5);
    // Any colour but the bar's two means that the bar is gone. Black or dark green alone does not
    // prove a bar, so its bright green words are looked for along row 11.
    if (!(band == Rgb{0, 0, 0}) && !(band == Rgb{0, 96, 0})) return true;
    for (int tx = 110; tx < 150; ++tx)
      if (pixel(tx, 11) == Rgb{0, 255, 0}) return false;
    return true;
  };
  // Also ends when the program dies, and the last running() then makes the result false.
  return wait_for([&] { return !running() || (presented() && loaded()); }, timeout) && running();
}

// Returns once the server has handled all requests sent so far. The program may not have reacted
// yet, so tests wait for the effect they expect.
void App::sync() {
  if (dpy_) XSync(dpy_, False);
}

// XTest moves the pointer in screen coordinates. With the window at (100, 50), the point (10, 20)
// becomes (110, 70); without a window the values are used as screen coordinates.
void App::move(int x, int y) {
  int rx = x, ry = y;
  Window child;
  if (find_window())
    XTranslateCoordinates(dpy_, window_, DefaultRootWindow(dpy_), x, y, &rx, &ry, &child);
  XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), rx, ry, CurrentTime);
  sync();
}

void App::down(MouseButton b) {
  XTestFakeButtonEvent(dpy_, b, True, CurrentTime);
  sync();
}

void App::up(MouseButton b) {
  XTestFakeButtonEvent(dpy_, b, False, CurrentTime);
  sync();
}

void App::click(MouseButton b) {
  down(b);
  up(b);
}

void App::click_at(int x, int y, MouseButton b) {
  move(x, y);
  click(b);
}

void App::wheel(int steps) {
  // X reports the wheel as buttons, 4 for up and 5 for down, with one press and release per notch:
  // -3 clicks button 5 three times.
  const unsigned button = steps > 0 ? 4 : 5;
  for (int i = 0; i < std::abs(steps); ++i) {
    XTestFakeButtonEvent(dpy_, button, True, CurrentTime);
    XTestFakeButtonEvent(dpy_, button, False, CurrentTime);
  }
  sync();
}

// All names are resolved before the first event, so an unknown one throws without leaving a key
// down. Keys go down from left to right and up in reverse: "ctrl+a" sends Ctrl down, a down, a up,
// Ctrl up.
void App::key_event(const std::string& keys, bool down, bool up) {
  std::vector<KeyCode> codes;
  for (const std::string& name : split_keys(keys)) {
    const KeyCode code = XKeysymToKeycode(dpy_, keysym_of(name));
    if (code == 0) throw std::invalid_argument("no key for: " + name);
    codes.push_back(code);
  }
  if (down)
    for (KeyCode c : codes) XTestFakeKeyEvent(dpy_, c, True, CurrentTime);
  if (up)
    for (auto it = codes.rbegin(); it != codes.rend(); ++it)
      XTestFakeKeyEvent(dpy_, *it, False, CurrentTime);
  sync();
}

void App::press(const std::string& keys) {
  key_event(keys, true, true);
}
// The keys stay down on the server until release gets the same names.
void App::hold(const std::string& keys) {
  key_event(keys, true, false);
}
void App::release(const std::string& keys) {
  key_event(keys, false, true);
}

void App::type(const std::string& text) {
  const KeyCode shift = XKeysymToKeycode(dpy_, XK_Shift_L);
  for (char ch : text) {
    KeySym sym = static_cast<unsigned char>(ch);
    if (ch == '\n' || ch == '\r') sym = XK_Return;
    if (ch == '\t') sym = XK_Tab;
    if (ch == '\b') sym = XK_BackSpace;
    if (ch == 27) sym = XK_Escape;
    const KeyCode code = XKeysymToKeycode(dpy_, sym);
    if (code == 0) throw std::invalid_argument(std::string("no key for character ") + ch);
    // Compares with the key's plain symbol: "A" sits on the key whose plain symbol is "a", so
    // Shift is held around it, while "a" needs none.
    const bool shifted = XkbKeycodeToKeysym(dpy_, code, 0, 0) != sym;
    if (shifted) XTestFakeKeyEvent(dpy_, shift, True, CurrentTime);
    XTestFakeKeyEvent(dpy_, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy_, code, False, CurrentTime);
    if (shifted) XTestFakeKeyEvent(dpy_, shift, False, CurrentTime);
  }
  sync();
}

int App::quit(Duration timeout) {
  hold("alt+x");
  // The result is kept so that the keys are released whether or not the line came. Without the
  // line quit gives -1, which no normal exit code equals.
  const bool ended = wait_line(Out, "Main loop exited normally.", timeout);
  release("alt+x");
  return ended ? exit_status(timeout) : -1;
}

void App::resize(int w, int h) {
  if (!find_window()) return;
  XResizeWindow(dpy_, window_, static_cast<unsigned>(w), static_cast<unsigned>(h));
  sync();
}

std::pair<int, int> App::window_size() {
  XWindowAttributes a{};
  if (!find_window() || !XGetWindowAttributes(dpy_, window_, &a)) return {0, 0};
  return {a.width, a.height};
}

std::string App::title() {
  XTextProperty name{};
  if (!find_window() || !XGetWMName(dpy_, window_, &name) || !name.value) return {};
  std::string result(reinterpret_cast<const char*>(name.value), name.nitems);  // UTF-8 or Latin-1
  XFree(name.value);
  return result;
}

namespace {

// The screen's pixel at window `w`'s point (x, y); black outside the screen.
Rgb screen_pixel(Display* dpy, Window w, int x, int y, int screen_w, int screen_h) {
  // Reads the root window and not `w` itself, so the result is what a user sees, including another
  // window lying on top.
  int rx = 0, ry = 0;
  Window child;
  XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), x, y, &rx, &ry, &child);
  // XGetImage fails with an X error for a point outside the screen.
  if (rx < 0 || ry < 0 || rx >= screen_w || ry >= screen_h) return {};
  XImage* image = XGetImage(dpy, DefaultRootWindow(dpy), rx, ry, 1, 1, AllPlanes, ZPixmap);
  if (!image) return {};
  const unsigned long p = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  // The screen is 24 bits deep with red in the high byte: 0xFF8000 gives (255, 128, 0).
  return {static_cast<std::uint8_t>((p >> 16) & 255), static_cast<std::uint8_t>((p >> 8) & 255),
          static_cast<std::uint8_t>(p & 255)};
}

}  // namespace

Rgb App::pixel(int x, int y) {
  if (!find_window()) return {};
  return screen_pixel(dpy_, window_, x, y, options_.screen_w, options_.screen_h);
}

std::pair<int, int> App::size_of_window_named(const std::string& name) {
  const Window w = find_window_named(name);
  XWindowAttributes a;
  if (!w || !XGetWindowAttributes(dpy_, w, &a)) return {0, 0};
  return {a.width, a.height};
}

// The name is looked up on each call, so a dialog that closes during a scan reads as black.
Rgb App::pixel_of_window_named(const std::string& name, int x, int y) {
  const Window w = find_window_named(name);
  if (!w) return {};
  return screen_pixel(dpy_, w, x, y, options_.screen_w, options_.screen_h);
}

// The picture is written as PPM. For "shot.png" that is "shot.png.ppm", which ImageMagick's
// convert turns into the PNG; if that fails, the PPM stays.
void App::screenshot(const std::string& path) {
  if (!dpy_) return;
  const int w = options_.screen_w, h = options_.screen_h;
  XImage* image = XGetImage(dpy_, DefaultRootWindow(dpy_), 0, 0, static_cast<unsigned>(w),
                            static_cast<unsigned>(h), AllPlanes, ZPixmap);
  if (!image) return;
  const bool png = path.size() > 4 && path.substr(path.size() - 4) == ".png";
  const std::string ppm = png ? path + ".ppm" : path;
  {
    // The inner block closes the file, so that convert finds all of it on disk.
    std::ofstream f(ppm, std::ios::binary);
    f << "P6\n" << w << " " << h << "\n255\n";
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const unsigned long p = XGetPixel(image, x, y);
        const char rgb[3] = {static_cast<char>((p >> 16) & 255), static_cast<char>((p >> 8) & 255),
                             static_cast<char>(p & 255)};
        f.write(rgb, 3);
      }
  }
  XDestroyImage(image);
  if (png) {
    const std::string command = "convert '" + ppm + "' '" + path + "'";
    if (std::system(command.c_str()) == 0) std::remove(ppm.c_str());
  }
}

// A missing file and an empty one both give an empty string; `exists` tells them apart.
std::string App::file(const std::string& name, bool* exists) const {
  std::ifstream in(dir_ + "/" + name, std::ios::binary);
  if (exists) *exists = static_cast<bool>(in);
  std::ostringstream s;
  if (in) s << in.rdbuf();
  return s.str();
}

bool App::exists(const std::string& name) const {
  return std::filesystem::exists(dir_ + "/" + name);
}

// The inode number, or 0 when there is no such file.
std::uint64_t App::file_id(const std::string& name) const {
  struct stat st {};
  if (::stat((dir_ + "/" + name).c_str(), &st) != 0) return 0;
  return static_cast<std::uint64_t>(st.st_ino);
}

// Sees a save by its new inode, as when a fresh file is renamed over the old one, so even
// unchanged content counts. A file rewritten in place keeps its inode and runs into the timeout.
// For a first save `before` is 0, and any file will do.
bool App::save_into(const std::string& name, const std::string& keys, Duration timeout) {
  // Must be read before the keys are sent, or a quick save could already have replaced the file.
  const std::uint64_t before = file_id(name);
  type(keys);
  return wait_for([&] { return file_id(name) != 0 && file_id(name) != before; }, timeout);
}

}  // namespace sketra::e2e
