/*
 * Collects straight, tagged 3D edges and trims them against solids and planes. Plan lines become
 * edges either by a linear rise along their length or by following an arch, sphere or cone, where
 * curves are split into short chords. The trimming methods work on the edges held at the time of
 * the call and replace the whole list, so edges added later are not trimmed. Tags travel with the
 * pieces when an edge is split.
 */
#include "Host/VRM/Geometry3d/VRMPolyhedronLines3d.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry3d/VRMGeometry3dInternal.h"
#include "Host/VRM/Geometry3d/VRMPlan3d.h"

using namespace vrm3d;

namespace {

// How far the chords of a line on a curved surface may stray from it (mm).
constexpr double CChordTolerance = 1e-4;

// Parameters along p-q where the segment meets the boundary of a face.
void FaceBreaks(const TVRMPoint3d& p, const TVRMPoint3d& q, const TVRMFace3d& face, std::vector<double>& ts)
{
    const TVRMPlane3d& plane = face.GetPlane();
    const double dp = plane.GetDistance(p), dq = plane.GetDistance(q);
    const bool onP = std::fabs(dp) <= CVRMPlaneEpsilon, onQ = std::fabs(dq) <= CVRMPlaneEpsilon;
    if (onP && onQ) {
        // In the face's plane: where the segment crosses the face's loops.
        const TFrame frame(face.GetNormal());
        // Solves a + t(b - a) = c + u(d - c) in the face's 2D frame, where t runs along the
        // segment and u along the loop edge.
        const TPoint2 a = frame.To2d(p), b = frame.To2d(q);
        for (const auto& l : face.GetLoops())
            for (size_t i = 0; i < l.size(); ++i) {
                const TPoint2 c = frame.To2d(l[i]), d = frame.To2d(l[(i + 1) % l.size()]);
                const double den = (b.x - a.x) * (d.y - c.y) - (b.y - a.y) * (d.x - c.x);
                // Parallel edges have no single crossing, and dividing by den would blow up.
                if (std::fabs(den) <= CVRMZero)
                    continue;
                const double t = ((c.x - a.x) * (d.y - c.y) - (c.y - a.y) * (d.x - c.x)) / den;
                const double u = ((c.x - a.x) * (b.y - a.y) - (c.y - a.y) * (b.x - a.x)) / den;
                // Ends of the segment are left out because Keep already starts with 0 and 1. The
                // slack on u keeps a crossing at a loop vertex from slipping between two edges; if
                // both report it, Keep skips the empty stretch.
                if (t > 0 && t < 1 && u >= -CVRMZero && u <= 1 + CVRMZero)
                    ts.push_back(t);
            }
        return;
    }
    // With one end on the plane the only meeting point is that end, which Keep already has as a
    // break.
    if (onP || onQ || dp * dq > 0)
        return;
    // The distances have opposite signs here, so the divisor cannot be zero. With dp = 3 and dq =
    // -1, t is 0.75.
    const double t = dp / (dp - dq);
    if (face.VertexPosition(p + (q - p) * t) >= 0)
        ts.push_back(t);
}

}  // namespace

void TVRMPolyhedronLines3d::AddEdge(const TVRMPoint3d& start, const TVRMPoint3d& end, int tag)
{
    edges_.push_back({start, end, tag});
}

void TVRMPolyhedronLines3d::AddLine(const TVRMCustomLine2d& line, double startElevation, double endElevation, int tag)
{
    const double length = line.Length();
    const TPlanRing run = FacetLine(line);
    auto lift = [&](const TVRMPoint2d& p) {
        // Elevation follows the distance along the line, not the point's index. From 0 to 1000, a
        // point a quarter of the way along gets 250. A line without length stays at
        // startElevation.
        const double t = length > 0 ? std::clamp(line.LengthAtPoint(p) / length, 0.0, 1.0) : 0.0;
        return TVRMPoint3d{p.x, p.y, startElevation + (endElevation - startElevation) * t};
    };
    for (size_t i = 0; i + 1 < run.points.size(); ++i)
        AddEdge(lift(run.points[i]), lift(run.points[i + 1]), tag);
}

