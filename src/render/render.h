// Drawing of items by the "Draw" pass: colours, screen-vertex lists, lines, fills and arcs.
// The walk calls these at fixed places for every item, whatever the operation; only the
// draw_* calls belong to "Draw" alone.
#pragma once

#include <allegro5/allegro.h>

#include <vector>

#include "model/extents.h"
#include "model/items.h"

namespace sketra {

// Colour bytes of an item after the layer, highlight and selection rules.
struct DrawColour {
  unsigned char r, g, b, a;
};

// On-screen values of one arc: sizes in pixels, normalised bearings and the signed sweep.
struct ArcView {
  float linewidth;
  float arcradius;
  double angle1, angle2;  // normalised into [0, 360]
  float angledelta;       // degrees, negative for counter-clockwise
  int dir;                // +1 or -1
};

extern std::vector<float> vertices;     // screen x, y pairs of the current item's rings
extern std::vector<int> vertex_counts;  // vertices per ring, then a 0 entry
extern int next_vertex, next_vertex_count;
extern float minwidth;  // thinnest stroke in pixels

DrawColour resolve_colour(const Item& item);  // every pass, per item

// Lines, fills and arcs take the colour premultiplied by its alpha (markers take it as it is).
ALLEGRO_COLOR premultiplied(DrawColour c);

// The window rectangle a drawing pass has to fill, in pixels: a redraw leaves out the items
// that cannot reach into it. Off, every item is drawn (the overlays, export-like uses).
struct DrawWindow {
  bool on = false;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // x1 <= x < x2, y1 <= y < y2
};
extern DrawWindow drawwindow;

// False only when nothing the "Draw" pass would draw for the item of slot `index`, moved by
// (dx, dy) world units, can touch `drawwindow`: its rings or arc grown by half the stroke, the
// markers and the antialiasing, from its kept extents. Values that are not finite are never
// left out.
bool item_reaches_window(int index, double dx, double dy);
bool extents_reach_window(const ItemExtents& e, double dx, double dy);  // the same, for `e`

// The drawing's area that `drawwindow` shows, grown by what every item adds at this zoom beyond
// half its own width (the thinnest stroke, the margin); false when the view cannot say (a
// scale that is not finite and positive, or unequal pixel sizes across and up).
bool drawwindow_area(WorldBox& area);

// Draws an unfilled line only where its chunks (kept in `e` for a long line, else each
// segment) reach into `drawwindow`, in the pixels and order the whole line would give there:
// the markers, then the runs of reaching chunks as strokes. False, with nothing drawn, when
// the whole line is to be drawn instead (it lies within the window, every chunk reaches, or it
// is too small on screen to split).
bool draw_line_chunks(const ItemLine& line, const ItemExtents& e, bool displaced, double dx,
                      double dy, DrawColour c);

void vertices_begin(const ItemLine& line);    // before the main ring's points
void vertex_add(double x, double y);          // one point (after any displacement), world units
void vertices_ring_end();                     // after every ring's points
void vertices_cutout_begin(int pointscount);  // before a cutout ring that has points
void vertices_end();                          // after the last ring: the 0 entry

// Positions handed to these hooks are world units after any displacement; they map them.
void draw_point_marker(double x, double y, const ItemLine& line, DrawColour c);  // "Draw" only
void draw_line_record(const ItemLine& line, DrawColour c);  // after the rings were walked

// A text item's glyph strokes at its line's width, moved by (dx, dy) world units.
void draw_text_item(const Item& item, double dx, double dy, DrawColour c);

ArcView arc_view(const ItemArc& arc);  // every pass, per arc (hit testing uses it too)
void draw_arc(double cx, double cy, const ArcView& view, const ItemArc& arc,
              DrawColour c);  // (cx, cy): the centre in world units, after any displacement

// Main ring counter-clockwise and holes clockwise on screen, reversing rings in place.
void fix_polygon_winding_direction(float* vertices, int* vertex_counts);

void reset_render();  // releases the vertex buffers, switches `drawwindow` off (tests)

}  // namespace sketra
