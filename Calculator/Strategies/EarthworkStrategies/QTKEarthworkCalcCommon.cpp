/*
 * Computes the extra volume that sloped sides add to pits, ditches and excavations, and takes
 * neighbouring earthworks, structural members and rooms out of earth and backfill solids. The
 * slope volumes come from one of two drivers, one cutting the boundary at depth limits and one
 * treating it whole; both hand depth, height and length to a coefficient function. The deduction
 * functions resolve two records to their calculation objects, pick or build the solid to remove
 * and pass it to the subject's divided solid calculator, which keeps the running remainder. Plan
 * lengths and elevations are in mm, volumes in mm³ until they are written into an expression in
 * m³.
 */
#include "Calculator/Strategies/EarthworkStrategies/QTKEarthworkCalcCommon.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonEarthwork.h"
#include "Calculator/Common/QTKCalculatorCommonJoin.h"
#include "Calculator/Common/QTKCalculatorCommonOutline.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKEarthBackfillCalcEDOIntf.h"
#include "Calculator/Common/QTKEarthworkCalcEDOIntf.h"
#include "Calculator/Common/QTKExprCommon.h"
#include "Calculator/Common/QTKShapeOf.h"
#include "Calculator/Common/QTKTrenchCalcEDOIntf.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/CorvaMathUtils.h"
#include "Host/Runtime/FastCast.h"
#include "Host/Runtime/SysUtils.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry2d/VRMSearchPoly2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// Elevations, lengths and points closer than this count as equal, so a boundary that merely
// touches a band limit at its end is not cut there.
constexpr double CTol = 0.0010123456789;
// Depth band limits of the excavation kinds (40, 43) and the ditch kinds (41, 44).
const std::vector<double> CFiveBands = {0, 1500, 5000, 8000, 13000};
// The inner limits match the steps in DitchSlopeIncrement, so each piece cut at them falls under a
// single factor. Both lists must stay ascending, because SelectSlopeDepthBands peels the pieces
// off from shallow to deep.
const std::vector<double> CThreeBands = {0, 1500, 2000};
// Stands for "no elevation"; PieceElev also starts its minimum and maximum from it.
constexpr double CNoElev = 2147483647.0;

using TCoefficient = std::function<double(double d, double h, double length)>;

int TypeOf(IQTKCalculatorEDO& edo)
{
    return edo.GetElementDrawObj()->GetElementTypeID();
}

// Null for every type without band limits. BandSlopeIncrement dereferences the result unchecked,
// so its callers have to test the type first.
const std::vector<double>* BandsOf(int type)
{
    if (type == 40 || type == 43)
        return &CFiveBands;
    if (type == 41 || type == 44)
        return &CThreeBands;
    return nullptr;
}

// The bottom of an element at a plan point: its face's elevation (the dig's
// bottom: this model's face elevations are absolute), its line's bottom there.
double BottomElevAt(const IQTKElementDrawObj* drawObj, const TVRMPoint2d& p)
{
    const IQTKShape* shape = drawObj->GetShape();
    // A face without elevation info does not stop here; it falls through to the line test and ends
    // at CNoElev.
    if (const auto* face = FastCast<const IQTKFaceShape>(shape))
        if (const IQTKFaceElevInfo* info = face->GetFaceElevInfo())
            return info->GetElevAt(p);
    if (const auto* line = FastCast<const IQTKLineShape>(shape))
        return line->GetBottomElevAt(p);
    return CNoElev;
}

// Decides whether one bottom elevation holds for the whole element. A face answers by its flag, a
// line by comparing the bottoms at its two ends, and any other shape counts as level.
bool IsLevelShape(const IQTKElementDrawObj* drawObj)
{
    const IQTKShape* shape = drawObj->GetShape();
    if (const auto* face = FastCast<const IQTKFaceShape>(shape))
        return face->GetFlag() != 0;
    if (const auto* line = FastCast<const IQTKLineShape>(shape))
        return std::abs(line->GetEndPtBottomElev() - line->GetStartPtBottomElev()) <= CTol;
    return true;
}

// One piece of the element's own boundary, and one of a neighbour's bottom outline.
struct TEESlopeBtmRecord {
    // A stretch of the element's own middle line or outline, with the bottom elevation that stands
    // for the whole stretch when it is compared with the neighbours' pieces.
    TVRMCustomLine2d piece;
    double elev = 0.0;
};
// An area of a neighbour's bottom with its mean elevation, which decides whether it swallows a
// stretch of the main element's boundary or merely limits the height there.
struct TEESlopeIncRecord {
    TVRMMultiPolygon2d piece;
    double elev = 0.0;
};

// Positions along Line where its bottom crosses Level strictly inside it.
void CrossingsAt(const TVRMCustomLine2d& line, const IQTKElementDrawObj* drawObj, double level,
                 std::vector<double>& positions)
{
    const double length = line.Length();
    // Signed height of the bottom over Level at a position along the line; a change of sign marks
    // a crossing.
    const auto above = [&](double at) { return BottomElevAt(drawObj, line.PointAtLength(at)) - level; };
    if (!line.IsArc()) {
        const double e0 = above(0), e1 = above(length);
        // On a straight line the bottom runs linearly, so the crossing follows by proportion: with
        // length 4000, e0 = -300 and e1 = 100 it lies at 4000 * -300 / -400 = 3000. Ends within
        // CTol of Level are left out, as a cut there would give an empty piece.
        if (std::abs(e0) > CTol && std::abs(e1) > CTol && (e0 < 0) != (e1 < 0))
            positions.push_back(length * e0 / (e0 - e1));
        return;
    }
    // Along an arc over a sloped plane the bottom is not linear in length:
    // bracket each change of side and halve it down.
    constexpr int CSteps = 64;
    double a = 0.0, fa = above(0.0);
    for (int i = 1; i <= CSteps; ++i) {
        double b = length * i / CSteps;
        double fb = above(b);
        if (std::abs(fa) > CTol && std::abs(fb) > CTol && (fa < 0) != (fb < 0)) {
            double lo = a, hi = b, flo = fa;
            // The change of side stays between lo and hi throughout: the half whose end has the
            // same sign as flo is dropped. It stops at a width of 1e-9 or after 60 halvings.
            for (int k = 0; k < 60 && hi - lo > 1e-9; ++k) {
                const double mid = (lo + hi) / 2, fm = above(mid);
                if ((fm < 0) == (flo < 0)) {
                    lo = mid;
                    flo = fm;
                } else {
                    hi = mid;
                }
            }
            positions.push_back((lo + hi) / 2);
        }
        a = b;
        fa = fb;
    }
}

