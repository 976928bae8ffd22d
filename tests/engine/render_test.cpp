// Item rendering: colours, screen-vertex lists, fills with holes, strokes and arcs, probed on
// a memory bitmap. Probes sit well inside or well outside shapes, never on their edges.
#include "render/render.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "base/view.h"
#include "engine/render_cache.h"
#include "engine/spider.h"
#include "model/items.h"
#include "model/layers.h"
#include "support/alloc_count.h"
#include "support/bitmap.h"
#include "support/capture.h"
#include "support/drawing.h"
#include "support/text_drawing.h"

namespace sketra {
namespace {

using test::arc;
using test::line;
using test::Rgba;
using Ring = std::vector<Point3>;  // world inches

constexpr int kSize = 200;  // bitmap side; world 0..2 inches at zoom 1

class RenderTest : public test::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    bitmap_ = test::memory_bitmap(kSize, kSize);
    ASSERT_NE(bitmap_, nullptr);
    al_set_target_bitmap(bitmap_);
    al_clear_to_color(al_map_rgb(0, 0, 0));
    set_viewport(0, 0, kSize, kSize);
  }
  void TearDown() override {
    al_set_target_bitmap(nullptr);
    al_destroy_bitmap(bitmap_);
    DrawingTest::TearDown();
  }

  Rgba pixel(int x, int y) { return test::pixel(bitmap_, x, y); }
  // Pixel of the screen position of a world point.
  Rgba at(double x, double y) {
    return pixel(static_cast<int>(real2screenx(x)), static_cast<int>(real2screeny(y)));
  }

  ALLEGRO_BITMAP* bitmap_ = nullptr;
};

// The scene draws through the kept triangles, and item by item past their memory bound: the
// pictures below must hold on both paths.
enum class DrawPath { PerItem, KeptTriangles };

class RenderPathsTest : public RenderTest, public ::testing::WithParamInterface<DrawPath> {
 protected:
  void draw() {
    if (GetParam() == DrawPath::KeptTriangles) {
      cache_draw("All");
      EXPECT_EQ(render_cache_stats().drawnperitem, 0);  // no item left to the per-item path
    } else {
      spider_draw();
    }
  }
};

INSTANTIATE_TEST_SUITE_P(BothPaths, RenderPathsTest,
                         ::testing::Values(DrawPath::PerItem, DrawPath::KeptTriangles),
                         [](const ::testing::TestParamInfo<DrawPath>& i) {
                           return i.param == DrawPath::PerItem ? "PerItem" : "KeptTriangles";
                         });

#define EXPECT_RGB(p, R, G, B) \
  do {                         \
    Rgba q_ = (p);             \
    EXPECT_NEAR(q_.r, R, 3);   \
    EXPECT_NEAR(q_.g, G, 3);   \
    EXPECT_NEAR(q_.b, B, 3);   \
  } while (0)

// A thick horizontal bar across the middle of the bitmap, on layer 3 (red).
const Ring kBar = {{0.2, 1.0}, {1.8, 1.0}};

// ---- colours ----------------------------------------------------------------------------

TEST_F(RenderTest, ColourFollowsOwnLayerHighlightAndSelection) {
  struct Case {
    int useowncolor, highlighted, selected;
    Rgba expected;
  } cases[] = {
      {1, 0, 0, {10, 20, 30, 255}},     // own colour
      {0, 0, 0, {255, 0, 0, 127}},      // layer 3's colour, alpha included
      {1, 1, 0, {255, 255, 0, 255}},    // highlight beats both
      {0, 1, 7, {255, 255, 255, 255}},  // selection beats highlight
      {1, 0, 1000, {255, 255, 255, 255}},
      {0, 0, -1, {255, 255, 255, 255}},  // any non-zero number is selected
  };
  for (const Case& c : cases) {
    Item item;
    item.layer = 3;
    item.r = 10, item.g = 20, item.b = 30, item.a = 255;
    item.useowncolor = c.useowncolor;
    item.highlighted = c.highlighted;
    item.selected = c.selected;
    DrawColour got = resolve_colour(item);
    EXPECT_EQ(got.r, c.expected.r);
    EXPECT_EQ(got.g, c.expected.g);
    EXPECT_EQ(got.b, c.expected.b);
    EXPECT_EQ(got.a, c.expected.a);
  }
}