template <class TElev>
void TVRMPolyhedronLines3d::AddOnSurface(const TVRMCustomLine2d& line, TElev elevation, double tol, int tag)
{
    const double length = line.Length();
    if (!(length > 0.0))
        return;
    // Maps a distance along the plan line to a point on the surface.
    const auto at = [&](double s) {
        const TVRMPoint2d p = line.PointAtLength(s);
        return TVRMPoint3d{p.x, p.y, elevation(p)};
    };
    // Halves a piece while the curve's middle strays from its chord by more
    // than the tolerance (at most 2^16 pieces per start piece).
    struct TPiece {
        double s0, s1;
        TVRMPoint3d p0, p1;
        int depth;
    };
    // Several start pieces are needed because only the middle of a piece is tested: an S-shaped
    // piece can cross its chord there and look straight. A length of 1200 gives 3, raised to 8;
    // 10000 gives 20.
    const int starts = std::clamp(static_cast<int>(std::ceil(length / 500.0)), 8, 4096);
    for (int i = 0; i < starts; ++i) {
        std::vector<TPiece> stack{{length * i / starts, length * (i + 1) / starts, at(length * i / starts),
                                   at(length * (i + 1) / starts), 0}};
        while (!stack.empty()) {
            const TPiece piece = stack.back();
            stack.pop_back();
            const double sm = (piece.s0 + piece.s1) / 2.0;
            const TVRMPoint3d pm = at(sm);
            const TVRMPoint3d chordMid = piece.p0 + (piece.p1 - piece.p0) * 0.5;
            if (piece.depth < 16 && pm.DistanceTo(chordMid) > tol) {
                // The second half goes first, so the edges come out in order.
                stack.push_back({sm, piece.s1, pm, piece.p1, piece.depth + 1});
                // Both halves reuse pm, so neighbouring edges meet in exactly the same point.
                stack.push_back({piece.s0, sm, piece.p0, pm, piece.depth + 1});
            } else {
                AddEdge(piece.p0, piece.p1, tag);
            }
        }
    }
}

void TVRMPolyhedronLines3d::AddArchByRadius(const TVRMCustomLine2d& line, const TVRMCustomLine2d& axis, double axisElev,
                                            double radius, int tag)
{
    if (!(radius > 0.0))
        return;
    const TVRMPoint2d a = axis.StartPt();
    const TVRMVector2d u = axis.Vector();
    const double ul = std::hypot(u.x, u.y);
    if (!(ul > 0.0))
        return;
    const auto elevation = [&](const TVRMPoint2d& p) {
        // The cross product divided by the axis length is the distance square to the axis, which
        // counts as endless in both directions. With radius 5 and d = 3 the line lies 4 above
        // axisElev; from the radius outwards it runs flat at axisElev.
        const double d = std::fabs((p.x - a.x) * u.y - (p.y - a.y) * u.x) / ul;
        return d < radius ? axisElev + std::sqrt(radius * radius - d * d) : axisElev;
    };
    AddOnSurface(line, elevation, CChordTolerance, tag);
}

void TVRMPolyhedronLines3d::AddSphereByRadius(const TVRMCustomLine2d& line, const TVRMPoint2d& centre,
                                              double centreElev, double radius, int tag)
{
    if (!(radius > 0.0))
        return;
    const auto elevation = [&](const TVRMPoint2d& p) {
        const double d = p.DistanceTo(centre);
        // The test on d also keeps the square root's argument positive.
        return d < radius ? centreElev + std::sqrt(radius * radius - d * d) : centreElev;
    };
    AddOnSurface(line, elevation, CChordTolerance, tag);
}

void TVRMPolyhedronLines3d::AddConeByRadius(const TVRMCustomLine2d& line, const TVRMPoint2d& centre, double baseElev,
                                            double coneRadius, double rise, int tag)
{
    if (!(coneRadius > 0.0))
        return;
    const auto elevation = [&](const TVRMPoint2d& p) {
        // Elevation is baseElev + rise at the centre and baseElev at coneRadius. It is not
        // clamped: with coneRadius 1000 and rise 400, a point 1500 out lies 200 below baseElev.
        return baseElev + rise * (1.0 - p.DistanceTo(centre) / coneRadius);
    };
    AddOnSurface(line, elevation, CChordTolerance, tag);
}

void TVRMPolyhedronLines3d::AddFaceEdges(const TVRMFace3d& face, int tag)
{
    // The modulo closes each loop back to its first point. Edges shared by two faces are added
    // once per face, and GetLength then counts them twice.
    for (const auto& l : face.GetLoops())
        for (size_t i = 0; i < l.size(); ++i)
            AddEdge(l[i], l[(i + 1) % l.size()], tag);
}

