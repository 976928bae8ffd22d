// Turning, scaling and mirroring one item in place: every point and hole of a line, an arc's
// centre, bearings, radius and direction, and a text by the rule of its storage. Positions are
// world units, turns are degrees counter-clockwise; z is left as it is.
#pragma once

#include <optional>
#include <string>

#include "model/items.h"

namespace sketra {

// Turns the item about (cx, cy) by `degrees` (counter-clockwise positive); an arc keeps its
// radius, direction and sweep, a full circle its bearings.
void rotate_item(Item& it, double cx, double cy, double degrees);

// Scales the item about (cx, cy) by `factor`: points, an arc's centre and radius, and the
// widths, which are lengths too. The factor must pass `scale_factor_refusal`.
void scale_item(Item& it, double cx, double cy, double factor);

// Why `factor` cannot scale a drawing (zero, negative, not finite), or empty when it can.
std::optional<std::string> scale_factor_refusal(double factor);

// Mirrors the item in the line through (x1, y1) and (x2, y2), two distinct points. An arc
// reverses its direction so that it covers the mirrored sweep; a text has only its insertion
// point mirrored and keeps its baseline, so it still reads left to right.
void mirror_item(Item& it, double x1, double y1, double x2, double y2);

// A deep copy of the item's content (its texts, flags, line or arc), with a revision of its own.
Item copy_of_item(const Item& it);

}  // namespace sketra
