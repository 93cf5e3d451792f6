// Solids built from plan polygons and lines.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry3d/VRMGeometry3dInternal.h"
#include "Host/VRM/Geometry3d/VRMPlan3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

namespace vrm3d {

namespace {

// Adds the facets of a line piece to `r`, its points but the end one (which starts the next
// piece of a ring) and the circle of each step; gives the area its arc adds.
double AddFacets(const TVRMCustomLine2d& line, TPlanRing& r)
{
    const TVRMArcData arc = line.IsArc() ? line.GetArcData() : TVRMArcData{};
    // An arc whose circle is not a finite one (a non-finite sweep, end point or centre, a radius
    // whose square overflows) counts by its chord, as an invalid arc does.
    const double radius = line.Radius();
    const bool finite = std::isfinite(arc.sweep) && std::isfinite(arc.center.x) && std::isfinite(arc.center.y) &&
                        std::isfinite(arc.startAngle) && std::isfinite(radius * radius) &&
                        arc.sweep <= 2 * CVRMPi + 1e-9;
    if (!arc.valid || !finite || !(arc.sweep > 0)) {
        r.points.push_back(line.StartPt());
        r.arcs.emplace_back();
        return 0;
    }
    const int n = std::max(1, static_cast<int>(std::ceil(arc.sweep / CVRMArcFacetAngle - 1e-9)));
    const double step = arc.sweep / n;
    TVRMFaceArc facet;
    facet.centre = {arc.center.x, arc.center.y, 0};
    facet.radius = radius;
    facet.sweep = step;
    facet.chord = 2 * facet.radius * std::sin(step / 2);
    r.points.push_back(line.StartPt());
    for (int k = 1; k < n; ++k) {
        const double angle = arc.startAngle + arc.sense * step * k;
        r.points.push_back(
            {arc.center.x + facet.radius * std::cos(angle), arc.center.y + facet.radius * std::sin(angle)});
    }
    r.arcs.insert(r.arcs.end(), n, TVRMFaceArcRef(facet));  // one circle for the arc's facets
    return arc.sense * n * facet.radius * facet.radius / 2 * (step - std::sin(step));
}

}  // namespace

TPlanRing FacetLine(const TVRMCustomLine2d& line)
{
    TPlanRing r;
    r.points.reserve(2);  // a straight piece's two ends in one block
    r.arcArea = AddFacets(line, r);
    r.points.push_back(line.EndPt());
    return r;
}

TPlanRing FacetRing(const TVRMPolygon2d& ring)
{
    TPlanRing r;
    const std::vector<TVRMVertex2d>& vertices = ring.Vertices();
    if (vertices.size() >= 2 &&
        std::none_of(vertices.begin(), vertices.end(), [](const TVRMVertex2d& v) { return v.IsArc(); })) {
        // Straight edges only: the ring's own points.
        r.points.reserve(vertices.size());
        for (const auto& v : vertices)
            r.points.push_back(v.pt);
        r.arcs.resize(vertices.size());
        return r;
    }
    // Every edge's facets straight into the ring (each edge's end point starts the next one).
    for (int i = 0; i < ring.GetEdgeCount(); ++i)
        r.arcArea += AddFacets(ring.GetEdge(i), r);
    return r;
}

std::vector<TPlanRing> FacetPlan(const TVRMMultiPolygon2d& plan)
{
    std::vector<TPlanRing> rings;
    for (const auto& item : plan.Items()) {
        TPlanRing r = FacetRing(item);
        if (r.points.size() >= 3)
            rings.push_back(std::move(r));
    }
    return rings;
}

double ArcArea(const std::vector<TPlanRing>& rings)
{
    double s = 0;
    for (const auto& r : rings)
        s += r.arcArea;
    return s;
}

TVRMLoop3d LiftRing(const TPlanRing& ring, double z)
{
    TVRMLoop3d l;
    l.reserve(ring.points.size());
    for (const auto& p : ring.points)
        l.push_back({p.x, p.y, z});
    return l;
}

void AddPlanRing(TVRMMultiPolygon2d& plan, const TVRMLoop3d& loop)
{
    std::vector<TVRMVertex2d> vertices;
    vertices.reserve(loop.size());
    for (const auto& p : loop)
        vertices.push_back({{p.x, p.y}});
    plan.Add(TVRMPolygon2d(std::move(vertices)));
}

}  // namespace vrm3d

using namespace vrm3d;

const TVRMFaceArcRef& vrm3d::TArcLift::To(const TVRMFaceArcRef& arc, double z)
{
    if (&*arc != from_ || std::bit_cast<uint64_t>(lifted_->centre.z) != std::bit_cast<uint64_t>(z)) {
        from_ = &*arc;
        TVRMFaceArc circle = *arc;
        circle.centre.z = z;
        lifted_ = circle;
    }
    return lifted_;
}

namespace {

// Sizes and elevations a solid can be built from: finite numbers only.
bool AllFinite(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// A top at or above its bottom at both ends (a top below would turn the solid inside out).
bool TopNotBelowBottom(double startBottom, double startTop, double endBottom, double endTop)
{
    return startTop >= startBottom && endTop >= endBottom;
}

// The two plan caps of a prism (n-2, n-1) keep the area between facets and arcs.
void SetCapArcArea(TVRMPolyhedron3d& solid, double area)
{
    if (solid.GetFaceCount() < 2)
        return;
    solid.GetFace(solid.GetFaceCount() - 2).SetArcArea(area);
    solid.GetFace(solid.GetFaceCount() - 1).SetArcArea(area);
}

// One step of a sweep along an arc: the path turns by `turn` (signed,
// counter-clockwise positive) about the arc's centre from the angle `angle` and rises
// by `rise`. A section point is (rho, w): its signed distance from the axis
// and its height above the path at the step's start. Coordinates are taken
// from the axis point at the path's height there.
struct TSweepStep {
    double angle = 0, turn = 0, rise = 0;

    // The point at the fraction t of the step.
    TVRMPoint3d At(double rho, double w, double t) const
    {
        const double a = angle + turn * t;
        return {rho * std::cos(a), rho * std::sin(a), w + rise * t};
    }
};

// Eight-point Gauss-Legendre rule on [0, 1].
template <class F>
double Integrate01(F f)
{
    static constexpr double x[] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267, 0.9602898564975363};
    static constexpr double w[] = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745, 0.1012285362903763};
    double s = 0;
    for (int i = 0; i < 4; ++i)
        s += w[i] * (f((1 - x[i]) / 2) + f((1 + x[i]) / 2));
    return s / 2;
}

