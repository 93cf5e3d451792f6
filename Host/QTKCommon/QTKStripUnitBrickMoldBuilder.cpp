/*
 * Builds brick formwork as the difference of two shapes: an outline widened by the brick
 * thickness, less the outline itself. BuildOneBrickMold does this in plan and raises the ring to a
 * prism, while BuildAbnormityStripUnitBrickMold2 gets both outlines of a cross-section from
 * SectionSpans, sweeps them along the line and subtracts one solid from the other. Both return nil
 * for dimensions within the tolerance. TrimToBand is a separate step that cuts a mould in place.
 * Nothing is kept between calls.
 */
#include "Host/QTKCommon/QTKStripUnitBrickMoldBuilder.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

namespace {

// The section filled across at every height, from its leftmost to its
// rightmost point (Inner), and the same widened by Thickness on both sides
// (Outer): one trapezoid per band between two vertex heights, merged.
void SectionSpans(const TVRMPolygon2d& section, double thickness, TVRMMultiPolygon2d& inner, TVRMMultiPolygon2d& outer)
{
    TVRMPolygon2d ring = section;
    TVRMMiscFunc2d::ComminutePolyArcSeg(ring, CVRMArcFacetAngle);
    const std::vector<TVRMCustomLine2d> edges = ring.GetEdges();
    std::vector<double> heights;
    // The ring is closed, so the start points alone give each vertex height. Vertices at the same
    // height produce bands of no height, which the loop below skips.
    for (const TVRMCustomLine2d& e : edges)
        heights.push_back(e.StartPt().y);
    std::sort(heights.begin(), heights.end());
    TVRMMultiPolygon2d innerBands, outerBands;
    for (size_t i = 0; i + 1 < heights.size(); ++i) {
        const double y0 = heights[i], y1 = heights[i + 1];
        if (y1 - y0 <= CVRMEpsilon)
            continue;
        // The edges crossing the band span it whole: the band's ends are vertex heights.
        const double mid = (y0 + y1) / 2.0;
        const TVRMCustomLine2d *left = nullptr, *right = nullptr;
        double leftX = std::numeric_limits<double>::infinity(), rightX = -leftX;
        const auto xAt = [](const TVRMCustomLine2d& e, double y) {
            const TVRMPoint2d a = e.StartPt(), b = e.EndPt();
            return a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
        };
        for (const TVRMCustomLine2d& e : edges) {
            // mid lies strictly between two neighbouring vertex heights, so no vertex is on it and
            // level edges are passed over here. That keeps xAt from dividing by zero.
            if (std::min(e.StartPt().y, e.EndPt().y) > mid || std::max(e.StartPt().y, e.EndPt().y) < mid)
                continue;
            const double x = xAt(e, mid);
            if (x < leftX) {
                leftX = x;
                left = &e;
            }
            if (x > rightX) {
                rightX = x;
                right = &e;
            }
        }
        if (!left || !right)
            continue;
        // The outer edges are picked at mid, where neighbouring edges do not share a vertex, and
        // then followed to both ends of the band. A left edge from (0, 300) to (200, 500) has x =
        // 100 at mid and gives l0 = 0 and l1 = 200; with a thickness of 120 the outer band starts
        // at -120 and 80.
        const double l0 = xAt(*left, y0), l1 = xAt(*left, y1), r0 = xAt(*right, y0), r1 = xAt(*right, y1);
        innerBands.Add(TVRMPolygon2d(std::vector<TVRMPoint2d>{{l0, y0}, {r0, y0}, {r1, y1}, {l1, y1}}));
        outerBands.Add(TVRMPolygon2d(std::vector<TVRMPoint2d>{
            {l0 - thickness, y0}, {r0 + thickness, y0}, {r1 + thickness, y1}, {l1 - thickness, y1}}));
    }
    if (innerBands.GetCount() == 0)
        return;
    inner = *TVRMIntersectFunc2d::MergePolygon(innerBands);
    outer = *TVRMIntersectFunc2d::MergePolygon(outerBands);
}

}  // namespace

