// Fuzz target: any bytes as a user's input, run frame by frame through the real event handling
// and frame steps without a display, with the alert and the file chooser answered from the
// same bytes. After every frame the state the frame keeps must be sound; at the end the drawing
// must save and load back to the same file.
//
// Encoding, one byte at a time:
//   0x20..0x7e, "\n", "\b", "\t", 0x1b  a typed character ("\n" is Enter), so that the
//                                       dictionary's menu paths are typed as they stand
//   0x80..0xff  the pointer moves to a cell of a 16 x 8 grid over the window
//   0x00        the frame runs (also after every EVENTSPERFRAME events)
//   0x01 X Y    the pointer moves to X/256, Y/256 of the window
//   0x02 D      the pointer moves D pixels beyond the right or bottom edge, leaving the window
//   0x03 0x04   the pointer enters / leaves the window
//   0x05 0x06 0x07   left, right, middle button down; 0x0b 0x0c 0x0e the same up
//   0x0f 0x10   a wheel step up / down
//   0x11 K 0x12 K 0x13 K   key K of KEYS down, up, pressed (down and up)
//   0x14 W H    the window is resized (beyond the largest bitmap too); 0x15 it is closed; 0x16 it
//   is exposed others      the frame runs
// An alert takes the next byte as its answer, a chooser the next byte as a cancel or a path
// in the scratch directory.
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/frame.h"
#include "base/settings.h"
#include "base/view.h"
#include "commands/cmd_file.h"
#include "engine/pass.h"
#include "engine/spider.h"
#include "export/page.h"
#include "files/loader.h"
#include "fuzz_common.h"
#include "model/items.h"
#include "model/layers.h"
#include "state/ask.h"
#include "state/input.h"
#include "state/pointer.h"
#include "state/requests.h"
#include "state/window.h"
#include "support/reset.h"
#include "tools/arc.h"
#include "tools/line.h"
#include "tools/linestring.h"
#include "tools/tool_table.h"
#include "widgets/buttons.h"
#include "widgets/cmdline.h"

using namespace sketra;

namespace {

constexpr int WINW = 320, WINH = 240;  // the window at the start of every input
constexpr int MAXSIDE = 640;           // the largest window a resize asks for
constexpr int MAXTEXTURE = 512;        // the largest bitmap, as the display would report it
constexpr int EVENTSPERFRAME = 4;      // events that come in one frame at most
constexpr int MAXFRAMES = 3000;        // frames of one input at most

// The keys the frame reads, and a few a user holds.
constexpr int KEYS[] = {
    ALLEGRO_KEY_LEFT,   ALLEGRO_KEY_RIGHT, ALLEGRO_KEY_UP,     ALLEGRO_KEY_DOWN,
    ALLEGRO_KEY_PGUP,   ALLEGRO_KEY_PGDN,  ALLEGRO_KEY_DELETE, ALLEGRO_KEY_HOME,
    ALLEGRO_KEY_INSERT, ALLEGRO_KEY_END,   ALLEGRO_KEY_LSHIFT, ALLEGRO_KEY_LCTRL,
    ALLEGRO_KEY_ESCAPE, ALLEGRO_KEY_ENTER, ALLEGRO_KEY_SPACE,  ALLEGRO_KEY_Z};

// Every kind of item: a point, a line, open, closed and filled linestrings (one with a hole),
// an arc, a named text item and an item with a line and an arc, on three layers.
constexpr const char* START_DRAWING = R"(!+layer
	id=3
	name=Red
	color=255,0,0,255
	locked=0
	visible=1
!-layer
!+layer
	id=4
	name=Hidden
	color=0,255,0,255
	locked=0
	visible=0
!-layer
!+item
	layer=0
	!+line
		showpoints=1
		showlines=0
		!+points
			1,1,0
		!-points
	!-line
!-item
!+item
	layer=3
	!+line
		width=0.05
		!+points
			0,0,0
			3,2,0
		!-points
	!-line
!-item
!+item
	layer=3
	selected=1
	!+line
		!+points
			0,3,0
			1,4,0
			2,3,0
		!-points
	!-line
!-item
!+item
	layer=0
	!+line
		closed=1
		!+points
			4,0,0
			5,0,0
			5,1,0
		!-points
	!-line
!-item
!+item
	layer=3
	color=10,20,30,200
	useowncolor=1
	!+line
		closed=1
		filled=1
		!+points
			6,0,0
			9,0,0
			9,3,0
			6,3,0
		!-points
		!+cutouts
			!+points
				7,1,0
				8,1,0
				8,2,0
			!-points
		!-cutouts
	!-line
!-item
!+item
	layer=0
	!+arc
		center=2,6,0
		radius=1.5
		angle1=0
		angle2=270
		dir=1
	!-arc
!-item
!+item
	layer=4
	showname=1
	name=Label
	group=G1
	!+line
		!+points
			5,5,0
		!-points
	!-line
!-item
!+item
	layer=0
	selected=2
	!+line
		!+points
			8,6,0
			9,7,0
		!-points
	!-line
	!+arc
		center=8,6,0
		radius=1
		angle1=90
		angle2=180
		dir=-1
	!-arc
!-item
)";

struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  bool done() const { return at >= size; }
  int next() { return at < size ? data[at++] : 0; }
};

Input* input = nullptr;  // the bytes of the running input, for the question handlers
ALLEGRO_EVENT_SOURCE source;
ALLEGRO_BITMAP* window = nullptr;  // stands in for the window's back buffer

int answer_alert(const std::string&, const std::string& buttons) {
  int count = 1;
  for (char c : buttons) count += c == ',';
  return input->next() % (count + 1);  // 0 is Escape
}

int answer_chooser(int, const std::string&, const std::string&) {
  GlobalArrays_filelist.clear();
  const int b = input->next();
  if (b % 4 == 0) return 0;  // cancelled
  const std::string dir = fuzz::scratch_dir();
  if (b % 8 == 7) {
    GlobalArrays_filelist.push_back(dir + "/missing/x.skt");  // a folder that is not there
  } else {
    GlobalArrays_filelist.push_back(dir + "/f" + std::to_string(b % 4) + ".skt");
    if (b & 0x80) GlobalArrays_filelist.push_back(dir + "/start.skt");
  }
  return static_cast<int>(GlobalArrays_filelist.size());
}

void post(ALLEGRO_EVENT ev) {
  al_emit_user_event(&source, &ev, nullptr);
}

void post_type(ALLEGRO_EVENT_TYPE type) {
  ALLEGRO_EVENT ev{};
  ev.type = type;
  post(ev);
}

void post_axes(int x, int y, int z) {
  ALLEGRO_EVENT ev{};
  ev.type = ALLEGRO_EVENT_MOUSE_AXES;
  ev.mouse.x = x;
  ev.mouse.y = y;
  ev.mouse.z = z;
  post(ev);
}

void post_button(ALLEGRO_EVENT_TYPE type, unsigned button) {
  ALLEGRO_EVENT ev{};
  ev.type = type;
  ev.mouse.x = mx;
  ev.mouse.y = my;
  ev.mouse.z = mz;
  ev.mouse.button = button;
  post(ev);
}

void post_key(ALLEGRO_EVENT_TYPE type, int keycode, int unichar = 0) {
  ALLEGRO_EVENT ev{};
  ev.type = type;
  ev.keyboard.keycode = keycode;
  ev.keyboard.unichar = unichar;
  post(ev);
}

void post_char(int c) {
  const int keycode = c == 13   ? ALLEGRO_KEY_ENTER
                      : c == 8  ? ALLEGRO_KEY_BACKSPACE
                      : c == 27 ? ALLEGRO_KEY_ESCAPE
                                : 0;
  post_key(ALLEGRO_EVENT_KEY_CHAR, keycode, c);
}

// The pointer the next events start from: the last axes event posted.
int px = 0, py = 0, pz = 0;

