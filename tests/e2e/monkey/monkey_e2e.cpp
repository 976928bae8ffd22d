// A seeded monkey in the real window: a random but repeatable stream of real X input (pointer
// moves, clicks, drags, wheel steps, typed menu paths, values and keys) for a given time. The
// native file dialog is answered with Escape or a path in the working directory, the alert by
// whatever letter comes next. It fails on a crash, a sanitizer report, a hang (the program
// does not answer a probe within 10 seconds) or an end nobody asked for; at the end the
// drawing is saved through the menu and must load back.
//
// SKETRA_MONKEY_SEED and SKETRA_MONKEY_SECONDS choose another seed and length (default 15,
// 60 s); every failure prints both, with the number of the action it happened at. CTest runs
// it for a minute with seed 15 (test e2e_monkey); run build/tests/test_e2e_monkey for others.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/dialog/dialog_steps.h"
#include "e2e/harness.h"
#include "files/loader.h"
#include "model/items.h"
#include "model/layers.h"
#include "support/capture.h"
#include "support/reset.h"
#include "widgets/menu_table.h"

namespace sketra::e2e {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kHangLimit = 10s;  // the program must answer a probe within this time
const char* const kDialogs[] = {"Load File(s)", "Save As", "Print to File / Export"};
const char* const kKeys[] = {"Left", "Right",  "Up",  "Down",   "Prior",  "Next",     "Delete",
                             "Home", "Insert", "End", "Escape", "Return", "BackSpace"};
const char* const kValues[] = {"3\n",  "0.5\n", "-2\n", "10\n",  "x\n", "\n",
                               "\b\b", "1e9\n", " ",    "255\n", "0\n", ".\n"};
// The End key names "Select None"; the frame that dispatches it prints the trace row, which
// follows that command's row and so shows the name already taken: "callback=[]".
const char* const kProbeLines[] = {"callback=[]"};

long env_number(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

// Every hotkey path of the menu table as typed: "f", "fs\n" and so on.
std::vector<std::string> menu_paths() {
  std::vector<std::string> out, path;
  for (const char* entry : menuitems) {
    std::size_t depth = 0;
    while (entry[depth] == ' ') ++depth;
    if (entry[depth] == '\0' || (entry[depth + 1] != ',' && entry[depth + 1] != '.')) continue;
    path.resize(depth);
    path.push_back(std::string(1, static_cast<char>(std::tolower(entry[depth]))));
    std::string typed;
    for (const std::string& p : path) typed += p;
    out.push_back(entry[depth + 1] == '.' ? typed + "\n" : typed);
  }
  return out;
}

class Monkey {
 public:
  Monkey(unsigned seed, long seconds) : seed_(seed), seconds_(seconds), rng_(seed) {}

  // Drives the program for the given time; false with `failure` set when it broke.
  bool run() {
    if (!start()) return false;
    const auto end = Clock::now() + std::chrono::seconds(seconds_);
    auto next_probe = Clock::now() + 1s;
    while (Clock::now() < end) {
      ++actions_;
      act();
      if (!alive()) return false;
      answer_dialog();
      if (!alive()) return false;
      if (Clock::now() >= next_probe) {
        if (!probe()) return fail("no frame for 10 seconds (hang)");
        next_probe = Clock::now() + 1s;
      }
    }
    return save_and_reload();
  }

  std::string failure;
  long actions() const { return actions_; }
  long commands() const { return commands_; }
  int dialogs() const { return dialogs_; }
  int restarts() const { return restarts_; }

 private:
  bool start() {
    app_ = std::make_unique<App>(Options{
        .args = {"d.skt"},
        .settings = "window.w=640\nwindow.h=480\n",
        .files = {
            {"d.skt", test::read_file(std::string(SKETRA_TEST_DATA) + "/worked_example.skt")}}});
    if (!app_->ready()) return fail("the program did not start");
    w_ = 640;
    h_ = 480;
    return true;
  }

  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  template <class T, std::size_t N>
  const T& pick(const T (&a)[N]) {
    return a[pick(static_cast<int>(N))];
  }

  void log(std::string what) {
    recent_.push_back(std::to_string(actions_) + ": " + std::move(what));
    if (recent_.size() > 25) recent_.pop_front();
  }

  void move_somewhere() {
    // One move in five goes to the button column, where the menu opens.
    const int x = pick(5) == 0 ? pick(200) : pick(w_), y = pick(h_);
    app_->move(x, y);
  }

  MouseButton some_button() {
    const int b = pick(10);
    return b < 7 ? Left : b < 9 ? Right : Middle;
  }

  void pause(int ms) {
    app_->wait_for([] { return false; }, Duration(ms));
  }

  void act() {
    const int kind = pick(100);
    if (kind < 25) {
      move_somewhere();
      log("move");
    } else if (kind < 40) {
      move_somewhere();
      const MouseButton b = some_button();
      app_->click(b);
      log("click " + std::to_string(b));
    } else if (kind < 48) {
      move_somewhere();
      const MouseButton b = some_button();
      app_->down(b);
      for (int i = 0, n = 2 + pick(6); i < n; ++i) {
        move_somewhere();
        pause(5);
      }
      app_->up(b);
      log("drag " + std::to_string(b));
    } else if (kind < 53) {
      const int steps = (1 + pick(3)) * (pick(2) ? 1 : -1);
      app_->wheel(steps);
      log("wheel " + std::to_string(steps));
    } else if (kind < 68) {
      const std::string& path =
          paths_[static_cast<std::size_t>(pick(static_cast<int>(paths_.size())))];
      app_->type(path);
      log("type menu " + printable(path));
    } else if (kind < 77) {
      const std::string value = pick(kValues);
      app_->type(value);
      log("type value " + printable(value));
    } else if (kind < 84) {
      const char c =
          pick(3) ? static_cast<char>('a' + pick(26)) : static_cast<char>('0' + pick(10));
      app_->type(std::string(1, c));
      log(std::string("type letter ") + c);
    } else if (kind < 99) {
      const std::string key = pick(kKeys);
      app_->press(key);
      log("key " + key);
    } else {
      w_ = 200 + pick(800);
      h_ = 150 + pick(650);
      app_->resize(w_, h_);
      log("resize " + std::to_string(w_) + "x" + std::to_string(h_));
    }
    pause(2 + pick(20));
  }

  static std::string printable(const std::string& s) {
    std::string out;
    for (char c : s)
      out += c == '\n' ? std::string("\\n") : c == '\b' ? std::string("\\b") : std::string(1, c);
    return out;
  }

  // A sanitizer report fails at once; an end is fine only after "File Quit" said "Quit!",
  // and the program starts again.
  bool alive() {
    const std::string& err = app_->text(Err);
    if (err.find("ERROR: AddressSanitizer") != std::string::npos ||
        err.find("runtime error:") != std::string::npos ||
        err.find("ERROR: LeakSanitizer") != std::string::npos)
      return fail("sanitizer report");
    if (app_->running()) return true;
    const int status = app_->exit_status(5s);
    if (status == 0 && app_->has_line(Out, "Quit!")) {
      ++restarts_;
      count_commands();
      log("asked-for quit; restart");
      return start();
    }
    return fail("the program ended unasked with status " + std::to_string(status));
  }

  // The native dialog, when it is up: Escape, or a path in the working directory.
  void answer_dialog() {
    for (const char* name : kDialogs) {
      if (!app_->window_named(name)) continue;
      const std::string title = name;
      ++dialogs_;
      app_->focus_window_named(title, 2s);
      const int choice = pick(3);
      if (choice == 0) {
        app_->press("Escape");
        log("dialog " + title + ": Escape");
      } else {
        // Relative to the folder the dialog opens in, the working directory (an absolute
        // path would pop up the completion of other runs' folders, which takes the keys).
        const std::string path =
            title == "Load File(s)" ? "d.skt" : "m" + std::to_string(++saves_) + ".skt";
        app_->press(title == "Load File(s)" ? "ctrl+l" : "ctrl+a");
        app_->type(path + "\n");
        log("dialog " + title + ": " + path);
      }
      // A path it did not take, a question of its own, or keys it dropped while it was still
      // coming up (on a busy machine): Escape, focused anew each time, until it has gone. One
      // Escape may only close its location entry or a completion list.
      const auto deadline = Clock::now() + kHangLimit;
      while (!app_->wait_for([&] { return !app_->window_named(title); }, 2s) &&
             Clock::now() < deadline) {
        app_->focus_window_named(title, 1s);
        app_->press("Escape");
      }
      refocus();
      return;
    }
  }

  // The input focus back to the program's window once a dialog has gone (without a window
  // manager it does not come back by itself).
  void refocus() { app_->focus(); }

  // A sign of life, once a second: the End key names "Select None", and the frame that
  // dispatches it says so. Waiting for it also keeps the input from running far ahead of the
  // program on a busy machine. An alert takes no End: Escape answers it, and a dialog is
  // answered. Only the output since `from` is searched: a replay prints a line every frame, and the
  // whole output grows large.
  bool probe() {
    const auto deadline = Clock::now() + kHangLimit;
    // A quit answered meanwhile starts the program again: its output is then searched from
    // its start.
    std::size_t from = app_->text(Out).size();
    const App* probed = app_.get();
    const auto answered = [&] {
      if (app_.get() != probed) probed = app_.get(), from = 0;
      for (const char* line : kProbeLines)
        if (app_->text(Out).find(line, from) != std::string::npos) return true;
      return false;
    };
    app_->press("End");
    if (app_->wait_for(answered, 3s)) return true;
    while (Clock::now() < deadline) {
      if (!alive()) return false;
      answer_dialog();
      app_->press("Escape");
      app_->press("End");
      if (app_->wait_for(answered, 2s)) return true;
    }
    return false;
  }

  // The drawing saved through the menu, into a file that loads back with every item.
  bool save_and_reload() {
    for (MouseButton b : {Left, Right, Middle}) app_->up(b);
    bool shown = false;
    std::size_t from = 0;  // the program's output from the final save's start
    for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
      if (!probe()) return fail("no frame for 10 seconds before the final save");
      from = app_->text(Out).size();
      app_->type("\b\b\b\b\b\b\b\b");
      app_->press("Escape");
      app_->type("fa\n");
      log("final save: fa");
      shown = app_->focus_window_named("Save As", 5s);
      if (!alive()) return false;
    }
    if (!shown) return fail("the final Save As dialog did not appear");
    // A dialog that has only just appeared on a busy machine may drop keys: typed again over
    // the selected text until it takes the name. The path is absolute: an earlier dialog of
    // the run may have left the chooser in another folder, where a bare name would land. The
    // file is the one the program says it saves to: when the dialog dropped the CTRL+A, the
    // typed path replaced only the selected stem of the offered name, and the name keeps the
    // offered extension ("final.skt.skt").
    const std::string final_path = app_->dir() + "/final.skt";
    bool taken = false;
    for (int attempt = 0; attempt < 3 && !taken; ++attempt) {
      if (!app_->focus_window_named("Save As", 5s)) break;
      if (!app_->wait_for([&] { return field_focused(*app_, "Save As"); }, 5s)) continue;
      app_->press("ctrl+a");
      app_->type(final_path);
      app_->press("Return");
      taken = app_->wait_for([&] { return !app_->window_named("Save As"); }, 5s);
    }
    std::string saved_path;
    const auto saving = [&] {
      const std::string& out = app_->text(Out);
      const std::string tag = "Saving to \"";
      const std::size_t at = out.find(tag, from);
      const std::size_t end = at == std::string::npos ? at : out.find("\"\n", at + tag.size());
      if (end == std::string::npos) return false;
      saved_path = out.substr(at + tag.size(), end - at - tag.size());
      if (saved_path.empty() || saved_path[0] != '/') saved_path = app_->dir() + "/" + saved_path;
      return true;
    };
    const auto written = [&] { return std::ifstream(saved_path).good(); };
    if (!taken || !app_->wait_for(saving, 20s) || !app_->wait_for(written, 20s))
      return fail("the final save wrote no file");
    log("final save: " + saved_path);
    refocus();
    std::ostringstream text;
    text << std::ifstream(saved_path, std::ios::binary).rdbuf();
    const std::string saved = text.str();
    std::size_t expected = 0;
    for (std::size_t at = saved.find("!+item"); at != std::string::npos;
         at = saved.find("!+item", at + 1))
      ++expected;
    test::reset_all();
    load_default_layers();
    const auto loaded = test::capture([&] { loadcadfile(saved_path.c_str()); });
    std::size_t active = 0;
    for (const Item& it : items) active += it.active != 0;
    test::reset_all();
    if (active != expected)
      return fail("the saved drawing loads " + std::to_string(active) + " items of " +
                  std::to_string(expected) + ":\n" + loaded.out);
    count_commands();
    const int status = app_->quit();
    if (status != 0) return fail("ALT+X ended with status " + std::to_string(status));
    return true;
  }

  void count_commands() {
    const std::string& out = app_->text(Out);
    for (std::size_t at = out.find("callback=["); at != std::string::npos;
         at = out.find("callback=[", at + 1))
      ++commands_;
  }

  bool fail(const std::string& what) {
    if (!failure.empty()) return false;  // the first failure is the one to tell
    if (app_) {
      app_->wait_for([] { return false; }, 500ms);  // the output up to now
      count_commands();
    }
    std::ostringstream s;
    s << what << "\nrepeat with SKETRA_MONKEY_SEED=" << seed_
      << " SKETRA_MONKEY_SECONDS=" << seconds_ << " (failed at action " << actions_ << ", after "
      << restarts_ << " restarts)\nlast actions:\n";
    for (const std::string& r : recent_) s << "  " << r << "\n";
    if (app_) {
      const std::string& out = app_->text(Out);
      const std::string& err = app_->text(Err);
      s << "stdout (end):\n" << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
      s << "stderr (end):\n" << err.substr(err.size() > 3000 ? err.size() - 3000 : 0);
      if (const char* shot = std::getenv("SKETRA_MONKEY_SHOT")) app_->screenshot(shot);
    }
    failure = s.str();
    return false;
  }

  unsigned seed_;
  long seconds_;
  std::mt19937 rng_;
  std::unique_ptr<App> app_;
  const std::vector<std::string> paths_ = menu_paths();
  std::deque<std::string> recent_;
  long actions_ = 0;
  int restarts_ = 0, saves_ = 0, dialogs_ = 0;
  long commands_ = 0;  // commands the program ran, over every start
  int w_ = 640, h_ = 480;
};

TEST(E2eMonkey, SeededInputNeverBreaksTheProgram) {
  const auto seed = static_cast<unsigned>(env_number("SKETRA_MONKEY_SEED", 15));
  const long seconds = env_number("SKETRA_MONKEY_SECONDS", 60);
  Monkey monkey(seed, seconds);
  const bool ok = monkey.run();
  std::printf(
      "monkey: seed %u, %ld s, %ld actions, %ld commands run, %d dialogs answered, %d "
      "restarts after a quit\n",
      seed, seconds, monkey.actions(), monkey.commands(), monkey.dialogs(), monkey.restarts());
  EXPECT_TRUE(ok) << monkey.failure;
}

}  // namespace
}  // namespace sketra::e2e
