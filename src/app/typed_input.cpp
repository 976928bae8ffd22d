// The frame's part in precise input.
#include "app/typed_input.h"

#include <cstdio>

#include "app/toolstep.h"
#include "base/settings.h"
#include "base/table.h"
#include "model/layers.h"
#include "state/anglemode.h"
#include "state/pointer.h"
#include "state/pointref.h"
#include "state/requests.h"
#include "state/typed_number.h"
#include "state/typed_point.h"
#include "tools/common.h"
#include "widgets/cmdline.h"

namespace sketra {

namespace {

bool is_line_end(char c) {
  return c == '\n' || c == '\r';
}

std::string typedmessage;  // the accepted point, put before the tool's next prompt

// A line of one value, no point form: what a step that waits for a number takes.
bool bare_number(const std::string& line) {
  return line.find_first_of("@,<") == std::string::npos;
}

// Hands a bare number to the step that waits for one; a line it cannot read stays in the
// command string, as a point that cannot be read does.
void typed_number_step(const std::string& line, const char* what) {
  std::string text;
  for (char c : line)
    if (c != ' ' && c != '\t') text.push_back(c);
  std::string why;
  const std::optional<double> value = read_typed_value(text, why);
  if (!value) {
    std::printf("Cannot read the %s [%s]: %s\n", what, line.c_str(), why.c_str());
    set_message("Cannot read the %s [%s]: %s", what, line.c_str(), why.c_str());
    cmdstr = line;
    return;
  }
  cmdstr.clear();
  needtoshowmouse = 1;
  set_typed_number(*value);
  std::printf("Typed %s %g\n", what, *value);
  std::fflush(stdout);
}

}  // namespace

bool tool_waits_for_point() {
  for (const ToolRow& row : tool_table())
    if (row.step && name_matches(currentactivity, row.name, row.match)) return true;
  return false;
}

void typed_point_step() {
  if (typed_number_wanted() && !cmdstr.empty() &&
      cmdstr.find_first_not_of("\r\n") == std::string::npos) {
    cmdstr.clear();  // Enter alone: the waiting step takes the pointer's value
    set_typed_enter();
    return;
  }
  if (cmdstr.empty() || !is_line_end(cmdstr.back()) || !typed_point_start(cmdstr.front())) return;
  std::string line = cmdstr;
  while (!line.empty() && is_line_end(line.back())) line.pop_back();
  cmdshow = 1;
  if (!tool_waits_for_point()) {
    std::printf("Typed point ignored: no tool is waiting for a point\n");
    set_message("Typed point ignored: no tool is waiting for a point");
    cmdstr.clear();
    return;
  }
  if (const char* what = typed_number_wanted(); what && bare_number(line)) {
    typed_number_step(line, what);
    return;
  }
  std::string why;
  std::optional<TypedResult> result;
  if (const std::optional<TypedForm> form = read_typed_form(line, why))
    result = resolve_typed_form(*form, reference_point(), {xc, yc}, angle_override(), why);
  if (!result) {
    std::printf("Cannot read the point [%s]: %s\n", line.c_str(), why.c_str());
    set_message("Cannot read the point [%s]: %s", line.c_str(), why.c_str());
    cmdstr = line;
    return;
  }
  cmdstr.clear();
  needtoshowmouse = 1;
  if (result->override) {
    set_angle_override(*result->override);
    std::printf("Angle override <%g\n", *result->override);
    return;
  }
  xc = result->point->x;
  yc = result->point->y;
  set_typed_click(xc, yc);
  std::printf("Point X=%f, Y=%f\n", xc, yc);
  std::fflush(stdout);
  char text[400];
  std::snprintf(text, sizeof text, "Point X=%f, Y=%f", xc, yc);
  typedmessage = text;
}

void typed_point_taken() {
  if (!typed_click_pending()) return;
  typed_click_done();
  set_message("%s. %s", typedmessage.c_str(), style.message.c_str());
}

std::string input_status_line() {
  std::string s = angle_mode_label(angle_mode_of(get("Angle Mode")));
  if (const std::optional<double> a = angle_override()) {
    char text[400];
    std::snprintf(text, sizeof text, " | Angle <%g: the next point lies on that ray (Esc cancels)",
                  *a);
    s += text;
  }
  return s;
}

}  // namespace sketra
