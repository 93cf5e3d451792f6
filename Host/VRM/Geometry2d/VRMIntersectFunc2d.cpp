/*
 * Finds where straight and arc pieces cross each other and the rings of a set, and builds line
 * splitting, edge filtering and band or half-plane cuts on that. Two pieces are first solved as
 * infinite lines or full circles, and the points found are then tested against the pieces. A line
 * is split against a set at its crossings, each part takes the position of its middle point, and a
 * bit mask of positions picks the parts wanted. Arc data is worked out once and handed down the
 * calls. The area cuts build a rectangle and leave the rest to IntPolygon of two sets.
 */
#include <algorithm>
#include <cmath>

#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMGeom2dUtils.h"
#include "Host/VRM/Geometry2d/VRMSplit2d.h"
#include "Host/VRM/VRMCommon2d.h"

using namespace VRMGeom2d;

namespace {

// Position along the extended first line used to order crossings: the signed length for a
// straight line, the arc length travelled from the start (0 .. circumference) for an arc.
double ParamAlong(const TVRMCustomLine2d& line, const TVRMArcData& d, const TVRMPoint2d& p)
{
    if (!d.valid)
        return line.LengthAtPoint(p);
    // The sense turns the angle difference into travel from the start. With radius 2, sense -1 and
    // start angle pi/2, a point at angle 0 gives -1 * (0 - pi/2) = pi/2, so position pi. A point
    // of the circle behind the start gets nearly a full turn and sorts last.
    return line.Radius() * NormalizeAngle(d.sense * ((p - d.center).Angle() - d.startAngle));
}

void SortAndUnique(const TVRMCustomLine2d& line, const TVRMArcData& d, std::vector<TVRMPoint2d>& points, double tol)
{
    std::stable_sort(points.begin(), points.end(), [&](const TVRMPoint2d& p, const TVRMPoint2d& q) {
        return ParamAlong(line, d, p) < ParamAlong(line, d, q);
    });
    std::vector<TVRMPoint2d> unique;
    // Each point is compared with every point kept, not just the last, because places far apart in
    // travel can coincide on a full circle. The first of a close group stays: at 0, 0.6 and 1.2
    // tol the middle one goes, and the third stays because it is 1.2 tol from the first.
    for (const TVRMPoint2d& p : points)
        if (std::none_of(unique.begin(), unique.end(), [&](const TVRMPoint2d& q) { return q.DistanceTo(p) <= tol; }))
            unique.push_back(p);
    points.swap(unique);
}

// Not valid (IsValidaty) or an arc without arc data; d is the line's arc data (GetArcData).
bool IsDegenerate(const TVRMCustomLine2d& line, const TVRMArcData& d, double tol)
{
    return !LineIsValid(line, d, tol);
}

bool IsDegenerate(const TVRMCustomLine2d& line, double tol)
{
    return IsDegenerate(line, line.GetArcData(), tol);
}

// Crossings of a line (through p along unit u) with a circle.
int LineCircle(const TVRMPoint2d& p, const TVRMVector2d& u, const TVRMPoint2d& c, double r,
               std::vector<TVRMPoint2d>& points, double tol)
{
    // u must be a unit vector, as t is then the length along the line to the foot of the centre.
    // For p (-10, 3), u (1, 0), centre (0, 0) and radius 5, t is 10, the foot (0, 3) and h 3.
    const double t = (c - p).InnerProduct(u);
    const TVRMPoint2d foot = p + u * t;
    const double h = foot.DistanceTo(c);
    if (h > r + tol)
        return 0;
    // A line passing within tol of the rim, just inside or just outside, counts as touching. The
    // foot is returned, so the point may be up to tol off the circle.
    if (std::abs(h - r) <= tol) {
        points.push_back(foot);
        return 1;
    }
    // Half the chord by Pythagoras: radius 5 and h 3 give s = 4, so the points (-4, 3) and (4, 3),
    // the one behind the foot first.
    const double s = std::sqrt(std::max(0.0, r * r - h * h));
    points.push_back(foot - u * s);
    points.push_back(foot + u * s);
    return 2;
}

int CircleCircle(const TVRMPoint2d& c1, double r1, const TVRMPoint2d& c2, double r2, std::vector<TVRMPoint2d>& points,
                 double tol)
{
    const double d = c1.DistanceTo(c2);
    // Centres within tol must be settled before the division by d below. Equal radii mean the same
    // circle, code 3 without points; otherwise one circle lies inside the other.
    if (d <= tol)
        return std::abs(r1 - r2) <= tol ? 3 : 0;
    if (d > r1 + r2 + tol || d < std::abs(r1 - r2) - tol)
        return 0;
    const TVRMVector2d u = (c2 - c1) * (1.0 / d);
    // Distance from c1 towards c2 at which the common chord crosses the line of centres. Radii 5
    // and 5 with d = 6 give a = 36 / 12 = 3 and h2 = 25 - 9 = 16, so the points lie 4 to either
    // side.
    const double a = (d * d + r1 * r1 - r2 * r2) / (2.0 * d);
    const double h2 = r1 * r1 - a * a;
    // Touching from outside or from inside gives one point. When c1's circle touches a larger one
    // from inside, a is negative: radii 2 and 5 with d = 3 give a = -2, the side of c1 away from
    // c2. The test on h2 keeps rounding from reaching the root.
    if (std::abs(d - (r1 + r2)) <= tol || std::abs(d - std::abs(r1 - r2)) <= tol || h2 <= 0.0) {
        points.push_back(c1 + u * a);
        return 1;
    }
    const double h = std::sqrt(h2);
    const TVRMVector2d n = u.RotateHalfPi(false);
    points.push_back(c1 + u * a + n * h);
    points.push_back(c1 + u * a - n * h);
    return 2;
}

// A box holding a ring, cheaper than its own: the vertices, each arc vertex grown by twice its
// radius (the arc's centre lies within the radius of its start, or within half the chord and the
// length tolerance when the radius falls short of it) and a tolerance more. False when a
// coordinate or radius is not finite.
bool AddCoarseRingBox(const TVRMPolygon2d& ring, TVRMBox2d& box)
{
    for (const TVRMVertex2d& v : ring.Vertices()) {
        // std::min and std::max would quietly drop a NaN and leave the box too small to hold the
        // ring, so the caller is told to take the exact way instead.
        if (!std::isfinite(v.pt.x) || !std::isfinite(v.pt.y) || !std::isfinite(v.radius))
            return false;
        // Twice the radius, because the arc's points lie one further radius away from that centre.
        const double grow = v.IsArc() ? 2.0 * v.radius + 2.0 * CVRMEpsilon : 0.0;
        box.min.x = std::min(box.min.x, v.pt.x - grow), box.min.y = std::min(box.min.y, v.pt.y - grow);
        box.max.x = std::max(box.max.x, v.pt.x + grow), box.max.y = std::max(box.max.y, v.pt.y + grow);
    }
    return true;
}

// A box holding a set with arcs (AddCoarseRingBox over its rings); false for a set without arcs
// or with a coordinate that is not finite.
bool CoarseBoxOfArcSet(const TVRMMultiPolygon2d& set, TVRMBox2d& box)
{
    const auto hasArc = [](const TVRMPolygon2d& ring) {
        return std::any_of(ring.Vertices().begin(), ring.Vertices().end(),
                           [](const TVRMVertex2d& v) { return v.IsArc(); });
    };
    if (std::none_of(set.Items().begin(), set.Items().end(), hasArc))
        return false;
    for (const TVRMPolygon2d& ring : set.Items())
        if (!AddCoarseRingBox(ring, box))
            return false;
    return true;
}

// Boxes farther apart than gap along x or y (an empty box is apart from any).
bool Apart(const TVRMBox2d& a, const TVRMBox2d& b, double gap)
{
    return a.max.x + gap < b.min.x || b.max.x + gap < a.min.x || a.max.y + gap < b.min.y || b.max.y + gap < a.min.y;
}

// The gap beyond which a coarse box settles a test within tol, whatever the rounding of the
// boxes it stands for.
double SettlingGap(double tol)
{
    // A negative tol counts as zero, so the gap is at least CVRMEpsilon.
    return std::max(tol, 0.0) + CVRMEpsilon;
}

}  // namespace

