// The native file dialog in the real program: it opens under its title, a typed path comes
// back, Escape cancels, and in save mode an existing file is replaced only after the
// program's own question. The unsaved drawing here has no file of its own ("" as the first
// argument), so the quit question's SAVE goes through "File Save As".
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "e2e/dialog/dialog_steps.h"
#include "e2e/harness.h"
#include "support/capture.h"

namespace sketra::e2e {
namespace {

const Rgb red{255, 0, 0};

std::string drawing() {
  return test::read_file(std::string(SKETRA_TEST_DATA) + "/render_basic.skt");
}

Options unnamed_drawing(std::map<std::string, std::string> files = {}) {
  files["d.skt"] = drawing();
  return {.args = {"", "", "d.skt"}, .settings = "window.w=640\nwindow.h=480\n", .files = files};
}

// The alert box is up; the program's window gets the keys again (without a window manager
// the focus does not come back by itself when the dialog closes).
bool box_shown(App& app) {
  if (app.pixel(30, 70) != red || app.window_named("Save As")) return false;
  app.focus();
  return true;
}

// Names are typed relative to the folder the dialog opens in, the working directory: a typed
// absolute path would pop up the name field's completion of the many "/tmp/sketra-e2e-..."
// folders of other test runs, which takes the keys.
// Types a path into the file dialog's name field (its text selected first) and takes it,
// until the dialog goes away or asks a question of its own. A dialog that has only just
// appeared may drop keys; typing again over the selected text is then harmless.
// The dialog's own "replace?" question is a third window (named "sketra" or nothing), on top.
bool replace_question_shown(App& app, const std::string& title = "Save As") {
  return app.window_named(title) && app.window_names().size() > 2;
}

// Names are typed relative to the folder the dialog opens in, the working directory: a typed
// absolute path would pop up the name field's completion of the many "/tmp/sketra-e2e-..."
// folders of other test runs, which takes the keys.
// Types a path into the file dialog's name field (its text selected first) and takes it, until
// the dialog goes away or, for an existing file, asks its own question. A dialog that has only
// just appeared drops keys until its name field has the focus, so the path is typed only
// then; typing again over the selected text is harmless.
bool enter_path(App& app, const std::string& path, bool exists = false,
                const std::string& title = "Save As") {
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (!app.focus_window_named(title, 5s)) return false;
    if (!app.wait_for([&] { return field_focused(app, title); }, 5s)) continue;
    app.press("ctrl+a");
    app.type(path);
    app.press("Delete");  // the rest of a name the field completed by itself
    app.press("Return");
    if (app.wait_for(
            [&] { return exists ? replace_question_shown(app, title) : !app.window_named(title); },
            5s))
      return true;
  }
  return false;
}

// Answers the dialog's question with its default (Return), until the dialog is gone.
bool confirm_replace(App& app, const std::string& title = "Save As") {
  for (int attempt = 0; attempt < 3; ++attempt) {
    const auto names = app.window_names();
    if (replace_question_shown(app, title)) app.focus_window_named(names.back(), 1s);
    app.press("Return");
    if (app.wait_for([&] { return !app.window_named(title); }, 5s)) return true;
  }
  return false;
}

// The quit question, answered SAVE; returns how long the dialog took to appear.
std::chrono::milliseconds save_from_quit_question(App& app) {
  app.close_window();
  EXPECT_TRUE(app.wait_for([&] { return box_shown(app); }));
  const auto asked = std::chrono::steady_clock::now();
  app.type("s");
  EXPECT_TRUE(app.focus_window_named("Save As")) << app.text(Out) << app.text(Err);
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               asked);
}

