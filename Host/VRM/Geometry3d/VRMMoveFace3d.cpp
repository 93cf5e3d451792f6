/*
 * Builds a new solid in which one face is shifted along its normal and the faces sharing its
 * corners stretch to follow. Corners are matched by position, not by index, and the source solid
 * is left as it was. Faces, loops and corners keep their number and order.
 */
#include "Host/VRM/Geometry3d/VRMMoveFace3d.h"

#include <utility>
#include <vector>

#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

bool SamePoint(const TVRMPoint3d& a, const TVRMPoint3d& b)
{
    return SameValue(a.x, b.x) && SameValue(a.y, b.y) && SameValue(a.z, b.z);
}

}  // namespace

std::unique_ptr<TVRMPolyhedron3d> MoveFace(const TVRMPolyhedron3d& solid, int faceIndex, double distance)
{
    QTK_ASSERT(faceIndex >= 0 && faceIndex < solid.GetFaceCount());
    const TVRMFace3d& moved = solid.GetFace(faceIndex);
    const TVRMVector3d v = moved.GetNormal() * distance;
    std::vector<TVRMPoint3d> corners;
    for (const TVRMLoop3d& loop : moved.GetLoops())
        corners.insert(corners.end(), loop.begin(), loop.end());
    // Returns at the first match, so a corner listed twice still moves once. `changed` is only
    // ever set, so one moved corner marks the whole face. With normal (0, 0, 1) and distance 2, a
    // side face's corner at z = 3 goes to 5.
    const auto shift = [&](const TVRMPoint3d& p, bool& changed) {
        for (const TVRMPoint3d& c : corners)
            if (SamePoint(p, c)) {
                changed = true;
                return p + v;
            }
        return p;
    };
    std::vector<TVRMFace3d> faces;
    faces.reserve(solid.GetFaceCount());
    for (int i = 0; i < solid.GetFaceCount(); ++i) {
        const TVRMFace3d& face = solid.GetFace(i);
        bool changed = false;
        std::vector<TVRMLoop3d> loops;
        for (const TVRMLoop3d& loop : face.GetLoops()) {
            TVRMLoop3d shifted;
            shifted.reserve(loop.size());
            for (const TVRMPoint3d& p : loop)
                shifted.push_back(shift(p, changed));
            loops.push_back(std::move(shifted));
        }
        if (!changed) {
            faces.push_back(face);
            continue;
        }
        TVRMPlane3d plane = face.GetPlane();
        if (i == faceIndex) {
            // A shift leaves the normal alone, so no refit is needed.
            plane.Move(v);
        } else {
            // Refitted to its outer loop, which keeps its turning sense.
            plane = TVRMFace3d::FromLoop(loops.front()).GetPlane();
        }
        // The plane is worked out first, since `loops` is emptied here.
        faces.emplace_back(plane, std::move(loops), face.GetTag());
    }
    return std::make_unique<TVRMPolyhedron3d>(std::move(faces));
}