void TVRMPolyhedronLines3d::Add(const TVRMPolyhedronLines3d& other)
{
    edges_.insert(edges_.end(), other.edges_.begin(), other.edges_.end());
}

const TVRMPolyhedronLines3d::TEdge& TVRMPolyhedronLines3d::GetEdge(int i) const
{
    // The returned reference lasts only until the edge list is changed.
    QTK_ASSERT(i >= 0 && i < GetEdgeCount());
    return edges_[i];
}

double TVRMPolyhedronLines3d::GetLength() const
{
    double s = 0;
    for (const auto& e : edges_)
        s += e.start.DistanceTo(e.end);
    return s;
}

double TVRMPolyhedronLines3d::Subtract(const TVRMPolyhedron3d& solid, bool)
{
    // Returns the length removed, as Intersect does; the bool has no effect in either.
    return Keep(solid, false);
}

double TVRMPolyhedronLines3d::Intersect(const TVRMPolyhedron3d& solid, bool)
{
    return Keep(solid, true);
}

double TVRMPolyhedronLines3d::Keep(const TVRMPolyhedron3d& solid, bool inside)
{
    const TVRMBox3d box = solid.GetBox();
    const double before = GetLength();
    std::vector<TEdge> kept;
    for (const auto& e : edges_) {
        TVRMBox3d eb;
        eb.Extend(e.start);
        eb.Extend(e.end);
        // Such an edge counts as wholly outside, so Subtract keeps it whole and Intersect drops
        // it.
        if (!solid.HasFaces() || !eb.Meets(box)) {
            if (!inside)
                kept.push_back(e);
            continue;
        }
        std::vector<double> ts{0, 1};
        for (const auto& f : solid.GetFaces())
            FaceBreaks(e.start, e.end, f, ts);
        // Breaks arrive in face order, but the stretches below need them ascending.
        std::sort(ts.begin(), ts.end());
        const TVRMVector3d d = e.end - e.start;
        const double len = d.Length();
        // Each stretch between breaks is wholly in or out; runs of kept stretches join.
        bool open = false;
        TVRMPoint3d runStart;
        for (size_t i = 0; i + 1 < ts.size(); ++i) {
            // Skips repeated breaks without ending an open run. A zero-length edge that gets this
            // far has no other stretches, so it is dropped in both modes.
            if ((ts[i + 1] - ts[i]) * len <= CVRMZero)
                continue;
            const bool in = InOrOnSolid(solid, box, e.start + d * ((ts[i] + ts[i + 1]) / 2), CVRMEpsilon);
            if (in == inside && !open) {
                open = true;
                runStart = e.start + d * ts[i];
            } else if (in != inside && open) {
                open = false;
                kept.push_back({runStart, e.start + d * ts[i], e.tag});
            }
        }
        if (open)
            kept.push_back({runStart, e.end, e.tag});
    }
    edges_ = std::move(kept);
    return before - GetLength();
}

void TVRMPolyhedronLines3d::Cut(const TVRMPlane3d& plane, bool)
{
    std::vector<TEdge> kept;
    for (const auto& e : edges_) {
        double ds = plane.GetDistance(e.start), de = plane.GetDistance(e.end);
        // Snapping near distances to zero stops an end that practically touches the plane from
        // producing a sliver.
        if (std::fabs(ds) <= CVRMPlaneEpsilon)
            ds = 0;
        if (std::fabs(de) <= CVRMPlaneEpsilon)
            de = 0;
        // Keeps the side with negative distance, including edges in the plane. An edge that only
        // touches the plane from the positive side matches neither branch and is dropped.
        if (ds <= 0 && de <= 0)
            kept.push_back(e);
        else if (ds < 0 || de < 0) {
            // With ds = -2 and de = 6 the factor is 0.25, so the first quarter is kept.
            const TVRMPoint3d x = e.start + (e.end - e.start) * (ds / (ds - de));
            kept.push_back(ds < 0 ? TEdge{e.start, x, e.tag} : TEdge{x, e.end, e.tag});
        }
    }
    edges_ = std::move(kept);
}

void TVRMPolyhedronLines3d::Move(const TVRMVector3d& v)
{
    for (auto& e : edges_) {
        e.start += v;
        e.end += v;
    }
}
