/*
 * Builds and offsets plan outlines, line element sections and bands, and holds a few plain polygon
 * and integration helpers. Offsets of an element work on a clone, so its own shape is left alone,
 * and move the first outer ring only, evenly or by one width for each edge. When an offset fails
 * or turns a line round, the ring or line comes back as it was, and bands or end pieces without
 * extent come back as an empty set. A caller that must know whether something moved therefore has
 * to compare.
 */
#include "Calculator/Common/QTKCalculatorCommonOutline.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKLineEntCalcEDOIntf.h"
#include "Calculator/Common/QTKLintelCalcEDOIntf.h"
#include "Calculator/Common/QTKShapeOf.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"

namespace {

// Half length of the probe across a section (mm).
constexpr double CProbeExtent = 10000.0;
constexpr int CLintelTypeID = 12;

// The point where the extended line R meets the segment from p to q; the
// nearer to R's start of two (the second on a tie); R's start when none.
TVRMPoint2d EndOnSegment(const TVRMCustomLine2d& r, const TVRMPoint2d& p, const TVRMPoint2d& q)
{
    const TVRMCustomLine2d segment(p, q);
    std::vector<TVRMPoint2d> points;
    const int code = TVRMIntersectFunc2d::ExtIntersect(r, segment, points);
    if (code != 1 && code != 2)
        return r.StartPt();
    std::vector<TVRMPoint2d> onSegment;
    for (const TVRMPoint2d& x : points)
        if (TVRMPositionFunc2d::PointPosition(x, segment) != 2)
            onSegment.push_back(x);
    if (onSegment.empty())
        return r.StartPt();
    if (onSegment.size() == 1)
        return onSegment.front();
    const double d0 = onSegment[0].DistanceTo(r.StartPt()), d1 = onSegment[1].DistanceTo(r.StartPt());
    return d0 < d1 ? onSegment[0] : onSegment[1];
}

const TVRMPolygon2d* FirstOuterRing(const TVRMMultiPolygon2d& set)
{
    for (int i = 0; i < set.GetCount(); ++i)
        if (!set.IsHole(i))
            return &set.GetItems(i);
    return nullptr;
}

TVRMPolygon2d& FirstOuterRingOf(TVRMMultiPolygon2d& set)
{
    const TVRMPolygon2d* ring = FirstOuterRing(set);
    QTK_ASSERT_MSG(ring != nullptr, "the outline has no outer ring");
    return const_cast<TVRMPolygon2d&>(*ring);
}

// Replaces the ring by its offset when the offset succeeds.
void OffsetRing(TVRMPolygon2d& ring, double d, const std::vector<double>* widths)
{
    // The offset goes into a separate polygon, so a failure leaves ring untouched. When widths is
    // given, d is ignored.
    TVRMPolygon2d result;
    const bool ok =
        widths ? TVRMOffsetFunc2d::Offset(ring, *widths, result) : TVRMOffsetFunc2d::Offset(ring, d, result);
    if (ok)
        ring = std::move(result);
}

// Position codes of a point against a line: 0 off it, 1 at an end, 2 inside.
int PositionOnLine(const TVRMPoint2d& p, const TVRMCustomLine2d& line)
{
    switch (TVRMPositionFunc2d::PointPosition(p, line)) {
        case 0:
            return 2;
        case 1:
            return 1;
        default:
            return 0;
    }
}

// Width of an outline edge against a line: edges facing the chosen side move.
double EdgeWidthAgainstLine(const TVRMCustomLine2d& edge, const TVRMCustomLine2d& line, int sideCode, bool offSpan,
                            double d)
{
    if (TVRMPositionFunc2d::IsParallel(edge, line))
        return d;
    const auto onSide = [&](const TVRMPoint2d& p) { return TVRMPositionFunc2d::PointSegSide(p, line) == sideCode; };
    const int startPos = PositionOnLine(edge.StartPt(), line);
    const int endPos = PositionOnLine(edge.EndPt(), line);
    if (startPos == 0)
        return onSide(edge.EndPt()) ? d : 0.0;
    // At an end of the line the edge moves whatever its side, unless offSpan holds; then its other
    // point has to lie on the chosen side.
    if (startPos == 1)
        return !offSpan || onSide(edge.EndPt()) ? d : 0.0;
    if (endPos == 2)
        return d;
    if (endPos == 1)
        return !offSpan || onSide(edge.StartPt()) ? d : 0.0;
    return onSide(edge.StartPt()) ? d : 0.0;
}

const IQTKShape& ShapeOf(IRDXRecord* record)
{
    return ShapeOf(GetRecordDrawObj(record));
}

const IQTKLineShape* LineShapeOf(IRDXRecord* record)
{
    IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    return drawObj ? FastCast<const IQTKLineShape>(drawObj->GetShape()) : nullptr;
}

bool IsLintel(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    return drawObj && drawObj->GetElementTypeID() == CLintelTypeID;
}

Ref<IQTKLineEntBaseCalcEDO> LineEntObjectOf(IRDXRecord* record)
{
    return RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(record, true));
}

