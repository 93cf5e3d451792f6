// The up-turn heights of a floor polygon's edges kept in step with one cut:
// a piece of an old edge keeps its height, an edge along the cut element's
// side takes the height of the old edge it replaces, an edge across its end
// the larger height of its neighbours (marked negative).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKLineEntCalcEDOIntf.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishCalcCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"

namespace {

constexpr double CLengthTol = 0.0010123456789;
constexpr double CParallelTol = 0.002;
// A probe for a height change carried across a cut keeps the nearest point
// it meets, starting from this distance (mm).
constexpr double CProbeLimit = 2147483647.0;
// How far the probe reaches across an element that is not a wall, an
// insulating wall or a parapet (those: their width), mm.
constexpr double CProbeLength = 1000.0;
// A ring starts on an edge longer than this (mm).
constexpr double CMinStartEdge = 1.0;

using TEdges = std::vector<TVRMCustomLine2d>;

TEdges AllEdges(const TVRMMultiPolygon2d& polygon)
{
    TEdges edges;
    edges.reserve(static_cast<size_t>(polygon.GetEdgeCount()));
    for (const TVRMPolygon2d& ring : polygon.Items())
        for (int i = 0; i < ring.GetEdgeCount(); ++i)
            edges.push_back(ring.GetEdge(i));
    return edges;
}

// One lies on the other (within the length tolerance).
bool Covers(const TVRMCustomLine2d& edge, const TVRMCustomLine2d& line)
{
    return TVRMPositionFunc2d::IsSubSeg(edge, line, CLengthTol) || TVRMPositionFunc2d::IsSubSeg(line, edge, CLengthTol);
}

// The first edge of the polygon covering the line; nil when none.
const TVRMCustomLine2d* FindEdgeOnPolygon(const TVRMCustomLine2d& line, const TEdges& polygon)
{
    for (const TVRMCustomLine2d& edge : polygon)
        if (Covers(edge, line))
            return &edge;
    return nullptr;
}

// The cut, the old polygon's edges and heights, and the cut element's sides.
struct TCut {
    TEdges oldEdges;
    TEdges cutEdges;
    TQTKEdgeValueList saved;  // the heights of the old edges
    const TVRMCustomLine2d* left = nullptr;
    const TVRMCustomLine2d* right = nullptr;
    double width = 0.0;
};

// The first old edge with a height that covers the line; -1 when none. An
// edge marked across an earlier element's end passes its mark on to its
// pieces, so that a later cut does not lose it before the marks are made
// positive.
int FindCarriedEdge(const TVRMCustomLine2d& line, const TCut& cut)
{
    for (size_t k = 0; k < cut.oldEdges.size(); ++k)
        if (cut.saved[k] != 0 && Covers(cut.oldEdges[k], line))
            return static_cast<int>(k);
    return -1;
}

bool IsOnLineEntSide(const TVRMCustomLine2d& edge, const TCut& cut)
{
    std::vector<TVRMPoint2d> points;
    for (const TVRMCustomLine2d* side : {cut.left, cut.right})
        if (side && TVRMIntersectFunc2d::Intersect(edge, *side, points, CLengthTol) == 3)
            return true;
    return false;
}

double LineDistance(const TVRMPoint2d& p, const TVRMCustomLine2d& line)
{
    return std::abs(TVRMPositionFunc2d::SignedDistanceTo(p, line, false));
}

// The old edge with a height parallel to the line within Distance of it that
// it runs along (one running the same way first); else one it touches by an
// end; -1 when none.
int FindParallelCarriedEdge(const TVRMCustomLine2d& line, const TCut& cut, double distance)
{
    int fallback = -1;
    for (size_t k = 0; k < cut.oldEdges.size(); ++k) {
        const TVRMCustomLine2d& old = cut.oldEdges[k];
        if (cut.saved[k] <= 0 || !TVRMPositionFunc2d::IsParallel(old, line, CParallelTol))
            continue;
        const double d = LineDistance(line.StartPt(), old);
        if (d > distance + CLengthTol)
            continue;
        if (line.IsArc()) {
            for (const TVRMPoint2d& p : {line.StartPt(), line.EndPt(), line.MiddlePoint()})
                if (std::abs(TVRMPositionFunc2d::DistanceTo(p, old) - d) <= CLengthTol)
                    return static_cast<int>(k);
            continue;
        }
        double a = TVRMPositionFunc2d::LengthAtPoint(old, line.StartPt());
        double b = TVRMPositionFunc2d::LengthAtPoint(old, line.EndPt());
        if (a > b)
            std::swap(a, b);
        a = std::max(a, 0.0);
        b = std::min(b, old.Length());
        if (b - a > CLengthTol) {
            if (fallback < 0)
                fallback = static_cast<int>(k);
            if (TVRMPositionFunc2d::IsSameDirection(old, line))
                return static_cast<int>(k);
        }
    }
    if (fallback >= 0)
        return fallback;
    for (size_t k = 0; k < cut.oldEdges.size(); ++k) {
        const TVRMCustomLine2d& old = cut.oldEdges[k];
        if (cut.saved[k] <= 0 || !TVRMPositionFunc2d::IsParallel(old, line, CParallelTol))
            continue;
        if (TVRMPositionFunc2d::DistanceTo(line.StartPt(), old) <= CLengthTol ||
            TVRMPositionFunc2d::DistanceTo(line.EndPt(), old) <= CLengthTol)
            return static_cast<int>(k);
    }
    return -1;
}

enum class TEdgeKind { Open, Side, End };

// A new edge: not on the cut, along the cut element's side, or across its end.
struct TNewEdge {
    TVRMCustomLine2d line;
    TEdgeKind kind = TEdgeKind::Open;
};

std::vector<TNewEdge> ClassifyEdges(const TVRMMultiPolygon2d& polygon, const TCut& cut)
{
    std::vector<TNewEdge> edges;
    for (TVRMCustomLine2d& line : AllEdges(polygon)) {
        TNewEdge edge{std::move(line)};
        if (const TVRMCustomLine2d* covering = FindEdgeOnPolygon(edge.line, cut.cutEdges))
            edge.kind = IsOnLineEntSide(*covering, cut) ? TEdgeKind::Side : TEdgeKind::End;
        edges.push_back(std::move(edge));
    }
    return edges;
}

// Walking the new edges away from edge I (Step +1 or -1): the old edge
// carried by the first edge off the cut, or by a side edge on the way that
// has a parallel carried edge; -1 when none.
int FindNearCarriedEdge(const std::vector<TNewEdge>& edges, int i, int step, const TCut& cut)
{
    const int n = static_cast<int>(edges.size());
    for (int walked = 1; walked <= n + 1; ++walked) {
        const TNewEdge& edge = edges[static_cast<size_t>(((i + step * walked) % n + n) % n)];
        if (edge.kind == TEdgeKind::Open)
            return FindCarriedEdge(edge.line, cut);
        if (edge.kind == TEdgeKind::Side)
            if (const int k = FindParallelCarriedEdge(edge.line, cut, cut.width); k >= 0)
                return k;
    }
    return -1;
}

// The height change between two parallel old edges meeting end to start is
// carried across the cut: the nearest point of the new polygon straight
// across from their shared point becomes a vertex.
void ProjectCollinearVertices(TVRMMultiPolygon2d& polygon, const TEdges& oldEdges, double distance)
{
    for (size_t i = 0; i < oldEdges.size(); ++i) {
        const TVRMCustomLine2d& first = oldEdges[i];
        const TVRMCustomLine2d& second = oldEdges[(i + 1) % oldEdges.size()];
        if (!first.EndPt().IsEqualTo(second.StartPt(), CLengthTol) ||
            !TVRMPositionFunc2d::IsParallel(first, second, CParallelTol))
            continue;
        const TVRMPoint2d v = first.EndPt();
        const TVRMVector2d across = first.EndDirection().Normal().RotateHalfPi(true);
        const TVRMVector2d reach{across.x * distance, across.y * distance};
        double best = CProbeLimit;
        int bestRing = -1;
        TVRMPoint2d bestPoint;
        for (const bool back : {false, true}) {
            const TVRMCustomLine2d probe(v, back ? v - reach : v + reach, 0.0, CVRMArcKindNone);
            for (int r = 0; r < polygon.GetCount(); ++r) {
                const TVRMPolygon2d& ring = polygon.GetItems(r);
                for (int j = 0; j < ring.GetEdgeCount(); ++j) {
                    std::vector<TVRMPoint2d> points;
                    TVRMIntersectFunc2d::Intersect(probe, ring.GetEdge(j), points, CLengthTol);
                    for (const TVRMPoint2d& p : points) {
                        const double d = v.DistanceTo(p);
                        const bool isVertex =
                            std::any_of(ring.Vertices().begin(), ring.Vertices().end(),
                                        [&p](const TVRMVertex2d& w) { return w.pt.IsEqualTo(p, CLengthTol); });
                        if (isVertex || d >= best || (back && d <= CLengthTol))
                            continue;
                        best = d;
                        bestRing = r;
                        bestPoint = p;
                    }
                }
            }
        }
        if (bestRing >= 0)
            TVRMMiscFunc2d::InsertPoint(polygon, bestRing, bestPoint, CLengthTol);
    }
}

// Each ring starts at its first edge off the cut, longer than 1 mm, that
// carries a height.
void AlignRingStarts(TVRMMultiPolygon2d& polygon, const TCut& cut)
{
    for (TVRMPolygon2d& ring : polygon.Items()) {
        for (int j = 0; j < ring.GetEdgeCount(); ++j) {
            const TVRMCustomLine2d edge = ring.GetEdge(j);
            if (FindEdgeOnPolygon(edge, cut.cutEdges) || edge.Length() <= CMinStartEdge ||
                FindCarriedEdge(edge, cut) < 0)
                continue;
            if (j > 0) {
                auto& vertices = ring.Vertices();
                std::rotate(vertices.begin(), vertices.begin() + j, vertices.end());
            }
            break;
        }
    }
}

int ValueOf(const TCut& cut, int k)
{
    return k >= 0 ? cut.saved[static_cast<size_t>(k)] : 0;
}

// No edge added (the cut only shortened edges), or a ring added or closed:
// pieces and side edges by the old edges they lie on or run along; an edge
// across the element's end gets 0, or with EndsByLeftLine minus the height
// of the old edge running along the element's left line.
TQTKEdgeValueList ValuesByCarriedEdges(const std::vector<TNewEdge>& edges, const TCut& cut, bool endsByLeftLine)
{
    TQTKEdgeValueList values;
    values.reserve(edges.size());
    const int endValue =
        endsByLeftLine && cut.left ? -ValueOf(cut, FindParallelCarriedEdge(*cut.left, cut, cut.width)) : 0;
    for (const TNewEdge& edge : edges) {
        switch (edge.kind) {
            case TEdgeKind::Side:
                values.push_back(ValueOf(cut, FindParallelCarriedEdge(edge.line, cut, cut.width)));
                break;
            case TEdgeKind::End:
                values.push_back(endValue);
                break;
            case TEdgeKind::Open:
                values.push_back(ValueOf(cut, FindCarriedEdge(edge.line, cut)));
                break;
        }
    }
    return values;
}

// Edges added, rings as before (an element standing into the polygon from
// its boundary): an edge across the element's end takes minus the larger
// height of the carried edges next to it along the new polygon.
TQTKEdgeValueList ValuesAroundElementEnds(const std::vector<TNewEdge>& edges, const TCut& cut,
                                          const TVRMMultiPolygon2d& cutPoly)
{
    const int nO = static_cast<int>(cut.oldEdges.size());
    const int nN = static_cast<int>(edges.size());
    TQTKEdgeValueList values(edges.size(), 0);
    if (nO == 0)
        return values;
    std::vector<int> covered;  // positions of the edges on the cut, in walk order
    // An old edge counts as a neighbour only when the cut reaches it.
    const auto meetsCut = [&](int k) {
        std::vector<TVRMPoint2d> points;
        return k >= 0 && TVRMIntersectFunc2d::Intersect(cut.oldEdges[static_cast<size_t>(k)], cutPoly, points,
                                                        CLengthTol) > 0
                   ? k
                   : -1;
    };
    for (int i = 0; i < nN; ++i) {
        const TNewEdge& edge = edges[static_cast<size_t>(i)];
        if (edge.kind == TEdgeKind::Open) {
            values[static_cast<size_t>(i)] = ValueOf(cut, FindCarriedEdge(edge.line, cut));
            continue;
        }
        covered.push_back(i);
        if (edge.kind == TEdgeKind::Side) {
            values[static_cast<size_t>(i)] = ValueOf(cut, FindParallelCarriedEdge(edge.line, cut, cut.width));
            continue;
        }
        int next = -1, prev = -1;
        if (i == 0) {
            // The first edge: its neighbours in the old order are the old
            // edge the next new edge (else the last one) carries and the
            // one before it; none carried: the first and last old edges.
            const size_t neighbour = nN > 1 && edges[1].kind == TEdgeKind::Open ? 1 : static_cast<size_t>(nN - 1);
            const int s = std::max(FindCarriedEdge(edges[neighbour].line, cut), 0);
            next = s;
            prev = (s + nO - 1) % nO;
        } else {
            next = meetsCut(FindNearCarriedEdge(edges, i, +1, cut));
            prev = meetsCut(FindNearCarriedEdge(edges, i, -1, cut));
        }
        const int before = i > 0 ? std::abs(values[static_cast<size_t>(i - 1)]) : 0;
        const int e = std::max(0, next >= 0 ? ValueOf(cut, next) : before);
        const int f = std::max(e, prev >= 0 ? ValueOf(cut, prev) : before);
        values[static_cast<size_t>(i)] = -f;
    }
    // A cut met side, ..., side whose first and last sides carry nothing
    // leaves nothing on its edges; between exactly two bare sides, no end
    // edge carries either.
    if (covered.size() >= 3) {
        const auto valueAt = [&](int position) -> int& { return values[static_cast<size_t>(position)]; };
        const auto kindAt = [&](int position) { return edges[static_cast<size_t>(position)].kind; };
        if (kindAt(covered.front()) == TEdgeKind::Side && kindAt(covered.back()) == TEdgeKind::Side) {
            if (valueAt(covered.front()) == 0 && valueAt(covered.back()) == 0)
                for (int position : covered)
                    valueAt(position) = 0;
        } else if (covered.size() > 3) {
            std::vector<int> sides;
            for (int position : covered)
                if (kindAt(position) == TEdgeKind::Side)
                    sides.push_back(position);
            const bool bare = std::all_of(sides.begin(), sides.end(), [&](int p) { return valueAt(p) == 0; });
            if (sides.size() == 2 && bare)
                for (int position : covered)
                    if (kindAt(position) == TEdgeKind::End && position > sides[0] && position < sides[1])
                        valueAt(position) = 0;
        }
    }
    return values;
}

}  // namespace

