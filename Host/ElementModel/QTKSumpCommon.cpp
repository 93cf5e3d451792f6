/*
 * Derives a sump's solids from its outline, its elevations and its properties. HoleDepth settles
 * the depth in one place, and Hole and Body both go by it, so the two prisms agree on whether
 * there is a hole. The builder's methods choose between these prisms and the element's own solid,
 * then pick faces off the result by their normals for the side shell and the bottom polygon.
 * BuildCastSolid needs just the shape and its values, so it works without a builder. Results are
 * built afresh on each call and belong to the caller.
 */
#include "Host/ElementModel/QTKSumpCommon.h"

#include <algorithm>
#include <vector>

#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// The hole's depth, clamped to the sump's height; 0 without a hole.
double HoleDepth(const IQTKPointShape& shape, const IPropValues* values)
{
    const double height = shape.GetTopElev() - shape.GetBottomElev();
    // With the top at 0 and the bottom at -1.5, a Depth of 2.0 becomes 1.5 and 0.8 stays. A top
    // below the bottom gives a negative minimum, which ends as 0.
    const double depth = std::min(EdoPropValueFloat(values, "Depth"), height);
    return GreaterThan(depth, 0.0, CVRMEpsilon) ? depth : 0.0;
}

std::unique_ptr<TVRMPolyhedron3d> Hole(const IQTKPointShape& shape, const IPropValues* values)
{
    const double depth = HoleDepth(shape, values);
    // HoleDepth returns exactly 0 for depths within the tolerance, so a plain comparison is enough
    // here.
    if (depth <= 0.0 || shape.GetOutline().IsEmpty())
        return nullptr;
    auto hole = TVRMPolyhedron3d::CreatePrism(shape.GetOutline(), shape.GetTopElev() - depth, depth);
    return hole && hole->HasFaces() ? std::move(hole) : nullptr;
}

std::unique_ptr<TVRMPolyhedron3d> Body(const IQTKPointShape& shape, const IPropValues* values)
{
    const double height = shape.GetTopElev() - shape.GetBottomElev();
    if (!GreaterThan(height, 0.0, CVRMEpsilon) || shape.GetOutline().IsEmpty())
        return nullptr;
    const double depth = HoleDepth(shape, values);
    // Without a hole the sump is drawn as its body.
    const double outside = depth > 0.0 ? EdoPropValueFloat(values, "Outside") : 0.0;
    // No margin and a hole down to the bottom: nothing but the hole.
    if (!GreaterThan(outside, 0.0, CVRMEpsilon) && depth > 0.0 && !LessThan(depth, height, CVRMEpsilon))
        return nullptr;
    // Stays the outline itself when there is no margin. When the offset fails the result is no
    // body, rather than one without its margin.
    TVRMMultiPolygon2d plan = shape.GetOutline();
    if (GreaterThan(outside, 0.0, CVRMEpsilon) && !TVRMOffsetFunc2d::Offset(shape.GetOutline(), outside, plan))
        return nullptr;
    auto body = TVRMPolyhedron3d::CreatePrism(plan, shape.GetBottomElev(), height);
    return body && body->HasFaces() ? std::move(body) : nullptr;
}

const IQTKPointShape* PointShape(const IQTKElementDrawObj* drawObj)
{
    return drawObj ? FastCast<const IQTKPointShape>(drawObj->GetShape()) : nullptr;
}

}  // namespace

std::unique_ptr<TVRMPolyhedron3d> TSumpPolyhedronBuilder::BuildSumpPoly3d(bool /*full*/) const
{
    if (!drawObj_)
        return nullptr;
    // A point sump stops here even when it has no body: its element solid would have the hole
    // already cut, and callers want the body before that.
    if (const IQTKPointShape* shape = PointShape(drawObj_))
        return Body(*shape, drawObj_->GetPropValues());
    auto solid = drawObj_->BuildPolyhedron();
    return solid && solid->HasFaces() ? std::move(solid) : nullptr;
}

std::unique_ptr<TVRMPolyhedron3d> TSumpPolyhedronBuilder::BuildSumpHolePoly3d() const
{
    const IQTKPointShape* shape = PointShape(drawObj_);
    return shape ? Hole(*shape, drawObj_->GetPropValues()) : nullptr;
}

std::unique_ptr<TVRMPolyhedronShell3d> TSumpPolyhedronBuilder::GetSumpHoleShell3d() const
{
    const std::unique_ptr<TVRMPolyhedron3d> hole = BuildSumpHolePoly3d();
    if (!hole)
        return nullptr;
    std::vector<int> sides;
    // Side faces stand vertically, so their normals have no z part; the top and bottom caps have 1
    // or -1 there and are left out.
    for (int i = 0; i < hole->GetFaceCount(); ++i)
        if (SameValue(hole->GetFace(i).GetNormal().z, 0.0, CVRMEpsilon))
            sides.push_back(i);
    return std::make_unique<TVRMPolyhedronShell3d>(*hole, sides);
}

std::unique_ptr<TVRMPolygon2d> TSumpPolyhedronBuilder::GetBottomPoly() const
{
    const std::unique_ptr<TVRMPolyhedron3d> body = BuildSumpPoly3d(false);
    if (!body)
        return nullptr;
    const double lowest = body->GetBox().min.z;
    for (const TVRMFace3d& face : body->GetFaces()) {
        // Height is checked as well as direction, because an element solid may have downward faces
        // above its lowest point. Inner loops of the face are not returned.
        if (!SameValue(face.GetNormal().z, -1.0) || !SameValue(face.GetBox().min.z, lowest) || face.GetLoopCount() == 0)
            continue;
        std::vector<TVRMPoint2d> points;
        for (const TVRMPoint3d& p : face.GetLoop(0))
            points.push_back({p.x, p.y});
        auto polygon = std::make_unique<TVRMPolygon2d>(points);
        if (polygon->IsClockwise())
            polygon->Reverse();
        return polygon;
    }
    return nullptr;
}

std::unique_ptr<TVRMPolyhedron3d> TSumpPolyhedronBuilder::BuildCastSolid(const IQTKPointShape& shape,
                                                                         const IPropValues* values)
{
    std::unique_ptr<TVRMPolyhedron3d> hole = Hole(shape, values);
    std::unique_ptr<TVRMPolyhedron3d> body = Body(shape, values);
    if (!body)
        return hole;
    if (hole)
        TVRMNewPolyBooleanOperator::BooleanOperate(*body, *hole, CVRMBoolSubtract);
    return body;
}