double Det(const TVRMPoint3d& a, const TVRMPoint3d& b, const TVRMPoint3d& c)
{
    return a.InnerProduct(b.CrossProduct(c));
}

// Flux of the position through the surface ruled between the chord of a
// section point's path over the step and the path itself, by level rulings
// (the chord's point and the path's point at the same height).
double RulingFlux(const TSweepStep& step, double rho, double w)
{
    const TVRMPoint3d a = step.At(rho, w, 0), b = step.At(rho, w, 1);
    return Integrate01([&](double t) {
        const TVRMPoint3d chord = a + (b - a) * t;
        const TVRMPoint3d gap = step.At(rho, w, t) - chord;
        const double angle = step.angle + step.turn * t;
        const TVRMVector3d tangent{-rho * step.turn * std::sin(angle), rho * step.turn * std::cos(angle), step.rise};
        return Det(chord, gap, (b - a) * 0.5 + tangent * 0.5);
    });
}

// The measure of the surface that section edge (p, q) sweeps over a step,
// against its facets (p, q, q1, p1) or, when that quad is not plane, the
// triangles (p, q, q1) and (p, q1, p1): the curved area, and the volume
// between facets and surface (positive where the surface lies on the side
// the quad's normal points to). The surface between the chords of the two
// ends' paths and the paths themselves, ruled level, closes that volume; the
// neighbouring edges share it, so the volumes of all edges add up to the
// difference between the faceted and the true solid.
struct TSweptEdge {
    double area = 0, volume = 0;
};

TSweptEdge SweepEdge(const TSweepStep& step, double rhoP, double wP, double rhoQ, double wQ)
{
    const double dRho = rhoQ - rhoP, dW = wQ - wP;
    TSweptEdge e;
    e.area = Integrate01([&](double s) {
        const double rho = rhoP + dRho * s;
        return std::sqrt(rho * rho * step.turn * step.turn * (dRho * dRho + dW * dW) +
                         dRho * dRho * step.rise * step.rise);
    });
    // Flux of the position through the surface, with the normal of (p, q, q1, p1).
    const double rhoMean = (rhoP + rhoQ) / 2;
    const double wRho = (2 * wP * rhoP + wP * rhoQ + wQ * rhoP + 2 * wQ * rhoQ) / 6;
    const double rho2 = (rhoP * rhoP + rhoP * rhoQ + rhoQ * rhoQ) / 3;
    const double surface = step.turn * (dRho * (step.rise / 2 * rhoMean + wRho) - dW * rho2);
    const TVRMPoint3d p = step.At(rhoP, wP, 0), q = step.At(rhoQ, wQ, 0);
    const TVRMPoint3d q1 = step.At(rhoQ, wQ, 1), p1 = step.At(rhoP, wP, 1);
    const double facets = (Det(p, q, q1) + Det(p, q1, p1)) / 2;
    e.volume = (surface - facets - RulingFlux(step, rhoQ, wQ) + RulingFlux(step, rhoP, wP)) / 3;
    return e;
}

// Per-ring arc data of faceted rings, shifted to an elevation (the facets of one arc keep sharing
// one circle).
std::vector<std::vector<TVRMFaceArcRef>> RingArcs(const std::vector<TPlanRing>& rings, double z)
{
    std::vector<std::vector<TVRMFaceArcRef>> arcs;
    for (const auto& r : rings) {
        auto& a = arcs.emplace_back();
        a.reserve(r.arcs.size());
        TArcLift lift;
        for (const auto& facet : r.arcs)
            a.push_back(facet ? lift.To(facet, z) : TVRMFaceArcRef());
    }
    return arcs;
}

}  // namespace

std::unique_ptr<TVRMPolyhedron3d> TVRMPolyhedron3d::CreatePrism(const TVRMMultiPolygon2d& plan, double bottom,
                                                                double height)
{
    return PrismOver(plan, bottom, height, nullptr);
}

std::unique_ptr<TVRMPolyhedron3d> vrm3d::PrismOver(const TVRMMultiPolygon2d& plan, double bottom, double height,
                                                   TFaceDonor* donor)
{
    if (donor)
        donor->taken.clear();
    // A plan without arc edges is its own facets: its rings of three points or more.
    const bool straight = std::none_of(plan.Items().begin(), plan.Items().end(), [](const TVRMPolygon2d& item) {
        return std::any_of(item.Vertices().begin(), item.Vertices().end(),
                           [](const TVRMVertex2d& v) { return v.IsArc(); });
    });
    const std::vector<TPlanRing> rings = straight ? std::vector<TPlanRing>() : FacetPlan(plan);
    std::vector<TVRMLoop3d> loops;
    if (straight) {
        for (const auto& item : plan.Items())
            if (const auto& v = item.Vertices(); v.size() >= 3) {
                TVRMLoop3d& l = loops.emplace_back();
                l.reserve(v.size());
                for (const auto& p : v)
                    l.push_back({p.pt.x, p.pt.y, bottom});
            }
    } else {
        for (const auto& r : rings)
            loops.push_back(LiftRing(r, bottom));
    }
    if (loops.empty() || !(height > 0) || !AllFinite({bottom, height}))
        return std::make_unique<TVRMPolyhedron3d>();
    // Circles only for a plan with arc edges.
    const bool curved = std::any_of(rings.begin(), rings.end(), [](const TPlanRing& r) {
        return std::any_of(r.arcs.begin(), r.arcs.end(), [](const auto& arc) { return arc.has_value(); });
    });
    const auto arcs = curved ? RingArcs(rings, bottom) : std::vector<std::vector<TVRMFaceArcRef>>();
    TPlanarMeasure measure;
    auto solid = ExtrudeRings(loops, curved ? &arcs : nullptr, {0, 0, 1}, {0, 0, height}, false, &measure, donor);
    SetCapArcArea(*solid, ArcArea(rings));
    // A donor's caller reorders the faces, and their side list with them (RestoreOrigins).
    CachePrism(*solid, measure, loops, bottom + height, true, donor == nullptr);
    return solid;
}