void SplitPolyEdgesByLineEnts(const TVRMMultiPolygon2d& oldPoly, TVRMMultiPolygon2d& newPoly,
                              const TVRMMultiPolygon2d& cutPoly, bool collinear, TQTKEdgeValueList* edgeValues,
                              IQTKElementDrawObj* element)
{
    QTK_ASSERT(edgeValues != nullptr);
    QTK_ASSERT(element != nullptr);
    TCut cut;
    cut.oldEdges = AllEdges(oldPoly);
    QTK_ASSERT_MSG(edgeValues->size() == cut.oldEdges.size(), "one edge value per edge of the polygon");
    cut.cutEdges = AllEdges(cutPoly);
    cut.saved = *edgeValues;
    const Ref<IQTKCalculatorEDO> edo = GetOrCreateCalcEDO(element, true);
    auto* lines = FastCast<IQTKLineEntBaseCalcEDO>(edo.get());
    const auto* shape = FastCast<const IQTKLineShape>(element->GetShape());
    if (!lines || !shape)
        RaiseShapeLacking(element, "line shape");
    cut.left = lines->GetLeftLine();
    cut.right = lines->GetRightLine();
    // The historical name: the element's total width.
    cut.width = shape->GetLeftWidth();

    if (collinear) {
        const int type = element->GetElementTypeID();
        ProjectCollinearVertices(newPoly, cut.oldEdges,
                                 type == 0 || type == 1 || type == 69 ? cut.width : CProbeLength);
    }
    AlignRingStarts(newPoly, cut);
    const std::vector<TNewEdge> edges = ClassifyEdges(newPoly, cut);
    TQTKEdgeValueList values;
    if (edges.size() <= cut.oldEdges.size())
        values = ValuesByCarriedEdges(edges, cut, false);
    else if (newPoly.GetCount() != oldPoly.GetCount())
        values = ValuesByCarriedEdges(edges, cut, true);
    else
        values = ValuesAroundElementEnds(edges, cut, cutPoly);
    *edgeValues = std::move(values);
}
