/*
 * Turns a spiral slab's properties into a plan with exact arcs and a closed solid of plane faces.
 * The properties are read into one geometry record, and both builders check that record first and
 * give back an empty result when it is not valid. The solid's step count comes from the sweep, and
 * its corners are placed in plan once and then shared by the faces. The order in which faces are
 * added is a contract: the index ranges stored with the solid rest on it, and the reader at the
 * end checks those ranges before handing them out.
 */
#include "Host/ElementModel/QTKSpiralSlabSolid.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/VRM/Geometry2d/VRMLine2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

namespace {

// More steps than this make no better soffit, only a slower one.
constexpr int CMaxStepCount = 1024;

}  // namespace

// The elevations need only be finite, so a slab may be level or fall towards its end; an inner
// radius of 0 is accepted too.
bool TQTKSpiralSlabGeometry::IsValid() const
{
    return std::isfinite(innerRadius) && std::isfinite(width) && std::isfinite(sweep) && std::isfinite(startElev) &&
           std::isfinite(endElev) && std::isfinite(thickness) && innerRadius >= 0.0 && width > CVRMEpsilon &&
           std::abs(sweep) > CVRMEpsilon && thickness > CVRMEpsilon;
}

TQTKSpiralSlabGeometry GetSpiralSlabGeometry(const IPropValues& values)
{
    TQTKSpiralSlabGeometry g;
    g.innerRadius = values.GetFloat("InternalRadius");
    g.width = values.GetFloat("Width");
    g.sweep = values.GetFloat("SpiralAngle");
    g.clockwise = values.GetInteger("ClockWise") == 1;
    g.startElev = values.GetFloat("BottomElev");
    g.endElev = values.GetFloat("TopElev", g.startElev);
    g.thickness = values.GetFloat("Thickness");
    return g;
}

int GetSpiralSlabStepCount(double sweepDegrees)
{
    // Taking off 1e-9 keeps rounding noise from adding a step: a ratio of 8.0000000001 gives 8,
    // not 9.
    const double steps = std::ceil(std::abs(sweepDegrees) * CVRMPi / 180.0 / CVRMArcFacetAngle - 1e-9);
    // The limit of 1e6 comes before the cast because converting a double too large for an int is
    // undefined. A sweep of 0 or one that is not finite gives 1 step, so callers can divide by the
    // count.
    return std::clamp(static_cast<int>(std::isfinite(steps) ? std::min(steps, 1e6) : 1.0), 1, CMaxStepCount);
}

std::unique_ptr<TVRMMultiPolygon2d> BuildSpiralSlabPlan(const TQTKSpiralSlabGeometry& g)
{
    auto plan = std::make_unique<TVRMMultiPolygon2d>();
    if (!g.IsValid())
        return plan;
    const double outer = g.innerRadius + g.width;
    const TVRMPoint2d centre{0.0, 0.0};
    // From a full turn on, the plan no longer depends on the sweep: 360 and 450 degrees give the
    // same ring, while the solid still winds through the whole angle.
    if (std::abs(g.sweep) < 360.0 - CVRMEpsilon) {
        const double sweep = (g.clockwise ? -g.sweep : g.sweep) * CVRMPi / 180.0;
        const TVRMCustomLine2d middle =
            TVRMCustomLine2d::ArcByCenter(centre, g.innerRadius + g.width / 2.0, 0.0, sweep);
        TVRMPolygon2d band = TVRMPolygon2d::CreateBand(middle, g.width / 2.0, g.width / 2.0);
        if (band.IsClockwise())
            band.Reverse();
        plan->Add(std::move(band));
    } else {
        plan->Add(TVRMPolygon2d::CreateCircle(centre, outer));
        // With an inner radius of practically 0 there is no hole, and the plan is a full disc.
        if (g.innerRadius > CVRMEpsilon)
            plan->Add(TVRMPolygon2d::CreateCircle(centre, g.innerRadius, true));
    }
    return plan;
}

