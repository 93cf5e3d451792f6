#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <tuple>
#include <utility>

#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry3d/VRMGeometry3dInternal.h"
#include "Host/VRM/Geometry3d/VRMPlan3d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"

using namespace vrm3d;

namespace {

// Loops of faces as a plan set in `frame` (outer rings counter-clockwise).
TVRMMultiPolygon2d ToPlan(const TFrame& frame, std::span<const TVRMFace3d> faces, bool reversed)
{
    const TFrameAxes axes(frame);
    TVRMMultiPolygon2d set;
    for (const auto& f : faces)
        for (const auto& l : f.GetLoops()) {
            std::vector<TVRMVertex2d> vertices;
            vertices.reserve(l.size());
            const auto add = [&](const TVRMPoint3d& p) { vertices.push_back({{p.*axes.ma, p.*axes.mb}}); };
            if (reversed)
                std::for_each(l.rbegin(), l.rend(), add);
            else
                std::for_each(l.begin(), l.end(), add);
            set.Add(TVRMPolygon2d(std::move(vertices)));
        }
    return set;
}

// A ring of a plane's points as a plan set in `frame`, from its point `first` on (what ToPlan
// gives for a face on that ring).
TVRMMultiPolygon2d RingPlan(const TFrame& frame, const TVRMLoop3d& ring, size_t first)
{
    const TFrameAxes axes(frame);
    std::vector<TVRMVertex2d> vertices;
    vertices.reserve(ring.size());
    const auto add = [&](const TVRMPoint3d& p) { vertices.push_back({{p.*axes.ma, p.*axes.mb}}); };
    const auto from = ring.begin() + static_cast<std::ptrdiff_t>(ring.empty() ? 0 : first % ring.size());
    std::for_each(from, ring.end(), add);
    std::for_each(ring.begin(), from, add);
    TVRMMultiPolygon2d set;
    set.Add(TVRMPolygon2d(std::move(vertices)));
    return set;
}

// The plan set back on the face's plane, as one face with every ring (FacetPlan's rings: a ring
// of straight edges is its own points).
TVRMFace3d FromPlan(const TFrame& frame, const TVRMPlane3d& plane, const TVRMMultiPolygon2d& set, int tag)
{
    const TVRMVector3d& n = plane.GetNormal();
    const TVRMPoint3d& o = plane.GetBasePoint();
    // The plane's numbers along the frame's axes, read once for every point.
    const TFrameAxes axes(frame);
    const auto alongDrop = TFrameAxes::Axis(frame.drop);
    const double na = n.*axes.ma, nb = n.*axes.mb, nd = n.*alongDrop;
    const double oa = o.*axes.ma, ob = o.*axes.mb, od = o.*alongDrop;
    std::vector<TVRMLoop3d> loops;
    loops.reserve(set.Items().size());
    const auto lift = [&](const auto& points, const auto& point) {
        TVRMLoop3d& l = loops.emplace_back(points.size());
        TVRMPoint3d* at = l.data();
        for (const auto& v : points) {
            const TVRMPoint2d& q = point(v);
            TVRMPoint3d& p = *at++;
            p.*axes.ma = q.x;
            p.*axes.mb = q.y;
            p.*alongDrop = od - (na * (q.x - oa) + nb * (q.y - ob)) / nd;
        }
    };
    for (const TVRMPolygon2d& ring : set.Items()) {
        const std::vector<TVRMVertex2d>& vertices = ring.Vertices();
        if (std::none_of(vertices.begin(), vertices.end(), [](const TVRMVertex2d& v) { return v.IsArc(); })) {
            if (vertices.size() >= 3)
                lift(vertices, [](const TVRMVertex2d& v) -> const TVRMPoint2d& { return v.pt; });
            continue;
        }
        const TPlanRing r = FacetRing(ring);
        if (r.points.size() >= 3)
            lift(r.points, [](const TVRMPoint2d& q) -> const TVRMPoint2d& { return q; });
    }
    // Loop 0 must be an outer loop.
    if (loops.size() > 1)
        std::stable_partition(loops.begin(), loops.end(),
                              [&](const TVRMLoop3d& l) { return SignedArea2(frame, l) > 0; });
    return TVRMFace3d(plane, std::move(loops), tag);
}

// The vertical faces along a plan line piece, bottom and top interpolated by
// length; `right` faces to the line's right (else to its left).
void AddVerticalFaces(std::vector<TVRMFace3d>& faces, const TVRMCustomLine2d& line, bool right, double b0, double t0,
                      double b1, double t1)
{
    const double length = line.Length();
    if (length <= CVRMEpsilon)
        return;
    const TPlanRing run = FacetLine(line);
    auto at = [&](const TVRMPoint2d& p, double s, double e) {
        return s + (e - s) * std::clamp(line.LengthAtPoint(p) / length, 0.0, 1.0);
    };
    TArcLift lift;
    for (size_t i = 0; i + 1 < run.points.size(); ++i) {
        const TVRMPoint2d& p = run.points[i];
        const TVRMPoint2d& q = run.points[i + 1];
        const TVRMPoint3d pb{p.x, p.y, at(p, b0, b1)}, pt{p.x, p.y, at(p, t0, t1)};
        const TVRMPoint3d qb{q.x, q.y, at(q, b0, b1)}, qt{q.x, q.y, at(q, t0, t1)};
        TVRMFace3d face = TVRMFace3d::FromLoop(right ? TVRMLoop3d{pb, qb, qt, pt} : TVRMLoop3d{pb, pt, qt, qb});
        if (face.GetPlanarArea() <= CVRMZero)
            continue;
        if (const TVRMFaceArcRef& arc = run.arcs[i])
            face.SetArc(lift.To(arc, pb.z));
        faces.push_back(std::move(face));
    }
}

// Whether a solid is small and convex: a few planar faces, every vertex of it on or behind every
// face plane.
bool IsSmallConvex(const TVRMPolyhedron3d& solid)
{
    constexpr int kFew = 32;
    if (!solid.HasFaces() || solid.GetFaceCount() > kFew)
        return false;
    for (const TVRMFace3d& face : solid.GetFaces()) {
        if (face.GetArc())
            return false;
        // Every corner of every face: the solid's vertices, each met more than once.
        for (const TVRMFace3d& other : solid.GetFaces())
            for (const TVRMLoop3d& loop : other.GetLoops())
                for (const TVRMPoint3d& v : loop)
                    if (face.GetPlane().GetDistance(v) > CVRMPlaneEpsilon)
                        return false;
    }
    return true;
}

// The face planes of a small convex solid (IsSmallConvex, kept with the solid's findings when it
// has them); false for any other solid.
bool SmallConvexPlanes(const TVRMPolyhedron3d& solid, std::vector<const TVRMPlane3d*>& planes)
{
    planes.clear();
    const TSolidCache* cache = CacheOf(solid).get();
    if (!(cache ? cache->SmallConvex(solid, IsSmallConvex) : IsSmallConvex(solid)))
        return false;
    for (const TVRMFace3d& face : solid.GetFaces())
        planes.push_back(&face.GetPlane());
    return true;
}

// The nearest and farthest distance of the points of some loops from a plane.
template <class TLoops>
std::pair<double, double> DistanceRange(const TLoops& loops, const TVRMPlane3d& plane)
{
    double nearest = 1e300, farthest = -1e300;
    for (const TVRMLoop3d& loop : loops)
        for (const TVRMPoint3d& p : loop) {
            const double d = plane.GetDistance(p);
            nearest = std::min(nearest, d), farthest = std::max(farthest, d);
        }
    return {nearest, farthest};
}

// On the outer side of the plane, off it (touching it along a line at most).
bool Beyond(const std::pair<double, double>& range)
{
    return range.first >= -CVRMPlaneEpsilon && range.second > CVRMPlaneEpsilon;
}

// Where a face lies against a convex solid given by its face planes: 2 on
// the outer side of one of them (outside, or touching it along a line), or
// each of its loops so (the parts of a face an earlier cut split, one below
// a slab and one above it), 0 on the inner side of all of them without lying
// in any (inside, or touching along a line), 1 anything else (it crosses the
// boundary or lies in a face plane: sections and superposition kinds decide). `faceBox`, when
// given, is the face's box as GetBox gives it (one the shell keeps).
int ConvexPosition(const TVRMFace3d& face, const std::vector<const TVRMPlane3d*>& planes, const TVRMBox3d* faceBox)
{
    // From a plane square to an axis (the normal's two other components zero) a point's distance
    // grows with its coordinate along the axis alone: the nearest and farthest are those of the
    // face's box, the same doubles, the box found once for all such planes.
    TVRMBox3d box;
    bool boxMade = false;
    const auto rangeOf = [&](const TVRMPlane3d& plane) {
        const TVRMVector3d& n = plane.GetNormal();
        const int axis = n.y == 0 && n.z == 0 ? 0 : n.x == 0 && n.z == 0 ? 1 : n.x == 0 && n.y == 0 ? 2 : -1;
        if (axis >= 0 && !boxMade) {
            box = faceBox ? *faceBox : face.GetBox();
            boxMade = true;
        }
        if (axis < 0 || !box.IsValid())
            return DistanceRange(face.GetLoops(), plane);
        const double base = plane.GetBasePoint()[axis];
        const double lo = n[axis] * (box.min[axis] - base), hi = n[axis] * (box.max[axis] - base);
        return n[axis] > 0 ? std::pair(lo, hi) : std::pair(hi, lo);
    };
    bool inside = true;
    for (const TVRMPlane3d* plane : planes) {
        const auto range = rangeOf(*plane);
        if (Beyond(range))
            return 2;
        if (range.second > CVRMPlaneEpsilon || range.first >= -CVRMPlaneEpsilon)
            inside = false;
    }
    if (inside)
        return 0;
    // A loop's points on the outer side of a plane: so is all it bounds.
    const auto loopBeyond = [&planes](const TVRMLoop3d& loop) {
        return std::any_of(planes.begin(), planes.end(), [&loop](const TVRMPlane3d* plane) {
            return Beyond(DistanceRange(std::span(&loop, 1), *plane));
        });
    };
    const std::vector<TVRMLoop3d>& loops = face.GetLoops();
    return loops.size() > 1 && std::all_of(loops.begin(), loops.end(), loopBeyond) ? 2 : 1;
}

// The rectangle RectangleTaken made last, and whether it passed.
struct TLastRectangle {
    bool made = false;
    bool kept = false;  // then it is the one in its `taken`
    double a0 = 0, a1 = 0, b0 = 0, b1 = 0;
};

// What a small convex solid (SmallConvexPlanes) takes from a face, in the face's frame, where the
// face's plane crosses four edges of the solid, each between two faces, whose crossings stand at
// the corners of a rectangle square to the frame's axes, and passes no corner within the
// section's tolerance (a beam or slab through the facets of a round column across it, a facet
// square to the beam or leaning to it). The section there is the quadrilateral of those
// crossings: an edge along the axis the frame drops keeps the two other coordinates, another is
// crossed where the section finds it (PlaneCrossing, the same point from either face). In the
// frame, that rectangle is the cap behind the plane, the one in front and the two joined,
// whatever the superposition kinds take but the inside alone. As the plan boolean gives a
// rectangle back, counter-clockwise from its corner of greatest coordinates. False for any other
// plane, or a rectangle under a millimetre across or beyond the plan booleans' reach.
// The faces of one solid's subtraction mostly meet one rectangle (every facet of a column under
// a slab, the facets a beam crosses): `last` tells the one last made, left in `taken`.
bool RectangleTaken(const TVRMPolyhedron3d& solid, const TVRMPlane3d& plane, const TFrame& frame,
                    TVRMMultiPolygon2d& taken, TLastRectangle& last)
{
    constexpr double kLeast = 1.0, kFarthest = 1e9;
    double as[2], bs[2];  // the rectangle's coordinates, as met
    int na = 0, nb = 0;
    // Per corner (1 if a is as[1], + 2 if b is bs[1]): the edges met there, and their ways summed
    // (an edge of a closed solid is met twice, once each way).
    int met[4] = {0, 0, 0, 0}, ways[4] = {0, 0, 0, 0};
    // The index of v among those met along one axis (added when new), -1 past two.
    const auto index = [](double v, double* seen, int& count) {
        for (int i = 0; i < count; ++i)
            if (seen[i] == v)
                return i;
        if (count == 2)
            return -1;
        seen[count] = v;
        return count++;
    };
    constexpr size_t kMostCorners = 16;  // of a face: a small convex solid has few
    double distances[kMostCorners];
    // The frame's axes as members (read for every edge crossed).
    const auto alongA = TFrameAxes::Axis(frame.a), alongB = TFrameAxes::Axis(frame.b);
    const auto alongDrop = TFrameAxes::Axis(frame.drop);
    for (const TVRMFace3d& face : solid.GetFaces()) {
        if (face.GetLoops().size() != 1)
            return false;
        const TVRMLoop3d& loop = face.GetLoops().front();
        const size_t n = loop.size();
        if (n > kMostCorners)
            return false;
        for (size_t i = 0; i < n; ++i) {
            const double d = plane.GetDistance(loop[i]);
            if (!(std::fabs(d) > CVRMPlaneEpsilon))
                return false;
            distances[i] = d;
        }
        for (size_t i = 0; i < n; ++i) {
            const size_t j = i + 1 < n ? i + 1 : 0;
            if ((distances[i] < 0) == (distances[j] < 0))
                continue;
            const TVRMPoint3d &p = loop[i], &q = loop[j];
            double a = p.*alongA, b = p.*alongB;
            // The edge's way: along the dropped axis, or for an edge across it, from the end that
            // PlaneCrossing takes first (either way, the other face meets the edge the other way).
            int way = q.*alongDrop > p.*alongDrop ? 1 : -1;
            if (a != q.*alongA || b != q.*alongB) {
                // An edge across the axis: the crossing as the section works it out.
                const TVRMPoint3d x = PlaneCrossing(p, q, distances[i], distances[j]);
                a = x.*alongA, b = x.*alongB;
                way = std::tie(p.x, p.y, p.z) < std::tie(q.x, q.y, q.z) ? 1 : -1;
            }
            const int ia = index(a, as, na), ib = index(b, bs, nb);
            if (ia < 0 || ib < 0)
                return false;
            ++met[ia + 2 * ib];
            ways[ia + 2 * ib] += way;
        }
    }
    for (int c = 0; c < 4; ++c)
        if (met[c] != 2 || ways[c] != 0)
            return false;
    for (const double v : {as[0], as[1], bs[0], bs[1]})
        if (!(std::fabs(v) <= kFarthest) || (v == 0 && std::signbit(v)))
            return false;
    const double a0 = std::min(as[0], as[1]), a1 = std::max(as[0], as[1]);
    const double b0 = std::min(bs[0], bs[1]), b1 = std::max(bs[0], bs[1]);
    if (!(a1 - a0 >= kLeast && b1 - b0 >= kLeast))
        return false;
    // The coordinates are finite and no zero is negative: equal values are the same bits.
    if (last.made && last.a0 == a0 && last.a1 == a1 && last.b0 == b0 && last.b1 == b1)
        return last.kept;
    last = {true, false, a0, a1, b0, b1};
    TVRMPolygon2d ring(std::vector<TVRMVertex2d>{{{a1, b1}}, {{a0, b1}}, {{a0, b0}}, {{a1, b0}}});
    if (!ring.Normalize(CVRMEpsilon) || std::as_const(ring).Vertices().size() != 4)
        return false;
    taken.Clear();
    taken.Add(std::move(ring));
    last.kept = true;
    return true;
}

// What a solid takes in the plane of the face last worked out through its section, kept for the
// next face on the very same plane (a mesh's side is two triangles from one corner, their normal
// the same to the bit): the section and the caps joined are the plane's alone.
struct TLastSection {
    enum TOutcome { None, Failed, Empty, Taken };
    TOutcome outcome = None;
    TVRMPlane3d plane;
    std::shared_ptr<const TVRMMultiPolygon2d> taken;