TEST_P(RenderPathsTest, SelectedDrawsOpaqueWhiteAndHighlightedOpaqueYellow) {
  line(3, kBar, {.width = 0.2, .endcaps = 0}).own_colour(10, 20, 30, 40).selected(3).highlighted();
  line(6, {{0.2, 0.5}, {1.8, 0.5}}, {.width = 0.2, .endcaps = 0}).highlighted();
  al_clear_to_color(al_map_rgb(64, 64, 64));
  draw();
  EXPECT_RGB(at(1.0, 1.0), 255, 255, 255);
  EXPECT_RGB(at(1.0, 0.5), 255, 255, 0);
  EXPECT_RGB(at(1.0, 1.5), 64, 64, 64);
}

TEST_P(RenderPathsTest, LayerColourWithHalfAlphaBlendsPremultiplied) {
  line(3, kBar, {.width = 0.2, .endcaps = 0});  // red, alpha 127
  al_clear_to_color(al_map_rgb(64, 64, 64));
  draw();
  // 0.498 * red over 0.502 * grey; straight alpha would saturate red to 255.
  EXPECT_RGB(at(1.0, 1.0), 159, 32, 32);
}

TEST_P(RenderPathsTest, PointMarkersUseTheColourBytesUnpremultiplied) {
  line(0, {{0.5, 0.5}, {1.5, 1.5}}, {.width = 0.2, .showlines = false, .showpoints = true})
      .own_colour(200, 100, 0, 127);
  draw();  // over black: the bytes as they are, not halved by the alpha
  EXPECT_RGB(at(0.5, 0.5), 200, 100, 0);
  EXPECT_RGB(at(1.5, 1.5), 200, 100, 0);
  EXPECT_RGB(at(0.56, 0.5), 200, 100, 0);  // inside the radius of 10 px
  EXPECT_RGB(at(1.0, 1.0), 0, 0, 0);       // no segment without showlines
}

// ---- fills and holes --------------------------------------------------------------------

TEST_P(RenderPathsTest, HoleShowsBackgroundForEitherWinding) {
  const Ring outer = {{0.2, 0.2}, {1.8, 0.2}, {1.8, 1.8}, {0.2, 1.8}};  // counter-clockwise
  const Ring hole = {{0.7, 0.7}, {1.3, 0.7}, {1.3, 1.3}, {0.7, 1.3}};
  auto reversed = [](Ring r) { return Ring(r.rbegin(), r.rend()); };
  for (int flip_outer = 0; flip_outer < 2; ++flip_outer) {
    for (int flip_hole = 0; flip_hole < 2; ++flip_hole) {
      SCOPED_TRACE("outer reversed " + std::to_string(flip_outer) + ", hole reversed " +
                   std::to_string(flip_hole));
      reset_items();
      al_clear_to_color(al_map_rgb(0, 0, 0));
      // Opaque (10, 20, 30) would be too dark to tell; use green.
      line(0, flip_outer ? reversed(outer) : outer,
           {.width = 0.02, .filled = true, .showlines = false})
          .hole(flip_hole ? reversed(hole) : hole)
          .own_colour(0, 255, 0);
      draw();
      EXPECT_RGB(at(0.45, 1.0), 0, 255, 0);  // the ring around the hole
      EXPECT_RGB(at(1.0, 0.45), 0, 255, 0);
      EXPECT_RGB(at(1.0, 1.0), 0, 0, 0);  // the hole
      EXPECT_RGB(at(1.9, 1.9), 0, 0, 0);  // outside
    }
  }
}

