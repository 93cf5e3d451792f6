/*
 * Builds the shapes of line, face and point elements and answers where their surfaces lie. A
 * sloped face is reduced once to coefficients a, b and c of z = a*x + b*y + c, while a curved one
 * is computed from its radius or from chord and rise at each query. The factories for sloped
 * surfaces check their indices and geometry first and return nil with a reason text on bad input.
 * The shape constructors fill in whatever their data leaves open, so later reads can use it
 * directly. Where an element lacks a property, EQTKPropAbsent is thrown with the element and text
 * stored in the shape's data.
 */
#include "Host/ElementModel/QTKShapes.h"
#include "Host/ElementModel/QTKRequiredProps.h"

#include <algorithm>
#include <cmath>

#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry3d/VRMGeometry3d.h"

// ---------------------------------------------------------------------------
// Outline helpers.

bool GetOutlineEdge(const TVRMMultiPolygon2d& outline, int index, TVRMCustomLine2d& edge)
{
    // The index counts edges over all rings in order: with rings of 4 and 3 edges, index 5 is edge
    // 1 of the second ring. When the index is out of range, `edge` is left as it was.
    if (index < 0)
        return false;
    for (const auto& ring : outline.Items()) {
        if (index < ring.GetEdgeCount()) {
            edge = ring.GetEdge(index);
            return true;
        }
        index -= ring.GetEdgeCount();
    }
    return false;
}

// Counts vertices over all rings as GetOutlineEdge counts edges; on false `vertex` is unchanged.
bool GetOutlineVertex(const TVRMMultiPolygon2d& outline, int index, TVRMPoint2d& vertex)
{
    if (index < 0)
        return false;
    for (const auto& ring : outline.Items()) {
        if (index < ring.GetCount()) {
            vertex = ring.GetVertex(index).pt;
            return true;
        }
        index -= ring.GetCount();
    }
    return false;
}

// Returns the first fault found as text, or an empty string for a usable ring; ValidFaceShapePoly
// relies on empty meaning no fault.
std::string FaceRingFault(const TVRMPolygon2d& ring)
{
    for (int i = 0; i < ring.GetEdgeCount(); ++i) {
        const TVRMCustomLine2d edge = ring.GetEdge(i);
        if (edge.StartPt().IsEqualTo(edge.EndPt()))
            return "edge " + std::to_string(i) + " has no length (a vertex repeats)";
        if (edge.IsArc() && !edge.IsValidaty())
            return "the arc of edge " + std::to_string(i) + " has a radius shorter than half its chord";
    }
    // Two vertices are enough when the first one starts an arc, because an arc and its chord can
    // enclose an area.
    if (ring.GetCount() < 3 && !(ring.GetCount() == 2 && ring.GetVertex(0).IsArc()))
        return "the outline does not close: a ring needs at least three vertices";
    // Catches rings that pass the checks above yet fold back on themselves, such as (0,0),
    // (1000,0), (500,0).
    if (ring.Area() <= CVRMEpsilon)
        return "the outline does not close: the ring encloses no area";
    return {};
}

bool ValidFaceShapePoly(const TVRMMultiPolygon2d& polygon, int /*flag*/)
{
    if (polygon.IsEmpty() || polygon.GetItems(0).IsHole())
        return false;
    for (const auto& ring : polygon.Items())
        if (!FaceRingFault(ring).empty())
            return false;
    return true;
}

namespace {

// An outline edge with the unit normal of its chord towards the region (left
// of a ring's direction: the inside of an outer ring, the outside of a hole).
struct TEdgeFrame {
    TVRMPoint2d start;
    TVRMVector2d inward;