// Decodes one byte's event; false when the byte asks for the frame to run.
bool decode(Input& in) {
  const int b = in.next();
  if ((b >= 0x20 && b <= 0x7e) || b == '\t') {
    post_char(b);
    return true;
  }
  if (b == '\n' || b == '\r') return post_char(13), true;
  if (b == '\b') return post_char(8), true;
  if (b == 0x1b) return post_char(27), true;
  if (b >= 0x80) {
    px = (b & 15) * winw / 16 + winw / 32;
    py = ((b >> 4) & 7) * winh / 8 + winh / 16;
    post_axes(px, py, pz);
    return true;
  }
  switch (b) {
    case 0x01:
      px = in.next() * winw / 256;
      py = in.next() * winh / 256;
      post_axes(px, py, pz);
      return true;
    case 0x02: {
      const int d = in.next();
      if (d & 1)
        px = winw + d / 2;
      else
        py = winh + d / 2;
      post_axes(px, py, pz);
      post_type(ALLEGRO_EVENT_MOUSE_LEAVE_DISPLAY);
      return true;
    }
    case 0x03:
      post_type(ALLEGRO_EVENT_MOUSE_ENTER_DISPLAY);
      return true;
    case 0x04:
      post_type(ALLEGRO_EVENT_MOUSE_LEAVE_DISPLAY);
      return true;
    case 0x05:
    case 0x06:
    case 0x07:
      post_button(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, static_cast<unsigned>(b - 0x04));
      return true;
    case 0x0b:
    case 0x0c:
      post_button(ALLEGRO_EVENT_MOUSE_BUTTON_UP, static_cast<unsigned>(b - 0x0a));
      return true;
    case 0x0e:
      post_button(ALLEGRO_EVENT_MOUSE_BUTTON_UP, 3);
      return true;
    case 0x0f:
    case 0x10:
      pz += b == 0x0f ? 1 : -1;
      post_axes(px, py, pz);
      return true;
    case 0x11:
    case 0x12:
    case 0x13: {
      const int key = KEYS[in.next() % std::size(KEYS)];
      if (b != 0x12) post_key(ALLEGRO_EVENT_KEY_DOWN, key);
      if (b != 0x11) post_key(ALLEGRO_EVENT_KEY_UP, key);
      return true;
    }
    case 0x14: {
      ALLEGRO_EVENT ev{};
      ev.type = ALLEGRO_EVENT_DISPLAY_RESIZE;
      ev.display.width = 1 + in.next() * (MAXSIDE - 1) / 255;
      ev.display.height = 1 + in.next() * (MAXSIDE - 1) / 255;
      post(ev);
      return true;
    }
    case 0x15:
      post_type(ALLEGRO_EVENT_DISPLAY_CLOSE);
      return true;
    case 0x16:
      post_type(ALLEGRO_EVENT_DISPLAY_EXPOSE);
      return true;
    default:
      return false;
  }
}

// The stdio streams are silenced: the finding goes to descriptor 2 before the trap.
[[noreturn]] void broken(const char* what) {
  const std::string line = std::string("broken invariant: ") + what + "\n";
  if (write(2, line.data(), line.size()) < 0) __builtin_trap();
  __builtin_trap();
}

bool names_active_item_or_none(int index) {
  return index == -1 || (index >= 0 && index < itemscount() && items[index].active);
}