TEST_P(RenderPathsTest, FilledBorderOutlinesOnlyTheMainRingUnlessShowlines) {
  const Ring outer = {{0.2, 0.2}, {1.8, 0.2}, {1.8, 1.8}, {0.2, 1.8}};
  const Ring hole = {{0.6, 0.6}, {1.4, 0.6}, {1.4, 1.4}, {0.6, 1.4}};
  struct Case {
    bool showlines, closed;
    bool hole_edge_drawn;   // 0.2-inch stroke reaches 0.05 into the hole
    bool outer_band_drawn;  // 0.05 outside the outer edge
    bool closing_drawn;     // 0.05 outside the segment from the last point back to the first
  } cases[] = {
      {0, 0, false, false, false},  // fill and a 2-pixel outline of the main ring
      {1, 1, true, true, true},     // every ring outlined at the item's width
      {1, 0, false, true, false},   // open border: a polyline of the main ring only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("showlines " + std::to_string(c.showlines) + " closed " +
                 std::to_string(c.closed));
    reset_items();
    al_clear_to_color(al_map_rgb(0, 0, 0));
    line(0, outer,
         {.width = 0.2, .closed = c.closed, .filled = true, .showlines = c.showlines, .endcaps = 0})
        .hole(hole)
        .own_colour(255, 255, 255);
    draw();
    EXPECT_RGB(at(0.4, 1.0), 255, 255, 255);
    EXPECT_RGB(at(1.0, 1.0), 0, 0, 0);
    int hole_edge = at(0.65, 1.0).r;
    EXPECT_EQ(hole_edge > 128, c.hole_edge_drawn);
    int outer_band = at(1.0, 1.85).r;
    EXPECT_EQ(outer_band > 128, c.outer_band_drawn);
    int closing = at(0.15, 1.0).r;
    EXPECT_EQ(closing > 128, c.closing_drawn);
  }
}

// ---- strokes ----------------------------------------------------------------------------

TEST_P(RenderPathsTest, StrokeThinnerThanAPixelIsDrawnOnePixelWide) {
  // A band of 0.1 px a quarter pixel above the centres of row 100 would cover no pixel centre;
  // a 1-px band covers row 100.
  double y = screen2realy(100.25);
  line(0, {{0.2, y}, {1.8, y}}, {.width = 0.001, .endcaps = 0}).selected();  // opaque white
  arc(0, {screen2realx(100.5), screen2realy(100.5)}, 50.25 / 100, 0, 360,
      {.width = 0.001, .endcaps = 0})
      .selected();
  draw();
  EXPECT_RGB(pixel(40, 100), 255, 255, 255);  // the line
  EXPECT_RGB(pixel(40, 99), 0, 0, 0);
  EXPECT_RGB(pixel(40, 101), 0, 0, 0);
  EXPECT_RGB(pixel(100, 50), 255, 255, 255);   // the top of the circle
  EXPECT_RGB(pixel(100, 150), 255, 255, 255);  // its bottom
}

TEST_P(RenderPathsTest, EndCapsRoundOpenLinesAndArcs) {
  for (char endcaps = 0; endcaps < 2; ++endcaps) {
    SCOPED_TRACE("endcaps " + std::to_string(endcaps));
    reset_items();
    al_clear_to_color(al_map_rgb(0, 0, 0));
    // A polyline with a round join, 20 px wide, and an arc from north to east, 20 px wide.
    line(0, {{0.2, 1.7}, {0.8, 1.7}, {0.8, 1.9}}, {.width = 0.2, .endcaps = endcaps}).selected();
    arc(0, {1.0, 0.8}, 0.6, 0, 90, {.width = 0.2, .endcaps = endcaps}).selected();
    draw();
    EXPECT_RGB(at(0.5, 1.7), 255, 255, 255);         // the segment itself
    EXPECT_EQ(at(0.14, 1.7).r > 128, endcaps == 1);  // beyond the polyline's start
    EXPECT_RGB(at(1.0 + 0.6 * std::sin(0.7), 0.8 + 0.6 * std::cos(0.7)), 255, 255, 255);
    EXPECT_EQ(at(0.94, 1.4).r > 128, endcaps == 1);  // west of the start, at north
    EXPECT_EQ(at(1.6, 0.74).r > 128, endcaps == 1);  // south of the end, at east
    EXPECT_RGB(at(1.06, 1.4), 255, 255, 255);        // inside the arc just after its start
  }
}

TEST_P(RenderPathsTest, OnePointLineIsADotOfTheLineWidth) {
  line(0, {{1.0, 1.0}}, {.width = 0.2}).selected();
  draw();
  EXPECT_RGB(at(1.0, 1.0), 255, 255, 255);
  EXPECT_RGB(at(1.06, 1.0), 255, 255, 255);  // 6 px of a 10 px radius
  EXPECT_RGB(at(1.15, 1.0), 0, 0, 0);        // 15 px away
}

// ---- texts ------------------------------------------------------------------------------

