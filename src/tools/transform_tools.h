// The tools that turn, scale and mirror the selection: "Rotate" takes a base point and an
// angle, "Scale" a base point and a factor, "Mirror" the two points of a mirror line and
// whether to keep the originals. Each previews the selection as it would become and changes
// the drawing in one step.
#pragma once

namespace sketra {

void rotate_tool_step();        // one frame of "Rotate"
void scale_tool_step();         // one frame of "Scale"
void mirror_tool_step();        // one frame of "Mirror"
void transform_tool_restart();  // back to state 0 (a tool was named anew)

// A key typed while "Mirror" asks whether to keep the originals: Y or N answer it, and so
// does Enter (no). True when the key was taken.
bool transform_tool_takes_key(int c);

// Escape while one of these tools waits: the tool ends, the selection stays. True when it
// ended one.
bool cancel_transform_tool();

// Draws the previewed selection (the overlay of a preview); false, drawing nothing, when no
// preview of these tools is showing.
bool draw_transform_preview();

void reset_transform_tools();  // everything back to its start values (tests)

}  // namespace sketra