namespace {

// The ring moved outward edge by edge, when it keeps one edge per edge of the
// ring, in order and running the same way, and does not cross itself.
bool WidenKeepingEdges(const TVRMPolygon2d& ring, const std::vector<double>& widths, TVRMPolygon2d& top)
{
    std::vector<int> edgeMap;
    if (static_cast<int>(widths.size()) != ring.GetEdgeCount() ||
        !TVRMOffsetFunc2d::Offset(ring, widths, top, &edgeMap) || top.GetCount() != ring.GetCount() ||
        top.SignArea() <= 0)
        return false;
    for (int i = 0; i < static_cast<int>(edgeMap.size()); ++i)
        if (edgeMap[i] != i)
            return false;
    // Edges that are not neighbours share no point; neighbours only their
    // common vertex (both ends for the two edges of a round ring).
    const std::vector<TVRMCustomLine2d> edges = top.GetEdges();
    const int n = static_cast<int>(edges.size());
    std::vector<TVRMPoint2d> points;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            const int shared = (j == i + 1) + (i == 0 && j == n - 1);
            const int code = TVRMIntersectFunc2d::Intersect(edges[i], edges[j], points);
            if (code > shared)
                return false;
        }
    return true;
}

}  // namespace

std::unique_ptr<TVRMPolyhedron3d> TVRMPolyhedron3d::CreateSlopedPrism(const TVRMMultiPolygon2d& plan, double bottom,
                                                                      double height, const std::vector<double>& widths,
                                                                      bool& failed)
{
    failed = true;
    auto empty = std::make_unique<TVRMPolyhedron3d>();
    if (plan.IsEmpty() || !(height > 0) || !AllFinite({bottom, height}))
        return empty;
    const TVRMPolygon2d& ring = plan.GetItems(0);
    TVRMPolygon2d top;
    if (ring.IsClockwise() || !WidenKeepingEdges(ring, widths, top))
        return empty;
    const TPlanRing lower = FacetRing(ring), upper = FacetRing(top);
    if (lower.points.size() != upper.points.size())
        return empty;
    failed = false;
    return CreateLoft(LiftRing(lower, bottom), LiftRing(upper, bottom + height));
}

int TVRMPolyhedron3d::GetOffsetBottomPoly(const TVRMPolygon2d& ring, const std::vector<double>& widths,
                                          TVRMPolygon2d& bottom, std::vector<double>& bottomWidths)
{
    bottom = ring;
    bottomWidths = widths;
    if (static_cast<int>(widths.size()) != ring.GetEdgeCount() || ring.SignArea() <= 0)
        return 3;
    std::vector<TVRMVertex2d> v = ring.Vertices();
    std::vector<double> w = widths;
    // Drops vertex i: edge i goes, the edge before it reaches on to vertex i + 1.
    auto drop = [&](size_t i) {
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
        w.erase(w.begin() + static_cast<std::ptrdiff_t>(i));
    };
    for (bool changed = true; changed && v.size() >= 3;) {
        changed = false;
        for (size_t i = 0; i < v.size() && v.size() >= 3; ++i) {
            const size_t prev = (i + v.size() - 1) % v.size(), next = (i + 1) % v.size();
            const TVRMCustomLine2d edge = TVRMPolygon2d(v).GetEdge(static_cast<int>(i));
            if (edge.Length() <= CVRMEpsilon) {
                // A zero-length edge: the vertex after it stands in for both.
                v[next].pt = v[i].pt;
                drop(i);
                changed = true;
                break;
            }
            const TVRMVector2d a = v[i].pt - v[prev].pt, b = v[next].pt - v[i].pt;
            if (!v[prev].IsArc() && !v[i].IsArc() && SameValue(w[prev], w[i], CVRMEpsilon) &&
                std::fabs(a.x * b.y - a.y * b.x) <= CVRMEpsilon * std::max(a.Length(), b.Length()) &&
                a.x * b.x + a.y * b.y > 0) {
                // Two edges in line with one width: one edge.
                drop(i);
                changed = true;
                break;
            }
        }
    }
    TVRMPolygon2d cleaned(std::move(v)), top;
    if (cleaned.SignArea() <= 0 || !WidenKeepingEdges(cleaned, w, top))
        return 2;
    const bool same = cleaned.GetCount() == ring.GetCount();
    bottom = std::move(cleaned);
    bottomWidths = std::move(w);
    return same ? 0 : 1;
}

std::unique_ptr<TVRMPolyhedron3d> TVRMPolyhedron3d::CreateOnPlane(const TVRMMultiPolygon2d& plan,
                                                                  const TVRMPlane3d& plane, double thickness)
{
    const std::vector<TPlanRing> rings = FacetPlan(plan);
    double z = 0;
    if (rings.empty() || !(thickness > 0) || !std::isfinite(thickness) || !plane.GetZ(0, 0, z))
        return std::make_unique<TVRMPolyhedron3d>();
    std::vector<TVRMLoop3d> loops;
    for (const auto& r : rings) {
        TVRMLoop3d& l = loops.emplace_back();
        for (const auto& p : r.points) {
            plane.GetZ(p.x, p.y, z);
            l.push_back({p.x, p.y, z});
        }
    }
    // Plan rings run counter-clockwise about +z, which is the plane's upper side.
    const TVRMVector3d up = plane.GetNormal().z > 0 ? plane.GetNormal() : -plane.GetNormal();
    TPlanarMeasure measure;
    auto solid = ExtrudeRings(loops, nullptr, up, plane.GetNormal() * -thickness, true, &measure);
    // What the booleans would read from the faces: the measure (a sloped slab's description
    // joins it when a boolean first reads the slab, and serves its copies too).
    if (solid->HasFaces()) {
        auto cache = std::make_shared<TSolidCache>();
        cache->measure = measure;
        SetCache(*solid, std::move(cache));
    }
    return solid;
}

std::unique_ptr<TVRMPolyhedron3d> TVRMPolyhedron3d::CreateFromFace(const TVRMFace3d& face, double thickness)
{
    if (!(thickness > 0) || !std::isfinite(thickness) || face.GetLoops().empty())
        return std::make_unique<TVRMPolyhedron3d>();
    return ExtrudeRings(face.GetLoops(), nullptr, face.GetNormal(), face.GetNormal() * thickness, true);
}