    // The same plane to the bit: its base point, normal and error coefficient.
    bool Holds(const TVRMPlane3d& other) const
    {
        const auto same = [](const TVRMPoint3d& p, const TVRMPoint3d& q) {
            return std::bit_cast<uint64_t>(p.x) == std::bit_cast<uint64_t>(q.x) &&
                   std::bit_cast<uint64_t>(p.y) == std::bit_cast<uint64_t>(q.y) &&
                   std::bit_cast<uint64_t>(p.z) == std::bit_cast<uint64_t>(q.z);
        };
        return outcome != None && same(plane.GetBasePoint(), other.GetBasePoint()) &&
               same(plane.GetNormal(), other.GetNormal()) &&
               std::bit_cast<uint64_t>(plane.GetErrorCoefficient()) ==
                   std::bit_cast<uint64_t>(other.GetErrorCoefficient());
    }
    void Keep(const TVRMPlane3d& at, TOutcome what, std::shared_ptr<const TVRMMultiPolygon2d> found = nullptr)
    {
        plane = at;
        outcome = what;
        taken = std::move(found);
    }
};

}  // namespace

TVRMPolyhedronShell3d::TVRMPolyhedronShell3d(const TVRMPolyhedron3d& solid, int faceIndex)
    : TVRMPolyhedronShell3d(solid, std::vector<int>{faceIndex})
{
}

