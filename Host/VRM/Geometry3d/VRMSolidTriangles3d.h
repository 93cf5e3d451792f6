// A solid's triangles as the general boolean makes them, shared by the boolean and the test of
// whether a solid crosses itself; not part of the library's interface.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "Host/VRM/Geometry3d/VRMGeometry3dInternal.h"

namespace vrm3d {

// A solid's triangle mesh on doubles: its corners and its triangles (corner indexes) in the
// order they were made, and per triangle the solid's face it lies on. A mesh assembled from it
// is the same mesh vertex for vertex and face for face, whatever numbers its corners are held in.
struct TTriangles {
    std::vector<TVRMPoint3d> points;
    std::vector<std::array<uint32_t, 3>> corners;
    std::vector<int> faces;
};

// The triangles of a solid as it is (nothing merged): every face triangulated in its plane, with
// the corners of neighbouring faces that lie on its edges inserted. False when a face cannot be
// triangulated; `failed` then gets its index (-1 for non-finite coordinates).
bool TriangulateAsGiven(const TVRMPolyhedron3d& solid, TTriangles& out, int* failed);
// Whether the triangles make one closed surface the boolean's engine takes (not open, every
// edge run once each way, no corner where the surface meets itself).
bool TrianglesClose(const TTriangles& triangles);
// Triangles that do not close into one surface (a corner given twice a hair apart, an edge run
// twice one way, a sliver between faces dropped) mended as a soup: repeated corners and
// triangles dropped, the triangles turned alike, a surface meeting itself at a corner or an edge
// given a corner or an edge per sheet, slits of no width sewn up, and gaps narrower than `width`
// (twice their area over the length of their rim) filled; where one is wider, the corners on the
// rims first put onto the corners and edges across them within `width` and the sides sewn. The
// mended triangles lie on no face of the solid (-1). False, with `triangles` as they were, when
// they still do not close.
bool MendTriangles(TTriangles& triangles, double width);
// Keeps the triangles of a solid found to cross itself nowhere, for the booleans it meets later.
void KeepCleanTriangles(const TVRMPolyhedron3d& solid, TTriangles triangles);
// Whether the triangles make one closed surface that crosses itself nowhere, as the reader finds
// it of a solid (a triangle without area is a crossing); false where that cannot be told.
bool TrianglesCrossNowhere(const TTriangles& triangles);
// How near an edge of a face a corner of another face lies on it, to be put into the edge.
constexpr double kOnEdgeTol = 1e-7;
// Per edge (its two corners' indexes in `points`, the lower in the high half of the key; keys in
// order, each once), points that may lie on it: every point other than its corners whose `rep`
// is its own and which lies within kOnEdgeTol of the edge's interior is among them (and none far
// from the edge's line). Pairs (edge key, point index), in no set order.
std::vector<std::pair<uint64_t, int>> NearEdgePoints(const std::vector<TVRMPoint3d>& points,
                                                     const std::vector<int>& rep,
                                                     const std::vector<uint64_t>& edgeKeys);
// How three points of doubles turn, exactly: 1 left, -1 right, 0 in line.
int ExactTurn(const TPoint2& p, const TPoint2& q, const TPoint2& r);

}  // namespace vrm3d
