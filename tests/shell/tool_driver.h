// Drives the tool step frame by frame without a window: the cursor is set directly, the
// buttons through the frame's input flags, typed letters through the command string.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/dispatch.h"
#include "app/toolstep.h"
#include "base/settings.h"
#include "engine/pass.h"
#include "engine/spider.h"
#include "model/items.h"
#include "model/layers.h"
#include "state/editstate.h"
#include "state/input.h"
#include "state/pointer.h"
#include "state/requests.h"
#include "support/capture.h"
#include "support/reset.h"
#include "widgets/cmdline.h"

namespace sketra::test {

using XY = std::pair<double, double>;

class ToolTest : public ::testing::Test {
 protected:
  ScratchDir dir_;  // the settings file and the clipboard live here

  void SetUp() override { reset(); }
  void TearDown() override { reset(); }

  static void reset() {
    test::reset_all();
    load_default_layers();
  }

  // A command through the dispatch, then frames until its tool waits for input.
  static void command(const std::string& name) {
    callback = name;
    capture([] { dispatch_commands(); });
    idle();
  }

  // One frame of the tool step; the button edges last that frame only.
  static void frame() {
    capture([] { tool_step(); });
    mouse_lb_downed = mouse_rb_downed = mouse_lb_upped = mouse_rb_upped = 0;
  }
  static void idle(int frames = 2) {
    for (int i = 0; i < frames; ++i) frame();
  }
  static void at(double x, double y) {
    xc = x, yc = y;
    frame();
  }
  static void left_down() {
    mouse_lb_down = mouse_lb_downed = 1;
    frame();
  }
  static void left_up() {
    mouse_lb_down = 0;
    mouse_lb_upped = 1;
    frame();
  }
  static void right_down() {
    mouse_rb_down = mouse_rb_downed = 1;
    frame();
  }
  static void right_up() {
    mouse_rb_down = 0;
    mouse_rb_upped = 1;
    frame();
  }
  // A click at (x, y) as a person makes one: the cursor gets there, the press and the
  // release come some frames apart, and quiet frames follow.
  static void click(double x, double y) {
    at(x, y);
    left_down();
    idle();
    left_up();
    idle();
  }
  static void right_click() {
    right_down();
    idle();
    right_up();
    idle();
  }
  static void type(const std::string& letters) {
    cmdstr = letters;
    frame();
    idle();
  }

  // The active slots, in index order.
  static std::vector<int> live() {
    std::vector<int> v;
    for (int i = 0; i < itemscount(); ++i)
      if (items[i].active) v.push_back(i);
    return v;
  }
  static std::vector<XY> points(int i) {
    std::vector<XY> v;
    if (i >= 0 && i < itemscount() && items[i].line)
      for (const Point3& p : items[i].line->points) v.emplace_back(p.x, p.y);
    return v;
  }
};

}  // namespace sketra::test
