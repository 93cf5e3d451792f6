#include "Host/VRM/Geometry3d/QTKSlopeEarthPolyBuilder.h"

#include <algorithm>
#include <cmath>

#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMGeometry3dInternal.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

namespace {

constexpr double CLengthTol = CVRMEpsilon;

// The plane's elevation at a plan point.
double ElevAt(const TVRMPlane3d& plane, double x, double y)
{
    double z = 0.0;
    plane.GetZ(x, y, z);
    return z;
}

// One side of the solid: the plane through a bottom edge leaning outward.
struct TSide {
    TVRMVector3d normal;
    double offset = 0.0;  // normal . X on the plane
    TVRMVector3d lean;    // outward run per unit of height, and 1 up
};

// The top ring of one ring of the outline: where each two neighbouring sides
// meet the top level. False when neighbouring sides do not meet there (in line
// with different slopes) or an edge has no length.
bool TopRing(const std::vector<TVRMPoint3d>& bottom, const std::vector<double>& factors, double top,
             std::vector<TVRMPoint2d>& ring)
{
    const size_t n = bottom.size();
    std::vector<TSide> sides(n);
    for (size_t i = 0; i < n; ++i) {
        const TVRMPoint3d& a = bottom[i];
        const TVRMPoint3d& b = bottom[(i + 1) % n];
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double length = std::hypot(dx, dy);
        if (length <= CLengthTol)
            return false;
        // Outward is the right of the edge: the earth lies on its left.
        const TVRMVector3d out{dy / length, -dx / length, 0.0};
        sides[i].lean = TVRMVector3d{out.x * factors[i], out.y * factors[i], 1.0};
        TVRMVector3d normal = (b - a).CrossProduct(sides[i].lean).Unit();
        if (normal.InnerProduct(out) < 0)
            normal = -normal;
        sides[i].normal = normal;
        sides[i].offset = normal.InnerProduct(a);
    }
    ring.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const TSide& p = sides[(i + n - 1) % n];
        const TSide& q = sides[i];
        const double c1 = p.offset - p.normal.z * top;
        const double c2 = q.offset - q.normal.z * top;
        const double det = p.normal.x * q.normal.y - q.normal.x * p.normal.y;
        if (std::abs(det) > 1e-9) {
            ring[i] = {(c1 * q.normal.y - c2 * p.normal.y) / det, (p.normal.x * c2 - q.normal.x * c1) / det};
            continue;
        }
        // Two edges in line: one side when their slopes agree.
        if (std::abs(factors[(i + n - 1) % n] - factors[i]) > CLengthTol)
            return false;
        const TVRMPoint3d at = bottom[i] + q.lean * (top - bottom[i].z);
        ring[i] = {at.x, at.y};
    }
    return true;
}

// The top ring keeps every edge of the bottom ring, running the same way, and
// no two of its edges cross.
bool KeepsEdges(const std::vector<TVRMPoint3d>& bottom, const std::vector<TVRMPoint2d>& top)
{
    const size_t n = bottom.size();
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        const double bx = bottom[j].x - bottom[i].x, by = bottom[j].y - bottom[i].y;
        const double tx = top[j].x - top[i].x, ty = top[j].y - top[i].y;
        if (std::hypot(tx, ty) <= CLengthTol || bx * tx + by * ty <= 0)
            return false;
    }
    const std::vector<TVRMCustomLine2d> edges = TVRMPolygon2d(top).GetEdges();
    const int count = static_cast<int>(edges.size());
    std::vector<TVRMPoint2d> points;
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j) {
            const int shared = (j == i + 1) + (i == 0 && j == count - 1);
            if (TVRMIntersectFunc2d::Intersect(edges[i], edges[j], points) > shared)
                return false;
        }
    return true;
}