// The section of a line element: a lintel's from its lintel object, any other
// element's from its shape.
std::unique_ptr<TVRMMultiPolygon2d> CopySectionPolygon(IRDXRecord* record)
{
    if (!IsLintel(record))
        return ShapeOf(record).GetPolygon().Clone();
    const auto lintel = RefCast<IQTKLintelCalcEDO>(GetCalcEDO(record, true));
    QTK_ASSERT_MSG(lintel != nullptr, "the lintel has no lintel element object");
    const TVRMMultiPolygon2d* section = lintel->GetPlanPolygon();
    if (!section)
        RaiseShapeLacking(GetRecordDrawObj(record), "section polygon");
    return section->Clone();
}

// Per-edge widths of a section against the face of another line element;
// false when the two elements are not parallel, or when either element
// object cannot give the lines compared.
bool SectionEdgeWidths(IRDXRecord* record, IRDXRecord* other, const TVRMPolygon2d& ring, double d, bool side,
                       bool filter, std::vector<double>& widths)
{
    const Ref<IQTKLineEntBaseCalcEDO> face = LineEntObjectOf(other);
    const TVRMCustomLine2d* faceLine = face ? (side ? face->GetLeftLine() : face->GetRightLine()) : nullptr;
    // A lintel lies along its drawn line, any other element along its middle line.
    const TVRMCustomLine2d* ownLine = nullptr;
    if (IsLintel(record)) {
        const IQTKLineShape* shape = LineShapeOf(record);
        ownLine = shape ? &shape->GetLine() : nullptr;
    } else if (const Ref<IQTKLineEntBaseCalcEDO> own = LineEntObjectOf(record)) {
        ownLine = own->GetMidLine();
    }
    if (!faceLine || !ownLine)
        return false;
    const TVRMCustomLine2d& s = *faceLine;
    const TVRMCustomLine2d& m = *ownLine;
    if (!TVRMPositionFunc2d::IsParallel(s, m))
        return false;
    const double y0 = TVRMPositionFunc2d::SignedDistanceTo(s.StartPt(), m, false);
    // When the lines run opposite ways, the left of one is the right of the other, so the side is
    // switched to fit the section's own line.
    if (!TVRMPositionFunc2d::IsSameDirection(s, m))
        side = !side;
    const TVRMBox2d box = ring.Box();
    // Carries the face from plan into the section, taking the middle of the ring's box as the
    // place of the element's own line. With a box from x = -100 to 100 and a face at a signed
    // distance of 50, the probe stands at x = 50.
    const double x = (box.min.x + box.max.x) / 2.0 + y0;
    const TVRMCustomLine2d probe({x, -CProbeExtent}, {x, CProbeExtent});
    const int count = ring.GetEdgeCount();
    const auto perpendicular = [](const TVRMCustomLine2d& a, const TVRMCustomLine2d& b) {
        return IsZero(a.Vector().Normal().InnerProduct(b.Vector().Normal()), CVRMParallelEpsilon);
    };
    const auto sideWidth = [&](const TVRMPoint2d& p) {
        return TVRMPositionFunc2d::PointSegSide(p, probe) == (side ? 1 : 2) ? d : 0.0;
    };
    // Each edge starts at d, and the loop changes just those the probe meets at a corner where the
    // edge and its neighbour are square to each other. An edge crossed between its ends keeps d.
    widths.assign(count, d);
    for (int i = 0; i < count; ++i) {
        const TVRMCustomLine2d edge = ring.GetEdge(i);
        if (filter && edge.EndPt().x < edge.StartPt().x)
            continue;
        std::vector<TVRMPoint2d> points;
        if (TVRMIntersectFunc2d::Intersect(probe, edge, points) != 1)
            continue;
        const TVRMPoint2d& cross = points.front();
        if (cross.IsEqualTo(edge.StartPt())) {
            if (perpendicular(edge, ring.GetEdge((i + count - 1) % count)))
                widths[i] = sideWidth(edge.StartPt());
        } else if (cross.IsEqualTo(edge.EndPt())) {
            if (perpendicular(edge, ring.GetEdge((i + 1) % count)))
                widths[i] = sideWidth(edge.StartPt());
        }
    }
    return true;
}

