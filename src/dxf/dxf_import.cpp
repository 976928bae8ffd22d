// The DXF reader: our own pass over the group pairs (which refuses what is not DXF and keeps
// the library's counts sane) hands each pair to dxflib, whose callbacks land here. Entities
// outside blocks become items at once; those inside a block are kept as shapes until an
// INSERT places them.
#include "dxf/dxf_import.h"

#include <dl_creationadapter.h>
#include <dl_dxf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <istream>
#include <map>
#include <memory>
#include <new>
#include <numbers>
#include <set>
#include <streambuf>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/progress.h"
#include "base/safefile.h"
#include "base/settings.h"
#include "dxf/dxf_geometry.h"
#include "dxf/dxf_summary.h"
#include "model/items.h"
#include "model/journal.h"
#include "model/layers.h"

namespace sketra::dxf {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kMaxDepth = 32;            // nested inserts
constexpr int kFirstImportLayer = 19;    // the built-in layers are 0..18
constexpr std::size_t kMaxLine = 1000;   // within the library's own line limit
constexpr double kMaxCoordinate = 1e12;  // inches; beyond it an entity is refused

struct Vertex {
  double x = 0, y = 0, bulge = 0;
};

enum class Kind : std::uint8_t { Point, Poly, Arc, Ellipse, Spline, Fill, Insert, Skipped };

// One boundary edge of a hatch: the fields of the library's edge record that its type gives
// (the record leaves the others unset, so only those are read).
struct HatchEdge {
  int type = 0;                               // 0 polyline, 1 line, 2 arc, 3 ellipse, 4 spline
  std::vector<std::vector<double>> vertices;  // polyline: x, y and the bulge
  double x1 = 0, y1 = 0;                      // line: its start
  double cx = 0, cy = 0, radius = 0, angle1 = 0, angle2 = 0;  // arc and ellipse
  bool ccw = true;
  double mx = 0, my = 0, ratio = 1;  // ellipse: major axis end, minor to major
  unsigned degree = 3;               // spline
  std::vector<double> knots, weights;
  std::vector<std::vector<double>> controlPoints, fitPoints;
  double startTangentX = 0, startTangentY = 0, endTangentX = 0, endTangentY = 0;