namespace {

// Whether a band's ring pairs its points across the band: point i and point
// n-1-i at the same place along the line (both sides faceted alike).
bool PairsAcross(const TPlanRing& ring, const TVRMCustomLine2d& line)
{
    const size_t n = ring.points.size();
    if (n < 4 || n % 2 != 0 || ring.arcs.size() != n)
        return false;
    for (size_t i = 0; i < n / 2; ++i)
        if (!SameValue(line.LengthAtPoint(ring.points[i]), line.LengthAtPoint(ring.points[n - 1 - i]), CVRMEpsilon))
            return false;
    return true;
}

// The segment between a facet's chord and its arc, signed as the ring's
// area counts it: positive where the arc bulges out of the counter-clockwise
// ring (its centre on the edge's left).
double SegmentOf(const TVRMPoint3d& from, const TVRMPoint3d& to, const TVRMFaceArcRef& arc)
{
    if (!arc || !(arc->chord > 0))
        return 0;
    const double left = (to.x - from.x) * (arc->centre.y - from.y) - (to.y - from.y) * (arc->centre.x - from.x);
    return (left > 0 ? 1 : -1) * arc->radius * arc->radius / 2 * (arc->sweep - std::sin(arc->sweep));
}

// A cap of a band along an arc: one face when it is plane, otherwise laid
// strip by strip across the band, each strip (its four corners at two places
// along the line) split into four triangles about the centre of its corners
// at their mean elevation. The elevation follows the angle, so the triangles
// hold the volume under the curved surface exactly (the two radial ones weigh
// the strip's two ends alike) and a band and its mirror image measure the
// same; the sides' facets carry the segments between chords and arcs.
void AddArcBandCap(std::vector<TVRMFace3d>& faces, const TVRMLoop3d& loop, const TPlanRing& ring, bool top)
{
    const auto oriented = [top](TVRMLoop3d corners) {
        if (!top)
            std::reverse(corners.begin(), corners.end());
        return corners;
    };
    TVRMFace3d whole = TVRMFace3d::FromLoop(oriented(loop));
    if (std::all_of(loop.begin(), loop.end(), [&](const TVRMPoint3d& p) {
            return std::fabs(whole.GetPlane().GetDistance(p)) <= CVRMPlaneEpsilon;
        })) {
        whole.SetArcArea(ring.arcArea / std::fabs(whole.GetNormal().z));
        faces.push_back(std::move(whole));
        return;
    }
    const size_t n = loop.size();
    for (size_t i = 0; i + 1 < n / 2; ++i) {
        // Counter-clockwise in plan: a to b along one side, c to d along the other.
        const size_t edges[4] = {i, i + 1, n - 2 - i, n - 1 - i};
        TVRMPoint3d centre{0, 0, 0};
        for (size_t k : edges)
            centre = centre + (loop[k] - TVRMPoint3d{0, 0, 0}) / 4;
        for (int side = 0; side < 4; ++side) {
            const TVRMPoint3d& from = loop[edges[side]];
            const TVRMPoint3d& to = loop[edges[(side + 1) % 4]];
            if (from.IsEqualTo(to, CVRMZero))
                continue;
            TVRMFace3d triangle = TVRMFace3d::FromLoop(oriented({from, to, centre}));
            // The two sides' facets (edges i and n-2-i of the ring) bound the strip's arcs.
            if (side == 0 || side == 2)
                triangle.SetArcArea(SegmentOf(from, to, ring.arcs[edges[side]]) / std::fabs(triangle.GetNormal().z));
            faces.push_back(std::move(triangle));
        }
    }
}

}  // namespace

std::unique_ptr<TVRMPolyhedron3d> TVRMPolyhedron3d::CreateBand(const TVRMCustomLine2d& line, double width,
                                                               double leftOffset, double startBottom, double startTop,
                                                               double endBottom, double endTop)
{
    const double length = line.Length();
    if (!(width > 0) || length <= CVRMEpsilon || !line.IsValidaty() ||
        !AllFinite({width, leftOffset, startBottom, startTop, endBottom, endTop}) ||
        !TopNotBelowBottom(startBottom, startTop, endBottom, endTop))
        return std::make_unique<TVRMPolyhedron3d>();
    const TVRMPolygon2d band = TVRMPolygon2d::CreateBand(line, leftOffset, width - leftOffset);
    const TPlanRing ring = FacetRing(band);
    // Elevations follow the position along the line.
    auto at = [&](const TVRMPoint2d& p, double s, double e) {
        const double t = std::clamp(line.LengthAtPoint(p) / length, 0.0, 1.0);
        return s + (e - s) * t;
    };
    TVRMLoop3d bottom, top;
    for (const auto& p : ring.points) {
        bottom.push_back({p.x, p.y, at(p, startBottom, endBottom)});
        top.push_back({p.x, p.y, at(p, startTop, endTop)});
    }
    const bool level = startBottom == endBottom && startTop == endTop;
    if (!level && line.IsArc() && PairsAcross(ring, line)) {
        // Upright side facets (each in the vertical plane of its chord), then
        // the top and the bottom laid across the band.
        std::vector<TVRMFace3d> faces;
        const size_t n = ring.points.size();
        for (size_t i = 0; i < n; ++i) {
            const size_t j = (i + 1) % n;
            faces.push_back(TVRMFace3d::FromLoop({bottom[i], bottom[j], top[j], top[i]}));
            faces.back().SetArc(ring.arcs[i]);
        }
        AddArcBandCap(faces, top, ring, true);
        AddArcBandCap(faces, bottom, ring, false);
        for (size_t i = 0; i < faces.size(); ++i)
            faces[i].SetTag(static_cast<int>(i));
        auto solid = EmptyIfFlat(std::make_unique<TVRMPolyhedron3d>(std::move(faces)));
        if (solid->HasFaces()) {
            auto cache = std::make_shared<TSolidCache>();
            cache->measure = PlanarMeasure(*solid);
            SetCache(*solid, std::move(cache));
        }
        return solid;
    }
    auto solid = CreateLoft(bottom, top);
    if (solid->GetFaceCount() == static_cast<int>(ring.points.size()) + 2) {
        for (size_t i = 0; i < ring.arcs.size(); ++i)
            solid->GetFace(static_cast<int>(i)).SetArc(ring.arcs[i]);
        // The arcs' segments count in plan; a sloped cap is larger by its slope.
        for (int k : {solid->GetFaceCount() - 2, solid->GetFaceCount() - 1}) {
            TVRMFace3d& cap = solid->GetFace(k);
            cap.SetArcArea(ring.arcArea / std::fabs(cap.GetNormal().z));
        }
        // What the booleans would read from the faces: the measure, and for a level band (a
        // vertical prism) its plan and levels.
        const TPlanarMeasure measure = PlanarMeasure(*solid);
        if (level) {
            CachePrism(*solid, measure, {bottom}, startTop);
        } else {
            auto cache = std::make_shared<TSolidCache>();
            cache->measure = measure;
            SetCache(*solid, std::move(cache));
        }
    }
    return solid;
}