// "H" 1.05 high at (0.2, 0.4), 0.05 a font unit: stems at x 0.4 and 1.1 from y 0.4 to 1.45,
// the bar at y 0.95. Drawn 6 px wide; its stored points (a baseline segment) draw nothing.
TEST_P(RenderPathsTest, TextIsDrawnAsItsGlyphStrokes) {
  test::text(0, {0.2, 0.4, 0}, 1.05, 0, "H", 0.06).selected();
  draw();
  EXPECT_RGB(at(0.4, 0.7), 255, 255, 255);    // the left stem
  EXPECT_RGB(at(1.1, 1.3), 255, 255, 255);    // the right stem
  EXPECT_RGB(at(0.75, 0.95), 255, 255, 255);  // the bar
  EXPECT_RGB(at(0.75, 1.2), 0, 0, 0);         // between the stems
  EXPECT_RGB(at(0.75, 0.4), 0, 0, 0);         // the baseline between them
  // Turned a quarter about (1.6, 0.2): the stems lie across, the left one at y 0.4.
  reset_items();
  al_clear_to_color(al_map_rgb(0, 0, 0));
  test::text(0, {1.6, 0.2, 0}, 1.05, 90, "H", 0.06).selected();
  draw();
  EXPECT_RGB(at(1.3, 0.4), 255, 255, 255);
  EXPECT_RGB(at(1.3, 0.75), 0, 0, 0);
}

TEST_P(RenderPathsTest, MissingGlyphIsABoxNamedOnce) {
  test::text(0, {0.2, 0.4, 0}, 1.0, 0, "\u20ac\u20ac", 0.02).selected();
  const test::Output o = test::capture([&] {
    draw();
    draw();
  });
  std::vector<std::string> named;
  for (const std::string& l : test::lines(o.out))
    if (l.rfind("Text:", 0) == 0) named.push_back(l);
  EXPECT_EQ(named, std::vector<std::string>{"Text: no glyph for U+20AC"});
  EXPECT_RGB(at(0.3, 0.9), 255, 255, 255);  // the first box's left side
  EXPECT_RGB(at(0.6, 0.7), 0, 0, 0);        // its inside
}

// ---- arcs -------------------------------------------------------------------------------

TEST_P(RenderPathsTest, ArcAnglesAreNormalisedAndSweepFollowsDirection) {
  struct Case {
    double a1, a2;
    int dir;
    double n1, n2;
    float delta;
    std::vector<double> covered, uncovered;  // bearings probed on the arc's centre line
  } cases[] = {
      {350, 10, 1, 350, 10, 20, {0}, {90, 180, 270}},  // clockwise through north
      {350, 10, -1, 350, 10, -340, {90, 180, 270}, {0}},
      {0, 360, 1, 0, 360, 360, {0, 90, 180, 270}, {}},  // full circles both ways
      {0, 360, -1, 0, 360, 360, {0, 90, 180, 270}, {}},
      {360, 0, -1, 360, 0, 360, {0, 90, 180, 270}, {}},
      {-90, 450, 1, 270, 90, 180, {0, 315, 45}, {180}},  // out-of-range equivalents
      {-90, 450, -1, 270, 90, -180, {180}, {0}},
      {720, 90, 1, 360, 90, 90, {45}, {180, 270}},
      {10, 350, 1, 10, 350, 340, {180}, {0}},
      {10, 350, 0, 10, 350, -20, {0}, {180}},  // dir 0 runs counter-clockwise
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a1) + " .. " + std::to_string(c.a2) + " dir " +
                 std::to_string(c.dir));
    reset_items();
    al_clear_to_color(al_map_rgb(0, 0, 0));
    int i = arc(0, {1.0, 1.0}, 0.6, c.a1, c.a2, {.dir = c.dir, .width = 0.1, .endcaps = 0});
    ArcView v = arc_view(*items[i].arc);
    EXPECT_DOUBLE_EQ(v.angle1, c.n1);
    EXPECT_DOUBLE_EQ(v.angle2, c.n2);
    EXPECT_FLOAT_EQ(v.angledelta, c.delta);
    EXPECT_EQ(v.dir, c.dir > 0 ? 1 : -1);
    EXPECT_DOUBLE_EQ(items[i].arc->angle1, c.a1);  // the stored angles stay
    items[i].selected = 1;
    draw();
    for (double b : c.covered) {
      SCOPED_TRACE("covered " + std::to_string(b));
      double r = 3.14159265358979 * b / 180;
      EXPECT_RGB(at(1.0 + 0.6 * std::sin(r), 1.0 + 0.6 * std::cos(r)), 255, 255, 255);
    }
    for (double b : c.uncovered) {
      SCOPED_TRACE("uncovered " + std::to_string(b));
      double r = 3.14159265358979 * b / 180;
      EXPECT_RGB(at(1.0 + 0.6 * std::sin(r), 1.0 + 0.6 * std::cos(r)), 0, 0, 0);
    }
  }
}