TEST(E2eChooser, SaveAsThroughTheDialogThenTheQueuedQuit) {
  App app(unnamed_drawing());
  ASSERT_TRUE(app.ready()) << app.text(Out) << app.text(Err);
  const auto took = save_from_quit_question(app);
  std::printf("the dialog appeared %lld ms after SAVE\n", static_cast<long long>(took.count()));
  const std::string path = app.dir() + "/out.skt";
  ASSERT_TRUE(enter_path(app, "out.skt"));
  ASSERT_TRUE(app.wait_line(Out, "Saving to \"" + path + "\"")) << app.text(Out);
  EXPECT_EQ(app.exit_status(), 0) << "the queued quit finds nothing unsaved" << app.text(Out);
  EXPECT_TRUE(app.has_line(Out, "Quit!"));
  const std::string saved = app.file("out.skt");
  EXPECT_NE(saved.find("!+item"), std::string::npos);
  EXPECT_EQ(app.count_lines(Out, "Quit!"), 1);
}

TEST(E2eChooser, EscapeCancelsAndTheQuestionComesBack) {
  App app(unnamed_drawing());
  ASSERT_TRUE(app.ready()) << app.text(Out) << app.text(Err);
  save_from_quit_question(app);
  app.press("Escape");
  ASSERT_TRUE(app.wait_for([&] { return !app.window_named("Save As"); }));
  // The queued quit runs again and asks again: the drawing is still unsaved.
  ASSERT_TRUE(app.wait_for([&] { return box_shown(app); })) << app.text(Out);
  EXPECT_FALSE(app.has_line(Out, "Quit!"));
  app.type("d");
  EXPECT_EQ(app.exit_status(), 0);
}

TEST(E2eChooser, AnExistingFileIsReplacedOnlyAfterOverwrite) {
  App app(unnamed_drawing({{"taken.skt", "old\n"}}));
  ASSERT_TRUE(app.ready()) << app.text(Out) << app.text(Err);
  save_from_quit_question(app);
  const std::string taken = app.dir() + "/taken.skt";
  // The dialog's own replace question first (Return takes its default), then ours.
  ASSERT_TRUE(enter_path(app, "taken.skt", true));
  ASSERT_TRUE(confirm_replace(app));
  ASSERT_TRUE(app.wait_for([&] { return box_shown(app); }));
  EXPECT_FALSE(app.window_named("Save As"));
  app.screenshot("/tmp/ui-cmd-exists.png");
  app.type("c");  // CANCEL: back to the chooser
  ASSERT_TRUE(app.focus_window_named("Save As"));
  EXPECT_EQ(app.file("taken.skt"), "old\n");
  ASSERT_TRUE(enter_path(app, "taken.skt", true));
  ASSERT_TRUE(confirm_replace(app));
  ASSERT_TRUE(app.wait_for([&] { return box_shown(app); }));
  app.type("o");  // OVERWRITE
  ASSERT_TRUE(app.wait_line(Out, "Saving to \"" + taken + "\"")) << app.text(Out);
  EXPECT_EQ(app.exit_status(), 0);
  EXPECT_NE(app.file("taken.skt").find("!+item"), std::string::npos);
}

const std::string kReaders = std::string(SKETRA_TEST_DATA) + "/../engine/readers/";

// Typed hotkeys of a command that leaves its column open; once it has printed `done`, Backspace
// empties the command string again.
void menu_command(App& app, const std::string& keys, const std::string& done) {
  const std::string empty = "cmdstr=[], cmdparam=[]       ";
  const int before = app.count_lines(Out, empty);
  app.type(keys);
  ASSERT_TRUE(app.wait_line(Out, done)) << app.text(Out);
  app.type(std::string(keys.size() - 2, '\b'));
  ASSERT_TRUE(app.wait_for([&] { return app.count_lines(Out, empty) > before; }));
}