std::unique_ptr<TVRMPolyhedron3d> TVRMPolyhedron3d::CreateSlopedBand(const TVRMCustomLine2d& line, double leftWidth,
                                                                     double width, double startBottom, double endBottom,
                                                                     double top, double leftFactor, double rightFactor)
{
    const double length = line.Length();
    if (!(width > 0) || length <= CVRMEpsilon || !line.IsValidaty() || !(leftFactor >= 0) || !(rightFactor >= 0) ||
        !AllFinite({leftWidth, width, startBottom, endBottom, top, leftFactor, rightFactor}) ||
        !TopNotBelowBottom(startBottom, top, endBottom, top) ||
        (SameValue(top, startBottom, CVRMEpsilon) && SameValue(top, endBottom, CVRMEpsilon)))
        return std::make_unique<TVRMPolyhedron3d>();
    const TPlanRing stations = FacetLine(line);
    const bool arc = line.IsArc() && stations.arcs.size() + 1 == stations.points.size() && stations.arcs.front();
    const TVRMArcData arcData = arc ? line.GetArcData() : TVRMArcData{};
    const TVRMVector2d along = (line.EndPt() - line.StartPt()) * (1.0 / length);
    const TVRMVector2d straightRight{along.y, -along.x};
    const size_t count = stations.points.size();
    // Each station's bottom and top points on the right and on the left.
    std::vector<TVRMPoint3d> rightBottom, rightTop, leftBottom, leftTop;
    for (size_t k = 0; k < count; ++k) {
        const TVRMPoint2d& p = stations.points[k];
        const double t = std::clamp(line.LengthAtPoint(p) / length, 0.0, 1.0);
        const double z = startBottom + (endBottom - startBottom) * t;
        const double depth = std::max(0.0, top - z);
        double toRight = width - leftWidth + rightFactor * depth;
        double toLeft = leftWidth + leftFactor * depth;
        TVRMVector2d right = straightRight;
        if (arc) {
            const TVRMVector2d radial = p - arcData.center;
            const double radius = std::hypot(radial.x, radial.y);
            right = radial * ((arcData.sense > 0 ? 1.0 : -1.0) / radius);
            // The side towards the centre stops short of it.
            double& inner = arcData.sense > 0 ? toLeft : toRight;
            inner = std::min(inner, radius - 1.0);
        }
        const auto at = [&](double offset, double elev) {
            return TVRMPoint3d{p.x + right.x * offset, p.y + right.y * offset, elev};
        };
        rightBottom.push_back(at(width - leftWidth, z));
        leftBottom.push_back(at(-leftWidth, z));
        rightTop.push_back(at(toRight, top));
        leftTop.push_back(at(-toLeft, top));
    }
    // Counter-clockwise in plan: along the right side, back along the left.
    TVRMLoop3d bottom(rightBottom.begin(), rightBottom.end()), upper(rightTop.begin(), rightTop.end());
    bottom.insert(bottom.end(), leftBottom.rbegin(), leftBottom.rend());
    upper.insert(upper.end(), leftTop.rbegin(), leftTop.rend());
    if (!arc)
        return CreateLoft(bottom, upper);
    std::vector<TVRMFace3d> faces;
    const size_t n = bottom.size();
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        TVRMFace3d quad = TVRMFace3d::FromLoop({bottom[i], bottom[j], upper[j], upper[i]});
        if (std::fabs(quad.GetPlane().GetDistance(upper[i])) <= CVRMPlaneEpsilon &&
            std::fabs(quad.GetPlane().GetDistance(upper[j])) <= CVRMPlaneEpsilon &&
            std::fabs(quad.GetPlane().GetDistance(bottom[j])) <= CVRMPlaneEpsilon) {
            faces.push_back(std::move(quad));
            continue;
        }
        faces.push_back(TVRMFace3d::FromLoop({bottom[i], bottom[j], upper[j]}));
        faces.push_back(TVRMFace3d::FromLoop({bottom[i], upper[j], upper[i]}));
    }
    TPlanRing plan;
    for (const TVRMPoint3d& p : bottom)
        plan.points.push_back({p.x, p.y});
    plan.arcs.resize(n);
    faces.push_back(TVRMFace3d::FromLoop(upper));
    AddArcBandCap(faces, bottom, plan, false);
    for (size_t i = 0; i < faces.size(); ++i)
        faces[i].SetTag(static_cast<int>(i));
    return EmptyIfFlat(std::make_unique<TVRMPolyhedron3d>(std::move(faces)));
}

std::unique_ptr<TVRMPolyhedron3d> TVRMPolyhedron3d::CreateBetweenLines(const TVRMCustomLine2d& first,
                                                                       double firstStartBottom, double firstStartTop,
                                                                       double firstEndBottom, double firstEndTop,
                                                                       const TVRMCustomLine2d& second,
                                                                       double secondStartBottom, double secondStartTop,
                                                                       double secondEndBottom, double secondEndTop)
{
    TVRMPolygon2d between = TVRMPolygon2d::CreateBetweenLines(first, second);
    if (first.Length() <= CVRMEpsilon || second.Length() <= CVRMEpsilon ||
        std::fabs(between.SignArea()) <= CVRMEpsilon ||
        !AllFinite({firstStartBottom, firstStartTop, firstEndBottom, firstEndTop, secondStartBottom, secondStartTop,
                    secondEndBottom, secondEndTop}) ||
        !TopNotBelowBottom(firstStartBottom, firstStartTop, firstEndBottom, firstEndTop) ||
        !TopNotBelowBottom(secondStartBottom, secondStartTop, secondEndBottom, secondEndTop))
        return std::make_unique<TVRMPolyhedron3d>();
    const TPlanRing ring = FacetRing(between);
    // Each ring point takes the elevations of the line it lies on, by length along it.
    auto at = [](const TVRMCustomLine2d& line, const TVRMPoint2d& p, double s, double e) {
        return s + (e - s) * std::clamp(line.LengthAtPoint(p) / line.Length(), 0.0, 1.0);
    };
    TVRMLoop3d bottom, top;
    for (const auto& p : ring.points) {
        const bool onFirst = TVRMPositionFunc2d::DistanceTo(p, first) <= TVRMPositionFunc2d::DistanceTo(p, second);
        const TVRMCustomLine2d& line = onFirst ? first : second;
        bottom.push_back({p.x, p.y,
                          onFirst ? at(line, p, firstStartBottom, firstEndBottom)
                                  : at(line, p, secondStartBottom, secondEndBottom)});
        top.push_back(
            {p.x, p.y, onFirst ? at(line, p, firstStartTop, firstEndTop) : at(line, p, secondStartTop, secondEndTop)});
    }
    return CreateLoft(bottom, top);
}