TEST_F(RenderTest, ArcViewSizesInPixelsAtTheCurrentZoom) {
  xscale = yscale = 2.5;
  ItemArc arc;
  arc.radius = 0.4;
  arc.width = 0.002;  // half a pixel: the view keeps it, drawing raises it
  ArcView v = arc_view(arc);
  EXPECT_FLOAT_EQ(v.arcradius, 100.0f);
  EXPECT_FLOAT_EQ(v.linewidth, 0.5f);
}

TEST_F(RenderTest, HugeOrInfiniteArcAnglesDoNotStallThePass) {
  ItemArc arc;
  arc.radius = 0.5;
  arc.angle1 = 1e300;
  arc.angle2 = -1e300;
  ArcView v = arc_view(arc);
  EXPECT_GE(v.angle1, 0);
  EXPECT_LE(v.angle1, 360);
  EXPECT_GE(v.angle2, 0);
  EXPECT_LE(v.angle2, 360);
  arc.angle1 = INFINITY;
  arc.angle2 = -INFINITY;
  v = arc_view(arc);
  EXPECT_TRUE(std::isnan(v.angle1));
  EXPECT_TRUE(std::isnan(v.angle2));
  draw_arc(1, 1, v, arc, {255, 255, 255, 255});  // draws nothing sensible, but returns
}

// Values that a file can hold but Allegro's primitives assert on (a negative or non-finite
// radius, thickness or position) are never handed to them: such an arc is skipped, and the
// rest of the drawing is still drawn. Lines with a vertex beyond single precision made the
// fill hang; they are skipped too.
TEST_P(RenderPathsTest, ArcsAndLinesWithUnusableValuesDrawWithoutFault) {
  const double nan = NAN, inf = INFINITY;
  const struct {
    double cx, cy, radius, a1, a2, width;
  } arcs[] = {
      {1, 1, -1, 0, 360, 0.1},   {1, 1, nan, 0, 360, 0.1},  {1, 1, inf, 0, 360, 0.1},
      {1, 1, -inf, 0, 90, 0.1},  {1, 1, 0.5, nan, 90, 0.1}, {1, 1, 0.5, 0, 90, nan},
      {1, 1, 0.5, 0, 90, -inf},  {1, 1, 0.5, 0, 90, inf},   {nan, 1, 0.5, 0, 90, 0.1},
      {1, inf, 0.5, 0, 90, 0.1}, {1, 1, 1e300, 0, 90, 0.1}, {1, 1, 0.5, 0, 90, -5},
  };
  for (const auto& a : arcs) {
    arc(3, {a.cx, a.cy}, a.radius, a.a1, a.a2, {.dir = 1, .width = a.width, .endcaps = 1});
    arc(3, {a.cx, a.cy}, a.radius, a.a1, a.a2, {.dir = -1, .width = a.width, .endcaps = 0});
  }
  const Ring bad[] = {{{nan, 1}, {1, 1}}, {{1, inf}, {1.5, 1}, {1, 1.5}}, {{0.5, 0.5}, {1e300, 1}}};
  for (const Ring& r : bad)
    for (bool filled : {false, true}) {
      line(3, r, {.width = 0.1, .filled = filled, .showpoints = true});
      line(3, r, {.width = nan, .closed = true, .filled = filled, .showpoints = true}).hole(r);
      line(3, r, {.width = -inf, .closed = true, .filled = filled, .showlines = false});
    }
  line(0, kBar, {.width = 0.2, .endcaps = 0}).own_colour(0, 0, 255);  // layer 0 is drawn last
  draw();
  EXPECT_RGB(at(1.0, 1.0), 0, 0, 255);
}

// ---- ring orientation -------------------------------------------------------------------