  static HatchEdge of(const DL_HatchEdgeData& d) {
    HatchEdge e;
    e.type = d.type;
    switch (d.type) {
      case 0:
        e.vertices = d.vertices;
        break;
      case 1:
        e.x1 = d.x1, e.y1 = d.y1;
        break;
      case 2:
        e.cx = d.cx, e.cy = d.cy, e.radius = d.radius;
        e.angle1 = d.angle1, e.angle2 = d.angle2, e.ccw = d.ccw;
        break;
      case 3:
        e.cx = d.cx, e.cy = d.cy, e.mx = d.mx, e.my = d.my, e.ratio = d.ratio;
        e.angle1 = d.angle1, e.angle2 = d.angle2, e.ccw = d.ccw;
        break;
      case 4:
        e.degree = d.degree;
        e.knots = d.knots, e.weights = d.weights;
        e.controlPoints = d.controlPoints, e.fitPoints = d.fitPoints;
        e.startTangentX = d.startTangentX, e.startTangentY = d.startTangentY;
        e.endTangentX = d.endTangentX, e.endTangentY = d.endTangentY;
        break;
      default:
        break;
    }
    return e;
  }
};

// One entity as the file gives it, in its own coordinates.
struct Shape {
  Kind kind = Kind::Point;
  std::string layer;
  int colour = 256;     // colour index: 256 by layer, 0 by block
  int colour24 = -1;    // true colour, -1 when none
  double width = 0;     // polylines
  bool closed = false;  // polylines, splines
  bool solid = true;    // fills: false for a pattern hatch
  std::vector<Vertex> v;
  std::vector<std::vector<Vertex>> rings;  // fills
  // A hatch's boundary edges, one list per ring, sampled where the placement is known (a
  // block's hatch may be inserted at any scale); x mirrored after sampling when set.
  std::vector<std::vector<HatchEdge>> edges;
  bool edges_mirrored = false;
  double p[8] = {};  // arc: cx cy r a1 a2; ellipse: cx cy mx my ratio t1 t2; insert: below
  int degree = 0;
  std::vector<double> knots, weights;
  std::vector<Vertex> fit;
  std::string name;  // the block of an insert; the entity type of a skipped one
  int cols = 1, rows = 1;
  double array_angle = 0;     // inserts: the array's columns run at this angle ...
  bool array_mirror = false;  // ... in the entity's frame, mirrored in x when its normal is down
  bool paper = false;         // drawn in paper space, not in the drawing
};

// Where the shapes of an insert land.
struct Context {
  Xform xf;
  int layer0 = -1;  // the layer that entities on layer "0" take, -1 outside blocks
  bool byblock_own = false;
  Rgb byblock;  // the colour by-block entities take, when byblock_own
  int depth = 0;
};

bool finite_all(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

double normalise_degrees(double a) {
  a = std::fmod(a, 360.0);
  if (a < 0) a += 360;
  return a;
}

// Twice the signed area of a ring.
double ring_area(const std::vector<P2>& r) {
  double s = 0;
  for (std::size_t i = 0, j = r.size() - 1; i < r.size(); j = i++)
    s += (r[j].x - r[i].x) * (r[j].y + r[i].y);
  return s;
}

bool inside(const std::vector<P2>& ring, P2 p) {
  bool in = false;
  for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    if ((ring[i].y > p.y) != (ring[j].y > p.y) &&
        p.x < (ring[j].x - ring[i].x) * (p.y - ring[i].y) / (ring[j].y - ring[i].y) + ring[i].x)
      in = !in;
  }
  return in;
}

std::string_view trim_value(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

class Importer : public DL_CreationAdapter {
 public:
  Importer(const ImportOptions& o, Summary& s) : opt_(o), sum_(s) {}

  // --- what our own pass over the pairs tells ------------------------------------------
  // Called with each group pair before the library sees it.
  void pair(int code, std::string_view value) {
    if (code == 0) {
      const std::string finished = type_;
      type_ = upper(value);
      // A POLYLINE's vertices follow it as entities of their own.
      if (finished != "VERTEX" && finished != "SEQEND") {
        entity_width_ = width_;
        entity_block_ = block_ref_;
      }
      width_ = 0;
      block_ref_.clear();
      if (finished != "VERTEX" && finished != "SEQEND") entity_paper_ = paper_;
      paper_ = false;
      if (!finished.empty() && in_entities() && !known(finished)) skip_type(finished);
      if (type_ == "SECTION") section_.clear();
      if (type_ == "ENDSEC") section_.clear();
      awaiting_section_name_ = type_ == "SECTION";
      return;
    }
    if (code == 2 && awaiting_section_name_) {
      section_ = upper(value);
      awaiting_section_name_ = false;
      return;
    }
    // The constant width: group 43 of an LWPOLYLINE, the start width of a POLYLINE.
    if ((code == 43 && type_ == "LWPOLYLINE") || (code == 40 && type_ == "POLYLINE"))
      width_ = std::strtod(std::string(value).c_str(), nullptr);
    if (code == 2 && type_ == "DIMENSION") block_ref_ = std::string(value);
    if (code == 67) paper_ = trim_value(value) == "1";
  }

  void finish_file() {
    if (!type_.empty() && in_entities() && !known(type_)) skip_type(type_);
    flush();
  }

  int units() const { return units_; }
  bool units_from_file() const { return units_from_file_; }

  // --- header and tables ---------------------------------------------------------------
  void setVariableInt(const std::string& key, int value, int) override {
    if (key == "$INSUNITS" && inches_per_unit(value) > 0) {
      units_ = value;
      units_from_file_ = true;
    }
  }

  void addLayer(const DL_LayerData& data) override {
    const int index = layer_index(data.name);
    if (index < 0) return;
    Layer& l = layers[index];
    const int c = attributes.getColor();
    const Rgb rgb = attributes.getColor24() >= 0
                        ? true_colour(attributes.getColor24())
                        : colour_index_table[std::clamp(std::abs(c), 1, 255)];
    l.r = rgb.r;
    l.g = rgb.g;
    l.b = rgb.b;
    l.a = 255;
    l.visible = (data.off || c < 0 || (data.flags & 1)) ? 0 : 1;
    l.locked = (data.flags & 4) ? 1 : 0;
  }

  void addBlock(const DL_BlockData& data) override {
    flush();
    block_ = &blocks_[upper(data.name)];
    block_->clear();
    base_[upper(data.name)] = {data.bpx, data.bpy};
  }

  void endBlock() override {
    flush();
    block_ = nullptr;
  }

  // --- entities ------------------------------------------------------------------------
  void addPoint(const DL_PointData& d) override {
    Shape& s = start(Kind::Point);
    s.v.push_back({d.x, d.y, 0});
    done();
  }

  void addLine(const DL_LineData& d) override {
    Shape& s = start(Kind::Poly);
    s.v.push_back({d.x1, d.y1, 0});
    s.v.push_back({d.x2, d.y2, 0});
    done();
  }

  void addArc(const DL_ArcData& d) override {
    Shape& s = start(Kind::Arc);
    const double a1 = ocs_angle(d.angle1), a2 = ocs_angle(d.angle2);
    const P2 c = ocs(d.cx, d.cy);
    s.p[0] = c.x;
    s.p[1] = c.y;
    s.p[2] = d.radius;
    // A mirrored frame turns the arc round.
    s.p[3] = mirrored() ? a2 : a1;
    s.p[4] = mirrored() ? a1 : a2;
    done();
  }

  void addCircle(const DL_CircleData& d) override {
    Shape& s = start(Kind::Arc);
    const P2 c = ocs(d.cx, d.cy);
    s.p[0] = c.x;
    s.p[1] = c.y;
    s.p[2] = d.radius;
    s.p[3] = 0;
    s.p[4] = 360;
    done();
  }

  void addEllipse(const DL_EllipseData& d) override {
    Shape& s = start(Kind::Ellipse);
    s.p[0] = d.cx;
    s.p[1] = d.cy;
    s.p[2] = d.mx;
    s.p[3] = d.my;
    s.p[4] = d.ratio;
    s.p[5] = d.angle1;
    s.p[6] = d.angle2;
    // An ellipse with its normal down runs clockwise in world coordinates.
    if (mirrored()) {
      s.p[5] = -d.angle2;
      s.p[6] = -d.angle1;
    }
    done();
  }

  void addPolyline(const DL_PolylineData& d) override {
    Shape& s = start(Kind::Poly);
    s.closed = (d.flags & 1) != 0;
    s.width = entity_width_;
    open_ = true;
    if (d.flags & (16 | 64)) {  // polygon meshes and polyface meshes are 3-D
      s.kind = Kind::Skipped;
      s.name = "POLYLINE mesh";
    }
  }

  void addVertex(const DL_VertexData& d) override {
    if (!open_ || cur_.kind != Kind::Poly) return;
    const P2 p = ocs(d.x, d.y);
    cur_.v.push_back({p.x, p.y, mirrored() ? -d.bulge : d.bulge});
  }

  void endEntity() override { flush(); }
  void endSequence() override { flush(); }

  void addSpline(const DL_SplineData& d) override {
    Shape& s = start(Kind::Spline);
    s.degree = static_cast<int>(d.degree);
    s.closed = (d.flags & 1) != 0;
    // The end directions of a spline by fit points; zero where the file gives none.
    s.p[0] = d.tangentStartX;
    s.p[1] = d.tangentStartY;
    s.p[2] = d.tangentEndX;
    s.p[3] = d.tangentEndY;
    open_ = true;
  }
  void addControlPoint(const DL_ControlPointData& d) override {
    if (!open_ || cur_.kind != Kind::Spline) return;
    cur_.v.push_back({d.x, d.y, 0});
    cur_.weights.push_back(d.w);
  }
  void addFitPoint(const DL_FitPointData& d) override {
    if (!open_ || cur_.kind != Kind::Spline) return;
    cur_.fit.push_back({d.x, d.y, 0});
  }
  void addKnot(const DL_KnotData& d) override {
    if (!open_ || cur_.kind != Kind::Spline) return;
    cur_.knots.push_back(d.k);
  }

  void addInsert(const DL_InsertData& d) override {
    Shape& s = start(Kind::Insert);
    s.name = d.name;
    const P2 ip = ocs(d.ipx, d.ipy);
    s.p[0] = ip.x;
    s.p[1] = ip.y;
    // A frame with its normal down mirrors x: the block's x axis turns the other way.
    s.p[2] = mirrored() ? -d.sx : d.sx;
    s.p[3] = d.sy;
    s.p[4] = mirrored() ? -d.angle : d.angle;
    s.p[5] = d.colSp;
    s.p[6] = d.rowSp;
    s.array_angle = d.angle;
    s.array_mirror = mirrored();
    s.cols = std::max(1, d.cols);
    s.rows = std::max(1, d.rows);
    done();
  }

  void addTrace(const DL_TraceData& d) override { quad(d); }
  void addSolid(const DL_SolidData& d) override { quad(d); }

  void addHatch(const DL_HatchData& d) override {
    Shape& s = start(Kind::Fill);
    s.solid = d.solid;
    open_ = true;
  }
  void addHatchLoop(const DL_HatchLoopData&) override {
    if (open_ && cur_.kind == Kind::Fill) {
      cur_.rings.emplace_back();
      cur_.edges.emplace_back();
    }
  }
  void addHatchEdge(const DL_HatchEdgeData& e) override {
    if (!open_ || cur_.kind != Kind::Fill || cur_.edges.empty()) return;
    cur_.edges.back().push_back(HatchEdge::of(e));
    cur_.edges_mirrored = mirrored();
  }

  // Dimensions are drawn by their block.
  void dimension(const DL_DimensionData&) {
    Shape& s = start(Kind::Insert);
    if (entity_block_.empty()) {
      s.kind = Kind::Skipped;
      s.name = "DIMENSION";
    } else {
      s.name = entity_block_;
      s.p[2] = s.p[3] = 1;
    }
    done();
  }
  void addDimAlign(const DL_DimensionData& d, const DL_DimAlignedData&) override { dimension(d); }
  void addDimLinear(const DL_DimensionData& d, const DL_DimLinearData&) override { dimension(d); }
  void addDimRadial(const DL_DimensionData& d, const DL_DimRadialData&) override { dimension(d); }
  void addDimDiametric(const DL_DimensionData& d, const DL_DimDiametricData&) override {
    dimension(d);
  }
  void addDimAngular(const DL_DimensionData& d, const DL_DimAngular2LData&) override {
    dimension(d);
  }
  void addDimAngular3P(const DL_DimensionData& d, const DL_DimAngular3PData&) override {
    dimension(d);
  }
  void addDimOrdinate(const DL_DimensionData& d, const DL_DimOrdinateData&) override {
    dimension(d);
  }

  // Kinds the drawing has no item for: counted.
  void addText(const DL_TextData&) override { skipped("TEXT"); }
  void addMText(const DL_MTextData&) override { skipped("MTEXT"); }
  void addAttribute(const DL_AttributeData&) override { skipped("ATTRIB"); }
  void addArcAlignedText(const DL_ArcAlignedTextData&) override { skipped("ARCALIGNEDTEXT"); }
  void addXLine(const DL_XLineData&) override { skipped("XLINE"); }
  void addRay(const DL_RayData&) override { skipped("RAY"); }
  void add3dFace(const DL_3dFaceData&) override { skipped("3DFACE"); }
  void addImage(const DL_ImageData&) override { skipped("IMAGE"); }
  void addLeader(const DL_LeaderData&) override { skipped("LEADER"); }

 private:
  // --- building one shape --------------------------------------------------------------
  Shape& start(Kind kind) {
    flush();
    cur_.kind = kind;
    cur_.layer = attributes.getLayer();
    cur_.colour = attributes.getColor();
    cur_.colour24 = attributes.getColor24();
    cur_.width = 0;
    cur_.closed = false;
    cur_.solid = true;
    cur_.v.clear();
    cur_.rings.clear();
    cur_.edges.clear();
    cur_.edges_mirrored = false;
    cur_.knots.clear();
    cur_.weights.clear();
    cur_.fit.clear();
    cur_.name.clear();
    cur_.cols = cur_.rows = 1;
    cur_.array_angle = 0;
    cur_.array_mirror = false;
    cur_.paper = entity_paper_;
    std::fill(std::begin(cur_.p), std::end(cur_.p), 0.0);
    return cur_;
  }

  void done() {
    open_ = true;
    flush();
  }

  // The shape being built is complete: kept for its block, or made into items now.
  void flush() {
    if (!open_) return;
    open_ = false;
    if (cur_.paper) {  // the sheet's title block and the like, not the drawing
      sum_.skip("paper-space " + (cur_.kind == Kind::Skipped ? cur_.name : std::string("entity")));
      return;
    }
    if (block_) {
      block_->push_back(cur_);
      return;
    }
    emit(cur_, top());
  }

  void skipped(const char* type) {
    Shape& s = start(Kind::Skipped);
    s.name = type;
    done();
  }

  // A type the library does not know, met in the entities or a block.
  void skip_type(const std::string& type) {
    flush();
    if (block_) {
      Shape s;
      s.kind = Kind::Skipped;
      s.name = type;
      block_->push_back(std::move(s));
    } else {
      sum_.skip(type);
    }
  }

  bool in_entities() const { return section_ == "ENTITIES" || section_ == "BLOCKS"; }

  static bool known(const std::string& t) {
    static const std::set<std::string, std::less<>> names = {
        "POINT",   "LINE",       "XLINE",    "RAY",    "ARC",           "CIRCLE",
        "ELLIPSE", "LWPOLYLINE", "POLYLINE", "VERTEX", "SEQEND",        "SPLINE",
        "INSERT",  "TRACE",      "3DFACE",   "SOLID",  "MTEXT",         "TEXT",
        "ATTRIB",  "DIMENSION",  "LEADER",   "HATCH",  "IMAGE",         "BLOCK",
        "ENDBLK",  "SECTION",    "ENDSEC",   "EOF",    "ARCALIGNEDTEXT"};
    return names.contains(t);
  }

  // The entity's frame: a normal pointing down mirrors x.
  bool mirrored() {
    const double* dir = getExtrusion()->getDirection();
    return dir && dir[2] < 0;
  }
  P2 ocs(double x, double y) { return mirrored() ? P2{-x, y} : P2{x, y}; }
  double ocs_angle(double a) { return mirrored() ? 180 - a : a; }

  template <typename Quad>
  void quad(const Quad& d) {
    Shape& s = start(Kind::Fill);
    // The corners run 1, 2, 4, 3; a triangle repeats its third.
    const int order[] = {0, 1, 3, 2};
    s.rings.emplace_back();
    for (int i : order) {
      const P2 p = ocs(d.x[i], d.y[i]);
      auto& r = s.rings.back();
      if (!r.empty() && r.back().x == p.x && r.back().y == p.y) continue;
      r.push_back({p.x, p.y, 0});
    }
    done();
  }

  // Appends one boundary edge to a ring, curves within `tol` (file units).
  static void hatch_edge(const HatchEdge& e, std::vector<Vertex>& ring, double tol) {
    switch (e.type) {
      case 0:  // a polyline boundary: x, y and the bulge
        for (const auto& v : e.vertices)
          if (v.size() >= 2) ring.push_back({v[0], v[1], v.size() >= 3 ? v[2] : 0});
        break;
      case 1:
        ring.push_back({e.x1, e.y1, 0});
        break;
      case 2: {
        double sweep = e.angle2 - e.angle1;
        double from = e.angle1;
        if (!e.ccw) {
          from = -e.angle1;
          sweep = -sweep;
        }
        if (std::abs(sweep) >= 2 * kPi - 1e-9) sweep = sweep > 0 ? 2 * kPi : -2 * kPi;
        const auto at = [&](double a) {
          return Vertex{e.cx + e.radius * std::cos(a), e.cy + e.radius * std::sin(a), 0};
        };
        // A bulge spans less than a full turn: full circles go in two halves.
        const int parts = std::abs(sweep) > kPi ? 2 : 1;
        for (int i = 0; i < parts; ++i) {
          Vertex v = at(from + sweep * i / parts);
          v.bulge = std::tan(sweep / parts / 4);
          ring.push_back(v);
        }
        break;
      }
      case 3: {
        std::vector<P2> pts;
        double t1 = e.angle1, t2 = e.angle2;
        if (!e.ccw) {
          t1 = -e.angle2;
          t2 = -e.angle1;
        }
        sample_ellipse({e.cx, e.cy}, {e.mx, e.my}, e.ratio, t1, t2, tol, pts);
        if (!e.ccw) std::reverse(pts.begin(), pts.end());
        if (!pts.empty()) pts.pop_back();
        for (P2 p : pts) ring.push_back({p.x, p.y, 0});
        break;
      }
      case 4: {
        std::vector<P2> control;
        for (const auto& c : e.controlPoints)
          if (c.size() >= 2) control.push_back({c[0], c[1]});
        std::vector<P2> pts =
            sample_spline(static_cast<int>(e.degree), e.knots, control, e.weights, tol);
        if (pts.empty()) {
          std::vector<Vertex> fit;
          for (const auto& f : e.fitPoints)
            if (f.size() >= 2) fit.push_back({f[0], f[1], 0});
          pts = fit_curve(fit, {e.startTangentX, e.startTangentY}, {e.endTangentX, e.endTangentY},
                          tol);
        }
        if (!pts.empty()) pts.pop_back();
        for (P2 p : pts) ring.push_back({p.x, p.y, 0});
        break;
      }
      default:
        break;
    }
  }

  // The curve through a spline's fit points; the points themselves when no curve fits.
  static std::vector<P2> fit_curve(const std::vector<Vertex>& fit, P2 start, P2 end, double tol) {
    std::vector<P2> pts;
    for (const Vertex& f : fit) pts.push_back({f.x, f.y});
    std::vector<double> knots;
    std::vector<P2> control;
    if (!finite_all({start.x, start.y, end.x, end.y})) start = end = {};
    if (interpolate_fit_points(pts, start, end, knots, control)) {
      std::vector<P2> curve = sample_spline(3, knots, control, {}, tol);
      if (!curve.empty()) return curve;
    }
    return pts;
  }

  // --- layers and colours --------------------------------------------------------------
  // The drawing's layer for a DXF layer name: one of that name, else a new one.
  int layer_index(const std::string& name) {
    auto found = layer_map_.find(name);
    if (found != layer_map_.end()) return found->second;
    int index = -1;
    for (int i = 0; i < MAXLAYERS && index < 0; ++i)
      if (layers[i].defined && layers[i].name == name) index = i;
    for (int i = kFirstImportLayer; i < MAXLAYERS && index < 0; ++i)
      if (!layers[i].defined) index = i;
    if (index < 0) {
      if (!layers_full_warned_) {
        std::fprintf(stderr,
                     "WARNING: More layers than the drawing has room for: the rest go to layer "
                     "%d.\n",
                     MAXLAYERS - 1);
        layers_full_warned_ = true;
      }
      index = MAXLAYERS - 1;
      layer_map_[name] = index;
      return index;
    }
    Layer& l = layers[index];
    if (!l.defined) {
      l.defined = 1;
      l.name = name.substr(0, 255);
      l.r = l.g = l.b = l.a = 255;
      l.visible = 1;
      l.locked = 0;
    }
    layer_map_[name] = index;
    return index;
  }

  // --- making items --------------------------------------------------------------------
  Context top() const {
    Context c;
    const double k = inches_per_unit(units_);
    c.xf = {k, 0, 0, k, 0, 0};
    return c;
  }

  struct Look {
    int layer;
    Rgb rgb;
    bool own;
  };

  Look style_of(const Shape& s, const Context& ctx) {
    Look st;
    st.layer = (ctx.layer0 >= 0 && (s.layer == "0" || s.layer.empty())) ? ctx.layer0
                                                                        : layer_index(s.layer);
    const Layer& l = layers[st.layer];
    st.rgb = {l.r, l.g, l.b};
    st.own = false;
    if (s.colour24 >= 0) {
      st.rgb = true_colour(s.colour24);
      st.own = true;
    } else if (s.colour == 0) {
      if (ctx.byblock_own) {
        st.rgb = ctx.byblock;
        st.own = true;
      }
    } else if (s.colour != 256 && std::abs(s.colour) <= 255) {
      st.rgb = colour_index_table[std::abs(s.colour)];
      st.own = true;
    }
    return st;
  }

  bool room() {
    if (static_cast<long long>(sum_.items) < opt_.max_items) return true;
    if (!full_warned_) {
      std::fprintf(stderr, "WARNING: The import stops at %lld items.\n", opt_.max_items);
      full_warned_ = true;
    }
    return false;
  }

  Item& new_item(const Look& st) {
    Item& it = items.emplace_back();
    it.active = 1;
    it.layer = st.layer;
    it.r = st.rgb.r;
    it.g = st.rgb.g;
    it.b = st.rgb.b;
    it.a = 255;
    it.useowncolor = st.own ? 1 : 0;
    ++sum_.items;
    return it;
  }

  static bool sane(P2 p) {
    return std::abs(p.x) <= kMaxCoordinate && std::abs(p.y) <= kMaxCoordinate;  // NaN fails
  }

  // A linestring from points already placed.
  void line_item(const Look& st, const std::vector<P2>& pts, bool closed, bool filled,
                 double width) {
    if (pts.empty() || !room()) return;
    for (P2 p : pts)
      if (!sane(p)) {
        sum_.skip("entity with unusable coordinates");
        return;
      }
    Item& it = new_item(st);
    it.line = std::make_unique<ItemLine>();
    ItemLine& l = *it.line;
    l.width = width;
    l.showlines = 1;
    l.showpoints = pts.size() == 1 ? 1 : 0;
    l.closed = closed ? 1 : 0;
    l.filled = filled ? 1 : 0;
    l.points.reserve(pts.size());
    for (P2 p : pts) l.points.push_back({p.x, p.y, 0});
    if (pts.size() == 1)
      ++sum_.points;
    else
      ++sum_.lines;
  }

  // An arc (in the shape's coordinates) placed by `xf`: an arc item where the placement
  // keeps circles, else a run of points.
  void arc_item(const Look& st, const Arc& a, const Xform& xf, double width) {
    double sweep = a.a2 - a.a1;
    const bool full = std::abs(sweep) >= 360 - 1e-9 || normalise_degrees(sweep) == 0;
    sweep = full ? 360 : normalise_degrees(sweep);
    if (!xf.similar()) {
      std::vector<P2> local{{a.center.x + a.radius * std::cos(a.a1 * kPi / 180),
                             a.center.y + a.radius * std::sin(a.a1 * kPi / 180)}};
      sample_arc(a.center, a.radius, a.a1 * kPi / 180, sweep * kPi / 180,
                 opt_.tolerance / xf.max_scale(), local);
      std::vector<P2> pts;
      for (P2 p : local) pts.push_back(xf.apply(p));
      if (full) pts.pop_back();
      line_item(st, pts, full, false, width);
      return;
    }
    const P2 c = xf.apply(a.center);
    const double r = a.radius * std::sqrt(std::abs(xf.det()));
    const auto angle = [&](double deg) {
      const P2 v = xf.apply_vector({std::cos(deg * kPi / 180), std::sin(deg * kPi / 180)});
      return std::atan2(v.y, v.x) * 180 / kPi;
    };
    double s = angle(a.a1), e = angle(a.a1 + sweep);
    if (xf.det() < 0) std::swap(s, e);
    if (!room()) return;
    if (!sane(c) || !(r > 0) || !(r <= kMaxCoordinate)) {
      sum_.skip("entity with unusable coordinates");
      return;
    }
    Item& it = new_item(st);
    it.arc = std::make_unique<ItemArc>();
    ItemArc& arc = *it.arc;
    arc.center = {c.x, c.y, 0};
    arc.radius = r;
    arc.width = width;
    arc.dir = -1;  // counter-clockwise: bearings fall as the arc runs
    if (full) {
      arc.angle1 = 0;
      arc.angle2 = 360;
    } else {
      arc.angle1 = normalise_degrees(90 - s);
      arc.angle2 = normalise_degrees(90 - e);
    }
    ++sum_.arcs;
  }

  // The points of a closed ring of vertices with bulges, placed.
  std::vector<P2> ring_points(const std::vector<Vertex>& v, const Xform& xf) {
    std::vector<P2> out;
    const double tol = opt_.tolerance / xf.max_scale();
    for (std::size_t i = 0; i < v.size(); ++i) {
      const P2 p{v[i].x, v[i].y};
      out.push_back(xf.apply(p));
      const Vertex& n = v[(i + 1) % v.size()];
      Arc a;
      if (bulge_arc(p, {n.x, n.y}, v[i].bulge, a)) {
        std::vector<P2> arc;
        const double sweep = 4 * std::atan(v[i].bulge);
        const double from = std::atan2(p.y - a.center.y, p.x - a.center.x);
        sample_arc(a.center, a.radius, from, sweep, tol, arc);
        arc.pop_back();  // the next vertex
        for (P2 q : arc) out.push_back(xf.apply(q));
      }
    }
    return out;
  }

  void emit(const Shape& s, const Context& ctx) {
    switch (s.kind) {
      case Kind::Skipped:
        sum_.skip(s.name);
        return;
      case Kind::Point:
        line_item(style_of(s, ctx), {ctx.xf.apply({s.v[0].x, s.v[0].y})}, false, false, 0);
        return;
      case Kind::Poly:
        poly(s, ctx);
        return;
      case Kind::Arc: {
        if (!finite_all({s.p[0], s.p[1], s.p[2], s.p[3], s.p[4]}) || !(s.p[2] > 0)) {
          sum_.skip("entity with unusable coordinates");
          return;
        }
        const Arc a{{s.p[0], s.p[1]}, s.p[2], s.p[3], s.p[4]};
        arc_item(style_of(s, ctx), a, ctx.xf, 0);
        return;
      }
      case Kind::Ellipse: {
        if (!finite_all({s.p[0], s.p[1], s.p[2], s.p[3], s.p[4], s.p[5], s.p[6]})) {
          sum_.skip("entity with unusable coordinates");
          return;
        }
        std::vector<P2> pts;
        const double t1 = s.p[5];
        double t2 = s.p[6];
        const bool full = std::abs(t2 - t1) >= 2 * kPi - 1e-9 || t2 == t1;
        if (full) t2 = t1 + 2 * kPi;
        sample_ellipse({s.p[0], s.p[1]}, {s.p[2], s.p[3]}, s.p[4], t1, t2,
                       opt_.tolerance / ctx.xf.max_scale(), pts);
        for (P2& p : pts) p = ctx.xf.apply(p);
        if (full && pts.size() > 1) pts.pop_back();
        line_item(style_of(s, ctx), pts, full, false, 0);
        return;
      }
      case Kind::Spline: {
        std::vector<P2> control;
        for (const Vertex& v : s.v) control.push_back({v.x, v.y});
        std::vector<double> weights = s.weights;
        if (std::all_of(weights.begin(), weights.end(), [](double w) { return w == 1; }))
          weights.clear();
        const double tol = opt_.tolerance / ctx.xf.max_scale();
        std::vector<P2> pts = sample_spline(s.degree, s.knots, control, weights, tol);
        if (pts.empty()) pts = fit_curve(s.fit, {s.p[0], s.p[1]}, {s.p[2], s.p[3]}, tol);
        if (pts.empty()) {
          sum_.skip("SPLINE without points");
          return;
        }
        for (P2& p : pts) p = ctx.xf.apply(p);
        bool closed = s.closed;
        if (pts.size() > 2 && pts.front().x == pts.back().x && pts.front().y == pts.back().y) {
          pts.pop_back();
          closed = true;
        }
        line_item(style_of(s, ctx), pts, closed && pts.size() > 2, false, 0);
        return;
      }
      case Kind::Fill:
        fill(s, ctx);
        return;
      case Kind::Insert:
        insert(s, ctx);
        return;
    }
  }

  void poly(const Shape& s, const Context& ctx) {
    const Look st = style_of(s, ctx);
    std::vector<Vertex> v = s.v;
    for (const Vertex& x : v)
      if (!finite_all({x.x, x.y, x.bulge})) {
        sum_.skip("entity with unusable coordinates");
        return;
      }
    const double width = std::isfinite(s.width) ? s.width * ctx.xf.max_scale() : 0;
    if (v.empty()) return;
    if (v.size() == 1) {
      line_item(st, {ctx.xf.apply({v[0].x, v[0].y})}, false, false, width);
      return;
    }
    if (s.closed) {
      if (v.size() > 2 && v.back().x == v.front().x && v.back().y == v.front().y &&
          v.back().bulge == 0)
        v.pop_back();
      line_item(st, ring_points(v, ctx.xf), true, false, width);
      return;
    }
    // Straight runs are linestrings, each bulge an arc.
    std::vector<P2> run{ctx.xf.apply({v[0].x, v[0].y})};
    const bool similar = ctx.xf.similar();
    for (std::size_t i = 0; i + 1 < v.size(); ++i) {
      const P2 p{v[i].x, v[i].y}, q{v[i + 1].x, v[i + 1].y};
      Arc a;
      if (!bulge_arc(p, q, v[i].bulge, a)) {
        run.push_back(ctx.xf.apply(q));
        continue;
      }
      if (!similar) {  // a stretched arc is no arc: its points join the run
        std::vector<P2> pts;
        sample_arc(a.center, a.radius, std::atan2(p.y - a.center.y, p.x - a.center.x),
                   4 * std::atan(v[i].bulge), opt_.tolerance / ctx.xf.max_scale(), pts);
        for (P2 x : pts) run.push_back(ctx.xf.apply(x));
        continue;
      }
      if (run.size() > 1) line_item(st, run, false, false, width);
      arc_item(st, a, ctx.xf, width);
      run.assign(1, ctx.xf.apply(q));
    }
    if (run.size() > 1) line_item(st, run, false, false, width);
  }

  void fill(const Shape& s, const Context& ctx) {
    const Look st = style_of(s, ctx);
    std::vector<std::vector<P2>> rings;
    std::vector<std::vector<Vertex>> sampled = s.rings;
    const double tol = opt_.tolerance / ctx.xf.max_scale();
    for (std::size_t i = 0; i < s.edges.size() && i < sampled.size(); ++i) {
      std::vector<Vertex>& ring = sampled[i];
      for (const HatchEdge& e : s.edges[i]) hatch_edge(e, ring, tol);
      if (s.edges_mirrored)
        for (Vertex& v : ring) {
          v.x = -v.x;
          v.bulge = -v.bulge;
        }
    }
    for (const auto& r : sampled) {
      bool ok = !r.empty();
      for (const Vertex& x : r) ok = ok && finite_all({x.x, x.y, x.bulge});
      if (!ok) continue;
      std::vector<P2> pts = ring_points(r, ctx.xf);
      if (pts.size() > 2 && pts.back().x == pts.front().x && pts.back().y == pts.front().y)
        pts.pop_back();
      if (pts.size() >= 3) rings.push_back(std::move(pts));
    }
    if (rings.empty()) {
      if (!s.rings.empty()) sum_.skip("HATCH without a boundary");
      return;
    }
    if (!s.solid) {
      for (const auto& r : rings) line_item(st, r, true, false, 0);
      ++sum_.pattern_hatches;
      return;
    }
    // The largest rings are outlines; a ring inside one of them is its hole.
    std::vector<std::size_t> order(rings.size());
    std::vector<double> area(rings.size());
    for (std::size_t i = 0; i < rings.size(); ++i) {
      order[i] = i;
      area[i] = std::abs(ring_area(rings[i]));
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t x, std::size_t y) { return area[x] > area[y]; });
    std::vector<std::pair<std::size_t, std::vector<std::size_t>>> outlines;
    for (std::size_t i : order) {
      bool hole = false;
      for (auto& o : outlines) {
        if (inside(rings[o.first], rings[i][0])) {
          o.second.push_back(i);
          hole = true;
          break;
        }
      }
      if (!hole) outlines.push_back({i, {}});
    }
    for (const auto& o : outlines) {
      const int before = sum_.items;
      line_item(st, rings[o.first], true, true, 0);
      if (sum_.items == before) continue;
      --sum_.lines;
      ++sum_.fills;
      ItemLine& l = *items.back().line;
      for (std::size_t h : o.second) {
        Cutout c;
        for (P2 p : rings[h]) c.points.push_back({p.x, p.y, 0});
        l.cutouts.push_back(std::move(c));
        ++sum_.holes;
      }
    }
  }

  void insert(const Shape& s, const Context& ctx) {
    const std::string key = upper(s.name);
    auto found = blocks_.find(key);
    if (found == blocks_.end()) {
      sum_.skip("INSERT of an undefined block");
      return;
    }
    if (std::find(active_.begin(), active_.end(), key) != active_.end()) {
      if (self_warned_.insert(key).second)
        std::fprintf(stderr, "WARNING: Block \"%s\" inserts itself; that insert is skipped.\n",
                     s.name.c_str());
      sum_.skip("INSERT of itself");
      return;
    }
    if (ctx.depth >= kMaxDepth) {
      sum_.skip("INSERT nested too deep");
      return;
    }
    if (!finite_all({s.p[0], s.p[1], s.p[2], s.p[3], s.p[4], s.p[5], s.p[6]})) {
      sum_.skip("entity with unusable coordinates");
      return;
    }
    const Look st = style_of(s, ctx);
    Context inner;
    inner.layer0 = st.layer;
    inner.byblock_own = st.own;
    inner.byblock = st.rgb;
    inner.depth = ctx.depth + 1;
    const P2 base = base_[key];
    const double r = s.array_angle * kPi / 180;
    const double flip = s.array_mirror ? -1 : 1;
    active_.push_back(key);
    const std::vector<Shape>& shapes = found->second;
    for (int row = 0; row < s.rows; ++row) {
      for (int col = 0; col < s.cols; ++col) {
        if (!room()) break;
        // The array runs along the insert's rotated axes, unscaled.
        const double ox = col * s.p[5], oy = row * s.p[6];
        Xform place =
            Xform::insert(s.p[0] + flip * (ox * std::cos(r) - oy * std::sin(r)),
                          s.p[1] + ox * std::sin(r) + oy * std::cos(r), s.p[2], s.p[3], s.p[4]);
        place.e -= place.a * base.x + place.c * base.y;
        place.f -= place.b * base.x + place.d * base.y;
        inner.xf = place.then(ctx.xf);
        for (const Shape& sh : shapes) emit(sh, inner);
      }
    }
    active_.pop_back();
  }

  const ImportOptions& opt_;
  Summary& sum_;
  Shape cur_;
  bool open_ = false;
  std::vector<Shape>* block_ = nullptr;
  std::unordered_map<std::string, std::vector<Shape>> blocks_;
  std::unordered_map<std::string, P2> base_;
  std::vector<std::string> active_;
  std::set<std::string> self_warned_;
  std::map<std::string, int> layer_map_;
  bool layers_full_warned_ = false;
  bool full_warned_ = false;
  int units_ = opt_.default_units;
  bool units_from_file_ = false;
  std::string type_, section_;
  bool awaiting_section_name_ = false;
  double width_ = 0, entity_width_ = 0;
  bool paper_ = false, entity_paper_ = false;
  std::string block_ref_, entity_block_;
};

// Lines of the file one at a time, without their line ends, at most kMaxLine characters.
class LineSource {
 public:
  LineSource(std::FILE* f, const char* data, std::size_t size) : f_(f), data_(data), size_(size) {}