// The element's own boundary cut where its depth below Top crosses a band
// limit; a level element's pieces whole, at its bottom.
std::vector<TEESlopeBtmRecord> SplitEarthBoundaryByBands(const std::vector<TVRMCustomLine2d>& boundary,
                                                         const IQTKElementDrawObj* drawObj,
                                                         const std::vector<double>& bands, double bottom, double top)
{
    // For example, with Top at 0 and a 4000 long line whose bottom falls from -1000 to -3000, the
    // 1500 limit cuts at 4000 * 500 / 2000 = 1000. This gives one piece of 1000 at elevation -1250
    // and one of 3000 at -2250.
    std::vector<TEESlopeBtmRecord> pieces;
    const bool level = IsLevelShape(drawObj);
    for (const TVRMCustomLine2d& line : boundary) {
        if (level) {
            pieces.push_back({line, bottom});
            continue;
        }
        std::vector<double> cuts;
        for (const double band : bands)
            CrossingsAt(line, drawObj, top - band, cuts);
        // The limits are tried in order of depth, but along a line that rises towards its end they
        // are met the other way round, so the positions have to be sorted before the pieces are
        // walked.
        std::sort(cuts.begin(), cuts.end());
        const double length = line.Length();
        double from = 0.0;
        // Added after sorting as the last stop, so that the stretch behind the final cut, or the
        // whole line when there is none, becomes a piece too.
        cuts.push_back(length);
        for (const double to : cuts) {
            // A sliver is not dropped in the middle of the line: From stays where it is and the
            // sliver joins the next piece.
            if (to - from <= CTol)
                continue;
            TVRMCustomLine2d piece = line.SubLine(from, to);
            const double elev = (BottomElevAt(drawObj, piece.StartPt()) + BottomElevAt(drawObj, piece.EndPt())) / 2;
            pieces.push_back({std::move(piece), elev});
            from = to;
        }
    }
    return pieces;
}

// The mean of the lowest and the highest bottom over the piece's vertices.
double PieceElev(const TVRMMultiPolygon2d& piece, const IQTKElementDrawObj* drawObj)
{
    // Starting from opposite extremes lets the first vertex set both. A piece without vertices
    // comes out as 0, since the two cancel.
    double low = CNoElev, high = -CNoElev;
    for (const TVRMPolygon2d& ring : piece.Items())
        for (int i = 0; i < ring.GetEdgeCount(); ++i) {
            const double elev = BottomElevAt(drawObj, ring.GetEdge(i).StartPt());
            low = std::min(low, elev);
            high = std::max(high, elev);
        }
    return (low + high) / 2;
}

// The first two distinct points of the outline's edges (ends included) where
// the bottom is at Level.
bool ContourPoints(const TVRMMultiPolygon2d& outline, const IQTKElementDrawObj* drawObj, double level,
                   TVRMPoint2d& first, TVRMPoint2d& second)
{
    std::vector<TVRMPoint2d> points;
    const auto add = [&](const TVRMPoint2d& p) {
        // Neighbouring edges share a vertex, so a corner lying on the level is offered twice;
        // without this test it would pass for two points and give a cutting line of no length.
        for (const TVRMPoint2d& q : points)
            if (p.DistanceTo(q) <= CTol)
                return;
        points.push_back(p);
    };
    // The search stops once two points are known, because one straight cut needs no more.
    for (const TVRMPolygon2d& ring : outline.Items())
        for (int i = 0; i < ring.GetEdgeCount() && points.size() < 2; ++i) {
            const TVRMCustomLine2d edge = ring.GetEdge(i);
            const double e0 = BottomElevAt(drawObj, edge.StartPt()) - level;
            const double e1 = BottomElevAt(drawObj, edge.EndPt()) - level;
            if (std::abs(e0) <= CTol)
                add(edge.StartPt());
            if (std::abs(e1) <= CTol)
                add(edge.EndPt());
            if (std::abs(e0) > CTol && std::abs(e1) > CTol && (e0 < 0) != (e1 < 0))
                add(edge.PointAtLength(edge.Length() * e0 / (e0 - e1)));
        }
    // With fewer than two points the level misses the outline or touches it at one point, and
    // there is nothing to cut.
    if (points.size() < 2)
        return false;
    first = points[0];
    second = points[1];
    return true;
}

// Whether the outline lies above Level: its first vertex off the level decides.
bool IsShallowerThan(const TVRMMultiPolygon2d& outline, const IQTKElementDrawObj* drawObj, double level)
{
    for (const TVRMPolygon2d& ring : outline.Items())
        for (int i = 0; i < ring.GetEdgeCount(); ++i) {
            const double elev = BottomElevAt(drawObj, ring.GetEdge(i).StartPt());
            if (std::abs(elev - level) > CTol)
                return elev > level;
        }
    // Reached when every vertex lies on the level, or there is none; the outline then counts as
    // shallower and is not carried to the next band.
    return true;
}

// Appends the pieces of a neighbour's bottom outline, cut where its depth
// below the main element's Top crosses the main element's band limits.
void SelectSlopeDepthBands(int mainType, IQTKCalculatorEDO& neighbour, const TVRMMultiPolygon2d& outline,
                           std::vector<TEESlopeIncRecord>& pieces, double top)
{
    // Main types without band limits get no pieces at all from their neighbours.
    const std::vector<double>* bands = BandsOf(mainType);
    if (!bands)
        return;
    const IQTKElementDrawObj* drawObj = neighbour.GetElementDrawObj();
    const IQTKShape* shape = drawObj->GetShape();
    // Only faces and lines can have a sloping bottom to cut. Point shapes are let through and
    // added whole below; other shapes are ignored.
    const bool cuttable = FastCast<const IQTKFaceShape>(shape) || FastCast<const IQTKLineShape>(shape);
    if (!cuttable && !FastCast<const IQTKPointShape>(shape))
        return;
    auto* earth = FastCast<IQTKCustomEarthworkCalcEDO>(&neighbour);
    // The neighbour's own bottom elevation is preferred; the mean over the outline's vertices
    // serves when it has no earthwork object.
    const double bottom = earth ? earth->GetBottomElev() : PieceElev(outline, drawObj);
    if (!cuttable || IsLevelShape(drawObj)) {
        pieces.push_back({outline, bottom});
        return;
    }
    // Remembers where this neighbour's pieces begin, because the list already holds those of
    // earlier neighbours.
    const size_t first = pieces.size();
    TVRMMultiPolygon2d rest = outline;
    // Each pass splits off what is shallower than the limit and keeps the deeper remainder for the
    // next one. A limit that does not run through the remainder leaves it untouched.
    for (const double band : *bands) {
        const double level = top - band;
        TVRMPoint2d p, q;
        if (!ContourPoints(rest, drawObj, level, p, q))
            continue;
        TVRMMultiPolygon2d left, right;
        TVRMIntersectFunc2d::Cut(rest, TVRMCustomLine2d(p, q), left, right);
        // When the cut leaves everything on one side, that side is moved to Left so the depth test
        // below has vertices to judge by.
        if (left.Items().empty())
            std::swap(left, right);
        // After this Left is the shallower part. If the only part is deeper than the limit, the
        // swap empties Left, nothing is stored and the whole area goes on to the next limit.
        if (!IsShallowerThan(left, drawObj, level))
            std::swap(left, right);
        // The elevation is a placeholder until the loop at the end fills it in.
        if (!left.Items().empty())
            pieces.push_back({std::move(left), 0.0});
        rest = std::move(right);
    }
    if (!rest.Items().empty())
        pieces.push_back({std::move(rest), 0.0});
    // Starts at First, since the bottoms are read from this neighbour's drawing object and would
    // be wrong for the pieces of the others.
    for (size_t i = first; i < pieces.size(); ++i)
        pieces[i].elev = PieceElev(pieces[i].piece, drawObj);
}