TVRMPolyhedronShell3d::TVRMPolyhedronShell3d(const TVRMPolyhedron3d& solid, const std::vector<int>& faceIndexes)
{
    for (int i : faceIndexes) {
        TVRMFace3d face = solid.GetFace(i);
        face.SetTag(i);
        faces_.push_back(std::move(face));
    }
}

const TVRMFace3d& TVRMPolyhedronShell3d::GetFace(int i) const
{
    QTK_ASSERT(i >= 0 && i < GetFaceCount());
    return faces_[i];
}

void TVRMPolyhedronShell3d::AddFace(const TVRMFace3d& face, bool reversed)
{
    areas_.clear();
    boxes_.clear();
    faces_.push_back(face);
    if (reversed)
        faces_.back().Negate();
}

void TVRMPolyhedronShell3d::AddFace(const TVRMCustomLine2d& line, bool leftSide, double startBottom, double startTop,
                                    double endBottom, double endTop)
{
    areas_.clear();
    boxes_.clear();
    AddVerticalFaces(faces_, line, !leftSide, startBottom, startTop, endBottom, endTop);
}

void TVRMPolyhedronShell3d::AddFace(const TVRMMultiPolygon2d& outline, double bottom, double top, bool inward)
{
    areas_.clear();
    boxes_.clear();
    // The right of a counter-clockwise outer ring, and of a clockwise hole, is outward.
    for (const auto& ring : outline.Items())
        for (const auto& edge : ring.GetEdges())
            AddVerticalFaces(faces_, edge, !inward, bottom, top, bottom, top);
}