// A vertex whose edge to the next vertex runs along a piece of a line.
TVRMVertex2d VertexAlong(const TVRMCustomLine2d& piece)
{
    return {piece.StartPt(), piece.IsArc() ? piece.Radius() : 0.0, piece.IsArc() ? piece.ArcKind() : 0};
}

std::unique_ptr<TVRMMultiPolygon2d> TriangleSet(TVRMPolygon2d triangle)
{
    auto set = TVRMMultiPolygon2d::Create();
    if (triangle.IsClockwise())
        triangle.Reverse();
    if (triangle.Area() > 0.0)
        set->Add(std::move(triangle));
    return set;
}

}  // namespace

// Puts the ends of the shifted line on the segments that join the ends of a and b. Take a from (0,
// 0) to (1000, 0) and b from (0, 200) to (1000, 200): a shift of 50 towards b ends at (0, 50) and
// (1000, 50). A shift of 50 away from b misses both segments, and a comes back unmoved.
TVRMCustomLine2d OffsetLineBetweenEnds(const TVRMCustomLine2d& a, const TVRMCustomLine2d& b, double d)
{
    if (IsZero(d))
        return a;
    TVRMCustomLine2d r;
    if (!TVRMOffsetFunc2d::Offset(a, d, r))
        return a;
    // Both ends are found before either is set, because EndOnSegment reads r's start point.
    const TVRMPoint2d start = EndOnSegment(r, a.StartPt(), b.StartPt());
    const TVRMPoint2d end = EndOnSegment(r, a.EndPt(), b.EndPt());
    r.SetStartPt(start);
    r.SetEndPt(end);
    // If neither end met its segment, both points are r's start, the vector is zero and a is
    // returned. The same test turns down a line whose direction has flipped.
    if (!(r.Vector().InnerProduct(a.Vector()) > 0.0))
        return a;
    return r;
}

namespace {

// Where the extended line R meets the line through P and Q, the crossing
// nearest to Near; Near when they do not cross (or P and Q coincide).
TVRMPoint2d EndOnLine(const TVRMCustomLine2d& r, const TVRMPoint2d& p, const TVRMPoint2d& q, const TVRMPoint2d& near)
{
    if (p.IsEqualTo(q, CVRMEpsilon))
        return near;
    std::vector<TVRMPoint2d> points;
    const int code = TVRMIntersectFunc2d::ExtIntersect(r, TVRMCustomLine2d(p, q), points);
    if ((code != 1 && code != 2) || points.empty())
        return near;
    return *std::min_element(points.begin(), points.end(), [&](const TVRMPoint2d& x, const TVRMPoint2d& y) {
        return x.DistanceTo(near) < y.DistanceTo(near);
    });
}

}  // namespace

// Differs from OffsetLineBetweenEnds in that the joining lines are extended, so a shift away from
// b is possible too: in the example there the result ends at (0, -50) and (1000, -50). Where an
// end has no crossing, or a and b share that end point, the shifted line keeps its own end.
TVRMCustomLine2d OffsetLineBetweenEndLines(const TVRMCustomLine2d& a, const TVRMCustomLine2d& b, double d)
{
    if (IsZero(d))
        return a;
    TVRMCustomLine2d r;
    if (!TVRMOffsetFunc2d::Offset(a, d, r))
        return a;
    const TVRMPoint2d start = EndOnLine(r, a.StartPt(), b.StartPt(), r.StartPt());
    const TVRMPoint2d end = EndOnLine(r, a.EndPt(), b.EndPt(), r.EndPt());
    r.SetStartPt(start);
    r.SetEndPt(end);
    if (!(r.Vector().InnerProduct(a.Vector()) > 0.0))
        return a;
    return r;
}

// The two shifts have opposite signs, so for lines running the same way dA and dB of one sign move
// them towards each other or apart. A straight line shifted out of the strip between parallel a
// and b stays where it was, since its ends then miss the joining segments.
TVRMPolygon2d BuildOffsetBandPolygon(const TVRMCustomLine2d& a, const TVRMCustomLine2d& b, double dA, double dB)
{
    return TVRMPolygon2d::CreateBetweenLines(OffsetLineBetweenEnds(a, b, -dA), OffsetLineBetweenEnds(b, a, dB));
}