namespace {

// ExtIntersect of lines whose arc data (GetArcData) are at hand.
int ExtIntersectWith(const TVRMCustomLine2d& a, const TVRMArcData& da, const TVRMCustomLine2d& b, const TVRMArcData& db,
                     std::vector<TVRMPoint2d>& points, double tol)
{
    // Cleared before the checks, so codes 0, 3 and 4 leave an empty list.
    points.clear();
    if (IsDegenerate(a, da, tol) || IsDegenerate(b, db, tol))
        return 4;
    int code;
    if (!da.valid && !db.valid) {
        const TVRMVector2d ua = a.Vector().Normal(), ub = b.Vector().Normal();
        const auto offLine = [&](const TVRMPoint2d& p) { return std::abs(ua.CrossProduct(p - a.StartPt())); };
        // Judged by the distance of b's ends from a's line, not by angle, so swapping a and b can
        // change the answer. With tol 0.01, a from (0, 0) to (1, 0) and b from (0, 0) to (10,
        // 0.02) are not the same line, yet with b first a's far end is only 0.002 off.
        if (offLine(b.StartPt()) <= tol && offLine(b.EndPt()) <= tol)
            return 3;
        const double cross = ua.CrossProduct(ub);
        // The cross product of the unit directions is the sine of their angle; near zero the
        // division below would have no usable result.
        if (std::abs(cross) <= 1e-12)
            return 0;
        // Crossing both sides of a.start + ua * t = b.start + ub * s with ub removes s. For a
        // along x from (0, 0) and b along y from (3, -2), t = 3 / 1, so the point is (3, 0). t may
        // lie outside the piece.
        const double t = (b.StartPt() - a.StartPt()).CrossProduct(ub) / cross;
        points.push_back(a.StartPt() + ua * t);
        return 1;
    }
    if (da.valid && db.valid)
        code = CircleCircle(da.center, a.Radius(), db.center, b.Radius(), points, tol);
    else if (da.valid)
        code = LineCircle(b.StartPt(), b.Vector().Normal(), da.center, a.Radius(), points, tol);
    else
        code = LineCircle(a.StartPt(), a.Vector().Normal(), db.center, b.Radius(), points, tol);
    // The circle helpers order points along b or along the line of centres, so they are put in
    // order along a here. Tolerance 0 keeps two crossings nearer than tol apart, in step with code
    // 2.
    if (code == 2)
        SortAndUnique(a, da, points, 0.0);
    return code;
}

// Intersect of lines whose arc data (GetArcData) are at hand.
int IntersectWith(const TVRMCustomLine2d& a, const TVRMArcData& da, const TVRMCustomLine2d& b, const TVRMArcData& db,
                  std::vector<TVRMPoint2d>& points, double tol)
{
    std::vector<TVRMPoint2d> ext;
    const int code = ExtIntersectWith(a, da, b, db, ext, tol);
    points.clear();
    if (code == 4)
        return 4;
    // Measured to the nearest point of each piece, so a crossing just past an end still counts
    // when it is within tol.
    const auto onBoth = [&](const TVRMPoint2d& p) {
        return p.DistanceTo(ClosestPointWith(p, a, da, true)) <= tol &&
               p.DistanceTo(ClosestPointWith(p, b, db, true)) <= tol;
    };
    if (code != 3) {
        for (const TVRMPoint2d& p : ext)
            if (onBoth(p))
                points.push_back(p);
    }
    // For example, with tol 0.001, a from (0, 0) to (10, 0) and b from (10, 0.0005) to (11,
    // 0.0105) cross as lines at x = 9.95. That is 0.05 short of b, but a's end is 0.0005 from b's
    // start, so the ends give the meeting.
    if (code == 3 || points.empty()) {
        // Same line or circle, or a meeting within the tolerance that the crossing of the
        // extensions misses (nearly parallel lines meeting at an end): the ends on the other piece.
        for (const TVRMPoint2d& p : {a.StartPt(), a.EndPt(), b.StartPt(), b.EndPt()})
            if (onBoth(p))
                points.push_back(p);
    }
    // An end shared by both pieces was added once from each; this merges the two.
    SortAndUnique(a, da, points, tol);
    if (code == 3 && points.size() >= 2) {
        // A common piece, unless the shared ends are all (two halves of one circle).
        points = {points.front(), points.back()};
        // The middle of the stretch decides. The upper and lower halves of a unit circle share (1,
        // 0) and (-1, 0), but the middle (0, 1) of the upper one is not on the lower, so the
        // result is 2 points and not an overlap.
        const TVRMCustomLine2d common = TVRMPositionFunc2d::SubSeg(a, points[0], points[1]);
        if (TVRMPositionFunc2d::DistanceTo(common.MiddlePoint(), b) <= tol)
            return 3;
    }
    // Pieces of one line that touch at an end or lie apart come out here as 1 or 0, not as code 3.
    return static_cast<int>(points.size());
}

}  // namespace