// Earth points to the same object that Edo holds, so the two must be kept and copied together.
struct TNeighbour {
    Ref<IQTKCalculatorEDO> edo;
    IQTKCustomEarthworkCalcEDO* earth = nullptr;
    RecordRef record;
};

// Gathers the related elements that are earthworks, lowest bottom first. OutlineSlopeIncrement
// depends on this order, as it sweeps the list once and switches from removing stretches to
// measuring them at the first higher neighbour.
std::vector<TNeighbour> Neighbours(IQTKCalculatorEDO& edo, const TQTKElementTypeSet& types)
{
    TRecordList records;
    std::vector<TNeighbour> result;
    if (!edo.GetRelatedByTypes(types, &records))
        return result;
    for (const RecordRef& record : records) {
        Ref<IQTKCalculatorEDO> other = GetCalcEDO(record.get(), true);
        auto* earth = FastCast<IQTKCustomEarthworkCalcEDO>(other.get());
        if (earth)
            result.push_back({other, earth, record});
    }
    // By bottom elevation; one level keeps the related-list order.
    std::stable_sort(result.begin(), result.end(), [](const TNeighbour& a, const TNeighbour& b) {
        return a.earth->GetBottomElev() < b.earth->GetBottomElev();
    });
    return result;
}

std::vector<TVRMCustomLine2d> OutlineEdges(const TVRMMultiPolygon2d& outline)
{
    std::vector<TVRMCustomLine2d> edges;
    for (const TVRMPolygon2d& ring : outline.Items())
        for (const TVRMCustomLine2d& edge : ring.GetEdges())
            edges.push_back(edge);
    return edges;
}

double TotalLength(const std::vector<TVRMCustomLine2d>& lines)
{
    double length = 0.0;
    for (const TVRMCustomLine2d& line : lines)
        length += line.Length();
    return length;
}

// The boundary the increment runs along: a ditch's middle line, else the bottom outline's edges.
std::vector<TVRMCustomLine2d> Boundary(IQTKCalculatorEDO& edo, IQTKCustomEarthworkCalcEDO& earth, bool ditch)
{
    // The lines are returned by value, so the caller can cut stretches away without touching the
    // element. Without a middle line or a bottom outline the list is empty and the increment
    // becomes zero.
    if (ditch) {
        auto* line = FastCast<IQTKCustomDitchCalcEDO>(&edo);
        const TVRMCustomLine2d* mid = line ? line->GetMidLine() : nullptr;
        return mid ? std::vector<TVRMCustomLine2d>{*mid} : std::vector<TVRMCustomLine2d>{};
    }
    const TVRMMultiPolygon2d* outline = earth.GetBottomPolygon();
    return outline ? OutlineEdges(*outline) : std::vector<TVRMCustomLine2d>{};
}

// Along the middle line or the outline, without band cuts: the neighbours at
// or below the bottom take their stretch away, each higher one leaves the
// increment of the depth below its bottom on its stretch.
double OutlineSlopeIncrement(IQTKCalculatorEDO& edo, IQTKCustomEarthworkCalcEDO& earth, const TQTKElementTypeSet& types,
                             double height, bool ditch, const TCoefficient& f)
{
    // Example with the excavation factor: depth and height 3000, outline 10000, one neighbour
    // whose bottom is 2000 higher covering 2000 of it. The covered stretch gives 2000 * 2000 * 700
    // = 2.8e9, the other 8000 give 8000 * 3000 * 700 = 1.68e10, together 19.6 m³.
    const double depth = earth.GetCutDepth();
    std::vector<TVRMCustomLine2d> lines = Boundary(edo, earth, ditch);
    const std::vector<TNeighbour> neighbours = Neighbours(edo, types);
    if (neighbours.empty())
        return f(depth, height, TotalLength(lines));
    const double b0 = earth.GetBottomElev();
    const auto remove = [&](const TNeighbour& n, bool keepOnBoundary) {
        const TVRMMultiPolygon2d* outline = n.earth->GetBottomPolygon();
        if (!outline)
            return;
        std::vector<TVRMCustomLine2d> rest;
        TVRMIntersectFunc2d::SubLines(lines, *outline, rest, keepOnBoundary, false);
        // Lines shrinks with each neighbour, so a stretch covered by several is given to the first
        // of them alone.
        lines = std::move(rest);
    };
    // Shared by both loops: the first stops at the lowest neighbour above the own bottom and the
    // second carries on from there.
    size_t k = 0;
    for (; k < neighbours.size(); ++k) {
        const TNeighbour& n = neighbours[k];
        const double bottom = n.earth->GetBottomElev();
        if (ditch) {
            if (bottom < b0 - CVRMEpsilon) {
                remove(n, true);
            } else if (bottom <= b0 + CVRMEpsilon) {
                // At equal bottoms another ditch counts as crossing when IsLineEdoCutBy reports no
                // cut of this line by it. The answer changes nothing but the boundary flag given
                // to SubLines; the stretch is removed in both cases.
                const bool crossing =
                    FastCast<IQTKCustomDitchCalcEDO>(n.edo.get()) && !IsLineEdoCutBy(&edo, n.edo.get(), true);
                remove(n, crossing);
            } else {
                break;
            }
            continue;
        }
        const int side = CompareValue(bottom, b0, CTol);
        if (side > 0)
            break;
        // Two excavations at one level share an edge, and CompareEarthPrecedence settles from both
        // sides which of them has the flag set.
        remove(n, side < 0 || CompareEarthPrecedence(edo.GetElementDrawObj()->GetRecord(), n.record.get()));
    }
    // The length still standing once the neighbours at or below the bottom have had their share;
    // it is not counted anywhere else.
    double before = TotalLength(lines);
    double total = 0.0;
    for (; k < neighbours.size(); ++k) {
        const TNeighbour& n = neighbours[k];
        remove(n, false);
        const double after = TotalLength(lines);
        // The length this neighbour has just removed gets the height from the own bottom up to the
        // neighbour's bottom, capped at Height. The factor still follows the full cut depth. As
        // neighbours come in ascending order, a stretch under several is limited by the lowest.
        total += f(depth, std::min(n.earth->GetBottomElev() - b0, height), before - after);
        before = after;
    }
    return total + f(depth, height, before);
}