std::unique_ptr<TVRMMultiPolygon2d> CreateMultiPolygonFromLines(const TVRMCustomLine2d& first,
                                                                const TVRMCustomLine2d& second)
{
    auto set = TVRMMultiPolygon2d::Create();
    set->Add(TVRMPolygon2d::CreateBetweenLines(first, second));
    return set;
}

std::unique_ptr<TVRMMultiPolygon2d> GetOffsetOutline(IRDXRecord* record, const TVRMCustomLine2d* line, bool side,
                                                     double d)
{
    auto outline = ShapeOf(record).GetOutline().Clone();
    if (IsZero(d))
        return outline;
    TVRMPolygon2d& ring = FirstOuterRingOf(*outline);
    if (!line) {
        OffsetRing(ring, d, nullptr);
        return outline;
    }
    const TVRMBox2d box = ring.Box();
    // The length along the line falls below 0 or beyond its end when the ring's middle lies past
    // it: on a line of 3000 a middle at 3500 sets offSpan, which tightens the test for edges
    // touching the line's ends.
    const double centre = line->LengthAtPoint({(box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2});
    const bool offSpan = centre < 0.0 || centre > line->Length();
    std::vector<double> widths;
    for (const TVRMCustomLine2d& edge : ring.GetEdges())
        widths.push_back(EdgeWidthAgainstLine(edge, *line, side ? 1 : 2, offSpan, d));
    OffsetRing(ring, d, &widths);
    return outline;
}

std::unique_ptr<TVRMMultiPolygon2d> GetOffsetLineEntOutline(IRDXRecord* record, bool filter, IRDXRecord* other,
                                                            double d, bool side, bool perEdge)
{
    auto outline = CopySectionPolygon(record);
    if (IsZero(d))
        return outline;
    TVRMPolygon2d& ring = FirstOuterRingOf(*outline);
    std::vector<double> widths;
    // If the elements cannot be compared edge by edge, the whole ring moves by d instead of
    // failing.
    if (perEdge && other && SectionEdgeWidths(record, other, ring, d, side, filter, widths))
        OffsetRing(ring, d, &widths);
    else
        OffsetRing(ring, d, nullptr);
    return outline;
}

std::unique_ptr<TVRMMultiPolygon2d> GetOverlapBandPolygon(const TVRMCustomLine2d& c, const TVRMPolyhedron3d& a,
                                                          const TVRMPolyhedron3d& b)
{
    auto result = TVRMMultiPolygon2d::Create();
    TVRMPolyhedron3d common = a;
    if (!TVRMNewPolyBooleanOperator::BooleanOperate(common, b, CVRMBoolIntersect))
        return result;
    const std::vector<TVRMPoint3d> vertices = common.GetVertices();
    if (vertices.empty())
        return result;
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (const TVRMPoint3d& v : vertices) {
        const double t = c.LengthAtPoint({v.x, v.y});
        lo = std::min(lo, t), hi = std::max(hi, t);
    }
    if (SameValue(lo, hi))
        return result;
    TVRMPoint2d p1 = c.PointAtLength(lo), p2 = c.PointAtLength(hi);
    const TVRMBox3d box = a.GetBox();
    TVRMPoint2d centre;
    if (c.CenterPt(centre)) {
        // The radius reaches the farthest corner of a's box, so the sector covers the whole depth
        // of a as seen from the centre; p1 and p2 are pushed out along their own radii and keep
        // their angles.
        double r = 0.0;
        for (const TVRMPoint2d& corner : {TVRMPoint2d{box.min.x, box.min.y}, TVRMPoint2d{box.max.x, box.min.y},
                                          TVRMPoint2d{box.max.x, box.max.y}, TVRMPoint2d{box.min.x, box.max.y}})
            r = std::max(r, centre.DistanceTo(corner));
        p1 = centre + (p1 - centre).Normal() * r;
        p2 = centre + (p2 - centre).Normal() * r;
        const int kind = GetSweepArcKind(c.IsClockwise(), (hi - lo) / c.Radius());
        TVRMPolygon2d sector(std::vector<TVRMVertex2d>{{centre}, {p1, r, kind}, {p2}});
        if (sector.IsClockwise())
            sector.Reverse();
        result->Add(std::move(sector));
        return result;
    }
    // For a straight c the band is a's box in plan cut by two cross lines: a box 1000 long with lo
    // at 200 and hi at 600 along it gives a piece 400 long. The box is used, not the true plan
    // shape, so a skewed solid gives a band wider than itself.
    TVRMMultiPolygon2d plan;
    plan.Add(TVRMRectangle2d({(box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2}, (box.max.x - box.min.x) / 2,
                             (box.max.y - box.min.y) / 2));
    // Lines square to C, directed to its left: the band lies right of the
    // first (ahead of P1) and left of the second (behind P2).
    const TVRMVector2d across = c.TangentAt(p1).RotateHalfPi(false);
    TVRMMultiPolygon2d left, ahead, behind, rest;
    TVRMIntersectFunc2d::Cut(plan, TVRMCustomLine2d(p1, p1 + across), left, ahead);
    TVRMIntersectFunc2d::Cut(ahead, TVRMCustomLine2d(p2, p2 + across), behind, rest);
    result->Add(behind);
    return result;
}

// Fills the gap at one end where one line stops short of the other, with a triangle between the
// two end points and the foot of the shorter line's end on the longer line. Take a from (0, 0) to
// (1000, 0) and b starting at (200, 200): t is 200 and the triangle is (0, 0), (200, 200), (200,
// 0). Starting b at (-200, 200) instead puts the foot on b at (0, 200). Flush ends give an empty
// set.
std::unique_ptr<TVRMMultiPolygon2d> BuildLineEndPiecePolygon(const TVRMCustomLine2d& a, const TVRMCustomLine2d& b,
                                                             bool start)
{
    const double lenA = a.Length(), lenB = b.Length();
    if (start) {
        const double t = a.LengthAtPoint(b.StartPt());
        if (IsZero(t))
            return TVRMMultiPolygon2d::Create();
        if (t < 0.0) {
            // B starts first: the foot lies on B, opposite A's start.
            const double f = b.LengthAtPoint(a.StartPt());
            return TriangleSet(TVRMPolygon2d(
                std::vector<TVRMVertex2d>{{a.StartPt()}, VertexAlong(b.SubLine(0.0, f)), {b.PointAtLength(f)}}));
        }
        // The piece of a is reversed so that its edge, arc included, runs from the foot back to
        // the first vertex and closes the triangle.
        return TriangleSet(TVRMPolygon2d(
            std::vector<TVRMVertex2d>{{a.StartPt()}, {b.StartPt()}, VertexAlong(a.SubLine(0.0, t).Reversed())}));
    }
    const double t = a.LengthAtPoint(b.EndPt());
    if (SameValue(t, lenA))
        return TVRMMultiPolygon2d::Create();
    if (t > lenA) {
        // B ends last: the foot lies on B, opposite A's end.
        const double f = b.LengthAtPoint(a.EndPt());
        return TriangleSet(TVRMPolygon2d(
            std::vector<TVRMVertex2d>{{a.EndPt()}, VertexAlong(b.SubLine(f, lenB).Reversed()), {b.PointAtLength(f)}}));
    }
    return TriangleSet(
        TVRMPolygon2d(std::vector<TVRMVertex2d>{{a.EndPt()}, {b.EndPt()}, VertexAlong(a.SubLine(t, lenA))}));
}

bool PolygonHasArc(const TVRMMultiPolygon2d& polygon)
{
    for (const TVRMPolygon2d& ring : polygon.Items())
        for (const TVRMVertex2d& v : ring.Vertices())
            if (v.IsArc())
                return true;
    return false;
}

// Gives 0 for a point inside or on the boundary and for an empty polygon alike, so a caller that
// must tell them apart has to test for emptiness first. The distance itself is taken to the first
// ring only.
double DistanceToPolygon(const TVRMPoint2d& point, const TVRMMultiPolygon2d& polygon)
{
    if (polygon.IsEmpty() || TVRMPositionFunc2d::PointPosition(point, polygon) != 2)
        return 0.0;
    const TVRMPolygon2d& ring = polygon.GetItems(0);
    double best = HUGE_VAL;
    for (const TVRMVertex2d& v : ring.Vertices())
        best = std::min(best, point.DistanceTo(v.pt));
    for (const TVRMCustomLine2d& edge : ring.GetEdges())
        best = std::min(best, TVRMPositionFunc2d::DistanceTo(point, edge));
    return best;
}

// Applies the five-point Gauss-Legendre rule over -1 to 1. For another interval the caller maps
// the variable and multiplies by half the interval's length: from 0 to 10, f(t) evaluates the
// integrand at 5 + 5t and the result is multiplied by 5. The weights add up to 2, and polynomials
// up to degree 9 come out exact within the rounding of the constants.
double IntegrateGauss5(const std::function<double(double)>& f)
{
    const double outer = f(0.9061798) + f(-0.9061798);
    const double inner = f(0.5384693) + f(-0.5384693);
    return 0.2369269 * outer + 0.4786287 * inner + 0.5688889 * f(0.0);
}