void TVRMPolyhedronShell3d::DeleteFace(int i)
{
    QTK_ASSERT(i >= 0 && i < GetFaceCount());
    areas_.clear();
    boxes_.clear();
    faces_.erase(faces_.begin() + i);
}

const std::vector<TVRMBox3d>& TVRMPolyhedronShell3d::GetFaceBoxes()
{
    if (boxes_.size() != faces_.size()) {
        boxes_.clear();
        boxes_.reserve(faces_.size());
        for (const TVRMFace3d& face : faces_)
            boxes_.push_back(face.GetBox());
    }
    return boxes_;
}

double TVRMPolyhedronShell3d::GetArea() const
{
    const bool kept = areas_.size() == faces_.size();
    double s = 0;
    for (size_t i = 0; i < faces_.size(); ++i)
        s += kept && !std::isnan(areas_[i]) ? areas_[i] : faces_[i].GetArea();
    return s;
}

double TVRMPolyhedronShell3d::GetArea()
{
    if (areas_.size() != faces_.size())
        areas_.assign(faces_.size(), std::numeric_limits<double>::quiet_NaN());
    double s = 0;
    for (size_t i = 0; i < faces_.size(); ++i) {
        if (std::isnan(areas_[i]))
            areas_[i] = faces_[i].GetArea();
        s += areas_[i];
    }
    return s;
}