int TVRMIntersectFunc2d::ExtIntersect(const TVRMCustomLine2d& a, const TVRMCustomLine2d& b,
                                      std::vector<TVRMPoint2d>& points, double tol)
{
    return ExtIntersectWith(a, a.GetArcData(), b, b.GetArcData(), points, tol);
}

int TVRMIntersectFunc2d::FirstExtIntersect(const TVRMCustomLine2d& a, const TVRMCustomLine2d& b, TVRMPoint2d& point,
                                           double tol)
{
    std::vector<TVRMPoint2d> points;
    const int code = ExtIntersect(a, b, points, tol);
    // With no crossing, an overlap or degenerate input the caller's point keeps its old value. The
    // first point has the smallest position along a, which for a straight a may lie behind its
    // start.
    if (!points.empty())
        point = points.front();
    return code;
}

int TVRMIntersectFunc2d::Intersect(const TVRMCustomLine2d& a, const TVRMCustomLine2d& b,
                                   std::vector<TVRMPoint2d>& points, double tol)
{
    return IntersectWith(a, a.GetArcData(), b, b.GetArcData(), points, tol);
}

int TVRMIntersectFunc2d::Intersect(const TVRMCustomLine2d& line, const TVRMMultiPolygon2d& set,
                                   std::vector<TVRMPoint2d>& points, double tol)
{
    TVRMArcRingEdges arcEdges(set);
    return IntersectLineSet(line, set, arcEdges, points, tol);
}