namespace {

// The stations of a sweep along a path (its ends, and steps of at most one
// facet angle along an arc) and the faces that section edges sweep between them.
class TSweeper {
public:
    TSweeper(const TVRMCustomLine2d& path, const TVRMPoint2d& reference, double startElevation, double endElevation)
        : path_(path),
          reference_(reference),
          startElevation_(startElevation),
          endElevation_(endElevation),
          length_(path.Length())
    {
        valid_ = length_ > CVRMEpsilon && path.IsValidaty() &&
                 AllFinite({reference.x, reference.y, startElevation, endElevation});
        if (!valid_)
            return;
        steps_ = path.IsArc() ? std::max(1, static_cast<int>(std::ceil(path.Sweep() / CVRMArcFacetAngle - 1e-9))) : 1;
        circle_ = path.IsArc() ? path.GetArcData() : TVRMArcData{};
        step_ = TSweepStep{0, circle_.sense * path.Sweep() / steps_, (endElevation - startElevation) / steps_};
    }

    bool IsValid() const { return valid_; }

    // The section points placed at every station: one loop per station.
    std::vector<TVRMLoop3d> Place(const std::vector<TVRMPoint2d>& points) const
    {
        std::vector<TVRMLoop3d> stations;
        for (int k = 0; k <= steps_; ++k) {
            const double s = length_ * k / steps_;
            const TVRMPoint2d p = path_.PointAtLength(s);
            const TVRMVector2d right = path_.DirectionAt(s).RotateHalfPi(true);
            const double z = startElevation_ + (endElevation_ - startElevation_) * s / length_;
            TVRMLoop3d& l = stations.emplace_back();
            for (const auto& q : points) {
                const double across = q.x - reference_.x;
                l.push_back({p.x + right.x * across, p.y + right.y * across, z + q.y - reference_.y});
            }
        }
        return stations;
    }

    // Appends the faces that the edges between the points sweep (with the
    // closing edge when closed), turned outward for a counter-clockwise
    // section when ccw is set, inward otherwise.
    void AddEdgeFaces(const std::vector<TVRMPoint2d>& ring, const std::vector<TVRMLoop3d>& stations, bool closed,
                      bool ccw, std::vector<TVRMFace3d>& faces) const
    {
        const size_t n = ring.size();
        TSweepStep step = step_;
        for (size_t i = 0; i < (closed ? n : n - 1); ++i)
            for (int k = 0; k < steps_; ++k) {
                const size_t j = (i + 1) % n;
                const TVRMPoint3d& p = stations[k][i];
                const TVRMPoint3d& q = stations[k][j];
                const TVRMPoint3d& p1 = stations[k + 1][i];
                const TVRMPoint3d& q1 = stations[k + 1][j];
                if (p.IsEqualTo(q, CVRMZero))
                    continue;
                // Quads in the order (p, q, q1, p1) face inward for a counter-clockwise section.
                auto add = [&](TVRMLoop3d loop) {
                    if (ccw)
                        std::reverse(loop.begin(), loop.end());
                    faces.push_back(TVRMFace3d::FromLoop(std::move(loop)));
                };
                const size_t first = faces.size();
                add({p, q, q1, p1});
                const TVRMPlane3d& plane = faces.back().GetPlane();
                if (std::max({std::fabs(plane.GetDistance(p)), std::fabs(plane.GetDistance(q)),
                              std::fabs(plane.GetDistance(q1)), std::fabs(plane.GetDistance(p1))}) > CVRMPlaneEpsilon) {
                    faces.pop_back();
                    add({p, q, q1});
                    add({p, q1, p1});
                }
                if (!circle_.valid)
                    continue;
                const double radius = path_.Radius();
                const double rhoP = radius + circle_.sense * (ring[i].x - reference_.x);
                const double rhoQ = radius + circle_.sense * (ring[j].x - reference_.x);
                if (SameValue(rhoP, rhoQ, CVRMZero * std::max(1.0, std::fabs(rhoP))) && rhoP > 0) {
                    // An upright edge sweeps a cylinder: the facet keeps its circle.
                    TVRMFaceArc arc;
                    arc.centre = {circle_.center.x, circle_.center.y, p.z};
                    arc.radius = rhoP;
                    arc.sweep = path_.Sweep() / steps_;
                    arc.chord = 2 * rhoP * std::sin(arc.sweep / 2);
                    faces.back().SetArc(arc);
                    continue;
                }
                step.angle = circle_.startAngle + step.turn * k;
                const TSweptEdge e = SweepEdge(step, rhoP, ring[i].y - reference_.y, rhoQ, ring[j].y - reference_.y);
                double planar = 0;
                for (size_t f = first; f < faces.size(); ++f)
                    planar += faces[f].GetPlanarArea();
                for (size_t f = first; f < faces.size(); ++f) {
                    const double share = faces[f].GetPlanarArea() / planar;
                    faces[f].SetArcArea(e.area * share - faces[f].GetPlanarArea());
                    faces[f].SetArcVolume((ccw ? -e.volume : e.volume) * share);
                }
            }
    }

private:
    const TVRMCustomLine2d& path_;
    TVRMPoint2d reference_;
    double startElevation_, endElevation_, length_;
    bool valid_ = false;
    int steps_ = 1;
    TVRMArcData circle_;
    TSweepStep step_;
};

}  // namespace