// Waits for a later frame than the one running now (a typed letter is reported there), so
// that what a command of this frame writes is complete.
void next_frame(App& app) {
  const auto shown = [&] {
    int n = 0;
    for (const std::string& l : app.lines(Out)) n += l.rfind("cmdstr=[", 0) == 0 ? 1 : 0;
    return n;
  };
  const int before = shown();
  // Right after a dialog closed, the focus may not have come back for the first key.
  for (int attempt = 0; attempt < 3; ++attempt) {
    app.focus();
    app.type("x");
    if (app.wait_for([&] { return shown() > before; }, 3s)) break;
  }
  ASSERT_GT(shown(), before) << app.text(Out);
  app.wait_for([] { return false; }, 200ms);  // a late second X is reported by now
  std::string last;
  for (const std::string& l : app.lines(Out))
    if (l.rfind("cmdstr=[", 0) == 0) last = l;
  const std::size_t end = last.find(']');
  std::size_t xs = 0;
  while (xs < end && last[end - 1 - xs] == 'X') ++xs;
  app.type(std::string(xs, '\b'));
}
TEST(E2eFileMenu, SaveAsFromTheMenuOverAnExistingFileAnsweredByItsLetter) {
  App app({.args = {"d.skt"},
           .settings = "window.w=640\nwindow.h=480\n",
           .files = {{"d.skt", drawing()}, {"taken.skt", "old\n"}}});
  ASSERT_TRUE(app.ready()) << app.text(Out) << app.text(Err);
  app.type("fa\n");  // File, Save As
  ASSERT_TRUE(enter_path(app, "taken.skt", true)) << app.text(Out);
  ASSERT_TRUE(confirm_replace(app));
  ASSERT_TRUE(app.wait_for([&] { return box_shown(app); })) << "ALERT: File exists!";
  EXPECT_EQ(app.file("taken.skt"), "old\n");
  app.type("o");
  const std::string taken = app.dir() + "/taken.skt";
  ASSERT_TRUE(app.wait_line(Out, "Saving to \"" + taken + "\"")) << app.text(Out);
  next_frame(app);
  EXPECT_TRUE(app.wait_for([&] {
    const std::string saved = app.file("taken.skt");
    int n = 0;
    for (std::size_t at = saved.find("!+item"); at != std::string::npos;
         at = saved.find("!+item", at + 1))
      ++n;
    return n == 4;
  })) << "the four items of the drawing: "
      << app.file("taken.skt");
  EXPECT_TRUE(app.wait_for([&] { return app.title() == taken; })) << app.title();
  app.type("fq\n");  // nothing unsaved: quits without asking
  EXPECT_EQ(app.exit_status(), 0) << app.text(Out);
  EXPECT_TRUE(app.has_line(Out, "Quit!"));
}

// A merge never makes the file only read in the save target: the drawing keeps its name.
TEST(E2eFileMenu, LoadTwoFilesFromTheMenuIntoANamedDrawingKeepsItsName) {
  // The drawing named on the command line is not there yet; its folder is where the dialog
  // opens.
  App app({.args = {"sub/x.skt"}, .settings = "window.w=640\nwindow.h=480\n"});
  ASSERT_TRUE(app.ready()) << app.text(Out) << app.text(Err);
  ASSERT_EQ(mkdir((app.dir() + "/sub").c_str(), 0755), 0);
  test::write_file(app.dir() + "/sub/a.skt", drawing());
  test::write_file(app.dir() + "/sub/b.sktt", drawing());
  // One file at a time, each named by its path: a Control+A sent while the dialog is still
  // coming up can be dropped, which would load one file of the two.
  for (const char* name : {"/sub/a.skt", "/sub/b.sktt"}) {
    app.type("fl\n");  // File, Load
    ASSERT_TRUE(choose(app, app.dir() + name)) << app.text(Out);
    app.focus();
    app.type("\b\b");  // the File column Load leaves open
  }
  app.type("f");
  const std::string x = app.dir() + "/sub/x.skt";
  next_frame(app);
  EXPECT_EQ(app.title(), "sub/x.skt");
  // Save in the File column Load left open: to the drawing's own path. The trace line of the
  // dispatch comes after the save.
  const int traced = app.count_lines(Out, "callback=[]");
  app.type("s\n");
  ASSERT_TRUE(app.wait_for([&] { return app.count_lines(Out, "callback=[]") > traced; }));
  const std::string saved = test::read_file(x);
  EXPECT_EQ(count_items(saved), 8) << saved;
  EXPECT_EQ(test::read_file(app.dir() + "/sub/a.skt"), drawing()) << "the loaded file stays";
  EXPECT_EQ(test::read_file(app.dir() + "/sub/b.sktt"), drawing()) << "the template stays";
  EXPECT_EQ(app.quit(), 0);
}