std::unique_ptr<TVRMPolyhedron3d> TQTKStripUnitBrickMoldBuilder::BuildOneBrickMold(double thickness, double height,
                                                                                   const TVRMMultiPolygon2d& plan,
                                                                                   double bottom)
{
    // The negated comparisons also refuse a dimension that is not a number.
    if (!(thickness > CVRMEpsilon) || !(height > CVRMEpsilon) || plan.GetCount() == 0)
        return nullptr;
    TVRMMultiPolygon2d grown;
    if (!TVRMOffsetFunc2d::Offset(plan, thickness, grown))
        return nullptr;
    const std::unique_ptr<TVRMMultiPolygon2d> ring = TVRMIntersectFunc2d::SubPolygon(grown, plan);
    if (!ring || ring->GetCount() == 0)
        return nullptr;
    return TVRMPolyhedron3d::CreatePrism(*ring, bottom, height);
}

std::unique_ptr<TVRMPolyhedron3d> TQTKStripUnitBrickMoldBuilder::BuildAbnormityStripUnitBrickMold2(
    double thickness, const TVRMPolygon2d& section, const TVRMCustomLine2d& line, double bottom)
{
    const double length = line.Length();
    if (!(thickness > CVRMEpsilon) || section.GetCount() < 3 || !(length > CVRMEpsilon))
        return nullptr;
    TVRMMultiPolygon2d inner, outer;
    SectionSpans(section, thickness, inner, outer);
    if (inner.GetCount() == 0 || outer.GetCount() == 0)
        return nullptr;
    // The reference is the section point that runs along the line: a box from x 0 to 1000 and y
    // -500 to 0 gives (500, -500). Both sweeps must share it, or the walls would be shifted
    // against the unit.
    const TVRMBox2d box = section.Box();
    const TVRMPoint2d reference{(box.min.x + box.max.x) / 2.0, box.min.y};
    // The widened section from Thickness before the unit to Thickness beyond
    // it, less the unit's own.
    const TVRMCustomLine2d reach = TVRMPositionFunc2d::SubSeg(line, -thickness, length + thickness, false);
    // For a line of 3000 and a thickness of 120 this sweep runs from -120 to 3120, so taking out
    // the 3000 long unit leaves a wall of 120 across each end. Inner and outer have the same
    // lowest and highest heights, so no brick lies under the unit or over its top.
    std::unique_ptr<TVRMPolyhedron3d> mould = TVRMPolyhedron3d::CreateSweep(outer, reach, reference, bottom, bottom);
    const std::unique_ptr<TVRMPolyhedron3d> unit =
        TVRMPolyhedron3d::CreateSweep(inner, line, reference, bottom, bottom);
    if (!mould || !mould->HasFaces() || !unit || !unit->HasFaces() ||
        !TVRMNewPolyBooleanOperator::BooleanOperate(*mould, *unit, CVRMBoolSubtract))
        return nullptr;
    // The subtraction can succeed and still leave nothing, which is returned as nil and not as an
    // empty solid.
    return mould->HasFaces() ? std::move(mould) : nullptr;
}

void TQTKStripUnitBrickMoldBuilder::TrimToBand(TVRMPolyhedron3d& mould, const TVRMCustomLine2d& line, double halfWidth,
                                               double reach)
{
    if (!mould.HasFaces())
        return;
    TVRMCustomLine2d left = TVRMOffsetFunc2d::Offset(line, -halfWidth);
    TVRMCustomLine2d right = TVRMOffsetFunc2d::Offset(line, halfWidth);
    // The loop goes over pointers so that left and right themselves are lengthened. The moulds
    // built above stand Thickness beyond the line's ends, so reach has to cover at least that for
    // the band to take in the end walls.
    for (TVRMCustomLine2d* side : {&left, &right}) {
        side->ExtendBack(reach);
        side->ExtendForward(reach);
    }
    TVRMNewPolyBooleanOperator::Cut(mould, left, right);
}