TEST(WindingTest, MainRingCounterClockwiseAndHolesClockwiseOnScreen) {
  // Screen y grows downward: (0,0) (10,0) (10,10) (0,10) runs clockwise on screen.
  const std::vector<float> cw = {0, 0, 10, 0, 10, 10, 0, 10};
  const std::vector<float> ccw = {0, 10, 10, 10, 10, 0, 0, 0};
  struct Case {
    std::string name;
    std::vector<float> in;
    std::vector<int> counts;
    std::vector<float> out;
  } cases[] = {
      {"clockwise main is reversed", cw, {4, 0}, ccw},
      {"counter-clockwise main stays", ccw, {4, 0}, ccw},
      {"counter-clockwise hole is reversed",
       {0, 10, 10, 10, 10, 0, 0, 0, 2, 8, 8, 8, 8, 2, 2, 2},
       {4, 4, 0},
       {0, 10, 10, 10, 10, 0, 0, 0, 2, 2, 8, 2, 8, 8, 2, 8}},
      {"clockwise hole stays",
       {0, 10, 10, 10, 10, 0, 0, 0, 2, 2, 8, 2, 8, 8, 2, 8},
       {4, 4, 0},
       {0, 10, 10, 10, 10, 0, 0, 0, 2, 2, 8, 2, 8, 8, 2, 8}},
      {"odd count keeps its middle vertex", {0, 0, 10, 0, 5, 10}, {3, 0}, {5, 10, 10, 0, 0, 0}},
      {"zero area stays", {0, 0, 5, 5, 10, 10}, {3, 0}, {0, 0, 5, 5, 10, 10}},
      {"one and two vertices stay", {3, 4, 1, 1, 2, 2}, {1, 2, 0}, {3, 4, 1, 1, 2, 2}},
      {"only rings before the 0 entry",
       {0, 0, 10, 0, 10, 10, 0, 10, 9, 9},
       {4, 0, 1},
       {0, 10, 10, 10, 10, 0, 0, 0, 9, 9}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    fix_polygon_winding_direction(c.in.data(), c.counts.data());
    EXPECT_EQ(c.in, c.out);
  }
}

// ---- vertex lists -----------------------------------------------------------------------

// The vertex lists as the pass leaves them: each ring's screen positions, up to the 0 entry.
std::vector<std::vector<std::pair<float, float>>> rings_in_buffers() {
  std::vector<std::vector<std::pair<float, float>>> rings;
  int v = 0;
  for (int k = 0; vertex_counts[k] != 0; ++k) {
    rings.emplace_back();
    for (int i = 0; i < vertex_counts[k]; ++i, v += 2)
      rings.back().push_back({vertices[v], vertices[v + 1]});
  }
  return rings;
}

TEST_F(RenderTest, PointsOnThePixelOfTheLastKeptPointAreDropped) {
  // Screen x of each point: 10.2 (kept), 10.9 (same pixel), 11.3 (kept, exact position),
  // 11.95 (same pixel as 11.3), 12.0 (kept), 11.99 (back in the pixel of 11.3: kept).
  const double xs[] = {10.2, 10.9, 11.3, 11.95, 12.0, 11.99};
  Ring ring;
  for (double x : xs) ring.push_back({screen2realx(x), screen2realy(50.5)});
  line(0, ring, {.width = 0.01, .endcaps = 0});
  spider_draw();
  auto rings = rings_in_buffers();
  ASSERT_EQ(rings.size(), 1u);
  ASSERT_EQ(rings[0].size(), 4u);
  const float kept[] = {10.2f, 11.3f, 12.0f, 11.99f};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(rings[0][i].first, kept[i], 1e-4);
    EXPECT_NEAR(rings[0][i].second, 50.5f, 1e-4);
  }
}

TEST_F(RenderTest, ZoomedOutDrawingCollapsesToFewVertices) {
  xscale = yscale = 0.001;  // one pixel is ten inches
  yoffset = -5;             // every point well inside pixel (0, 199)
  Ring ring;
  for (int i = 0; i < 1000; ++i) ring.push_back({i * 0.005, std::sin(i * 0.1)});
  line(0, ring, {.width = 0.1});
  spider_draw();
  EXPECT_EQ(vertex_counts[0], 1);
  EXPECT_EQ(vertex_counts[1], 0);
}

