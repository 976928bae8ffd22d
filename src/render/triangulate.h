// The one triangulator of filled rings with holes, for the item-by-item fills and the kept
// triangles alike: the GLU tessellator (a sweep line, n log n in the vertices) with the
// even-odd rule, made once and reused.
#pragma once

#include <cstddef>
#include <vector>

namespace sketra {

// Triangles of rings (x, y pairs; counts per ring ending with a 0 entry) by the even-odd rule,
// appended to `ids` as corner numbers, three a triangle: the ring vertices in order, then the
// vertices made where edges cross, whose x, y pairs are appended to `extra`. False, with
// `ids` as it was, when the triangulator failed.
bool triangulate_ids(const double* xy, const int* counts, std::vector<std::size_t>& ids,
                     std::vector<double>& extra);

// The same triangles as x, y pairs of their corners, appended to `out`.
bool triangulate_even_odd(const double* xy, const int* counts, std::vector<double>& out);

void reset_triangulator();  // releases the tessellator and its buffers (tests)

}  // namespace sketra