  bool next(std::string_view& out) {
    line_.clear();
    bool any = false;
    for (;;) {
      if (pos_ == end_ && !fill()) {
        out = line_;
        return any;
      }
      any = true;
      const char* start = buf_ + pos_;
      const char* stop = static_cast<const char*>(std::memchr(start, '\n', end_ - pos_));
      const std::size_t n = stop ? static_cast<std::size_t>(stop - start) : end_ - pos_;
      if (line_.size() < kMaxLine) line_.append(start, std::min(n, kMaxLine - line_.size()));
      pos_ += n;
      if (stop) {
        ++pos_;
        break;
      }
    }
    while (!line_.empty() && (line_.back() == '\r')) line_.pop_back();
    out = line_;
    ++number_;
    return true;
  }

  long long consumed() const { return consumed_ - static_cast<long long>(end_ - pos_); }
  long long size() const { return total_; }
  int number() const { return number_; }
  void set_total(long long t) { total_ = t; }

 private:
  bool fill() {
    if (!f_) {
      if (data_used_) return false;
      data_used_ = true;
      buf_ = data_;
      pos_ = 0;
      end_ = size_;
      consumed_ += static_cast<long long>(size_);
      return size_ > 0;
    }
    own_.resize(1 << 20);
    buf_ = own_.data();
    pos_ = 0;
    end_ = std::fread(own_.data(), 1, own_.size(), f_);
    consumed_ += static_cast<long long>(end_);
    return end_ > 0;
  }