// What must hold after every frame.
void check_frame_state() {
  if (!names_active_item_or_none(singleitem)) broken("singleitem names no active item");
  // A tool's item counts while that tool is the one named to run.
  for (const ToolRow& row : tool_table()) {
    if (!row.step || !name_matches(currentactivity, row.name, row.match)) continue;
    if (row.item && !names_active_item_or_none(row.item()))
      broken(("the item of the tool " + std::string(row.name) + " is gone").c_str());
    break;
  }
  for (const Item& it : items) {
    if (it.selected < 0) broken("negative selection number");
    if (!it.active) continue;
    if (it.line && it.line->pointscount() == 0 && it.line->cutoutscount() > 0)
      broken("a line with holes but no points");
    if (it.line)
      for (const Cutout& c : it.line->cutouts)
        if (c.pointscount() == 0) broken("an empty hole ring");
  }
  if (!std::isfinite(xscale) || !(xscale > 0) || !std::isfinite(yscale) || !(yscale > 0))
    broken("the view's scale is not finite and positive");
  if (!std::isfinite(xoffset) || !std::isfinite(yoffset)) broken("the view's offset is not finite");
  if (cmdstr.size() > CMDSTRMAX || cmdstrsave.size() > CMDSTRMAX || cmd.size() > CMDSTRMAX)
    broken("a command string beyond its capacity");
  if (callback.size() > CALLBACKMAX || queuedcallback.size() > QUEUEDCALLBACKMAX ||
      currentactivity.size() > CURRENTACTIVITYMAX)
    broken("a command name beyond its capacity");
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The shape of every active item: layer, selection, arc or not, points per ring; sorted, as a
// save writes the items in its own order.
std::vector<std::vector<long>> shapes() {
  std::vector<std::vector<long>> out;
  for (const Item& it : items) {
    if (!it.active) continue;
    std::vector<long> one{it.layer, it.selected, it.arc ? 1L : 0L, it.line ? 1L : 0L};
    if (it.line) {
      one.push_back(it.line->pointscount());
      for (const Cutout& c : it.line->cutouts) one.push_back(c.pointscount());
    }
    out.push_back(std::move(one));
  }
  std::sort(out.begin(), out.end());
  return out;
}

void load_fresh(const std::string& path) {
  reset_items();
  reset_layers();
  load_default_layers();
  loadcadfile(path.c_str());
}

// Saves the drawing and loads it into a fresh one: the same items with the same points. A
// load may still write texts in their loaded form (a group gains its number), so the file
// is compared after a second round: saving what was loaded gives the same file again.
void check_round_trip() {
  const std::string dir = fuzz::scratch_dir();
  const std::string first = dir + "/end1.skt", second = dir + "/end2.skt",
                    third = dir + "/end3.skt";
  const auto before = shapes();
  if (spider_save(first.c_str()) != 0) broken("the end save failed");
  load_fresh(first);
  if (shapes() != before) broken("the loaded drawing has other items or points");
  if (spider_save(second.c_str()) != 0) broken("the second save failed");
  load_fresh(second);
  if (spider_save(third.c_str()) != 0) broken("the third save failed");
  if (read_file(second) != read_file(third)) broken("the drawing did not load back the same");
}

void init_once() {
  static const bool done = [] {
    fuzz::scratch_dir();
    fuzz::silence_diagnostics();
    init_buttons();
    if (!al_init() || !al_init_primitives_addon() || !al_init_font_addon()) std::abort();
    al_init_user_event_source(&source);
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    window = al_create_bitmap(MAXSIDE, MAXSIDE);
    if (!window) std::abort();
    return true;
  }();
  (void)done;
}

// The program as start-up leaves it, with the start drawing loaded.
void start(ALLEGRO_EVENT_QUEUE* queue, ALLEGRO_FONT* font) {
  for (const auto& e : std::filesystem::directory_iterator(fuzz::scratch_dir()))
    std::filesystem::remove_all(e.path());
  test::reset_all();
  builtinFont = font;
  event_queue = queue;
  winw = WINW;
  winh = WINH;
  max_texturemap = MAXTEXTURE;
  scene = al_create_bitmap(winw, winh);
  al_set_target_bitmap(window);
  set_viewport(0, 0, winw, winh);
  create_menu_button();
  zoomratio = ratio_from_setting(get("Zoom Ratio").c_str(), 14);
  panratio = ratio_from_setting(get("Pan Ratio").c_str(), 13);
  style_defaults();
  paper_from_setting();
  alert_handler = answer_alert;
  chooser_handler = answer_chooser;
  const std::string path = fuzz::scratch_dir() + "/start.skt";
  fuzz::write_input(path.c_str(), reinterpret_cast<const unsigned char*>(START_DRAWING),
                    std::char_traits<char>::length(START_DRAWING));
  filename = path;
  load_default_layers();
  loadcadfile(path.c_str());
  px = py = pz = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  init_once();
  static ALLEGRO_EVENT_QUEUE* queue = [] {
    ALLEGRO_EVENT_QUEUE* q = al_create_event_queue();
    al_register_event_source(q, &source);
    return q;
  }();
  static ALLEGRO_FONT* font = al_create_builtin_font();
  al_flush_event_queue(queue);
  start(queue, font);

  Input in{data, size};
  input = &in;
  check_frame_state();
  for (int frame = 0; frame < MAXFRAMES && !in.done() && !quitrequested; ++frame) {
    for (int e = 0; e < EVENTSPERFRAME && !in.done() && decode(in); ++e) {
    }
    run_frame();
    check_frame_state();
  }
  // The frames still asked for, as the loop would run them; a quit ends the input.
  for (int frame = 0; frame < 20 && !quitrequested && frame_wants_continuous(); ++frame) {
    run_frame();
    check_frame_state();
  }
  input = nullptr;
  check_round_trip();

  al_flush_event_queue(queue);
  test::reset_all();  // the scene goes; the font and queue stay for the next input
  return 0;
}
