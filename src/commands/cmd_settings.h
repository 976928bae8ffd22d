// The settings and view commands: typed snap, width and layer, the navigation ratios, the
// view fits, the print options, the drawing modes, end caps and borders, replay and auto
// centre. Most store the chosen menu command in the settings, where the menu marks it.
#pragma once

#include <cstdint>
#include <string>

namespace sketra {

constexpr std::size_t PRINTFILETYPEMAX = 1023;  // characters of `PrintFileType`

extern std::string PrintFileType;  // the export target named by "Set Print Output "
extern std::uint8_t replaypause;   // replay paused (it reloads all the same)

// A typed value of `text` from `p` on: the number there, combined strictly left to right
// with each "/", "*", "-" or "+" and the number behind it up to the next blank, then
// converted to inches by its unit. `end` becomes the position of that blank or the end.
double typed_value(const std::string& text, std::size_t p, std::size_t& end);

// The parameter text made ready for typed values: cut at its first control character, ","
// and ";" turned into blanks. Returns the position after the leading hotkeys and blanks.
std::size_t prepare_typed(std::string& text);

void set_snap();               // "Set Snap": spacing and origin from typed values
void set_width();              // "Set Width": the style's width, also of the selected items
void set_layer();              // "Set Layer": the current layer, the selection moved to it
void set_pan_ratio();          // "Set Pan Ratio ...": `panratio` from the chosen entry
void set_zoom_ratio();         // "Set Zoom Ratio ...": `zoomratio` from the chosen entry
void zoom_to_extents();        // "Zoom To Extents": the whole drawing in the window
void zoom_one_to_one();        // "Zoom One To One": offsets recomputed about the centre
void set_paper_size();         // "Set Paper Size ...": the paper (export/page.h) from the label
void set_print_output();       // "Set Print Output ...": the export target
void set_print_orientation();  // "Set Print Orientation ...": stored
void set_print_scale();        // "Set Print Scale ...": toggled
void set_print_ratio();        // "Set Print Ratio": the typed ratio that "To Scale" prints at
void set_gcode_feed();         // "Set G-code Feed": the typed feed of G-code exports
void set_text_height();        // "Set Text Height": the typed height of new texts
void show_preview_frame();     // "Show Preview Frame": toggled
void set_linestring_mode();    // "Set Linestring Mode ...": stored
void set_line_mode();          // "Set Line Mode ...": stored
void set_angle_mode();         // "Set Angle ...": stored, read by the angle lock
void end_caps();               // "End Caps": toggled, applied to the selection
void border_on_filled_poly();  // "Border on Filled Poly": toggled, applied to the selection
void show_layers();            // "Show Layers": the layers panel toggled, kept in the settings
void replay_start();           // "Replay Start": asks first when there are unsaved changes
void replay_pause();           // "Replay Pause": flips the pause while replaying
void replay_cancel();          // "Replay Cancel": ends the replay
void auto_center();            // "Auto Center": toggled

// The first view of a drawing opened from the command line: Zoom To Extents when its items
// do not all lie inside the current view, which stays as it is otherwise. True when it fitted.
bool fit_start_view();

void reset_settings_commands();  // values back to their start values (tests)

}  // namespace sketra