  std::FILE* f_;
  const char* data_;
  std::size_t size_;
  bool data_used_ = false;
  std::vector<char> own_;
  const char* buf_ = nullptr;
  std::size_t pos_ = 0, end_ = 0;
  long long consumed_ = 0, total_ = 0;
  std::string line_;
  int number_ = 0;
};

bool parse_code(std::string_view s, int& code) {
  s = trim_value(s);
  if (s.empty() || s.size() > 6) return false;
  int v = 0;
  bool neg = false;
  std::size_t i = 0;
  if (s[0] == '-') {
    neg = true;
    i = 1;
  }
  if (i == s.size()) return false;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  code = neg ? -v : v;
  return true;
}

// The group codes whose values the library takes as counts to allocate by.
bool is_count(int code) {
  return (code >= 70 && code <= 79) || (code >= 90 && code <= 99);
}

// The pairs of the file as the library reads them: each one checked (a code that is not a
// number ends the file), counts kept within what the rest of the file could hold, and shown
// to the importer before the library sees it.
class PairStream : public std::streambuf {
 public:
  PairStream(LineSource& src, Importer& imp, int code, std::string_view value, long long total)
      : src_(src), imp_(imp), total_(total) {
    take(code, value);
  }
  const std::string& warning() const { return warning_; }

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (done_) return traits_type::eof();
    std::string_view code_line, value_line;
    int code = 0;
    if (!src_.next(code_line)) return end();
    if (!parse_code(code_line, code)) {
      warning_ = "a group code that is not a number on line " + std::to_string(src_.number());
      return end();
    }
    if (!src_.next(value_line)) {
      warning_ = "the file ends inside a group";
      return end();
    }
    if ((src_.number() & 0xffff) == 0) progress_step(src_.consumed());
    take(code, value_line);
    return traits_type::to_int_type(*gptr());
  }