std::unique_ptr<TVRMPolyhedron3d> TVRMPolyhedron3d::CreateSweep(const TVRMMultiPolygon2d& section,
                                                                const TVRMCustomLine2d& path,
                                                                const TVRMPoint2d& reference, double startElevation,
                                                                double endElevation)
{
    auto solid = std::make_unique<TVRMPolyhedron3d>();
    const std::vector<TPlanRing> rings = FacetPlan(section);
    const TSweeper sweeper(path, reference, startElevation, endElevation);
    if (rings.empty() || !sweeper.IsValid())
        return solid;
    // Faces turn outward for a counter-clockwise section (x right, y up) and
    // for one given the other way round alike.
    const bool ccw = section.SignArea() >= 0;
    std::vector<TVRMLoop3d> startCap, endCap;
    std::vector<TVRMFace3d> faces;
    for (const TPlanRing& ring : rings) {
        const std::vector<TVRMLoop3d> stations = sweeper.Place(ring.points);
        sweeper.AddEdgeFaces(ring.points, stations, true, ccw, faces);
        startCap.push_back(stations.front());
        endCap.push_back(stations.back());
    }
    const double length = path.Length();
    const TVRMVector2d d0 = path.DirectionAt(0), d1 = path.DirectionAt(length);
    auto cap = [&](std::vector<TVRMLoop3d> l, const TVRMVector3d& normal, bool asGiven) {
        if (!asGiven)
            for (auto& ring : l)
                std::reverse(ring.begin(), ring.end());
        const TVRMPlane3d plane(normal, l[0][0]);
        return TVRMFace3d(plane, std::move(l));
    };
    faces.push_back(cap(std::move(startCap), {-d0.x, -d0.y, 0}, ccw));
    faces.push_back(cap(std::move(endCap), {d1.x, d1.y, 0}, !ccw));
    for (size_t i = 0; i < faces.size(); ++i)
        faces[i].SetTag(static_cast<int>(i));
    solid->faces_ = std::move(faces);
    return EmptyIfFlat(std::move(solid));
}

std::vector<TVRMFace3d> TVRMPolyhedron3d::CreateSweptFaces(const TVRMCustomLine2d& profile,
                                                           const TVRMCustomLine2d& path, const TVRMPoint2d& reference,
                                                           double startElevation, double endElevation)
{
    std::vector<TVRMFace3d> faces;
    const TSweeper sweeper(path, reference, startElevation, endElevation);
    const std::vector<TVRMPoint2d> points = FacetLine(profile).points;
    if (!sweeper.IsValid() || !AllFinite({points.front().x, points.front().y, points.back().x, points.back().y}))
        return faces;
    sweeper.AddEdgeFaces(points, sweeper.Place(points), false, true, faces);
    return faces;
}

namespace {

// The part of a ring (u, z) in the strip u0 <= u <= u1, kept in ring order;
// the ring holds a vertex wherever it crosses either line, so each part is
// the ring's own vertices between them.
std::vector<TVRMPoint2d> ClipToStrip(const std::vector<TVRMPoint2d>& ring, double u0, double u1)
{
    std::vector<TVRMPoint2d> out;
    for (const TVRMPoint2d& p : ring)
        if (p.x >= u0 && p.x <= u1 && (out.empty() || !(out.back() == p)))
            out.push_back(p);
    while (out.size() > 1 && out.front() == out.back())
        out.pop_back();
    return out;
}

}  // namespace