// Collects the crossings ring by ring behind box tests that grow finer: coarse ring box, exact
// ring box, edge box. arcEdges must have been made for this same set, because its rings are asked
// for by their index; passing one object on to later calls reuses its edges.
int IntersectLineSet(const TVRMCustomLine2d& line, const TVRMMultiPolygon2d& set, TVRMArcRingEdges& arcEdges,
                     std::vector<TVRMPoint2d>& points, double tol)
{
    points.clear();
    const TVRMArcData lineArc = line.GetArcData();
    const TVRMBox2d box = LineBox(line, lineArc);
    std::vector<TVRMPoint2d> found;
    const std::vector<TVRMPolygon2d>& rings = set.Items();
    for (size_t r = 0; r < rings.size(); ++r) {
        const TVRMPolygon2d& ring = rings[r];
        const int edges = ring.GetEdgeCount();
        const bool arcs = edges > 0 && std::any_of(ring.Vertices().begin(), ring.Vertices().end(),
                                                   [](const TVRMVertex2d& v) { return v.IsArc(); });
        // A ring with arcs far from the line is passed over before its edges' boxes are made.
        if (TVRMBox2d coarse; arcs && AddCoarseRingBox(ring, coarse) && Apart(box, coarse, SettlingGap(tol)))
            continue;
        if (arcs) {
            // The edges' boxes and arc data are kept: an arc's box takes its centre and angles.
            TVRMBox2d ringBox;
            const std::vector<TVRMRingEdge>& ringEdges = arcEdges.Of(r, ringBox);
            if (!box.Meets(ringBox, tol))
                continue;
            // A degenerate edge is passed over. An edge running along the line adds the two ends
            // of the common stretch, so a later split falls where that stretch begins and ends.
            for (const TVRMRingEdge& at : ringEdges)
                if (box.Meets(at.box, tol) && IntersectWith(line, lineArc, at.edge, at.d, found, tol) != 4)
                    points.insert(points.end(), found.begin(), found.end());
            continue;
        }
        if (!box.Meets(ring.Box(), tol))
            continue;
        for (int i = 0; i < edges; ++i) {
            const TVRMCustomLine2d edge = ring.GetEdge(i);
            if (box.Meets(edge.Box(), tol) && IntersectWith(line, lineArc, edge, edge.GetArcData(), found, tol) != 4)
                points.insert(points.end(), found.begin(), found.end());
        }
    }
    // A crossing at a ring vertex is found on both edges that meet there, and this leaves one of
    // them.
    SortAndUnique(line, lineArc, points, tol);
    return static_cast<int>(points.size());
}

