// Whether a solid's surface crosses itself.
#pragma once

class TVRMPolyhedron3d;

// The two faces of lowest index whose surfaces cross or overlap other than along the edges and
// corners they share (a mesh folded back over itself): true with their indexes. A face that folds
// onto itself in its own plane (its edges cross there) is found alone: true with `first` and
// `second` both its index. False when the surface crosses itself nowhere, or its faces make no
// closed surface to test (a face whose corners lie on one line, say).
bool FindCrossingFaces(const TVRMPolyhedron3d& solid, int& first, int& second);

// Whether the triangles of a solid given by triangles (no vertex on another face's edge) cross
// or overlap other than along the edges and corners they share: FindCrossingFaces's answer for
// such a solid. With `byRegions` false every pair of triangles whose boxes meet is tested, the
// triangles of one plane too (the answer the regions of one plane must give); false also when
// the triangles make no closed surface.
bool TrianglesCrossThemselves(const TVRMPolyhedron3d& solid, bool byRegions);