TEST_F(RenderTest, EveryCutoutStartsItsRingAndEmptyCutoutsAddNone) {
  const Ring outer = {{0.2, 0.2}, {1.8, 0.2}, {1.8, 1.8}, {0.2, 1.8}};
  // The hole begins on the pixel where the main ring ended.
  const Ring hole = {{0.2, 1.8}, {0.8, 1.2}, {1.2, 1.2}};
  // Not filled: a fill would orient the rings in place after drawing them.
  int i = line(0, outer, {.width = 0.01, .showlines = false}).hole({}).hole(hole).hole({});
  spider_draw();
  auto rings = rings_in_buffers();
  ASSERT_EQ(rings.size(), 2u);
  EXPECT_EQ(rings[0].size(), 4u);
  ASSERT_EQ(rings[1].size(), 3u);
  EXPECT_FLOAT_EQ(rings[1][0].first, static_cast<float>(real2screenx(0.2)));
  EXPECT_FLOAT_EQ(rings[1][0].second, static_cast<float>(real2screeny(1.8)));
  EXPECT_GE(vertex_counts.size(), static_cast<size_t>(items[i].line->cutoutscount() + 2));
}

// Only a drawing pass needs screen positions: every other pass leaves the lists as the last
// redraw left them, however many points it walks.
TEST_F(RenderTest, OnlyTheDrawPassBuildsScreenVertices) {
  line(0, {{0.5, 0.5}, {1.5, 0.5}, {1.5, 1.25}}, {.width = 0.01, .endcaps = 0});
  spider_draw();
  using Rings = std::vector<std::vector<std::pair<float, float>>>;
  const Rings expected = {{{50, 150}, {150, 150}, {150, 75}}};
  ASSERT_EQ(rings_in_buffers(), expected);
  line(0, {{2, 2}, {3, 3}, {4, 2}, {5, 3}}, {.width = 0.01, .endcaps = 0}).hole({{2.5, 2.5}});
  GlobalDoubles_MX1 = -1, GlobalDoubles_MY1 = -1, GlobalDoubles_MX2 = 9, GlobalDoubles_MY2 = 9;
  for (const char* op :
       {"FindExtents", "SelectBox", "SelectNearest", "FindDistanceToNearest", "Move", "SetWidth"}) {
    SCOPED_TRACE(op);
    test::capture([&] { spider(op, "All", nullptr); });
    EXPECT_EQ(rings_in_buffers(), expected);
  }
}

TEST_F(RenderTest, BuffersGrowToTheLargestItemAndAreReused) {
  Ring big, small = {{0.1, 0.1}, {0.3, 0.3}};
  for (int i = 0; i < 50; ++i) big.push_back({0.03 * i, 1.0});
  line(0, small, {.width = 0.01, .endcaps = 0});
  line(0, big, {.width = 0.01, .endcaps = 0}).hole(small).hole(small).hole(small);
  spider_draw();
  EXPECT_EQ(vertices.size(), 100u + 3 * 4);
  EXPECT_EQ(vertex_counts.size(), 5u);
  const float* before = vertices.data();
  spider_draw();
  EXPECT_EQ(vertices.data(), before);  // an unchanged drawing redraws without allocating
}