std::vector<TVRMCustomLine2d> SplitLineAt(const TVRMCustomLine2d& line, const std::vector<TVRMPoint2d>& points,
                                          double tol)
{
    const double length = line.Length();
    std::vector<double> cuts{0.0};
    for (const TVRMPoint2d& p : points) {
        const double t = line.LengthAtPoint(p);
        if (t > cuts.back() + tol && t < length - tol)
            cuts.push_back(t);
    }
    cuts.push_back(length);
    std::vector<TVRMCustomLine2d> pieces;
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        TVRMCustomLine2d piece = line.SubLine(cuts[i], cuts[i + 1]);
        // The outer ends are copied from the line, so that rounding in SubLine cannot move them.
        if (i == 0)
            piece.SetStartPt(line.StartPt());
        if (i + 2 == cuts.size())
            piece.SetEndPt(line.EndPt());
        pieces.push_back(piece);
    }
    return pieces;
}

// Splits a line at its meetings with the set and labels each piece 0 inside, 1 on the boundary or
// 2 outside. No piece passes from one to another beyond tol, so its middle speaks for all of it. A
// degenerate line gives no pieces.
std::vector<TVRMSplitPiece> SplitLineBySet(const TVRMCustomLine2d& line, const TVRMMultiPolygon2d& set, double tol)
{
    std::vector<TVRMSplitPiece> pieces;
    if (IsDegenerate(line, tol))
        return pieces;
    // A line and its middle apart from a box holding a set with arcs: no crossing, one piece
    // outside (a set of straight edges is passed over as cheaply on the way below).
    TVRMBox2d near;
    if (CoarseBoxOfArcSet(set, near) && Apart(line.Box(), near, SettlingGap(tol))) {
        const TVRMCustomLine2d whole = SplitLineAt(line, {}, tol).front();
        const TVRMPoint2d mid = whole.MiddlePoint();
        // The long way judges the position at the middle point, so that point must be clear of the
        // set as well as the line's box.
        if (Apart(TVRMBox2d{mid, mid}, near, SettlingGap(tol))) {
            pieces.push_back({whole, 2});
            return pieces;
        }
    }
    std::vector<TVRMPoint2d> points;
    // One store of ring edges serves both the crossings and the position test of every piece.
    TVRMArcRingEdges arcEdges(set);
    IntersectLineSet(line, set, arcEdges, points, tol);
    for (const TVRMCustomLine2d& piece : SplitLineAt(line, points, tol))
        pieces.push_back({piece, PointPositionIn(piece.MiddlePoint(), set, arcEdges, tol)});
    return pieces;
}

