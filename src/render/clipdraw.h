// The primitives the renderer draws with, kept cheap whatever the zoom and the width. Drawn
// on a memory bitmap, every triangle costs a step per row it spans, seen or not: a stroke a
// million pixels wide, or a drawing zoomed far in, made one repaint take seconds. Shapes go to
// Allegro's primitives unchanged unless their stroke is wider than the target or their points
// lie very far beyond it (a triangle, unless it reaches beyond the target by more than the
// target's size); those are drawn as the part that covers the target, piece by piece.
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>

namespace sketra {

// As al_draw_polyline with round joins; `roundcaps` picks round ends, else flat ones.
void bounded_polyline(const float* v, int n, bool roundcaps, ALLEGRO_COLOR colour, float thickness);
// As al_draw_polygon with round joins.
void bounded_polygon(const float* v, int n, ALLEGRO_COLOR colour, float thickness);
// As al_draw_filled_circle.
void bounded_filled_circle(float cx, float cy, float r, ALLEGRO_COLOR colour);
// As al_draw_arc with a thickness above 0 (angles in radians, clockwise on screen from +x).
void bounded_arc(float cx, float cy, float r, float start, float delta, ALLEGRO_COLOR colour,
                 float thickness);
// As al_draw_prim of a triangle list.
void bounded_triangles(const ALLEGRO_VERTEX* v, int n);
// As al_draw_indexed_prim of a triangle list of `n` corners.
void bounded_indexed_triangles(const ALLEGRO_VERTEX* v, const int* corners, int n);

// Whether the bounded calls draw a shape spanning the screen box (x1, y1)-(x2, y2), with
// strokes `half` pixels either side of its lines, clipped; a culled redraw that would draw
// parts of such a shape draws it whole instead, so that both come out the same.
bool drawn_clipped(float x1, float y1, float x2, float y2, float half);

// The clipped drawing of each, whatever the shape's size (the bounded calls choose it).
void clipped_polyline(const float* v, int n, bool closed, bool roundcaps, ALLEGRO_COLOR colour,
                      float thickness);
void clipped_filled_circle(float cx, float cy, float r, ALLEGRO_COLOR colour);
void clipped_arc(float cx, float cy, float r, float start, float delta, ALLEGRO_COLOR colour,
                 float thickness);
void clipped_triangles(const ALLEGRO_VERTEX* v, int n);

}  // namespace sketra
