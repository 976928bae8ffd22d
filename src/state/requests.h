// What any module may ask of the frame: the repaint flags, and the commands and tools that
// travel as names. Widgets, tools and commands include this instead of the frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sketra {

constexpr std::size_t CALLBACKMAX = 255;          // characters `callback` holds
constexpr std::size_t QUEUEDCALLBACKMAX = 1023;   // characters `queuedcallback` holds
constexpr std::size_t CURRENTACTIVITYMAX = 1023;  // characters `currentactivity` holds
constexpr int NOVSYNCFRAMES = 10;                 // presentations without retrace after a resize

// Repaint flags: any module may set them, the frame consumes them.
extern int needtodrawscene;       // the drawing or the view changed: redraw `scene`
extern int needtoscrollscene;     // only the view's offsets moved (a pan): scroll `scene`
extern int needtoshowscene;       // restore the window from `scene`
extern int needtoshowmouse;       // draw the overlays again
extern int needtoshowmousetwice;  // a command ran: repaint the overlays once more later
extern std::uint8_t doflip;       // something was drawn this frame: present it
extern std::int8_t novsync;       // presentations left that do not wait for the retrace

// A step that must run again next frame even without input (a zoom mode, a pan drift)
// sets this; it is cleared at the start of every frame.
extern int needanotherframe;

// Commands and tools travel as names.
extern std::string callback;         // command to run this frame, empty when none
extern std::string handledcallback;  // the name the running command handler was found by
extern std::string queuedcallback;   // command to run as soon as `callback` is free
extern std::string currentactivity;  // interactive tool in progress, empty when none
extern int activitystarted;          // `currentactivity` was named anew: restart its tool
extern int replay;                   // reload "new.skt" every frame while set
extern int quitrequested;            // "File Quit" ended the program: the loop stops

// Names the tool to run from now on; its state restarts at 0 at the next tool step.
void start_activity(const std::string& name);

void reset_requests();  // flags and names back to their start values (tests)

}  // namespace sketra
