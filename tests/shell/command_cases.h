// What the undo and the change-marking tests share: a frame's work bracketed as one undo step,
// a command run through the dispatch in such a frame, and the commands both run on their
// drawings, one case each.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/dispatch.h"
#include "base/settings.h"
#include "commands/cmd_undo.h"
#include "engine/spider.h"
#include "state/requests.h"
#include "support/ask_script.h"
#include "support/capture.h"
#include "widgets/cmdline.h"

namespace sketra::test {

inline bool frame_output_captured = false;  // a caller captures the output already

// One frame's work as the frame brackets it: one undo step.
inline void in_frame(const std::function<void()>& work) {
  const auto frame = [&] {
    journal_frame_begin();
    work();
    journal_frame_end();
  };
  if (frame_output_captured)
    frame();
  else
    capture(frame);
}

// The command `name` run through the dispatch table in a frame of its own.
inline void run(const std::string& name) {
  in_frame([&] {
    callback = name;
    dispatch_commands();
  });
}

struct CommandCase {
  const char* name;
  std::function<void()> prepare;  // before the test's snapshot, not a step of its own
  std::function<void()> step;     // the change under test
};

// "merge.skt" in the working directory: a layer 40 and one line on it, for File Load.
inline void write_merge_file() {
  std::FILE* f = std::fopen("merge.skt", "w");
  if (!f) return;
  std::fputs(
      "!+layer\n\tid=40\n\tname=Merged\n\tcolor=9,9,9,9\n\tlocked=0\n\tvisible=1\n!-layer\n"
      "!+item\n\tlayer=40\n\tname=m\n\t!+line\n\t\twidth=0.5\n\t\t!+points\n"
      "\t\t\t7,7,0\n\t\t\t8,8,0\n\t\t!-points\n\t!-line\n!-item\n",
      f);
  std::fclose(f);
}

// The commands and selection steps both tests run on a drawing whose item 1 is a line, with
// "merge.skt" written for File Load; the File Load case installs its own chooser answer,
// which the caller uninstalls after the step.
inline std::vector<CommandCase> shared_command_cases() {
  return {
      {"Delete", {}, [] { run("Delete"); }},
      {"Duplicate", {}, [] { run("Duplicate"); }},
      {"Paste", [] { run("Copy"); }, [] { run("Paste"); }},
      {"Set Width",
       {},
       [] {
         cmd = "0.25";
         run("Set Width");
       }},
      {"End Caps", [] { set("End Caps", "End Caps"); }, [] { run("End Caps"); }},
      {"Border on Filled Poly",
       [] {
         set("Border on Filled Poly", "Border on Filled Poly");
         capture([] { items[1].selected = 9; });
       },
       [] { run("Border on Filled Poly"); }},
      {"File Load",
       [] {
         static AskScript script;
         script = AskScript{};
         script.choosers.push_back(std::vector<std::string>{"merge.skt"});
         install_ask_script(script);
       },
       [] { run("File Load"); }},
      {"File New", [] { modified = 0; }, [] { run("File New"); }},  // no question: unmodified
      {"Select box",
       {},
       [] {
         in_frame([] {
           GlobalDoubles_MX1 = -1, GlobalDoubles_MY1 = -1;
           GlobalDoubles_MX2 = 3, GlobalDoubles_MY2 = 3;
           spider_select_box(0);
         });
       }},
      {"Select nearest", {}, [] { in_frame([] { spider_select_item_nearest(4, 4, 0); }); }},
      {"Move", {}, [] { in_frame([] { spider_offset_selected(1, 2, 0); }); }},
  };
}

}  // namespace sketra::test