std::unique_ptr<TVRMPolyhedron3d> TVRMPolyhedron3d::CreateArcProfileBand(const TVRMMultiPolygon2d& profile,
                                                                         const TVRMCustomLine2d& line, double width,
                                                                         double leftOffset)
{
    auto empty = std::make_unique<TVRMPolyhedron3d>();
    const TVRMArcData arc = line.IsArc() ? line.GetArcData() : TVRMArcData{};
    const double radius = line.Radius();
    const double length = line.Length();
    if (!arc.valid || !AllFinite({width, leftOffset, length, radius}) || width <= CVRMEpsilon || length <= CVRMEpsilon)
        return empty;
    // Right of the line lies away from the centre on a counter-clockwise arc.
    const double sense = arc.sense > 0 ? 1.0 : -1.0;
    const double rightRadius = radius + sense * (width - leftOffset);
    const double leftRadius = radius - sense * leftOffset;
    if (std::min(rightRadius, leftRadius) <= CVRMEpsilon)
        return empty;
    // The circle is stepped over the profile's whole run, which may reach
    // beyond the line's ends (an arch's radial end faces).
    double first = 0, last = length;
    for (const TVRMPolygon2d& item : profile.Items())
        for (const TVRMVertex2d& v : item.Vertices()) {
            first = std::min(first, v.pt.x);
            last = std::max(last, v.pt.x);
        }
    if (!AllFinite({first, last}) || (last - first) / radius >= 2 * CVRMPi)
        return empty;
    const TPlanRing axis = FacetLine(TVRMCustomLine2d::ArcByCenter(
        arc.center, radius, arc.startAngle + sense * first / radius, sense * (last - first) / radius));
    if (axis.arcs.empty() || !axis.arcs.front())
        return empty;
    const int n = static_cast<int>(axis.arcs.size());
    const double step = (last - first) / n;
    auto station = [&](int k) { return k == n ? last : first + step * k; };

    // The rings with a vertex wherever they cross a step's line (vertices
    // within a hair of one moved onto it).
    std::vector<std::vector<TVRMPoint2d>> rings;
    for (const TVRMPolygon2d& item : profile.Items()) {
        if (item.IsClockwise())
            return empty;
        const TPlanRing flat = FacetRing(item);
        std::vector<TVRMPoint2d> ring;
        const size_t count = flat.points.size();
        for (size_t i = 0; i < count; ++i) {
            TVRMPoint2d p = flat.points[i], q = flat.points[(i + 1) % count];
            for (TVRMPoint2d* v : {&p, &q}) {
                const int k = std::clamp(static_cast<int>(std::lround((v->x - first) / step)), 0, n);
                if (std::fabs(v->x - station(k)) <= 1e-7)
                    v->x = station(k);
            }
            ring.push_back(p);
            const int k0 = static_cast<int>(std::floor((std::min(p.x, q.x) - first) / step)) + 1;
            const int k1 = static_cast<int>(std::ceil((std::max(p.x, q.x) - first) / step)) - 1;
            std::vector<TVRMPoint2d> crossings;
            for (int k = std::max(k0, 0); k <= std::min(k1, n); ++k) {
                const double u = station(k);
                if (u > std::min(p.x, q.x) && u < std::max(p.x, q.x))
                    crossings.push_back({u, p.y + (q.y - p.y) * (u - p.x) / (q.x - p.x)});
            }
            if (q.x < p.x)
                std::reverse(crossings.begin(), crossings.end());
            ring.insert(ring.end(), crossings.begin(), crossings.end());
        }
        rings.push_back(std::move(ring));
    }
    if (rings.empty())
        return empty;

    // A profile point on a side, in the step k: on the chord between the
    // step's ends at that side's radius.
    const TVRMPoint2d centre = arc.center;
    auto place = [&](const TVRMPoint2d& p, int k, double r) {
        const double t = (p.x - station(k)) / (station(k + 1) - station(k));
        const TVRMVector2d a = (axis.points[k] - centre) * (r / radius);
        const TVRMVector2d b = (axis.points[k + 1] - centre) * (r / radius);
        const TVRMPoint2d plan = centre + a * (1 - t) + b * t;
        return TVRMPoint3d{plan.x, plan.y, p.y};
    };
    auto stepOf = [&](double u) { return std::clamp(static_cast<int>(std::floor((u - first) / step)), 0, n - 1); };

    std::vector<TVRMFace3d> faces;
    for (int k = 0; k < n; ++k) {
        for (const auto& ring : rings) {
            const std::vector<TVRMPoint2d> part = ClipToStrip(ring, station(k), station(k + 1));
            if (part.size() < 3)
                continue;
            for (const double r : {rightRadius, leftRadius}) {
                TVRMLoop3d loop;
                for (const TVRMPoint2d& p : part)
                    loop.push_back(place(p, k, r));
                // The ring runs counter-clockwise seen from the right.
                if (r == leftRadius)
                    std::reverse(loop.begin(), loop.end());
                TVRMFace3d face = TVRMFace3d::FromLoop(std::move(loop));
                if (face.GetPlanarArea() <= CVRMEpsilon)
                    continue;
                TVRMFaceArc facet = *axis.arcs[k];
                facet.radius = r;
                facet.chord = 2 * r * std::sin(facet.sweep / 2);
                face.SetArc(facet);
                faces.push_back(std::move(face));
            }
        }
    }
    for (const auto& ring : rings) {
        for (size_t i = 0; i < ring.size(); ++i) {
            const TVRMPoint2d& p = ring[i];
            const TVRMPoint2d& q = ring[(i + 1) % ring.size()];
            if (p == q)
                continue;
            const int k = stepOf((p.x + q.x) / 2);
            const TVRMPoint3d lp = place(p, k, leftRadius), lq = place(q, k, leftRadius);
            const TVRMPoint3d rp = place(p, k, rightRadius), rq = place(q, k, rightRadius);
            TVRMFace3d quad = TVRMFace3d::FromLoop({lp, lq, rq, rp});
            if (std::fabs(quad.GetPlane().GetDistance(rp)) <= CVRMPlaneEpsilon &&
                std::fabs(quad.GetPlane().GetDistance(lq)) <= CVRMPlaneEpsilon) {
                faces.push_back(std::move(quad));
                continue;
            }
            faces.push_back(TVRMFace3d::FromLoop({lp, lq, rq}));
            faces.push_back(TVRMFace3d::FromLoop({lp, rq, rp}));
        }
    }
    for (size_t i = 0; i < faces.size(); ++i)
        faces[i].SetTag(static_cast<int>(i));
    return EmptyIfFlat(std::make_unique<TVRMPolyhedron3d>(std::move(faces)));
}

std::unique_ptr<TVRMPolyhedron3d> TVRMPolyhedron3d::BuildCutPolyhedron(const TVRMCustomLine2d& first,
                                                                       const TVRMCustomLine2d& second,
                                                                       const TVRMBox3d& box)
{
    TVRMMultiPolygon2d plan;
    TVRMPolygon2d between = TVRMPolygon2d::CreateBetweenLines(first, second);
    if (!box.IsValid() || !between.Normalize())
        return std::make_unique<TVRMPolyhedron3d>();
    plan.Add(std::move(between));
    return CreatePrism(plan, box.min.z, box.max.z - box.min.z);
}

std::unique_ptr<TVRMMultiPolygon2d> TVRMPolyhedron3d::GetProjectiveXYPoly() const
{
    // The plan projection of a closed solid is the union of its upward faces' projections.
    TVRMMultiPolygon2d up;
    for (const auto& f : faces_) {
        if (f.GetNormal().z <= CVRMZero)
            continue;
        for (const auto& l : f.GetLoops())
            AddPlanRing(up, l);
    }
    if (up.IsEmpty())
        return TVRMMultiPolygon2d::Create();
    try {
        return TVRMIntersectFunc2d::MergePolygon(up);
    } catch (const EVRMIntersectException&) {
        return TVRMMultiPolygon2d::Create();
    }
}

int TVRMPolyhedron3d::MergeFace(const TVRMCustomLine2d& left, const TVRMCustomLine2d& right, bool atStart, double tol)
{
    const TVRMPoint2d p = atStart ? left.StartPt() : left.EndPt();
    const TVRMPoint2d q = atStart ? right.StartPt() : right.EndPt();
    const TVRMVector2d across = q - p;
    if (across.Length() <= CVRMEpsilon)
        return -1;
    // Out of the element: against the direction of travel at the start, along it at the end.
    const TVRMVector2d along = atStart ? -left.StartDirection() : left.EndDirection();
    TVRMVector3d n{across.y, -across.x, 0};
    if (n.x * along.x + n.y * along.y < 0)
        n = -n;
    return MergeFace(TVRMPlane3d(n, {p.x, p.y, 0}), tol);
}

bool TVRMPolyhedron3d::LocateEndFaces(const TVRMCustomLine2d& left, const TVRMCustomLine2d& right, double tol)
{
    TVRMPolyhedron3d work = *this;
    work.Changed();
    for (bool atStart : {true, false}) {
        const int i = work.MergeFace(left, right, atStart, tol);
        if (i < 0)
            return false;
        TVRMFace3d face = std::move(work.faces_[i]);
        work.faces_.erase(work.faces_.begin() + i);
        work.faces_.push_back(std::move(face));
    }
    *this = std::move(work);
    return true;
}
