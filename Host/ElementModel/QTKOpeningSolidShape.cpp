#include "Host/ElementModel/QTKOpeningSolidShape.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "Host/ElementModel/QTKElementDrawObj.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/ElementModel/QTKSolidShapes.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"

namespace {

constexpr double CTol = CVRMEpsilon;

// The depth across the wall to cut the solid at: mid-way between two consecutive distinct depths
// of its vertices (depths within the tolerance are one), the pair whose middle lies nearest the
// middle of the part of the solid within the wall (of the whole solid when none is). Nil when the
// vertices have one depth only.
std::optional<double> CutDepth(const TQTKSolidData& frame, const IQTKLineShape& wall)
{
    std::vector<double> depths;
    depths.reserve(frame.vertices.size());
    for (const TVRMPoint3d& p : frame.vertices)
        depths.push_back(p.z);
    std::sort(depths.begin(), depths.end());
    std::vector<std::pair<double, double>> levels;  // each distinct depth as its least and greatest value
    for (const double d : depths)
        if (!levels.empty() && d - levels.back().second <= CTol)
            levels.back().second = d;
        else
            levels.emplace_back(d, d);
    if (levels.size() < 2)
        return std::nullopt;
    // Across the wall, positive to the right of its axis: the left face lies at -axisOffset.
    const double left = -wall.GetAxisOffset(), right = wall.GetWidth() - wall.GetAxisOffset();
    const double low = std::max(depths.front(), left), high = std::min(depths.back(), right);
    const double target = high - low > CTol ? (low + high) / 2.0 : (depths.front() + depths.back()) / 2.0;
    std::optional<double> best;
    for (size_t i = 0; i + 1 < levels.size(); ++i) {
        const double mid = (levels[i].second + levels[i + 1].first) / 2.0;
        if (!best || std::fabs(mid - target) < std::fabs(*best - target))
            best = mid;
    }
    return best;
}

}  // namespace

std::optional<TQTKOpeningOfSolid> OpeningOfSolid(const TQTKSolidData& solid, const IQTKLineShape& wall)
{
    if (solid.vertices.empty())
        return std::nullopt;
    // The solid in the wall's frame: x along the axis (along the arc for an arc wall), y up and z
    // across the wall, positive to the right of the axis. A level cut of it is a section across the
    // wall, seen from its right face.
    const TVRMCustomLine2d& axis = wall.GetLine();
    TQTKSolidData frame;
    frame.faces = solid.faces;
    frame.vertices.reserve(solid.vertices.size());
    double s0 = std::numeric_limits<double>::infinity(), s1 = -s0, z0 = s0, z1 = -s0;
    for (const TVRMPoint3d& p : solid.vertices) {
        const TVRMPoint2d plan{p.x, p.y};
        const double s = axis.LengthAtPoint(plan);
        frame.vertices.push_back({s, p.z, TVRMPositionFunc2d::SignedDistanceTo(plan, axis, false)});
        s0 = std::min(s0, s), s1 = std::max(s1, s), z0 = std::min(z0, p.z), z1 = std::max(z1, p.z);
    }
    if (!(s1 - s0 > CTol) || !(z1 - z0 > CTol))
        return std::nullopt;
    TQTKOpeningOfSolid opening;
    opening.at = (s0 + s1) / 2.0;
    opening.bottom = z0;
    if (const std::optional<double> depth = CutDepth(frame, wall))
        if (std::optional<TVRMMultiPolygon2d> section = SolidSectionAt(frame, *depth)) {
            const TVRMBox2d box = section->Box();
            if (std::fabs(box.min.x - s0) <= CTol && std::fabs(box.max.x - s1) <= CTol &&
                std::fabs(box.min.y - z0) <= CTol && std::fabs(box.max.y - z1) <= CTol) {
                section->Move({-opening.at, -z0});
                opening.outline = std::move(*section);
                return opening;
            }
        }
    const double half = (s1 - s0) / 2.0, height = z1 - z0;
    opening.outline.Add(
        TVRMPolygon2d(std::vector<TVRMPoint2d>{{-half, 0}, {half, 0}, {half, height}, {-half, height}}));
    return opening;
}