    // The plane through the edge at `elev` rising by `slope` per unit inward.
    std::array<double, 3> Plane(double elev, double slope) const
    {
        // Gives a, b and c of z = a*x + b*y + c. With start (0,1000), inward (0,1), elev 3000 and
        // slope 0.5 they are 0, 0.5 and 2500, so y = 1000 gives 3000 and y = 3000 gives 4000.
        return {slope * inward.x, slope * inward.y, elev - slope * (inward.x * start.x + inward.y * start.y)};
    }
};

bool GetEdgeFrame(const TVRMMultiPolygon2d& outline, int edgeIndex, TEdgeFrame& frame, std::string& reason)
{
    TVRMCustomLine2d edge;
    if (!GetOutlineEdge(outline, edgeIndex, edge)) {
        reason = "edge index out of range";
        return false;
    }
    const TVRMVector2d d = edge.Vector();
    // A zero-length edge has no direction, so no inward normal could be formed from it.
    if (d.Length() <= CVRMEpsilon) {
        reason = "the edge has no length";
        return false;
    }
    frame = {edge.StartPt(), d.Normal().RotateHalfPi(false)};
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Elevation information.

double TQTKPlanarElevInfo::GetSlopeFactor() const
{
    // Area ratio of a plane with gradient (a, b): a = 0.75 and b = 0 give 1.25. The level case
    // returns exactly 1 without going through the root.
    return IsLevel() ? 1.0 : std::sqrt(1.0 + a_ * a_ + b_ * b_);
}

TVRMVector3d TQTKPlanarElevInfo::GetNormal() const
{
    return TVRMVector3d(-a_, -b_, 1.0).Unit();
}

Ref<TQTKSlopeRatioElevInfo> TQTKSlopeRatioElevInfo::Create(const TVRMMultiPolygon2d& outline, int edgeIndex,
                                                           double edgeElev, double ratio, std::string& reason)
{
    TEdgeFrame frame;
    if (!GetEdgeFrame(outline, edgeIndex, frame, reason))
        return nullptr;
    const auto [a, b, c] = frame.Plane(edgeElev, ratio);
    return Ref<TQTKSlopeRatioElevInfo>(new TQTKSlopeRatioElevInfo(a, b, c, edgeIndex, edgeElev, ratio));
}

Ref<TQTKSlopeByPointsElevInfo> TQTKSlopeByPointsElevInfo::Create(const TVRMMultiPolygon2d& outline,
                                                                 const std::array<TQTKSlopePoint, 3>& points,
                                                                 std::string& reason)
{
    std::array<TVRMPoint2d, 3> p;
    for (int i = 0; i < 3; ++i) {
        if (!GetOutlineVertex(outline, points[i].vertexIndex, p[i])) {
            reason = "vertex index out of range";
            return nullptr;
        }
    }
    const TVRMVector2d u = p[1] - p[0], v = p[2] - p[0];
    // Twice the signed area of the triangle, and the divisor below. It is zero for vertices in one
    // line and also when two of the three indices name the same vertex.
    const double det = u.CrossProduct(v);
    // The tolerance grows with the longer side, since the cross product grows with the lengths
    // too.
    if (std::abs(det) <= CVRMEpsilon * std::max(1.0, std::max(u.Length(), v.Length()))) {
        reason = "the three vertices lie in one line";
        return nullptr;
    }
    const double du = points[1].elev - points[0].elev, dv = points[2].elev - points[0].elev;
    // Solve a*u.x + b*u.y = du, a*v.x + b*v.y = dv.
    const double a = (du * v.y - dv * u.y) / det;
    // Cramer's rule. Vertices (0,0), (4000,0), (0,2000) at 3000, 3000, 4000 give det = 8,000,000,
    // a = 0, b = 4000 * 1000 / det = 0.5 and c = 3000.
    const double b = (u.x * dv - v.x * du) / det;
    const double c = points[0].elev - a * p[0].x - b * p[0].y;
    return Ref<TQTKSlopeByPointsElevInfo>(new TQTKSlopeByPointsElevInfo(a, b, c, points));
}

TQTKSlopePoint TQTKSlopeByPointsElevInfo::GetPoint(int index) const
{
    QTK_ASSERT(index >= 0 && index < 3);
    return points_[static_cast<size_t>(index)];
}

Ref<TQTKSlopeByEdgeElevInfo> TQTKSlopeByEdgeElevInfo::Create(const TVRMMultiPolygon2d& outline, int edgeIndex,
                                                             double edgeElev, const TQTKSlopePoint& point,
                                                             std::string& reason)
{
    TEdgeFrame frame;
    TVRMPoint2d q;
    if (!GetEdgeFrame(outline, edgeIndex, frame, reason))
        return nullptr;
    if (!GetOutlineVertex(outline, point.vertexIndex, q)) {
        reason = "vertex index out of range";
        return nullptr;
    }
    // Signed distance from the edge's line, negative for a vertex on the outer side. The division
    // below keeps that sign, so the plane still passes through the vertex.
    const double d = (q - frame.start).InnerProduct(frame.inward);
    if (std::abs(d) <= CVRMEpsilon) {
        reason = "the vertex lies on the edge's line";
        return nullptr;
    }
    // An edge at 3000 and a vertex 2000 inward at 4000 give a slope of 0.5.
    const auto [a, b, c] = frame.Plane(edgeElev, (point.elev - edgeElev) / d);
    return Ref<TQTKSlopeByEdgeElevInfo>(new TQTKSlopeByEdgeElevInfo(a, b, c, edgeIndex, edgeElev, point));
}

double TQTKCurvedElevInfo::GetRadius() const
{
    if (data_.isRadius)
        return data_.firstValue;
    const double c = data_.firstValue, h = data_.secondValue;
    // A chord of 6000 with a rise of 1000 gives (9,000,000 + 1,000,000) / 2000 = 5000. Without a
    // positive rise the radius is 0, which RoundElevAt takes as a level surface.
    return h > 0.0 ? (c * c / 4.0 + h * h) / (2.0 * h) : 0.0;
}

double TQTKCurvedElevInfo::GetAxisElev() const
{
    // Given by radius, the axis lies at the base elevation; otherwise it is placed so that the
    // crown is at base plus rise.
    if (data_.isRadius)
        return data_.baseElev;
    return data_.secondValue + data_.baseElev - GetRadius();
}

double TQTKCurvedElevInfo::RoundElevAt(double distance) const
{
    const double r = GetRadius(), z = GetAxisElev();
    const double floorElev = data_.isRadius ? z : data_.baseElev;
    if (r <= 0.0 || distance >= r)
        return floorElev;
    // Outside the span the circle drops below the base, so the result is held there. For chord
    // 6000, rise 1000 and base 3000 the axis is at -1000: distance 0 gives 4000, 3000 gives 3000,
    // and 4000 would give 2000 but returns 3000.
    return std::max(floorElev, z + std::sqrt(r * r - distance * distance));
}

double TQTKFaceElevKind4Info::GetElevAt(const TVRMPoint2d& p) const
{
    return RoundElevAt(std::abs(TVRMPositionFunc2d::SignedDistanceTo(p, axis_, false)));
}

double TQTKFaceElevKind5Info::GetElevAt(const TVRMPoint2d& p) const
{
    return RoundElevAt(p.DistanceTo(center_));
}

double TQTKFaceElevKind6Info::GetElevAt(const TVRMPoint2d& p) const
{
    // The first value serves as plan radius whatever the selector says, so GetRadius is not used
    // here. With radius 4000 and rise 2000, a point 1000 from the centre is 1500 above the base;
    // from the radius outwards it stays at the base.
    const double r = data_.firstValue;
    if (r <= 0.0)
        return data_.baseElev;
    return data_.baseElev + data_.secondValue * std::max(0.0, 1.0 - p.DistanceTo(center_) / r);
}

// ---------------------------------------------------------------------------
// Line shape.

TQTKLineShape::TQTKLineShape(TQTKLineShapeData data) : data_(std::move(data))
{
    outline_.Add(TVRMPolygon2d::CreateBand(data_.line, data_.axisOffset, data_.width - data_.axisOffset));
    if (HasSectionPolygon()) {
        section_ = data_.section;
    } else {
        // The section's origin is on the axis: width 240 with an axis offset of 100 runs from x =
        // -100 to 140. The box takes its height at the start point, also when the end elevations
        // differ.
        const double left = -data_.axisOffset, right = data_.width - data_.axisOffset;
        const double height = data_.startTop - data_.startBottom;
        section_.Add(TVRMPolygon2d(std::vector<TVRMPoint2d>{{left, 0}, {right, 0}, {right, height}, {left, height}}));
    }
}

double TQTKLineShape::FractionAt(const TVRMPoint2d& p) const
{
    const double length = data_.line.Length();
    // Avoids dividing by zero: a line without length takes its start elevations everywhere.
    if (length <= 0.0)
        return 0.0;
    return std::clamp(data_.line.LengthAtPoint(p) / length, 0.0, 1.0);
}

double TQTKLineShape::GetTopElevAt(const TVRMPoint2d& p) const
{
    // Must come before the arithmetic, so that a lacking elevation can stop the read instead of
    // entering the interpolation as a number.
    data_.elevationLack.Check();
    return data_.startTop + (data_.endTop - data_.startTop) * FractionAt(p);
}

double TQTKLineShape::GetBottomElevAt(const TVRMPoint2d& p) const
{
    data_.elevationLack.Check();
    return data_.startBottom + (data_.endBottom - data_.startBottom) * FractionAt(p);
}

// ---------------------------------------------------------------------------
// Face shapes.

void TQTKElevationLack::Raise() const
{
    throw EQTKPropAbsent(element, why);
}

// The result points into the shape's own data and is valid only while the shape lives. Nil means
// the shape is none of the three classes tried here.
const TQTKElevationLack* ElevationLackOf(const IQTKShape* shape)
{
    if (const auto* line = FastCast<const TQTKLineShape>(shape))
        return &line->Data().elevationLack;
    if (const auto* point = FastCast<const TQTKPointShape>(shape))
        return &point->Data().elevationLack;
    if (const auto* face = FastCast<const TQTKFaceShape>(shape))
        return &face->Data().elevationLack;
    return nullptr;
}

void TQTKFaceShape::RaiseThicknessLacking() const
{
    throw EQTKPropAbsent(data_.thicknessLackingElement, data_.thicknessLacking);
}

TQTKFaceShape::TQTKFaceShape(TQTKFaceShapeData data) : data_(std::move(data))
{
    // Has to be first, because the depth and flag defaults below both ask the elevation
    // information.
    if (!data_.elevInfo)
        data_.elevInfo = Ref<IQTKFaceElevInfo>(new TQTKLevelElevInfo(data_.levelElev));
    // A negative depth means not given, whereas 0 is kept as a real value. A thickness of 120 with
    // a thickness factor of 1.25 becomes a vertical depth of 150.
    if (data_.depth < 0.0)
        data_.depth = data_.thickness * data_.elevInfo->GetThicknessFactor();
    if (data_.flag < 0)
        data_.flag = data_.elevInfo->IsLevel() ? 1 : 0;
}

namespace {

// The list may be shorter than the outline's edge count; edges past its end simply have no
// information. An index outside the outline is a caller's error and asserts. The list keeps
// ownership of the result.
IQTKEdgeInfo* EdgeInfoAt(const TQTKEdgeInfoList& infos, int edgeCount, int index)
{
    QTK_ASSERT(index >= 0 && index < edgeCount);
    return index < static_cast<int>(infos.size()) ? infos[static_cast<size_t>(index)].get() : nullptr;
}

}  // namespace

IQTKEdgeInfo* TQTKFaceShape::GetEdgeInfo(int index) const
{
    return EdgeInfoAt(data_.edgeInfos, GetEdgeCount(), index);
}

std::vector<TVRMPoint2d> TQTKFaceShape::GetVertexList() const
{
    std::vector<TVRMPoint2d> points;
    // Copies positions only, so an arc edge is represented by its vertices and its curvature is
    // lost.
    for (const auto& ring : data_.outline.Items())
        for (const auto& v : ring.Vertices())
            points.push_back(v.pt);
    return points;
}

const TVRMMultiPolygon2d& TQTKRoofFaceShape::GetRoofPolygon() const
{
    // A face given without a roof polygon counts as the whole roof.
    return data_.roofPolygon.IsEmpty() ? data_.outline : data_.roofPolygon;
}

std::unique_ptr<TVRMPlane3d> GetFaceShapePlane(const IQTKFaceShape* shape, bool top)
{
    if (!shape)
        return nullptr;
    const IQTKFaceElevInfo* info = shape->GetFaceElevInfo();
    TVRMVector3d normal{0, 0, 1};
    TVRMPoint3d base{0, 0, 0};
    if (const auto* curved = FastCast<const IQTKCurvedFaceElevInfo>(info)) {
        base.z = curved->GetBaseElev();
    } else {
        normal = info->GetNormal();
        // Any point of a planar surface fixes its plane, so the plan origin serves even when it
        // lies outside the outline.
        base.z = info->GetElevAt({0, 0});
    }
    if (top)
        return std::make_unique<TVRMPlane3d>(normal, base);
    // The thickness is measured square to the surface, so the factor turns it into a vertical drop
    // before the plane is moved.
    base.z -= shape->GetThickness() * info->GetThicknessFactor();
    return std::make_unique<TVRMPlane3d>(-normal, base);
}

// ---------------------------------------------------------------------------
// Point shape.

TQTKPointShape::TQTKPointShape(TQTKPointShapeData data) : data_(std::move(data))
{
    // An opening in a wall takes its position from the wall's direction, so rotation, mirror and
    // edge reordering below are skipped and its edge information stays as given.
    if (data_.inWall) {
        // Plan outline: the outline's x range across the host wall's width.
        const TVRMBox2d box = data_.local.Box();
        const TVRMVector2d t = data_.wallDirection.Normal();
        const TVRMVector2d left = t.RotateHalfPi(false);
        const TVRMPoint2d a = data_.insertPt + t * box.min.x, b = data_.insertPt + t * box.max.x;
        // The plan rectangle spans the full wall: width 240 with axis offset 100 reaches 100 to
        // the left of the insertion line and 140 to the right.
        const double l = data_.wallAxisOffset, r = data_.wallWidth - data_.wallAxisOffset;
        outline_.Add(TVRMPolygon2d(std::vector<TVRMPoint2d>{a - left * r, b - left * r, b + left * l, a + left * l}));
        return;
    }
    for (const auto& ring : data_.local.Items()) {
        TVRMPolygon2d placed;
        for (const auto& v : ring.Vertices()) {
            TVRMVertex2d w = v;
            w.pt = ToPlan(v.pt);
            // A mirror turns the direction of travel: arcs change their turning sense.
            if (data_.mirrored && w.IsArc())
                w.kind = w.kind == CVRMArcKindCCW        ? CVRMArcKindCW
                         : w.kind == CVRMArcKindCW       ? CVRMArcKindCCW
                         : w.kind == CVRMArcKindCCWMajor ? CVRMArcKindCWMajor
                                                         : CVRMArcKindCCWMajor;
            placed.Add(w);
        }
        outline_.Add(std::move(placed));
    }
    if (!data_.mirrored)
        return;
    // A mirrored ring runs clockwise: turn it back. Edge i of the turned ring
    // is edge n-1-i of the ring as given; the edge information follows it.
    TQTKEdgeInfoList infos(static_cast<size_t>(outline_.GetEdgeCount()));
    // Index of the current ring's first edge in the list over all rings. For a second ring of 3
    // edges after one of 4, the new entries 4, 5, 6 come from 6, 5, 4.
    int first = 0;
    for (auto& ring : outline_.Items()) {
        const int n = ring.GetEdgeCount();
        // Reads the old list and writes a new one, since reversing in place by plain assignment
        // would overwrite entries still to be read. The bounds test leaves nil where the given
        // list was too short.
        for (int i = 0; i < n; ++i)
            if (const size_t from = static_cast<size_t>(first + n - 1 - i); from < data_.edgeInfos.size())
                infos[static_cast<size_t>(first + i)] = data_.edgeInfos[from];
        ring.Reverse();
        first += n;
    }
    data_.edgeInfos = std::move(infos);
}

TVRMPoint2d TQTKPointShape::ToPlan(const TVRMPoint2d& local) const
{
    // The order matters: base point to the origin, then mirror, turn and move to the insertion
    // point. With base (0,0), insertion (1000,1000), a mirror and a quarter turn, local (100,0)
    // becomes (-100,0) and lands at (1000,900).
    double x = local.x - data_.basePt.x, y = local.y - data_.basePt.y;
    if (data_.mirrored)
        x = -x;
    const double c = std::cos(data_.rotation), s = std::sin(data_.rotation);
    return {data_.insertPt.x + c * x - s * y, data_.insertPt.y + s * x + c * y};
}

IQTKEdgeInfo* TQTKPointShape::GetEdgeInfo(int index) const
{
    // For a mirrored shape placed outside a wall, the index refers to the turned outline, whose
    // order the constructor has already given the list.
    return EdgeInfoAt(data_.edgeInfos, GetEdgeCount(), index);
}