// Band by band along the middle line or the bottom outline (Part of the
// ditch and excavation kinds with a line or face shape).
double BandSlopeIncrement(IQTKCalculatorEDO& edo, IQTKCustomEarthworkCalcEDO& earth, const TQTKElementTypeSet& types,
                          double height, bool ditch, const TCoefficient& f)
{
    // Cuts the own boundary and the neighbours' bottoms at the same depth limits, then compares
    // them piece by piece. Each own piece is measured with the heights its higher neighbours
    // allow, and what no neighbour covers gets the full height.
    const IQTKElementDrawObj* drawObj = edo.GetElementDrawObj();
    const int type = drawObj->GetElementTypeID();
    const double bottom = earth.GetBottomElev();
    const double depth = earth.GetCutDepth();
    // Band depths are counted down from here for the own boundary and the neighbours alike, so a
    // neighbour is cut by this element's depth and not by its own.
    const double top = bottom + depth;
    const bool level = IsLevelShape(drawObj);
    // The type must be 40, 41, 43 or 44, otherwise there is no band list to dereference; the two
    // volume drivers check this before choosing this way.
    const std::vector<TEESlopeBtmRecord> own =
        SplitEarthBoundaryByBands(Boundary(edo, earth, ditch), drawObj, *BandsOf(type), bottom, top);
    std::vector<TEESlopeIncRecord> others;
    for (const TNeighbour& n : Neighbours(edo, types))
        if (const TVRMMultiPolygon2d* outline = n.earth->GetBottomPolygon())
            SelectSlopeDepthBands(type, *n.edo, *outline, others, top);
    // Pieces of different neighbours are mixed here, so they are put in order by their own
    // elevation, not by that of the neighbour they came from.
    std::stable_sort(others.begin(), others.end(),
                     [](const TEESlopeIncRecord& a, const TEESlopeIncRecord& b) { return a.elev < b.elev; });

    // Each segment's coefficient follows the depth at its middle elevation;
    // its height reaches up to Limit, never beyond the cut depth.
    const auto segments = [&](const TVRMSeg2dList& segs, double limit) {
        double sum = 0.0;
        for (const TVRMCustomLine2d& seg : segs.Items()) {
            const double e0 = BottomElevAt(drawObj, seg.StartPt());
            const double e1 = BottomElevAt(drawObj, seg.EndPt());
            const double middle = (e0 + e1) / 2;
            const double plan = seg.Length();
            // The length is taken along the slope: a plan length of 3000 with ends 4000 apart in
            // height counts as 5000. The inner maximum keeps a limit below the segment's middle
            // from giving a negative height.
            sum += f(top - middle, std::min(depth, std::max(0.0, limit - middle)),
                     std::sqrt(plan * plan + (e0 - e1) * (e0 - e1)));
        }
        return sum;
    };
    double total = 0.0;
    for (const TEESlopeBtmRecord& piece : own) {
        // Each own piece gets a fresh calculator, so marks left by neighbours on one piece cannot
        // affect the next.
        TQTKLinearCalc2d calc(piece.piece, false, 1.0, 0.0);
        // Pieces at or below this one go in first with mark 0. No lines are built for that mark,
        // so whatever they cover adds nothing to the total.
        for (const TEESlopeIncRecord& other : others)
            if (CompareValue(other.elev, piece.elev, CTol) <= 0)
                calc.Append(other.piece, 0, nullptr, true, CTol);
        for (size_t j = 0; j < others.size(); ++j)
            if (GreaterThan(others[j].elev, piece.elev, CTol)) {
                // One mark for each higher piece, counted from 10 to stay clear of the 0 used
                // above.
                const int mark = 10 + static_cast<int>(j);
                calc.Append(others[j].piece, mark, nullptr, true, CTol);
                // Measured straight after its own piece is appended and before the next higher one
                // joins. The neighbour's elevation is the upper limit, because above it the
                // neighbour's own excavation takes over.
                total += segments(calc.BuildSubLines(mark), others[j].elev);
            }
        // On a level bottom one depth holds for the whole piece, so the uncovered length is
        // enough; on a slope each uncovered segment needs its own depth and true length.
        if (level)
            total += f(depth, height, calc.GetNullLength());
        else
            total += segments(calc.BuildSubLines(CQTKNullMark), bottom + height);
    }
    return total;
}