 private:
  // The file is over. A file that breaks off gets the end it lacks, so that the library
  // hands over the entity it was still reading.
  int_type end() {
    done_ = true;
    if (ended_) return traits_type::eof();
    ended_ = true;
    imp_.pair(0, "EOF");
    buf_ = "0\nEOF\n";
    setg(buf_.data(), buf_.data(), buf_.data() + buf_.size());
    return traits_type::to_int_type(*gptr());
  }

  void take(int code, std::string_view value_line) {
    if (code < 0 || code >= DL_DXF_MAXGROUPCODE) {
      warning_ = "a group code out of range on line " + std::to_string(src_.number() - 1);
      end();
      return;
    }
    std::string_view v = value_line;
    if (code != 1 && code != 3) v = trim_value(v);
    value_.assign(v);
    if (is_count(code)) {
      // A count may not promise more than the rest of the file could hold.
      const long long left = (total_ - src_.consumed()) / 4 + 16;
      const long long n = std::strtoll(value_.c_str(), nullptr, 10);
      if (n < 0)
        value_ = "0";
      else if (n > left)
        value_ = std::to_string(left);
    }
    imp_.pair(code, value_);
    if (code == 0 && value_ == "EOF") ended_ = true;
    buf_ = std::to_string(code);
    buf_ += '\n';
    buf_ += value_;
    buf_ += '\n';
    setg(buf_.data(), buf_.data(), buf_.data() + buf_.size());
  }

