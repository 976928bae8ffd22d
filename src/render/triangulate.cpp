// The GLU tessellator for filled rings with holes (see the header).
#include "render/triangulate.h"

#include <GL/glu.h>

#include <cstdint>

#include "base/fatal.h"

namespace sketra {

namespace {

// The tessellator, made once on each thread that fills rings, and what its callbacks write
// to during one call.
struct Triangulator {
  GLUtesselator* tess = nullptr;
  std::size_t ringvertices = 0;
  std::vector<double>* extra = nullptr;     // x, y of the vertices made where edges cross
  std::vector<std::size_t>* ids = nullptr;  // corners: ring vertex numbers, then the extras
  std::size_t firstid = 0;                  // `ids` size when the call began
  bool failed = false;
  std::vector<double> rings;         // x, y, z of the ring vertices, reused
  std::vector<std::size_t> corners;  // the ids of triangulate_even_odd, reused
  std::vector<double> extras;        // and its extras
};
thread_local Triangulator tri;

// Vertex data handed to the tessellator: index + 1 into the ring vertices, then the extras.
void* tag(std::size_t index) {
  return reinterpret_cast<void*>(static_cast<std::uintptr_t>(index + 1));
}

void GLAPIENTRY on_vertex(void* data, void* user) {
  auto& t = *static_cast<Triangulator*>(user);
  t.ids->push_back(reinterpret_cast<std::uintptr_t>(data) - 1);
}

void GLAPIENTRY on_combine(GLdouble c[3], void* [4], GLfloat[4], void** out, void* user) {
  auto& t = *static_cast<Triangulator*>(user);
  t.extra->push_back(c[0]);
  t.extra->push_back(c[1]);
  *out = tag(t.ringvertices + t.extra->size() / 2 - 1);
}

// With an edge-flag callback the tessellator hands out separate triangles only.
void GLAPIENTRY on_edge_flag(GLboolean, void*) {}
void GLAPIENTRY on_begin(GLenum, void*) {}
void GLAPIENTRY on_end(void*) {}
void GLAPIENTRY on_error(GLenum, void* user) {
  static_cast<Triangulator*>(user)->failed = true;
}

using Callback = void(GLAPIENTRY*)();

GLUtesselator* tessellator() {
  if (tri.tess) return tri.tess;
  tri.tess = gluNewTess();
  if (!tri.tess) fatal_alloc(__LINE__, "spider");
  gluTessCallback(tri.tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<Callback>(on_begin));
  gluTessCallback(tri.tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<Callback>(on_vertex));
  gluTessCallback(tri.tess, GLU_TESS_END_DATA, reinterpret_cast<Callback>(on_end));
  gluTessCallback(tri.tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Callback>(on_edge_flag));
  gluTessCallback(tri.tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(on_combine));
  gluTessCallback(tri.tess, GLU_TESS_ERROR_DATA, reinterpret_cast<Callback>(on_error));
  gluTessProperty(tri.tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
  gluTessNormal(tri.tess, 0, 0, 1);  // every ring lies in one plane
  return tri.tess;
}

}  // namespace

bool triangulate_ids(const double* xy, const int* counts, std::vector<std::size_t>& ids,
                     std::vector<double>& extra) {
  std::size_t total = 0;
  for (const int* n = counts; *n != 0; ++n) total += static_cast<std::size_t>(*n);
  std::vector<double>& coords = tri.rings;
  coords.assign(3 * total, 0.0);
  for (std::size_t i = 0; i < total; ++i) {
    coords[3 * i] = xy[2 * i];
    coords[3 * i + 1] = xy[2 * i + 1];
  }
  tri.ringvertices = total;
  tri.extra = &extra;
  tri.ids = &ids;
  tri.firstid = ids.size();
  tri.failed = false;
  GLUtesselator* t = tessellator();
  gluTessBeginPolygon(t, &tri);
  std::size_t at = 0;
  for (const int* n = counts; *n != 0; ++n) {
    gluTessBeginContour(t);
    for (int i = 0; i < *n; ++i, ++at) gluTessVertex(t, &coords[3 * at], tag(at));
    gluTessEndContour(t);
  }
  gluTessEndPolygon(t);
  tri.ids = nullptr;
  tri.extra = nullptr;
  if (tri.failed) ids.resize(tri.firstid);
  return !tri.failed;
}

bool triangulate_even_odd(const double* xy, const int* counts, std::vector<double>& out) {
  tri.corners.clear();
  tri.extras.clear();
  if (!triangulate_ids(xy, counts, tri.corners, tri.extras)) return false;
  const std::size_t total = tri.ringvertices;
  for (std::size_t i : tri.corners) {
    const double* p = i < total ? xy + 2 * i : tri.extras.data() + 2 * (i - total);
    out.push_back(p[0]);
    out.push_back(p[1]);
  }
  return true;
}

void reset_triangulator() {
  if (tri.tess) gluDeleteTess(tri.tess);
  tri = Triangulator{};
}

}  // namespace sketra
