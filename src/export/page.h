// The printed page: paper size and orientation, where the drawing lands on the paper, and the
// one cairo routine that draws the items of a print pass onto it (PDF, SVG, PostScript, PNG).
#pragma once

#include <cstdio>
#include <string>

#include "model/items.h"

typedef struct _cairo cairo_t;

namespace sketra {

extern double paperwidth, paperheight;  // the chosen paper in inches, before orientation
void reset_page();                      // Letter paper again (tests)

constexpr double PrintMargin = 0.25;          // inches kept free when fitting to the paper
constexpr double PrintMinWidth = 0.1 / 25.4;  // thinnest printed stroke: 0.1 mm, in inches
constexpr double DefaultImageDPI = 300;       // PNG resolution when "Image DPI" is unset
constexpr double PlotterUnitsPerInch = 1016;  // HPGL plotter units

// Width and height from a "Set Paper Size " command text (the word after the prefix, then the
// width, an 'x' and the height); a missing number reads as 0.
void read_paper_size(const std::string& command, double* width, double* height);
// Start-up: `paperwidth` and `paperheight` from the "Paper Size" setting; a setting that
// gives no positive size keeps Letter.
void paper_from_setting();

// Bounding box of what a print pass draws, in drawing inches, stroke half-widths included.
struct PrintExtents {
  double xmin, xmax, ymin, ymax;
  bool empty() const { return !(xmin <= xmax && ymin <= ymax); }
};
PrintExtents print_extents(const int* order, int count);  // the items of the pass
PrintExtents drawing_extents();                           // every item that would print

// Where the drawing goes on the page: page inches measured from the lower left corner are
// drawing inches times `scale` plus (`dx`, `dy`).
struct PageLayout {
  double width, height;  // page size in inches, orientation applied
  double scale;          // paper inches per drawing inch
  double dx, dy;
};
// From `paperwidth`, `paperheight` and the settings "Print Orientation" and "Print Scale".
PageLayout page_layout(const PrintExtents& extents);

// The colour an item prints in: its own or its layer's, with its alpha, never a selection or
// highlight colour; pure white prints black, which paper would hide.
struct PrintColour {
  unsigned char r, g, b, a;
};
PrintColour print_colour(const Item& item);

// Draws the items (indices in walk order) onto a cleared page; the context's user space is
// page points (1/72 inch) from the top left corner, times `pixels_per_point` for images.
void draw_page(cairo_t* cr, const PageLayout& page, const int* order, int count);

enum class PageFormat { PDF, SVG, PostScript, PNG };
// The whole page in one format into `out`; false (reported on standard error) on failure.
bool write_page(std::FILE* out, const char* path, PageFormat format, const int* order, int count);
// The page as PDF bytes in memory (for the printer queue); false when cairo failed.
bool page_pdf_bytes(std::string* pdf, const int* order, int count);

// The page outline in drawing coordinates, corners in order around the page, for the scene's
// preview frame; false when there is no paper to show.
bool page_frame(double xs[4], double ys[4]);

}  // namespace sketra