// Appends the pieces whose position bit is set and joins neighbours that were split without need;
// result is not cleared here. With mask 0b011 and positions 0, 1, 2, 0 the first two become one
// line, the third ends the run and the fourth starts a new line. Since open starts false, nothing
// is joined to lines already in result.
void CollectPieces(const std::vector<TVRMSplitPiece>& pieces, int positionMask, std::vector<TVRMCustomLine2d>& result,
                   double tol)
{
    bool open = false;
    for (const TVRMSplitPiece& piece : pieces) {
        if (!(positionMask & (1 << piece.position))) {
            open = false;
            continue;
        }
        if (open && result.back().EndPt().IsEqualTo(piece.line.StartPt(), tol)) {
            // Join with the previous piece of the same line (an arc keeps its circle).
            TVRMCustomLine2d& last = result.back();
            const TVRMArcData d = last.GetArcData();
            // Ends, radius and turning sense still fit two arcs, so the kind is taken from the
            // summed sweep: 100 and 120 degrees join to 220, which is past a half turn though
            // neither part was.
            last = d.valid ? TVRMCustomLine2d(last.StartPt(), piece.line.EndPt(), last.Radius(),
                                              GetSweepArcKind(d.sense < 0.0, d.sweep + piece.line.Sweep()))
                           : TVRMCustomLine2d(last.StartPt(), piece.line.EndPt());
        } else {
            result.push_back(piece.line);
        }
        open = true;
    }
}

bool HasSubstance(const TVRMMultiPolygon2d& set, double tol)
{
    for (const TVRMPolygon2d& ring : set.Items()) {
        const double perimeter = ring.Perimeter();
        // Twice the area over the perimeter is about the width of a thin ring: 10 by 0.001 gives
        // 0.02 / 20.002, close to 0.001. For a square it is half the side. One outer ring above
        // tol is enough, and holes are not subtracted.
        if (!ring.IsHole() && perimeter > 0.0 && 2.0 * ring.Area() / perimeter > tol)
            return true;
    }
    return false;
}

int TVRMIntersectFunc2d::Intersect(const TVRMCustomLine2d& line, const TVRMMultiPolygon2d& set,
                                   std::vector<TVRMCustomLine2d>& pieces, double tol)
{
    pieces.clear();
    // Inside and boundary pieces are both taken, so a stretch that runs from the interior onto an
    // edge stays one piece.
    CollectPieces(SplitLineBySet(line, set, tol), 0b011, pieces, tol);
    return static_cast<int>(pieces.size());
}

std::unique_ptr<TVRMMultiPolygon2d> TVRMIntersectFunc2d::IntPolygon(const TVRMMultiPolygon2d& a, double y1, double y2)
{
    const TVRMBox2d box = a.Box();
    // The heights may come in either order; equal heights make a band without area and give an
    // empty set.
    if (box.IsEmpty() || std::min(y1, y2) >= std::max(y1, y2))
        return TVRMMultiPolygon2d::Create();
    TVRMMultiPolygon2d band;
    // The band reaches 1 beyond the box on both sides, so its upright edges never touch the set.
    // For a box with x from 0 to 5 and heights 3 and 1 it runs from (-1, 1) to (6, 3).
    band.Add(TVRMPolygon2d(std::vector<TVRMPoint2d>{{box.min.x - 1.0, std::min(y1, y2)},
                                                    {box.max.x + 1.0, std::min(y1, y2)},
                                                    {box.max.x + 1.0, std::max(y1, y2)},
                                                    {box.min.x - 1.0, std::max(y1, y2)}}));
    return IntPolygon(a, band);
}