  LineSource& src_;
  Importer& imp_;
  long long total_;
  std::string buf_, value_, warning_;
  bool done_ = false;
  bool ended_ = false;  // the pair 0/EOF has gone out
};

ImportResult run(std::FILE* f, const char* data, std::size_t size, long long total,
                 const ImportOptions& opt) {
  ImportResult result;
  static constexpr char kBinary[] = "AutoCAD Binary DXF";
  char head[sizeof kBinary - 1] = {};
  std::size_t got = 0;
  if (f) {
    got = std::fread(head, 1, sizeof head, f);
    std::rewind(f);
  } else {
    got = std::min(size, sizeof head);
    std::memcpy(head, data, got);
  }
  if (got == sizeof head && std::memcmp(head, kBinary, sizeof head) == 0) {
    result.message = "binary DXF is not supported (save it as text DXF)";
    return result;
  }
  LineSource src(f, data, size);
  src.set_total(total);
  std::string_view code_line, value_line;
  int code = 0;
  // The first pair tells a DXF file: a comment, or the start of a section.
  if (!src.next(code_line) || !parse_code(code_line, code) || !src.next(value_line) ||
      !((code == 0 && trim_value(value_line) == "SECTION") || code == 999)) {
    result.message = "not a DXF file";
    return result;
  }

  const int first = itemscount();
  journal_touch_layers();  // the import defines layers; its items go into new slots
  Summary sum;
  Importer imp(opt, sum);
  std::string warning;
  progress_begin("Importing", total);
  try {
    PairStream pairs(src, imp, code, value_line, total);
    std::istream in(&pairs);
    DL_Dxf dxf;
    dxf.in(in, &imp);
    imp.finish_file();
    warning = pairs.warning();
  } catch (const std::bad_alloc&) {
    warning = "out of memory";
  }
  progress_end();
  for (int i = first; i < itemscount(); ++i) mark_item_changed(i);
  if (!warning.empty())
    std::fprintf(stderr, "WARNING: The DXF file breaks off (%s); what came before is imported.\n",
                 warning.c_str());
  result.ok = true;
  result.items = sum.items;
  sum.unit = unit_name(imp.units());
  sum.unit_from_file = imp.units_from_file();
  result.message = sum.text();
  return result;
}

}  // namespace