bool HasShape(IQTKCalculatorEDO& edo, bool line)
{
    const IQTKShape* shape = edo.GetElementDrawObj()->GetShape();
    return line ? FastCast<const IQTKLineShape>(shape) != nullptr : FastCast<const IQTKFaceShape>(shape) != nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Coefficients

double DitchSlopeIncrement(double d, double h, double length)
{
    // D chooses the factor while H and Length give the side's area, so the factor acts as a mean
    // width in mm. A ditch 1800 deep, filled over its full height and 10000 long gives 10000 *
    // 1800 * 590 = 1.062e10 mm³, or 10.62 m³. A depth of exactly 1500 still gives nothing.
    if (LessEqualThan(d, 1500, CTol))
        return 0.0;
    return length * h * (LessEqualThan(d, 2000, CTol) ? 590 : 830);
}

double PitSlopeIncrement(double d, double h, double length)
{
    // Same depth limits as for ditches but other widths: 2500 deep and high along 4000 gives 4000
    // * 2500 * 820 = 8.2e9 mm³, or 8.2 m³.
    if (LessEqualThan(d, 1500, CTol))
        return 0.0;
    return length * h * (LessEqualThan(d, 2000, CTol) ? 480 : 820);
}

double ExcavationSlopeIncrement(double d, double h, double length, int deepBandMethod)
{
    // D is the depth that selects the band and H the height that is measured; H can be smaller
    // than D when a neighbour or a layer limits it.
    if (LessEqualThan(d, 1500, CTol))
        return 0.0;
    if (LessEqualThan(d, 5000, CTol))
        return length * h * 700;
    if (LessEqualThan(d, 8000, CTol))
        return length * h * 1370;
    // The deepest formula needs both values beyond 13000. A deep excavation of which a lower
    // height is measured stays with the fixed factor.
    if (LessEqualThan(d, 13000, CTol) || LessEqualThan(h, 13000, CTol))
        return length * h * 2380;
    // Started metres of height beyond 13: H = 14500 gives 1.5, rounded up to 2.
    const double n = static_cast<double>(std::max<std::int64_t>(0, Ceil(h / 1000 - 13)));
    // Method 1 widens the factor for the whole height, the other keeps 2380 for the first 13000
    // and adds 240 for each started metre above. With H = 14500 and a length of 1000 the first
    // gives 1000 * 14500 * 2860 = 41.47 m³, the second 0.48 + 30.94 = 31.42 m³.
    if (deepBandMethod == 1)
        return length * h * (n * 0.24 + 2.38) * 1000;
    return length * n * 1000 * 240 + length * 13000 * 2380;
}

// ---------------------------------------------------------------------------
// Volume drivers

double CalcDitchSlopeIncVolume(IQTKCalculatorEDO& ditch, const TQTKElementTypeSet& neighbourTypes, double height)
{
    auto* earth = FastCast<IQTKCustomEarthworkCalcEDO>(&ditch);
    if (!earth)
        return 0.0;
    const int type = TypeOf(ditch);
    // Cutting by bands needs both a type with limits and a line shape to read bottoms from. Any
    // other ditch is measured along its middle line at one depth.
    const bool bands = (type == 41 || type == 44) && HasShape(ditch, true);
    return bands ? BandSlopeIncrement(ditch, *earth, neighbourTypes, height, true, DitchSlopeIncrement)
                 : OutlineSlopeIncrement(ditch, *earth, neighbourTypes, height, true, DitchSlopeIncrement);
}

double CalcExcavationSlopeIncVolume(IQTKCalculatorEDO& earthwork, const TQTKElementTypeSet& neighbourTypes,
                                    double height, int deepBandMethod)
{
    auto* earth = FastCast<IQTKCustomEarthworkCalcEDO>(&earthwork);
    if (!earth)
        return 0.0;
    // Binds the chosen method, so both drivers can work with a plain function of depth, height and
    // length.
    const TCoefficient f = [deepBandMethod](double d, double h, double length) {
        return ExcavationSlopeIncrement(d, h, length, deepBandMethod);
    };
    const int type = TypeOf(earthwork);
    const bool bands = (type == 40 || type == 43) && HasShape(earthwork, false);
    return bands ? BandSlopeIncrement(earthwork, *earth, neighbourTypes, height, false, f)
                 : OutlineSlopeIncrement(earthwork, *earth, neighbourTypes, height, false, f);
}

double CalcPitSlopeIncVolume(IQTKCalculatorEDO& earthwork, const TQTKElementTypeSet& neighbourTypes, double height)
{
    auto* earth = FastCast<IQTKCustomEarthworkCalcEDO>(&earthwork);
    // Pits have no band list, so they go by the outline whatever their shape.
    return earth ? OutlineSlopeIncrement(earthwork, *earth, neighbourTypes, height, false, PitSlopeIncrement) : 0.0;
}

// ---------------------------------------------------------------------------
// Precedence

int EarthKindRank(int elementTypeId)
{
    // A lower rank comes first. The excavation kinds lead, 42, 45 and 89 follow, and the rest,
    // ditches as well as records without a type, come last.
    switch (elementTypeId) {
        case 40:
        case 43:
        case 87:
            return 0;
        case 42:
        case 45:
        case 89:
            return 1;
        default:
            return 2;
    }
}

namespace {

int RecordType(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    return drawObj ? drawObj->GetElementTypeID() : -1;
}

// The earthwork's bottom elevation; "BottomElev" for an element without an
// earthwork object (a ditch keeps its bottom at its line's start).
double RecordBottomElev(IRDXRecord* record)
{
    // Held by reference while Earth points into it. A record with neither an earthwork object nor
    // a drawing object gives 0.
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(record, true);
    if (auto* earth = FastCast<IQTKCustomEarthworkCalcEDO>(edo.get()))
        return earth->GetBottomElev();
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    return drawObj ? EdoPropValueFloat(drawObj->GetPropValues(), "BottomElev") : 0.0;
}

}  // namespace

bool CompareEarthPrecedence(IRDXRecord* main, IRDXRecord* neighbour)
{
    // Rank decides before the ID: a 43 with ID 900 precedes a 41 with ID 5. Within one rank the
    // smaller ID wins, so of two records with different IDs exactly one precedes the other, and a
    // shared stretch is judged the same from both sides.
    const int a = EarthKindRank(RecordType(main)), b = EarthKindRank(RecordType(neighbour));
    if (a != b)
        return a < b;
    return main->GetID() < neighbour->GetID();
}

bool IsEarthBottomNotLower(IRDXRecord* subject, IRDXRecord* object, int layerMode)
{
    // Answers whether the object lies at or above the subject: with the subject at -3000 and the
    // object at -2000 it is true, the other way round false.
    double bs = RecordBottomElev(subject), bo = RecordBottomElev(object);
    // In these two modes the cut depth is added to the bottom, so the tops are compared instead.
    // An element without an earthwork object adds 0.
    if (layerMode == 1 || layerMode == 2) {
        const auto cutDepth = [](IRDXRecord* record) {
            const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(record, true);
            auto* earth = FastCast<IQTKCustomEarthworkCalcEDO>(edo.get());
            return earth ? earth->GetCutDepth() : 0.0;
        };
        bs += cutDepth(subject);
        bo += cutDepth(object);
    }
    if (bo + CVRMEpsilon < bs)
        return false;
    if (bo - CVRMEpsilon >= bs)
        return true;
    // At equal levels the larger ID gets true, which keeps two different elements from both
    // getting the same answer.
    return subject->GetID() >= object->GetID();
}

bool IsEarthKindBefore(IRDXRecord* subject, IRDXRecord* object)
{
    // Among the types 40 to 45 the order is 41, 45, 44, 43, 42, 40: 41 comes before every other
    // type, 40 before none, and between the rest the larger number goes first. Equal types give
    // false, after an assertion in debug builds.
    const int s = RecordType(subject), o = RecordType(object);
    if (s == o) {
#ifndef NDEBUG
        QTK_ASSERT_MSG(s != o, "earthworks of one type have no precedence");
#endif
        return false;
    }
    if (s == 40)
        return false;
    if (s == 41)
        return true;
    if (o == 41)
        return false;
    return s > o;
}

// ---------------------------------------------------------------------------
// Solids

std::unique_ptr<TVRMPolyhedron3d> IntersectEarthSolids(const TVRMPolyhedron3d& a, const TVRMPolyhedron3d& b)
{
    // The operator writes its result into its first operand, hence the copy; A and B stay as they
    // were. A missing overlap partner yields an empty solid rather than null, so callers test for
    // faces.
    std::unique_ptr<TVRMPolyhedron3d> common = a.Clone();
    if (!common->HasFaces() || !b.HasFaces())
        return std::make_unique<TVRMPolyhedron3d>();
    TVRMNewPolyBooleanOperator::BooleanOperate(*common, b, CVRMBoolIntersect);
    return common;
}

std::shared_ptr<const TVRMPolyhedron3d> GetDeductingSolid(IRDXRecord* record)
{
    const Ref<IQTKCalculatorEDO> edo = record ? GetCalcEDO(record, true) : nullptr;
    if (!edo)
        return nullptr;
    // Without sub-solids the original itself is shared with the caller, which is why the result is
    // const. A missing original is passed on as null.
    std::shared_ptr<const TVRMPolyhedron3d> original = HoldOriginalSolid(edo.get());
    if (!original || !edo->GetElementDrawObj()->HasSubSolids())
        return original;
    const TVRMPolyhedron3d* merged = edo->GetMergedSolid();
    if (!merged || !merged->HasFaces())
        return original;
    // Joined on a copy, because the original may be in use elsewhere and the union would change it
    // in place.
    std::shared_ptr<TVRMPolyhedron3d> joined = original->Clone();
    TVRMNewPolyBooleanOperator::BooleanOperate(*joined, *merged, CVRMBoolUnion);
    return joined;
}

// Serves earthworks and backfills alike and gives null for other elements. The pointer is
// borrowed, so the callers here hold the element for as long as they use the solid.
const TVRMPolyhedron3d* GetEarthFactSolid(IQTKCalculatorEDO& edo)
{
    if (auto* earth = FastCast<IQTKEarthworkCalcEDO>(&edo))
        return earth->GetFactSolid();
    if (auto* backfill = FastCast<IQTKEarthBackfillCalcEDO>(&edo))
        return backfill->GetFactSolid();
    return nullptr;
}

const TVRMPolyhedron3d* GetEarthErectSolid(IQTKCalculatorEDO& edo)
{
    if (auto* earth = FastCast<IQTKEarthworkCalcEDO>(&edo))
        return earth->GetErectSolid();
    if (auto* backfill = FastCast<IQTKEarthBackfillCalcEDO>(&edo))
        return backfill->GetErectSolid();
    return nullptr;
}

// If either element has no erect solid the result is empty, not null.
std::unique_ptr<TVRMPolyhedron3d> IntersectErectSolids(IQTKCalculatorEDO& a, IQTKCalculatorEDO& b)
{
    const TVRMPolyhedron3d* sa = GetEarthErectSolid(a);
    const TVRMPolyhedron3d* sb = GetEarthErectSolid(b);
    return sa && sb ? IntersectEarthSolids(*sa, *sb) : std::make_unique<TVRMPolyhedron3d>();
}

std::unique_ptr<TVRMPolyhedron3d> IntersectOriginalSolids(IQTKCalculatorEDO& a, IQTKCalculatorEDO& b)
{
    // Held while in use: the original solids live in evictable caches.
    const Ref<IQTKPolyhedron3dIntf> sa = a.GetOriginalPolyhedronIntf();
    const Ref<IQTKPolyhedron3dIntf> sb = b.GetOriginalPolyhedronIntf();
    if (!sa || !sb || !sa->GetPolyhedron() || !sb->GetPolyhedron())
        return std::make_unique<TVRMPolyhedron3d>();
    return IntersectEarthSolids(*sa->GetPolyhedron(), *sb->GetPolyhedron());
}

std::unique_ptr<TVRMPolyhedron3d> BuildDitchOverlapSolid(const TVRMCustomLine2d& line, const TVRMPolyhedron3d& a,
                                                         const TVRMPolyhedron3d& b)
{
    const std::unique_ptr<TVRMMultiPolygon2d> band = GetOverlapBandPolygon(line, a, b);
    if (!band || band->Items().empty() || !b.HasFaces())
        return std::make_unique<TVRMPolyhedron3d>();
    // The overlap is not a true intersection: the plan band is raised through the whole height of
    // B's box. With B from -3000 to -500 the prism starts at -3000 and is 2500 high, even where B
    // itself narrows.
    const TVRMBox3d box = b.GetBox();
    return TVRMPolyhedron3d::CreatePrism(*band, box.min.z, box.max.z - box.min.z);
}

bool EarthOutlinesOverlap(const TVRMMultiPolygon2d& a, const TVRMMultiPolygon2d& b)
{
    // Outlines that merely share an edge or a corner have a common area of about zero and do not
    // count. The absolute value makes the test independent of the ring's direction.
    const std::unique_ptr<TVRMMultiPolygon2d> common = TVRMIntersectFunc2d::IntPolygon(a, b);
    return common && std::abs(common->Area()) > CTol;
}

// ---------------------------------------------------------------------------
// Deductions

void SetEarthDeductMode(IRDXRecord* subject, IRDXRecord* object, std::uint8_t mode)
{
    // The mode is stored for the two element types, not for the two records. The callers in use
    // here give 1 for original solids, 2 for erect and 3 for fact solids.
    GetEarthStrategyList().SetDeductMode(RecordType(subject), RecordType(object), mode);
}

namespace {

// The two references keep alive what the raw pointers point to, so the pair must outlive every use
// of them. The subject needs the full earthwork interface, as it supplies the calculator; the
// wider one is enough for the object.
struct TDeductPair {
    Ref<IQTKCalculatorEDO> subjectEdo, objectEdo;
    IQTKEarthworkCalcEDO* subject = nullptr;
    IQTKCustomEarthworkCalcEDO* object = nullptr;
};

TDeductPair DeductPair(IRDXRecord* subject, IRDXRecord* object)
{
    TDeductPair pair;
    pair.subjectEdo = GetCalcEDO(subject, true);
    pair.objectEdo = GetCalcEDO(object, true);
    pair.subject = FastCast<IQTKEarthworkCalcEDO>(pair.subjectEdo.get());
    pair.object = FastCast<IQTKCustomEarthworkCalcEDO>(pair.objectEdo.get());
    return pair;
}

// Returns the volume taken out. A missing calculator, a missing solid or one without faces counts
// as nothing removed, which spares the callers their own checks.
double Remove(TVRMDividedSolidCalc3d* calc, const TVRMPolyhedron3d* solid, IRDXRecord* object)
{
    return calc && solid && solid->HasFaces() ? calc->Subtract(*solid, object) : 0.0;
}

// The stretch of the ditch's band that the overlap with Other covers, when the
// bottom outlines overlap at all.
std::unique_ptr<TVRMPolyhedron3d> DitchOverlap(IQTKDitchEarthCalcEDO& ditch, IQTKCustomEarthworkCalcEDO& other,
                                               const TVRMPolyhedron3d& otherSolid)
{
    const TVRMMultiPolygon2d* a = ditch.GetBottomPolygon();
    const TVRMMultiPolygon2d* b = other.GetBottomPolygon();
    const TVRMCustomLine2d* mid = ditch.GetMidLine();
    // The outlines are compared first, so ditches that do not overlap in plan skip building the
    // band.
    if (!a || !b || !mid || !EarthOutlinesOverlap(*a, *b))
        return nullptr;
    return BuildDitchOverlapSolid(*mid, *ditch.GetFactSolid(), otherSolid);
}

}  // namespace

double DeductEarthByOriginal(IRDXRecord* subject, IRDXRecord* object)
{
    // Set before the checks below, so the mode is recorded even when this pair removes nothing.
    SetEarthDeductMode(subject, object, 1);
    const TDeductPair pair = DeductPair(subject, object);
    if (!pair.subject || !pair.objectEdo)
        return 0.0;
    const Ref<IQTKPolyhedron3dIntf> original = pair.objectEdo->GetOriginalPolyhedronIntf();
    const TVRMPolyhedron3d* originalSolid = original ? original->GetPolyhedron() : nullptr;
    const std::shared_ptr<TVRMDividedSolidCalc3d> calc = pair.subject->GetEarthSolidCalc();
    // An object that is not an earthwork is subtracted with its whole original solid, without
    // cutting it to the subject first.
    if (!pair.object)
        return Remove(calc.get(), originalSolid, object);
    // Ditches go by the stretch of their middle line that the other covers; all other earthworks
    // go by the intersection of both originals.
    if (auto* ditch = FastCast<IQTKDitchEarthCalcEDO>(pair.subject)) {
        if (!originalSolid)
            return 0.0;
        const std::unique_ptr<TVRMPolyhedron3d> overlap = DitchOverlap(*ditch, *pair.object, *originalSolid);
        return Remove(calc.get(), overlap.get(), object);
    }
    const std::unique_ptr<TVRMPolyhedron3d> common = IntersectOriginalSolids(*pair.subjectEdo, *pair.objectEdo);
    return Remove(calc.get(), common.get(), object);
}

double DeductEarthByErect(IRDXRecord* subject, IRDXRecord* object)
{
    SetEarthDeductMode(subject, object, 2);
    const TDeductPair pair = DeductPair(subject, object);
    // Here the object must be an earthwork too, unlike in the deduction by original solids.
    if (!pair.subject || !pair.object)
        return 0.0;
    const std::shared_ptr<TVRMDividedSolidCalc3d> calc = pair.subject->GetEarthSolidCalc();
    if (auto* ditch = FastCast<IQTKDitchEarthCalcEDO>(pair.subject)) {
        const TVRMPolyhedron3d* erect = GetEarthErectSolid(*pair.objectEdo);
        if (!erect)
            return 0.0;
        const std::unique_ptr<TVRMPolyhedron3d> overlap = DitchOverlap(*ditch, *pair.object, *erect);
        return Remove(calc.get(), overlap.get(), object);
    }
    const std::unique_ptr<TVRMPolyhedron3d> common = IntersectErectSolids(*pair.subjectEdo, *pair.objectEdo);
    return Remove(calc.get(), common.get(), object);
}

namespace {

// The member pointer chooses which of the subject's calculators loses the volume: earth, frozen or
// wet. The object's fact solid is handed over whole, and as GetEarthFactSolid knows backfills, the
// object may be one.
double DeductByFact(IRDXRecord* subject, IRDXRecord* object,
                    std::shared_ptr<TVRMDividedSolidCalc3d> (IQTKEarthworkCalcEDO::*calcOf)())
{
    const TDeductPair pair = DeductPair(subject, object);
    if (!pair.subject || !pair.objectEdo)
        return 0.0;
    const std::shared_ptr<TVRMDividedSolidCalc3d> calc = (pair.subject->*calcOf)();
    return Remove(calc.get(), GetEarthFactSolid(*pair.objectEdo), object);
}

}  // namespace

double DeductEarthByFact(IRDXRecord* subject, IRDXRecord* object)
{
    SetEarthDeductMode(subject, object, 3);
    return DeductByFact(subject, object, &IQTKEarthworkCalcEDO::GetEarthSolidCalc);
}

double DeductFrozenEarthByFact(IRDXRecord* subject, IRDXRecord* object)
{
    // Stores no deduct mode, so the one noted for the earth itself stands; the same holds for wet
    // earth below.
    return DeductByFact(subject, object, &IQTKEarthworkCalcEDO::GetFrozenSolidCalc);
}

double DeductWetEarthByFact(IRDXRecord* subject, IRDXRecord* object)
{
    return DeductByFact(subject, object, &IQTKEarthworkCalcEDO::GetWetSolidCalc);
}

// ---------------------------------------------------------------------------
// Backfill deductions

const TQTKElementTypeSet& BackfillDeductTypes()
{
    // Built on first use and then shared. BuildDeductDetailText runs through types up to 84, the
    // largest listed here, so a higher type added to the list would also need that limit raised.
    static const TQTKElementTypeSet types = [] {
        TQTKElementTypeSet set;
        for (const int type : {0,  1,  3,  12, 15, 16, 17, 18, 19, 20, 21, 25, 26, 27, 28, 30, 31, 36, 37, 39, 46,
                               47, 48, 51, 52, 53, 54, 55, 56, 57, 62, 64, 65, 68, 69, 70, 80, 81, 82, 83, 84})
            set.set(static_cast<size_t>(type));
        return set;
    }();
    return types;
}

namespace {

// The "Description" of the type's row of the rule set's "ElementTypeDict"; empty without one.
std::string TypeDescription(const TableSourceRef& ruleContext, int type)
{
    const TableSourceRef source = ResolveRuleContext(ruleContext);
    const IRDXTable* dict = source ? FindTableNear(source->GetDatabase(), "ElementTypeDict") : nullptr;
    // The first row with the type decides. Without a dictionary the loop does not run, and a null
    // description comes back as an empty string.
    for (int i = 0; dict && i < dict->GetRowCount(); ++i)
        if (FieldValueInteger(dict->GetRow(i), "ElementTypeID", -1) == type)
            return dict->GetRow(i)->IsNull("Description") ? std::string() : dict->GetRow(i)->GetAsString("Description");
    return {};
}

// The solid an element takes from a backfill: a finish's block (none at
// thickness 0: wall-face finishes have only their common base so far, so
// they give their original solid), a trench's whole solid, any other's
// deducting solid.
std::shared_ptr<const TVRMPolyhedron3d> BackfillCutterOf(IRDXRecord* record, int type)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    if (!drawObj)
        return nullptr;
    if ((type == 36 || type == 37) && EdoPropValueInteger(drawObj->GetPropValues(), "Thickness") == 0)
        return nullptr;
    if (type == 80) {
        const Ref<IQTKTrenchCalcEDO> trench = RefCast<IQTKTrenchCalcEDO>(GetCalcEDO(record, true));
        const TVRMPolyhedron3d* whole = trench ? trench->GetWholeSolid() : nullptr;
        // Copied because the trench is released at the end of this block. If it has no whole
        // solid, the deducting solid below is used instead.
        if (whole)
            return std::shared_ptr<const TVRMPolyhedron3d>(whole->Clone());
    }
    return GetDeductingSolid(record);
}

std::string Amount(double volume)
{
    // From mm³ to m³ with four decimals: 2.5e8 becomes 0.25.
    return FormatGeneral(FRound(volume * 1e-9, 4, 1e-12));
}

}  // namespace

