// The selection commands: all, by current layer, by the groups or layers of the selection,
// invert, none, by item type, and the selection filter settings.
#pragma once

#include <cstddef>

namespace sketra {

constexpr std::size_t GROUPLISTSHOWN = 4096;  // characters of the group list a line shows

void select_all();                     // "Select All"
void select_all_in_current_layer();    // "Select All in Current Layer"
void select_all_in_selected_groups();  // "Select All in Selected Groups"
void select_all_in_selected_layers();  // "Select All in Selected Layers"
void invert_selection();               // "Invert Selection"
void select_none();                    // "Select None": also clears every highlight
void select_points();                  // "Select Points": items of one point
void select_lines();                   // "Select Lines": items of two points
void select_linestrings();             // "Select Linestrings Open", "... Closed", "... Filled"
void select_filter();                  // any other "Select ...": the filter settings

}  // namespace sketra