void TVRMIntersectFunc2d::Cut(const TVRMMultiPolygon2d& set, const TVRMCustomLine2d& line, TVRMMultiPolygon2d& left,
                              TVRMMultiPolygon2d& right)
{
    // Both results are emptied before the set is read, so neither may be the set itself.
    left.Clear();
    right.Clear();
    const TVRMBox2d box = set.Box();
    const TVRMVector2d u = line.Vector().Normal();
    if (box.IsEmpty() || u == TVRMVector2d{})
        return;
    // Half planes clipped to a rectangle that holds the set's box, along the directed line.
    const TVRMCustomLine2d along = LineOverBox(line, box, 1.0);
    // Must exceed the distance from the line to the farthest corner of the box. A 4 by 3 box whose
    // centre is 10 from the line's start gives 18, while no corner is more than 12.5 away.
    const double reach = box.Width() + box.Height() + line.StartPt().DistanceTo(MidPoint(box.min, box.max)) + 1.0;
    const TVRMPoint2d p0 = along.StartPt(), p1 = along.EndPt();
    const TVRMVector2d n = u.RotateHalfPi(false) * reach;
    TVRMMultiPolygon2d leftHalf, rightHalf;
    // Both rectangles run counter-clockwise and share the edge p0 to p1, so the two halves meet
    // without a gap.
    leftHalf.Add(TVRMPolygon2d(std::vector<TVRMPoint2d>{p0, p1, p1 + n, p0 + n}));
    rightHalf.Add(TVRMPolygon2d(std::vector<TVRMPoint2d>{p0 - n, p1 - n, p1, p0}));
    left = *IntPolygon(set, leftHalf);
    right = *IntPolygon(set, rightHalf);
}

bool TVRMIntersectFunc2d::IsMultiPolyInt(const TVRMMultiPolygon2d& a, const TVRMMultiPolygon2d& b, double tol)
{
    // Spares the boolean when the boxes are apart.
    if (!a.Box().Meets(b.Box(), tol))
        return false;
    return HasSubstance(*IntPolygon(a, b), tol);
}

void TVRMIntersectFunc2d::SubLines(const std::vector<TVRMCustomLine2d>& lines, const TVRMMultiPolygon2d& set,
                                   std::vector<TVRMCustomLine2d>& result, bool keepOnBoundary, bool keepInside,
                                   double tol)
{
    // Emptied first, so result must not be the list passed as lines.
    result.clear();
    // The bits follow the positions of SplitLineBySet. Outside is always wanted; keepOnBoundary
    // alone gives 0b110.
    const int mask = (1 << 2) | (keepOnBoundary ? 1 << 1 : 0) | (keepInside ? 1 : 0);
    for (const TVRMCustomLine2d& line : lines)
        CollectPieces(SplitLineBySet(line, set, tol), mask, result, tol);
}

void TVRMIntersectFunc2d::SubLines(const TVRMMultiPolygon2d& a, const TVRMMultiPolygon2d& b,
                                   std::vector<TVRMCustomLine2d>& result, double tol)
{
    result.clear();
    // An edge from (0, 0) to (10, 0) over a ring edge from (4, 0) to (6, 0) splits at 4 and 6, and
    // just the middle piece is kept.
    for (const TVRMPolygon2d& ring : a.Items())
        for (const TVRMCustomLine2d& edge : ring.GetEdges())
            CollectPieces(SplitLineBySet(edge, b, tol), 0b010, result, tol);
}

bool TVRMBreakFunc2d::BreakAt(const TVRMCustomLine2d& line, const TVRMPoint2d& p, TVRMCustomLine2d& first,
                              TVRMCustomLine2d& second, double tol)
{
    const std::vector<TVRMCustomLine2d> pieces = SplitLineAt(line, {p}, tol);
    // A foot within tol of an end or beyond it adds no cut, leaving one piece and both outputs
    // unchanged. How far p lies from the line is not checked here.
    if (pieces.size() != 2)
        return false;
    first = pieces[0];
    second = pieces[1];
    // Gives both parts exactly the same meeting point.
    second.SetStartPt(first.EndPt());
    return true;
}