// The solid over one ring with leaning sides (a hole's: the void it leaves,
// its sides leaning into the hole); nil when the ring cannot be widened.
std::unique_ptr<TVRMPolyhedron3d> RingSolid(const TVRMPolygon2d& ring, const TVRMPlane3d& plane,
                                            const std::vector<double>& factors, double top)
{
    std::vector<TVRMPoint3d> bottom;
    for (const TVRMVertex2d& v : ring.Vertices())
        bottom.push_back({v.pt.x, v.pt.y, ElevAt(plane, v.pt.x, v.pt.y)});
    std::vector<TVRMPoint2d> upper;
    if (bottom.size() < 3 || !TopRing(bottom, factors, top, upper) || !KeepsEdges(bottom, upper))
        return nullptr;
    const double ringArea = ring.SignArea();
    const double topArea = TVRMPolygon2d(upper).SignArea();
    if (std::abs(ringArea) <= CLengthTol || (ringArea > 0) != (topArea > 0))
        return nullptr;
    TVRMLoop3d lower(bottom.begin(), bottom.end());
    TVRMLoop3d higher;
    for (const TVRMPoint2d& p : upper)
        higher.push_back({p.x, p.y, top});
    if (ringArea < 0) {
        std::reverse(lower.begin(), lower.end());
        std::reverse(higher.begin(), higher.end());
    }
    auto solid = TVRMPolyhedron3d::CreateLoft(lower, higher);
    if (!solid->HasFaces())
        return nullptr;
    return solid;
}

// Upright sides: a prism from below the plane to the top, less what lies under the plane.
std::unique_ptr<TVRMPolyhedron3d> UprightSolid(const TVRMMultiPolygon2d& outline, const TVRMPlane3d& plane, double top)
{
    const TVRMBox2d box = outline.Box();
    double lowest = top;
    for (const double x : {box.min.x, box.max.x})
        for (const double y : {box.min.y, box.max.y})
            lowest = std::min(lowest, ElevAt(plane, x, y));
    auto prism = TVRMPolyhedron3d::CreatePrism(outline, lowest - 1.0, top - lowest + 1.0);
    std::unique_ptr<TVRMPolyhedron3d> above;
    prism->Cut(plane, above);
    return above;
}

}  // namespace

TQTKSlopeEarthPolyBuilder::TQTKSlopeEarthPolyBuilder(const TVRMPlane3d& plane, double topElev)
    : plane_(plane), topElev_(topElev)
{
    if (plane_.GetNormal().z < 0)
        plane_.Negate();
}

std::unique_ptr<TVRMPolyhedron3d> TQTKSlopeEarthPolyBuilder::BuildEarthPoly(const TVRMMultiPolygon2d& outline,
                                                                            const std::vector<double>& factors,
                                                                            bool& failed, bool /*flag*/) const
{
    failed = true;
    auto empty = std::make_unique<TVRMPolyhedron3d>();
    if (outline.IsEmpty() || plane_.GetNormal().z <= CLengthTol || !std::isfinite(topElev_))
        return empty;
    for (const TVRMPolygon2d& ring : outline.Items())
        for (const TVRMVertex2d& v : ring.Vertices())
            if (!(ElevAt(plane_, v.pt.x, v.pt.y) < topElev_ - CLengthTol))
                return empty;
    const bool sloping = std::any_of(factors.begin(), factors.end(), [](double f) { return std::abs(f) > CLengthTol; });
    if (!sloping) {
        auto solid = UprightSolid(outline, plane_, topElev_);
        if (!solid || !solid->HasFaces())
            return empty;
        failed = false;
        return solid;
    }
    if (vrm3d::HasArcEdge(outline))
        return empty;
    std::unique_ptr<TVRMPolyhedron3d> result;
    std::vector<std::unique_ptr<TVRMPolyhedron3d>> holes;
    size_t k = 0;
    for (const TVRMPolygon2d& ring : outline.Items()) {
        std::vector<double> share(static_cast<size_t>(ring.GetCount()), 0.0);
        for (double& f : share) {
            if (k < factors.size())
                f = factors[k];
            ++k;
        }
        auto solid = RingSolid(ring, plane_, share, topElev_);
        if (!solid)
            return empty;
        if (ring.IsClockwise())
            holes.push_back(std::move(solid));
        else if (!result)
            result = std::move(solid);
        else if (!TVRMNewPolyBooleanOperator::BooleanOperate(*result, *solid, CVRMBoolUnion))
            return empty;
    }
    if (!result)
        return empty;
    for (const auto& hole : holes)
        if (!TVRMNewPolyBooleanOperator::BooleanOperate(*result, *hole, CVRMBoolSubtract))
            return empty;
    failed = false;
    return result;
}
