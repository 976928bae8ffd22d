// The dimension tools. While the points are taken, one open linestring is the tool's single
// item: the line to the cursor, then the extension lines and the dimension line where the
// cursor places them. The last click swaps it for the dimension's items in the same undo
// step, so a dimension is one step.
#include "tools/dimension.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "base/text_font.h"
#include "engine/pass.h"
#include "files/groups.h"
#include "model/annotation.h"
#include "model/items.h"
#include "model/layers.h"
#include "state/editstate.h"
#include "state/input.h"
#include "state/pointer.h"
#include "state/pointref.h"
#include "state/requests.h"
#include "tools/common.h"

namespace sketra {

namespace {

constexpr const char* TOOLPREFIX = "Add Dimension ";
constexpr const char* CATEGORY = "DIMENSION";

struct KindRow {
  const char* name;  // the last word of the tool's name
  DimensionKind kind;
};
const KindRow kindrows[] = {
    {"Horizontal", DimensionKind::Horizontal},
    {"Vertical", DimensionKind::Vertical},
    {"Aligned", DimensionKind::Aligned},
};

struct DimensionTool {
  int state = 0;  // 0 start, 1 the first point, 2 the second, 3 the line's place
  int item = -1;  // the preview
  PlaneXY a, b;
  SeenCursor seen;
};

DimensionTool tool;

bool running() {
  return currentactivity.starts_with(TOOLPREFIX);
}

DimensionKind running_kind() {
  const std::string_view last =
      std::string_view(currentactivity)
          .substr(std::min(currentactivity.size(), std::string_view(TOOLPREFIX).size()));
  for (const KindRow& k : kindrows)
    if (last == k.name) return k.kind;
  return DimensionKind::Aligned;
}

PlaneXY cursor() {
  return {xc, yc};
}

void ask_first_point() {
  tool.state = 1;
  set_message("Dimension: first point (click, or type X,Y), or Right-Click to stop.");
  needtoshowmouse = 1;
}

void ask_second_point() {
  tool.state = 2;
  set_message(
      "Dimension: second point (click, or type X,Y or @DX,DY), or Right-Click to step back.");
  needtoshowmouse = 1;
}

// The prompt for the line's place names what the dimension will read.
void ask_place(const std::string& reading) {
  tool.state = 3;
  set_message(
      "Dimension: place the dimension line (click, or type X,Y), or Right-Click to step back. "
      "It reads %s.",
      reading.c_str());
  needtoshowmouse = 1;
}

// The preview's points, replacing whatever it had.
void show_preview(std::initializer_list<PlaneXY> points) {
  if (tool.item < 0) return;
  while (items[tool.item].line->pointscount() > 0) DelPoint(tool.item);
  for (const PlaneXY& p : points) AddPoint(tool.item, p.x, p.y, 0);
  needtoshowmouse = 1;
}

void drop_preview() {
  if (tool.item < 0) return;
  show_preview({});
  DelLine(tool.item);
  DelItem(tool.item);
  tool.item = -1;
  singleitem = -1;
}

// The measured distance as the dimension's text, in the units and decimals set now.
std::string measured_text(double length) {
  return format_dimension(length, dimension_units_setting(), dimension_decimals_setting());
}

// The dimension with its line through `place`; its text's width is known once the length is.
std::optional<DimensionShape> shape_of(DimensionKind kind, PlaneXY a, PlaneXY b, PlaneXY place) {
  const std::optional<DimensionShape> rough =
      dimension_shape(kind, a, b, place, text_height_setting(), 0);
  if (!rough) return rough;
  const double advance = layout_text(measured_text(rough->length)).width;
  return dimension_shape(kind, a, b, place, text_height_setting(), advance);
}

std::optional<DimensionShape> shape_at(PlaneXY place) {
  return shape_of(running_kind(), tool.a, tool.b, place);
}

void preview_place() {
  if (const std::optional<DimensionShape> d = shape_at(cursor()))
    show_preview({d->extension1[0], d->line[0], d->line[1], d->extension2[0]});
}

// One of the dimension's items in the current style: a line, a filled arrowhead, or (showing
// its name) the text; each carries the dimension's group and category. An arrowhead is a
// closed ring too, so that an engraving cuts its whole outline.
int add_part(const std::string& group, int showname, const PlaneXY* points, int count,
             bool filled) {
  const int i = AddItem(style.layer, showname, style.r, style.g, style.b, style.a,
                        static_cast<char>(style.useowncolor));
  AddLine(i, style.width, 0, filled || showname ? 0 : 1, filled ? 1 : 0, filled ? 1 : 0,
          static_cast<char>(style.endcaps));
  for (int k = 0; k < count; ++k) AddPoint(i, points[k].x, points[k].y, 0);
  SetItemText(i, ItemText::Group, group);
  SetItemText(i, ItemText::Category, CATEGORY);
  return i;
}

std::string make_dimension(const DimensionShape& d) {
  const std::string group = fresh_group_name("G");
  const std::string text = measured_text(d.length);
  const double h = text_height_setting();
  add_part(group, 0, d.extension1, 2, false);
  add_part(group, 0, d.extension2, 2, false);
  add_part(group, 0, d.line, 2, false);
  add_part(group, 0, d.arrow1, 3, true);
  add_part(group, 0, d.arrow2, 3, true);
  // A text item: its insertion point, then that point moved by its height along its baseline.
  const PlaneXY textline[2] = {d.textat,
                               {d.textat.x + d.textdir.x * h, d.textat.y + d.textdir.y * h}};
  SetItemText(add_part(group, 1, textline, 2, false), ItemText::Name, text);
  std::printf("Dimension [%s] placed as group %s\n", text.c_str(), group.c_str());
  std::fflush(stdout);
  return group;
}

void finish_tool(const char* message) {
  drop_preview();
  tool.state = 0;
  currentactivity.clear();
  set_message("%s", message);
}

}  // namespace

std::string add_dimension(DimensionKind kind, PlaneXY a, PlaneXY b, PlaneXY place) {
  const std::optional<DimensionShape> d = shape_of(kind, a, b, place);
  return d ? make_dimension(*d) : std::string();
}

void dimension_tool_step() {
  const bool moved = tool.seen.sees_move();
  switch (tool.state) {
    case 0:
      tool.item = -1;
      singleitem = -1;
      ask_first_point();
      break;
    case 1:
      if (left_pressed()) {
        tool.a = cursor();
        note_placed_point(xc, yc);
        tool.item = create_styled_item();
        AddLine(tool.item, style.width, 0, 1, 0, 0, static_cast<char>(style.endcaps));
        singleitem = tool.item;
        show_preview({tool.a, tool.a});
        ask_second_point();
      } else if (mouse_rb_upped) {
        kill_next_mouse_rb_up = 1;
        finish_tool("Done adding dimensions.");
      }
      break;
    case 2:
      if (moved) show_preview({tool.a, cursor()});
      if (left_pressed()) {
        tool.b = cursor();
        if (!dimension_shape(running_kind(), tool.a, tool.b, tool.b, 1, 0)) {
          set_message(
              "Dimension: the two points measure nothing that way; pick another second "
              "point.");
          return;
        }
        note_placed_point(xc, yc);
        preview_place();
        if (const std::optional<DimensionShape> d = shape_at(cursor()))
          ask_place(measured_text(d->length));
      } else if (mouse_rb_upped) {
        drop_preview();
        ask_first_point();
      }
      break;
    case 3:
      if (moved) preview_place();
      if (left_pressed()) {
        const std::optional<DimensionShape> d = shape_at(cursor());
        note_placed_point(xc, yc);
        drop_preview();
        if (d) make_dimension(*d);
        needtodrawscene = 1;
        ask_first_point();
      } else if (mouse_rb_upped) {
        show_preview({tool.a, tool.b});
        ask_second_point();
      }
      break;
  }
}

void dimension_tool_restart() {
  tool.state = 0;
}

int dimension_tool_item() {
  return tool.state >= 2 ? tool.item : -1;
}

void reset_dimension_tool() {
  tool = DimensionTool{};
}

bool cancel_dimension_tool() {
  if (!running()) return false;
  finish_tool("Add Dimension cancelled.");
  return true;
}

}  // namespace sketra