// A filled ring with many holes: the vertex buffers grow geometrically, so the bytes that the
// first pass allocates grow with the hole count (grown exactly, hole by hole, they grew with
// its square), and the fill leaves every hole open while covering the ground between them.
TEST_F(RenderTest, ManyHolesFillInLinearWork) {
  std::size_t used[2];
  const int sides[2] = {30, 60};  // 900 and 3600 square holes of 2 pixels on a 3-pixel grid
  for (int s = 0; s < 2; ++s) {
    const int side = sides[s];
    reset_items();
    reset_render();
    al_clear_to_color(al_map_rgb(0, 0, 0));
    test::Built ring = line(3, {{0.05, 0.05}, {1.95, 0.05}, {1.95, 1.95}, {0.05, 1.95}},
                            {.width = 0.01, .closed = true, .filled = true, .showlines = false});
    ring.own_colour(255, 0, 0);
    for (int i = 0; i < side; ++i)
      for (int j = 0; j < side; ++j) {
        const double x = 0.1 + 0.03 * i, y = 0.1 + 0.03 * j;
        ring.hole({{x, y}, {x + 0.02, y}, {x + 0.02, y + 0.02}, {x, y + 0.02}});
      }
    const std::size_t before = test::allocated_bytes();
    spider_draw();
    used[s] = test::allocated_bytes() - before;
    EXPECT_EQ(next_vertex_count, side * side + 1);

    for (int k = 0; k < side; k += 7) {
      SCOPED_TRACE("hole " + std::to_string(k));
      const double x = 0.1 + 0.03 * k;
      EXPECT_RGB(at(x + 0.01, x + 0.01), 0, 0, 0);     // inside the hole
      EXPECT_RGB(at(x + 0.025, x + 0.01), 255, 0, 0);  // between two holes
    }
    EXPECT_RGB(at(1.93, 1.0), 255, 0, 0);
    EXPECT_RGB(at(1.98, 1.0), 0, 0, 0);
  }
  // Four times the holes: about four times the bytes, where the square gave sixteen.
  EXPECT_LT(used[1], 6 * used[0]) << used[0] << " then " << used[1] << " bytes";
}

// ---- degenerate rings -------------------------------------------------------------------

TEST_F(RenderTest, RingsCollapsedToOneOrTwoVerticesDrawWithoutFault) {
  // Rings ordered so that a collapse keeps runs of points on the same pixel together.
  const Ring outer = {{0.2, 0.2}, {0.2, 1.8}, {1.8, 1.8}, {1.8, 0.2}};
  const Ring hole = {{0.7, 0.7}, {0.7, 1.3}, {1.3, 1.3}, {1.3, 0.7}};
  struct Case {
    double scale, xoff, yoff;  // a zoom that collapses the rings, the shape kept in view
    bool showlines, closed;
    std::vector<int> counts;  // rings as they reach the primitives
    bool visible;             // a one-vertex fill without lines covers nothing
  } cases[] = {
      {0.001, -100, -100, 0, 0, {1, 1, 1}, false},  // every ring a single vertex
      {0.001, -100, -100, 1, 1, {1, 1, 1}, true},   // a dot
      {0.001, -100, -100, 1, 0, {1, 1, 1}, true},
      {0.005, -19, -20, 0, 0, {2, 2, 1}, true},  // rings straddle two pixels
      {0.005, -19, -20, 1, 1, {2, 2, 1}, true},
      {0.005, -19, -20, 1, 0, {2, 2, 1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("scale " + std::to_string(c.scale) + " showlines " + std::to_string(c.showlines) +
                 " closed " + std::to_string(c.closed));
    reset_items();
    xscale = yscale = c.scale;
    xoffset = c.xoff;
    yoffset = c.yoff;
    al_clear_to_color(al_map_rgb(0, 0, 0));
    line(0, outer, {.width = 100, .closed = c.closed, .filled = true, .showlines = c.showlines})
        .hole(hole)
        .hole({{1, 1}})
        .selected();
    spider_draw();
    std::vector<int> counts;
    for (int k = 0; vertex_counts[k] != 0; ++k) counts.push_back(vertex_counts[k]);
    EXPECT_EQ(counts, c.counts);
    // The stroke or the dot is there.
    if (c.visible)
      EXPECT_RGB(pixel(static_cast<int>(vertices[0]), static_cast<int>(vertices[1])), 255, 255,
                 255);
  }
}

// ---- drawing order ----------------------------------------------------------------------

TEST_P(RenderPathsTest, LowerLayersAndLaterItemsEndOnTop) {
  // Layer 6 (green) under layer 3 (red); both opaque through their own colours.
  line(6, kBar, {.width = 0.2, .endcaps = 0}).own_colour(0, 255, 0);
  line(3, kBar, {.width = 0.2, .endcaps = 0}).own_colour(255, 0, 0);
  line(6, {{1.0, 0.2}, {1.0, 1.8}}, {.width = 0.2, .endcaps = 0}).own_colour(0, 0, 255);
  draw();
  EXPECT_RGB(at(0.5, 1.0), 255, 0, 0);  // layer 3 over layer 6
  EXPECT_RGB(at(1.0, 1.0), 255, 0, 0);
  EXPECT_RGB(at(1.0, 0.5), 0, 0, 255);
}

}  // namespace
}  // namespace sketra