void BuildDeductDetailText(IRDXRecord* record, TVRMDividedSolidCalc3d& calc, const TRecordList& related, bool minus,
                           const TableSourceRef& ruleContext)
{
    if (related.empty())
        return;
    // Sorted by ID so that the order of subtraction, and with it each element's share where
    // several overlap, does not depend on the order of the related list. Null entries move to the
    // front and are skipped below.
    TRecordList sorted = related;
    std::stable_sort(sorted.begin(), sorted.end(), [](const RecordRef& a, const RecordRef& b) {
        return (a ? a->GetID() : -1) < (b ? b->GetID() : -1);
    });
    std::string text;
    // Types are handled in ascending order, each completely before the next, so every type ends up
    // as a single term of the expression.
    for (int type = 0; type <= 84; ++type) {
        if (!BackfillDeductTypes().test(static_cast<size_t>(type)))
            continue;
        double volume = 0.0;
        bool any = false;
        for (const RecordRef& other : sorted) {
            if (!other || RecordType(other.get()) != type)
                continue;
            any = true;
            const std::shared_ptr<const TVRMPolyhedron3d> cutter = BackfillCutterOf(other.get(), type);
            if (cutter && cutter->HasFaces())
                volume += calc.Subtract(*cutter, other.get());
        }
        // The text follows the rounded amount, but the subtraction has already happened: 40000 mm³
        // is gone from the calculator yet rounds to 0.0000 m³ and gets no term.
        if (!any || FRound(volume * 1e-9, 4, 1e-12) <= 0)
            continue;
        const std::string term = Amount(volume) + "<扣" + TypeDescription(ruleContext, type) + ">";
        text = text.empty() ? term : text + "+" + term;
    }
    if (text.empty())
        return;
    // The terms are bracketed so that one sign covers them all. A plus is written only behind
    // existing text, otherwise the expression would begin with it.
    if (minus)
        text = "-(" + text + ")";
    else if (HasExprText(record))
        text = "+(" + text + ")";
    else
        text = "(" + text + ")";
    AppendExprText(record, text);
}