std::unique_ptr<TVRMPolyhedronShell3d> TVRMPolyhedronShell3d::Cut(const TVRMPlane3d& plane,
                                                                  std::unique_ptr<TVRMPolyhedronShell3d>& second,
                                                                  double tol) const
{
    auto first = std::make_unique<TVRMPolyhedronShell3d>();
    second = std::make_unique<TVRMPolyhedronShell3d>();
    const TVRMVector3d& n = plane.GetNormal();
    for (const auto& f : faces_) {
        std::vector<TEdge3> onPlane;
        const size_t before = first->faces_.size(), beforeSecond = second->faces_.size();
        const TClip clip = ClipFace(f, plane, n, tol, first->faces_, onPlane);
        if (clip == TClip::Coplanar) {
            (f.GetNormal().InnerProduct(n) > 0 ? first : second)->faces_.push_back(f);
            continue;
        }
        if (clip == TClip::Done && ClipFace(f, plane, -n, tol, second->faces_, onPlane) == TClip::Done)
            continue;
        // A face that cannot be split goes whole to the side of its centre.
        first->faces_.resize(before);
        second->faces_.resize(beforeSecond);
        TVRMPoint3d probe;
        const bool below = f.GetOnePointInLoop(probe) && plane.GetDistance(probe) < 0;
        (below ? first : second)->faces_.push_back(f);
    }
    return first;
}

