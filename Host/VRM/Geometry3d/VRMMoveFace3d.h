// Moving one face of a solid along its normal.
#pragma once

#include <memory>

class TVRMPolyhedron3d;

// A copy of the solid with face FaceIndex moved along its normal by Distance
// (against the normal when negative): the face's vertices move, and every
// other face that shares one of them follows it, keeping its place in the
// face list and its orientation. Meant for solids whose neighbouring faces
// stay plane when the face moves, as the upright sides of a slab whose soffit
// moves. An index out of range is an assertion failure.
std::unique_ptr<TVRMPolyhedron3d> MoveFace(const TVRMPolyhedron3d& solid, int faceIndex, double distance);