TEST(E2eFileMenu, ExportDxfAndGcodeFromTheMenuReadByTheirReaders) {
  App app({.args = {"d.skt"},
           .settings = "window.w=640\nwindow.h=480\n",
           .files = {{"d.skt", drawing()}}});
  ASSERT_TRUE(app.ready()) << app.text(Out) << app.text(Err);
  const std::string title = "Print to File / Export";

  menu_command(app, "fpotfd\n", "Set PrintFileType=\"DXF\"");  // File Print Options Target File DXF
  app.type("fpa\n");                                           // File, Print, All
  ASSERT_TRUE(app.wait_line(Out, "filenameexport=[export.dxf]")) << app.text(Out);
  ASSERT_TRUE(enter_path(app, "out.dxf", false, title)) << app.text(Out);
  ASSERT_TRUE(app.wait_line(Out, "Exporting to \"" + app.dir() + "/out.dxf\"")) << app.text(Out);
  next_frame(app);
  app.focus();
  if (test::run_command("/usr/bin/python3 -c 'import ezdxf'", new std::string) == 0) {
    std::string out;
    ASSERT_EQ(
        test::run_command(
            "/usr/bin/python3 '" + kReaders + "ezdxf_read.py' '" + app.dir() + "/out.dxf'", &out),
        0)
        << out;
    const auto lines = test::lines(out);
    ASSERT_GE(lines.size(), 2u) << out;
    EXPECT_EQ(lines[1], "AUDIT\t0\t0") << out;
    int polylines = 0, arcs = 0;
    for (const std::string& l : lines) {
      polylines += l.rfind("LWPOLYLINE\t", 0) == 0 ? 1 : 0;
      arcs += l.rfind("ARC\t", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(polylines, 3) << out;
    EXPECT_EQ(arcs, 1) << out;
  } else {
    std::printf("python3-ezdxf is not installed: the DXF is not read back\n");
  }

  menu_command(app, "fpotfg\n", "Set PrintFileType=\"GCode\"");  // the G-code target
  app.type("fpa\n");
  ASSERT_TRUE(app.wait_line(Out, "filenameexport=[" + app.dir() + "/out.nc]")) << app.text(Out);
  ASSERT_TRUE(enter_path(app, "out.nc", false, title)) << app.text(Out);
  ASSERT_TRUE(app.wait_line(Out, "Exporting to \"" + app.dir() + "/out.nc\"")) << app.text(Out);
  next_frame(app);
  if (access("/usr/bin/rs274", X_OK) == 0) {
    test::write_file(app.dir() + "/program.ngc", "G20 F10\n" + app.file("out.nc") + "M2\n");
    std::string out;
    EXPECT_EQ(
        test::run_command("cd '" + app.dir() +
                              "' && timeout 60 /usr/bin/rs274 -g program.ngc canon.txt < /dev/null",
                          &out),
        0)
        << out;
    const std::string canon = app.file("canon.txt");
    EXPECT_NE(canon.find("ARC_FEED("), std::string::npos) << canon;
    EXPECT_NE(canon.find("STRAIGHT_FEED("), std::string::npos) << canon;
  } else {
    std::printf("linuxcnc-uspace is not installed: the G-code is not run\n");
  }
  app.focus();
  EXPECT_EQ(app.quit(), 0);
}

}  // namespace
}  // namespace sketra::e2e