double TVRMPolyhedronShell3d::Subtract(const TVRMPolyhedron3d& solid, int superpositionKinds, int* unresolved)
{
    return Apply(solid, solid.GetBox(), {}, CVRMBoolSubtract, superpositionKinds, unresolved);
}

double TVRMPolyhedronShell3d::Intersect(const TVRMPolyhedron3d& solid, int superpositionKinds, int* unresolved)
{
    return Apply(solid, solid.GetBox(), {}, CVRMBoolIntersect, superpositionKinds, unresolved);
}

double TVRMPolyhedronShell3d::Subtract(const TVRMPolyhedron3d& solid, const TVRMBox3d& solidBox,
                                       std::span<const TVRMBox3d> faceBoxes, int superpositionKinds, int* unresolved)
{
    return Apply(solid, solidBox, faceBoxes, CVRMBoolSubtract, superpositionKinds, unresolved);
}

double TVRMPolyhedronShell3d::Intersect(const TVRMPolyhedron3d& solid, const TVRMBox3d& solidBox,
                                        std::span<const TVRMBox3d> faceBoxes, int superpositionKinds, int* unresolved)
{
    return Apply(solid, solidBox, faceBoxes, CVRMBoolIntersect, superpositionKinds, unresolved);
}

double TVRMPolyhedronShell3d::Apply(const TVRMPolyhedron3d& solid, const TVRMBox3d& box,
                                    std::span<const TVRMBox3d> faceBoxes, int op, int superpositionKinds,
                                    int* unresolved)
{
    int failed = 0;
    const bool keepInside = op == CVRMBoolIntersect;
    const bool boxesGiven = faceBoxes.size() == faces_.size();
    // Whether the solid has no volume (it takes nothing) and is small and convex (a box, a prism
    // between two straight lines: its planes alone tell the faces wholly outside or inside it),
    // looked at once a face comes near it.
    int known = !solid.HasFaces() ? 1 : -1;  // -1 not yet, 1 empty, 0 a solid
    bool convex = false;
    std::vector<const TVRMPlane3d*> planes;
    double removed = 0;
    // The faces that change, left in place until every face is worked out (should anything throw,
    // the shell stays as it was): each face cut, by its place, with its piece, and the faces that
    // go, in order. The faces kept whole keep their places, areas and boxes.
    struct TPiece {
        size_t at;
        TVRMFace3d face;
        double area;
    };
    std::vector<TPiece> pieces;
    std::vector<size_t> gone;
    // The faces' areas as known (a face kept whole keeps its own).
    if (areas_.size() != faces_.size())
        areas_.assign(faces_.size(), std::numeric_limits<double>::quiet_NaN());
    // The faces' boxes when kept (faceBoxes may be these).
    const bool boxesKept = boxes_.size() == faces_.size();
    const auto areaOf = [&](const TVRMFace3d& face) {
        double& area = areas_[static_cast<size_t>(&face - faces_.data())];
        if (std::isnan(area))
            area = face.GetArea();
        return area;
    };
    const auto drop = [&](TVRMFace3d& face) {
        removed += areaOf(face);
        gone.push_back(static_cast<size_t>(&face - faces_.data()));
    };
    const int kinds = superpositionKinds & CVRMSuperpositionBoth;
    TVRMLoop3d cleanBack;          // a clean section's cap behind the face (its faces are not built)
    TVRMMultiPolygon2d rectangle;  // what RectangleTaken last gave
    TLastRectangle lastRectangle;
    TLastSection lastSection;
    for (auto& face : faces_) {
        bool apart = known == 1 || !(boxesGiven ? faceBoxes[static_cast<size_t>(&face - faces_.data())] : face.GetBox())
                                        .Meets(box, CVRMPlaneEpsilon);
        if (!apart && known < 0) {
            known = IsFlat(MeasureOf(solid)) ? 1 : 0;
            convex = known == 0 && SmallConvexPlanes(solid, planes);
            apart = known == 1;
        }
        if (!apart && convex) {
            const size_t at = static_cast<size_t>(&face - faces_.data());
            const int position = ConvexPosition(face, planes, boxesKept ? &boxes_[at] : nullptr);
            if (position == 0) {
                if (!keepInside)
                    drop(face);
                continue;
            }
            apart = position == 2;
        }
        if (apart) {
            if (keepInside)
                drop(face);
            continue;
        }
        const TFrame frame(face.GetNormal());
        const bool square = convex && kinds != CVRMSuperpositionNone &&
                            RectangleTaken(solid, face.GetPlane(), frame, rectangle, lastRectangle);
        std::vector<TVRMFace3d> below, above;
        cleanBack.clear();
        // A section square to an axis that the solid keeps: what a clean one takes is kept with it.
        double base = 0;
        const TSolidCache* sections = square ? nullptr : SquareSectionCache(solid, face.GetPlane(), base);
        std::shared_ptr<const TVRMMultiPolygon2d> sectionTaken =
            sections ? sections->SectionTaken(face.GetPlane().GetNormal(), base, CVRMPlaneEpsilon, kinds) : nullptr;
        const bool again = !square && !sectionTaken && lastSection.Holds(face.GetPlane());
        if (again && lastSection.outcome != TLastSection::Taken) {
            failed += lastSection.outcome == TLastSection::Failed;
            if (keepInside)
                drop(face);
            continue;
        }
        if (again)
            sectionTaken = lastSection.taken;
        if (!square && !sectionTaken) {
            if (!SectionCaps(solid, face.GetPlane(), CVRMPlaneEpsilon, below, above, &cleanBack)) {
                ++failed;
                apart = true;
                lastSection.Keep(face.GetPlane(), TLastSection::Failed);
            }
            if (apart || (cleanBack.empty() && below.empty() && above.empty())) {
                if (!apart)
                    lastSection.Keep(face.GetPlane(), TLastSection::Empty);
                if (keepInside)
                    drop(face);
                continue;
            }
        }
        try {
            if (!square && !sectionTaken) {
                const bool clean = !cleanBack.empty();
                // Behind the face (below) and in front of it (above), in the face's frame: the cap in
                // front of a clean section, reversed, is the one behind from its third point on.
                const TVRMMultiPolygon2d behind = clean ? RingPlan(frame, cleanBack, 0) : ToPlan(frame, below, false);
                const TVRMMultiPolygon2d front = clean ? RingPlan(frame, cleanBack, 2) : ToPlan(frame, above, true);
                try {
                    switch (kinds) {
                        case CVRMSuperpositionNone:  // inside only: solid on both sides
                            sectionTaken = TVRMIntersectFunc2d::IntPolygon(behind, front);
                            break;
                        case CVRMSuperpositionContact:  // inside and contact: solid in front
                            sectionTaken = TVRMIntersectFunc2d::MergePolygon(front);
                            break;
                        case CVRMSuperpositionFlush:  // inside and flush: solid behind
                            sectionTaken = TVRMIntersectFunc2d::MergePolygon(behind);
                            break;
                        default:
                            sectionTaken = TVRMIntersectFunc2d::MergePolygon(behind, front);
                            break;
                    }
                } catch (const EVRMIntersectException&) {
                    // Caps no wider than the length tolerance (the section of a member whose cut
                    // left a fin of no thickness at the face, its corners all but in line) take
                    // nothing: the plan boolean refuses rings of no area on its grid. Each kind is
                    // worked out without them, where the cap it asks for is thin.
                    const auto thin = [](const TVRMMultiPolygon2d& cap) {
                        return !(cap.Area() > CVRMEpsilon * cap.Perimeter());
                    };
                    const bool thinBehind = thin(behind), thinFront = thin(front);
                    switch (kinds) {
                        case CVRMSuperpositionNone:  // nothing on both sides where either side has nothing
                            if (!thinBehind && !thinFront)
                                throw;
                            sectionTaken = TVRMMultiPolygon2d::Create();
                            break;
                        case CVRMSuperpositionContact:
                            if (!thinFront)
                                throw;
                            sectionTaken = TVRMMultiPolygon2d::Create();
                            break;
                        case CVRMSuperpositionFlush:
                            if (!thinBehind)
                                throw;
                            sectionTaken = TVRMMultiPolygon2d::Create();
                            break;
                        default:  // either side: the other side's cap
                            if (!thinBehind && !thinFront)
                                throw;
                            sectionTaken = thinBehind && thinFront
                                               ? TVRMMultiPolygon2d::Create()
                                               : TVRMIntersectFunc2d::MergePolygon(thinBehind ? front : behind);
                            break;
                    }
                }
                if (sections && clean)
                    sections->KeepSectionTaken(face.GetPlane().GetNormal(), base, CVRMPlaneEpsilon, kinds,
                                               sectionTaken);
                lastSection.Keep(face.GetPlane(), TLastSection::Taken, sectionTaken);
            }
            const TVRMMultiPolygon2d& taken = square ? rectangle : *sectionTaken;
            if (!keepInside && taken.IsEmpty())
                continue;  // nothing taken: the face stays whole
            const TVRMMultiPolygon2d own = ToPlan(frame, std::span(&face, 1), false);
            auto rest =
                keepInside ? TVRMIntersectFunc2d::IntPolygon(own, taken) : TVRMIntersectFunc2d::SubPolygon(own, taken);
            const double kept = rest->Area(), whole = own.Area();
            if (SameValue(kept, whole, CVRMZero * std::max(1.0, whole)))
                continue;
            // A difference that takes no more than a strip of the length tolerance along the face's
            // edges may be only the cleaning of its rings (a corner of the rest within the tolerance
            // of the line through its neighbours goes, and which one goes depends on where the ring
            // starts): what the solid takes of the face is asked for itself, and where that is
            // nothing of substance, the face stays whole, however it is given or placed.
            if (!keepInside && whole - kept <= 2 * CVRMEpsilon * own.Perimeter() &&
                TVRMIntersectFunc2d::IntPolygon(own, taken)->IsEmpty())
                continue;
            if (rest->IsEmpty()) {
                drop(face);
                continue;
            }
            // Pieces of a curved facet stay on its cylinder: same arc-over-chord measure.
            TVRMFace3d piece = FromPlan(frame, face.GetPlane(), *rest, face.GetTag());
            piece.SetArc(face.GetArc());
            const double pieceArea = piece.GetArea();
            removed += areaOf(face) - pieceArea;
            // Room for a piece of every face left: a solid across a column's facets cuts them all.
            if (pieces.empty())
                pieces.reserve(faces_.size() - static_cast<size_t>(&face - faces_.data()));
            pieces.push_back({static_cast<size_t>(&face - faces_.data()), std::move(piece), pieceArea});
        } catch (const EVRMIntersectException&) {
            ++failed;  // left whole when the plan boolean cannot resolve it
        }
    }
    // Every face worked out: the pieces take their faces' places, the faces that go leave theirs.
    for (TPiece& piece : pieces) {
        areas_[piece.at] = piece.area;
        if (boxesKept)
            boxes_[piece.at] = piece.face.GetBox();
        faces_[piece.at] = std::move(piece.face);
    }
    if (!boxesKept)
        boxes_.clear();
    if (!gone.empty()) {
        size_t to = gone.front(), next = 0;
        for (size_t at = to; at < faces_.size(); ++at) {
            if (next < gone.size() && gone[next] == at) {
                ++next;
                continue;
            }
            faces_[to] = std::move(faces_[at]);
            areas_[to] = areas_[at];
            if (boxesKept)
                boxes_[to] = boxes_[at];
            ++to;
        }
        faces_.resize(to);
        areas_.resize(to);
        if (boxesKept)
            boxes_.resize(to);
    }
    if (unresolved)
        *unresolved += failed;
    return removed;
}