ImportOptions options_from_settings() {
  ImportOptions o;
  const int unit = unit_from_setting(get("DXF Import Units"));
  if (unit > 0) o.default_units = unit;
  const std::string& tol = get("DXF Arc Tolerance");
  if (!tol.empty()) {
    const double t = std::strtod(tol.c_str(), nullptr);
    if (t >= 1e-6 && t <= 1) o.tolerance = t;
  }
  return o;
}

namespace {

// Room in the item array for what the file will make, before it is read: growing the array
// item by item would hold the old and the new array at once, twice the drawing at the peak.
// Each entity makes about one item and each bulge of an open polyline about one more; the
// group codes "0" and "42" are counted (every other line is a group code), then the file is
// rewound.
void reserve_items(std::FILE* f) {
  std::vector<char> buf(1 << 20);
  std::size_t entities = 0, bulges = 0;
  bool code_line = true;
  char line[4];
  std::size_t len = 0;  // characters of the current line kept, at most 3
  for (;;) {
    const std::size_t got = std::fread(buf.data(), 1, buf.size(), f);
    if (got == 0) break;
    for (std::size_t i = 0; i < got; ++i) {
      const char c = buf[i];
      if (c != '\n') {
        if (c != ' ' && c != '\r' && len < sizeof line) line[len++] = c;
        continue;
      }
      if (code_line) {
        if (len == 1 && line[0] == '0') ++entities;
        if (len == 2 && line[0] == '4' && line[1] == '2') ++bulges;
      }
      code_line = !code_line;
      len = 0;
    }
  }
  std::rewind(f);
  try {
    items.reserve(items.size() + entities + bulges);
  } catch (const std::bad_alloc&) {
  }
}

}  // namespace

ImportResult import_file(const char* path, const ImportOptions& options) {
  std::FILE* f = open_regular_for_read(path);
  if (!f) {
    ImportResult r;
    r.message = std::string("cannot open it: ") + std::strerror(errno);
    return r;
  }
  long long total = 0;
  if (std::fseek(f, 0, SEEK_END) == 0) total = std::ftell(f);
  std::rewind(f);
  reserve_items(f);
  ImportResult r = run(f, nullptr, 0, total, options);
  std::fclose(f);
  if (r.ok)
    r.message = "Imported " + std::to_string(r.items) + " items from \"" + path + "\"" + r.message;
  return r;
}

ImportResult import_bytes(const char* data, std::size_t size, const ImportOptions& options) {
  ImportResult r = run(nullptr, data, size, static_cast<long long>(size), options);
  if (r.ok) r.message = "Imported " + std::to_string(r.items) + " items" + r.message;
  return r;
}

bool is_dxf_path(const std::string& path) {
  if (path.size() < 4) return false;
  return upper(path.substr(path.size() - 4)) == ".DXF";
}

}  // namespace sketra::dxf