// The kept edges come in ring order, followed by the cut segments; they are not linked into closed
// rings. An empty ring or a line without direction gives nothing.
std::vector<TVRMCustomLine2d> TVRMMiscFunc2d::CutEdges(const TVRMPolygon2d& ring, const TVRMCustomLine2d& line,
                                                       int sideMask, double tol)
{
    std::vector<TVRMCustomLine2d> kept;
    const TVRMBox2d box = ring.Box();
    if (line.Vector().Normal() == TVRMVector2d{} || box.IsEmpty())
        return kept;
    const TVRMCustomLine2d cutter = LineOverBox(line, box, 1.0);
    TVRMMultiPolygon2d ringSet;
    ringSet.Add(ring);
    for (const TVRMCustomLine2d& edge : ring.GetEdges()) {
        std::vector<TVRMPoint2d> crossings;
        if (TVRMIntersectFunc2d::Intersect(edge, cutter, crossings, tol) == 4)
            crossings.clear();
        std::vector<TVRMSplitPiece> pieces;
        for (const TVRMCustomLine2d& piece : SplitLineAt(edge, crossings, tol)) {
            // The side becomes a position CollectPieces understands: 2 for cut away, 0 for kept.
            // With sideMask 0b100 pieces on the right go, and those on the left or on the line
            // stay.
            const int side = TVRMPositionFunc2d::PointSegSide(piece.MiddlePoint(), line, tol);
            pieces.push_back({piece, (sideMask & (1 << side)) ? 2 : 0});
        }
        CollectPieces(pieces, 0b001, kept, tol);
    }
    // The cut across the ring: pieces of the cutter strictly inside.
    CollectPieces(SplitLineBySet(cutter, ringSet, tol), 0b001, kept, tol);
    return kept;
}

int TVRMMiscFunc2d::InsertPoint(TVRMMultiPolygon2d& set, int ring, const TVRMPoint2d& p, double tol)
{
    TVRMPolygon2d& polygon = set.GetItems(ring);
    // All vertices are checked before any edge is split, since a point at a vertex is within tol
    // of the edges beside it too.
    for (int i = 0; i < polygon.GetEdgeCount(); ++i) {
        const TVRMCustomLine2d edge = polygon.GetEdge(i);
        if (edge.StartPt().IsEqualTo(p, tol) || edge.EndPt().IsEqualTo(p, tol))
            return -1;
    }
    for (int i = 0; i < polygon.GetEdgeCount(); ++i) {
        TVRMCustomLine2d first, second;
        if (TVRMPositionFunc2d::PointPosition(p, polygon.GetEdge(i), tol) != 0 ||
            !TVRMBreakFunc2d::BreakAt(polygon.GetEdge(i), p, first, second, tol))
            continue;
        std::vector<TVRMVertex2d>& vertices = polygon.Vertices();
        // A vertex holds the radius and kind of the edge that starts there. Vertex i therefore
        // takes the first half, and the new vertex after it takes the second; for the closing edge
        // that is the end of the list.
        vertices[static_cast<size_t>(i)].radius = first.IsArc() ? first.Radius() : 0.0;
        vertices[static_cast<size_t>(i)].kind = first.ArcKind();
        const TVRMVertex2d split{second.StartPt(), second.IsArc() ? second.Radius() : 0.0, second.ArcKind()};
        vertices.insert(vertices.begin() + i + 1, split);
        return i;
    }
    return -1;
}

void TVRMMiscFunc2d::ComminutePolyArcSeg(TVRMPolygon2d& ring, double maxAngle)
{
    // A step of zero or less cannot divide a sweep, so the ring stays as it is.
    if (maxAngle <= 0.0)
        return;
    const std::vector<TVRMCustomLine2d> edges = ring.GetEdges();
    std::vector<TVRMVertex2d> vertices;
    for (const TVRMCustomLine2d& edge : edges) {
        // Vertices are given a point and no arc values, so each result edge is straight; an arc
        // without valid arc data becomes its chord.
        vertices.push_back({edge.StartPt()});
        const TVRMArcData d = edge.GetArcData();
        if (!d.valid)
            continue;
        // The small allowance keeps an exact multiple from gaining a step through rounding: pi/2
        // over pi/6 may come out just above 3 and must still give 3.
        const int steps = std::max(1, static_cast<int>(std::ceil(d.sweep / maxAngle - 1e-9)));
        // Inner points only, as the arc's end is the start vertex of the next edge.
        for (int i = 1; i < steps; ++i) {
            // i is multiplied in as a double before the division by steps, so no integer division
            // takes place.
            const double a = d.startAngle + d.sense * d.sweep * i / steps;
            vertices.push_back({d.center + TVRMVector2d{std::cos(a), std::sin(a)} * edge.Radius()});
        }
    }
    ring = TVRMPolygon2d(std::move(vertices));
}