void TVRMPolyhedronShell3d::SimpleFace()
{
    std::vector<TVRMFace3d> result;
    std::vector<bool> done(faces_.size(), false);
    for (size_t i = 0; i < faces_.size(); ++i) {
        if (done[i])
            continue;
        std::vector<size_t> members;
        std::vector<TEdge3> edges;
        for (size_t j = i; j < faces_.size(); ++j) {
            if (done[j] || !faces_[j].GetPlane().IsSamePlane(faces_[i].GetPlane()))
                continue;
            done[j] = true;
            members.push_back(j);
            for (const auto& l : faces_[j].GetLoops())
                for (size_t k = 0; k < l.size(); ++k)
                    edges.push_back({l[k], l[(k + 1) % l.size()]});
        }
        std::vector<TVRMFace3d> merged;
        if (members.size() > 1 && BuildFacesFromEdges(edges, faces_[i].GetPlane(), faces_[i].GetTag(), merged, true)) {
            for (auto& f : merged)
                result.push_back(std::move(f));
            continue;
        }
        for (size_t j : members)
            result.push_back(faces_[j]);
    }
    faces_ = std::move(result);
    areas_.clear();
    boxes_.clear();
}

void TVRMPolyhedronShell3d::Negate()
{
    areas_.clear();
    boxes_.clear();
    for (auto& f : faces_)
        f.Negate();
}

void TVRMPolyhedronShell3d::Move(const TVRMVector3d& v)
{
    areas_.clear();
    boxes_.clear();
    for (auto& f : faces_)
        f.Move(v);
}