namespace {

constexpr double CLengthTol = 0.0010123456789;

// The rooms of one storey from Zb to Zt: the regions its walls enclose.
TQTKSolidList ComputeStoreyRooms(const TQTKWallList& walls, double zb, double zt)
{
    // Yields at most one solid per storey: all enclosed regions share one plan and one height
    // range.
    TVRMSmartSearchPolyEx2d search(CLengthTol, true);
    std::vector<const IQTKElementDrawObj*> used;
    for (size_t i = 0; i < walls.size(); ++i) {
        const IQTKElementDrawObj* wall = GetRecordDrawObj(walls[i].get());
        const auto* line = wall ? FastCast<const IQTKLineShape>(wall->GetShape()) : nullptr;
        if (!line)
            continue;
        const TVRMBox3d box = wall->GetBox();
        // Only walls reaching into the storey's height, 1 above its bottom and 2 below its top.
        if (box.max.z <= zb + 1 || box.min.z >= zt - 2)
            continue;
        // The number given to the search is the wall's place in Used, not in Walls, since skipped
        // walls leave gaps. It must therefore be taken before the wall is added to Used.
        search.AddWall(line->GetLine(), static_cast<int>(used.size()), line->GetWidth(), line->GetAxisOffset());
        used.push_back(wall);
    }
    TQTKSolidList solids;
    if (used.empty())
        return solids;
    const std::vector<TVRMSearchRegion2d>& regions = search.FindBigPolys();
    if (regions.empty())
        return solids;
    // Deliberately reversed, so the first bounding wall sets both values. If no region names a
    // wall, High stays below Low and no solid is made.
    double low = zt, high = zb;
    TVRMMultiPolygon2d plan;
    // The walls' own plan: a room lies inside their inner faces.
    std::unique_ptr<TVRMMultiPolygon2d> walled;
    for (const TVRMSearchRegion2d& region : regions) {
        // Held while its rings are read.
        const TVRMMultiPolygon2d rings = region.ToMultiPolygon();
        for (const TVRMPolygon2d& ring : rings.Items())
            plan.Add(ring);
        for (const int index : region.lineIndexes) {
            // Indexes that do not belong to a wall added above are passed over before they are
            // used to look one up.
            if (index < 0 || index >= static_cast<int>(used.size()))
                continue;
            const auto* line = FastCast<const IQTKLineShape>(used[static_cast<size_t>(index)]->GetShape());
            low = std::min(low, std::min(line->GetStartPtBottomElev(), line->GetEndPtBottomElev()));
            high = std::max(high, std::max(line->GetStartPtTopElev(), line->GetEndPtTopElev()));
            walled = walled ? TVRMIntersectFunc2d::MergePolygon(*walled, line->GetOutline())
                            : std::make_unique<TVRMMultiPolygon2d>(line->GetOutline());
        }
    }
    // The walls set the height, the storey bounds it: walls from -100 to 2900 in a storey from 0
    // to 3000 give a room from 0 to 2900.
    low = std::max(low, zb);
    high = std::min(high, zt);
    // Without walls to take off, or without a result from the subtraction, the plan stays as the
    // search found it.
    if (walled && !walled->IsEmpty())
        if (std::unique_ptr<TVRMMultiPolygon2d> inside = TVRMIntersectFunc2d::SubPolygon(plan, *walled))
            plan = std::move(*inside);
    if (GreaterThan(high, low, CLengthTol) && !plan.IsEmpty())
        solids.push_back(TVRMPolyhedron3d::CreatePrism(plan, low, high - low));
    return solids;
}

}  // namespace