std::unique_ptr<TVRMPolyhedron3d> BuildSpiralSlabSolid(const TQTKSpiralSlabGeometry& g,
                                                       const std::function<TVRMPoint2d(const TVRMPoint2d&)>& toPlan,
                                                       bool mirrored)
{
    if (!g.IsValid())
        return std::make_unique<TVRMPolyhedron3d>();
    const int n = GetSpiralSlabStepCount(g.sweep);
    const double sweep = g.sweep * CVRMPi / 180.0 * (g.clockwise ? -1.0 : 1.0);
    const double radii[2] = {g.innerRadius, g.innerRadius + g.width};

    // Corner k of side s (0 inner, 1 outer) on the top (or the soffit).
    std::vector<TVRMPoint2d> plan(static_cast<size_t>(2 * (n + 1)));
    for (int k = 0; k <= n; ++k) {
        const double a = sweep * k / n;
        for (int s = 0; s < 2; ++s)
            plan[static_cast<size_t>(2 * k + s)] = toPlan({radii[s] * std::cos(a), radii[s] * std::sin(a)});
    }
    auto corner = [&](int k, int s, bool top) {
        const TVRMPoint2d& p = plan[static_cast<size_t>(2 * k + s)];
        const double z = g.startElev + (g.endElev - g.startElev) * k / n - (top ? 0.0 : g.thickness);
        return TVRMPoint3d{p.x, p.y, z};
    };
    // The loops below run counter-clockwise seen from outside when the band
    // turns counter-clockwise in plan; the other way round they are reversed.
    const bool reversed = g.clockwise != mirrored;
    std::vector<TVRMFace3d> faces;
    faces.reserve(static_cast<size_t>(6 * n + 2));
    // A clockwise turn and a mirrored placing each flip the loops, so both together cancel out.
    auto add = [&](TVRMLoop3d loop) {
        if (reversed)
            std::reverse(loop.begin(), loop.end());
        faces.push_back(TVRMFace3d::FromLoop(std::move(loop)));
    };
    for (int k = 0; k < n; ++k) {
        add({corner(k, 0, false), corner(k + 1, 0, false), corner(k + 1, 1, false)});
        add({corner(k, 0, false), corner(k + 1, 1, false), corner(k, 1, false)});
    }
    // Split along the same diagonal as the soffit, so each top triangle lies exactly one thickness
    // above its counterpart.
    for (int k = 0; k < n; ++k) {
        add({corner(k, 0, true), corner(k, 1, true), corner(k + 1, 1, true)});
        add({corner(k, 0, true), corner(k + 1, 1, true), corner(k + 1, 0, true)});
    }
    // Both upright edges of a side face are parallel, so the quad is plane even on a rising slab
    // and needs no split.
    for (int k = 0; k < n; ++k)
        add({corner(k, 0, true), corner(k + 1, 0, true), corner(k + 1, 0, false), corner(k, 0, false)});
    for (int k = 0; k < n; ++k)
        add({corner(k, 1, true), corner(k, 1, false), corner(k + 1, 1, false), corner(k + 1, 1, true)});
    add({corner(0, 0, true), corner(0, 0, false), corner(0, 1, false), corner(0, 1, true)});
    add({corner(n, 0, true), corner(n, 1, true), corner(n, 1, false), corner(n, 0, false)});

    auto solid = std::make_unique<TVRMPolyhedron3d>(std::move(faces));
    // For n = 4: side A 16 to 19, side B 20 to 23, ends 24 and 25, soffit 0 to 7. Adding faces in
    // another order would break these ranges.
    solid->SetData({4 * n, 5 * n - 1, 5 * n, 6 * n - 1, 6 * n, 6 * n + 1, 0, 2 * n - 1});
    return solid;
}

const std::int32_t* GetSpiralSolidData(const TVRMPolyhedron3d& solid)
{
    const std::vector<std::int32_t>& data = solid.GetData();
    if (data.size() != static_cast<size_t>(CSpiralSolidDataSize))
        return nullptr;
    const int count = solid.GetFaceCount();
    for (const std::int32_t index : data)
        if (index < 0 || index >= count)
            return nullptr;
    // Relies on each range's last index standing right after its first in the enum.
    for (int first : {CSpiralSideAFirst, CSpiralSideBFirst, CSpiralSurfaceFirst})
        if (data[static_cast<size_t>(first)] > data[static_cast<size_t>(first + 1)])
            return nullptr;
    return data.data();
}