TQTKSolidList CollectRoomSolids(IRDXRecord* record, const TableSourceRef& ruleContext, bool allStoreys, double z0,
                                double z1)
{
    TQTKSolidList result;
    const TableSourceRef source = ResolveRuleContext(ruleContext);
    // The storeys are looked for near the rule set's tables, or near the record's own when there
    // is no rule context.
    const IRDXTable* floors =
        FindTableNear(source ? source->GetDatabase() : record->GetTable()->GetDatabase(), "Floor");
    if (!floors)
        return result;
    const IRDXRecord* own = RequireRecordStorey(record);
    const int region = FieldValueInteger(own, "RegionID", -1);
    const std::shared_ptr<const TQTKWallList> walls = GAllWallList(record->GetTable());
    const int count = floors->GetRowCount();
    for (int i = 0; i < count; ++i) {
        IRDXRecord* floor = floors->GetRow(i);
        if (!allStoreys && IsFoundationFloorRecord(floor))
            continue;
        // The storey table is in metres, the solids in mm: an elevation of 3.6 becomes 3600.
        const double zb = FieldValueFloat(floor, "StructuralElevation", 0) * 1000;
        const double zt = zb + FieldValueFloat(floor, "Height", 0) * 1000;
        // A storey counts when it overlaps the range from Z0 to Z1 by more than the tolerance and
        // belongs to the record's own region; one that merely touches the range is left out.
        if (!(zb < z1 - CLengthTol) || !(zt > z0 + CLengthTol) || FieldValueInteger(floor, "RegionID", -1) != region)
            continue;
        // The rooms are made for the full storey height and are not clipped to Z0 and Z1, so they
        // do not depend on which range was asked for. Whoever uses them cuts them by subtracting
        // from its own solid.
        TQTKSolidList rooms =
            GAllWallRoomInfo().GetRoomSolids(i, count, [&] { return ComputeStoreyRooms(*walls, zb, zt); });
        for (auto& room : rooms)
            result.push_back(std::move(room));
    }
    return result;
}

double DeductRoomsFromBackfill(IRDXRecord* record, TVRMDividedSolidCalc3d& calc, const TableSourceRef& ruleContext,
                               double z0, double z1, bool allStoreys, bool minus)
{
    // In detail mode the label is set before the subtractions run, so that it is in force while
    // they do.
    if (GIsDetailMode)
        GetEdoGlobalData(record->GetID())
            ->SetCurDeduct(allStoreys ? "KFJ" : "KFJCCFJ", allStoreys ? "扣房间" : "扣非基础层房间");
    double removed = 0.0;
    for (const auto& room : CollectRoomSolids(record, ruleContext, allStoreys, z0, z1))
        if (room && room->HasFaces())
            removed += calc.Subtract(*room, record);
    // The expression gets a term only if the rounded volume is above zero, while the value
    // returned is the unrounded one. No plus sign is written here, so without Minus the caller has
    // to care for a separator.
    if (FRound(removed * 1e-9, 4, 1e-12) > 0)
        AppendExprText(
            record, std::string(minus ? "-" : "") + Amount(removed) + (allStoreys ? "<扣房间>" : "<扣非基础层房间>"));
    return removed;
}

void SubtractRoomsFromSolid(IRDXRecord* record, TVRMPolyhedron3d& solid, const TableSourceRef& ruleContext,
                            bool allStoreys, double z0, double z1)
{
    // Changes the given solid in place and writes no expression. The solid is tested again for
    // each room, because an earlier one may have used it up.
    for (const auto& room : CollectRoomSolids(record, ruleContext, allStoreys, z0, z1))
        if (room && room->HasFaces() && solid.HasFaces())
            TVRMNewPolyBooleanOperator::BooleanOperate(solid, *room, CVRMBoolSubtract);
}
