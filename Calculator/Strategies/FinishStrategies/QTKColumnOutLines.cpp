/*
 * Works out, for one column and one kind of finish, which stretches of the column's outline stay
 * uncovered at each height, and passes them on to be shared out among the finishes. Control runs
 * from BuildOutLines through Execute: the net height is cut into bands, each band's outline is
 * reduced by its walls and cut at crossing lines, and the pieces go to BuildBandOutLines before
 * the next band starts. Results land in containers owned by the finishes, keyed by the column's
 * ID. The calculator remembers which containers already held that key, so a repeated calculation
 * leaves earlier results as they are.
 */
#include "Calculator/Strategies/FinishStrategies/QTKColumnOutLines.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKColumnCalcEDOIntf.h"
#include "Calculator/Common/QTKFinishColumnOutLines.h"
#include "Calculator/Common/QTKInsulatingLayerCalcEDOIntf.h"
#include "Calculator/Common/QTKSkirtCalcEDOIntf.h"
#include "Calculator/Common/QTKWallAttachCalcEDOIntf.h"
#include "Calculator/Common/QTKWallCalcEDOIntf.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishElevRelation.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/ElementModel/QTKWallOverlay.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// Serves both as the distance below which two points count as one and as the slack in elevation
// comparisons, so changing it shifts band limits as well as outline joins.
constexpr double CLengthTol = 0.0010123456789;

constexpr int CWallType = 0;
constexpr int CInsulatingWallType = 1;
constexpr int CParapetType = 69;
constexpr int CWallFaceFinishType = 36;
constexpr int CDadoType = 37;
constexpr int CSkirtType = 38;
constexpr int CInsulatingLayerType = 68;

const TQTKElementTypeSet& WallTypes()
{
    static const TQTKElementTypeSet types = MakeElementTypeSet({CWallType, CInsulatingWallType, CParapetType});
    return types;
}

// One calculation of out-lines at a time: the groups of one column go into
// several finishes' containers, and a finish met at two columns at once
// would otherwise have its container written from two threads.
std::mutex& OutLinesMutex()
{
    // Being local to the function, the mutex is constructed on first use, whatever the
    // initialisation order of other statics.
    static std::mutex mutex;
    return mutex;
}

bool SamePoint(const TVRMPoint2d& a, const TVRMPoint2d& b)
{
    return a.DistanceTo(b) <= CLengthTol;
}

// The free pieces of the outline, joined where one ends on the next one's
// start (also round the ring's first vertex).
std::vector<TVRMLines2d> JoinSegments(const TVRMSeg2dList& segs)
{
    // Only a gap starts a new piece. Segments (0,0)-(4,0), (4,0)-(4,4) and (0,4)-(0,0) first give
    // two pieces, and the second then ends where the first starts.
    std::vector<TVRMLines2d> pieces;
    for (const TVRMCustomLine2d& seg : segs.Items()) {
        if (pieces.empty() || !SamePoint(pieces.back().Vertices().back().pt, seg.StartPt())) {
            pieces.emplace_back();
            pieces.back().Add(seg.StartPt());
        }
        pieces.back().Add(seg.EndPt());
    }
    // The size test keeps a single closed ring, a column with nothing against it, from being
    // appended to itself; it stays one piece whose first and last points coincide.
    if (pieces.size() > 1 && SamePoint(pieces.back().Vertices().back().pt, pieces.front().Vertices().front().pt)) {
        std::vector<TVRMVertex2d>& last = pieces.back().Vertices();
        const std::vector<TVRMVertex2d>& first = pieces.front().Vertices();
        // The shared vertex is skipped, so the example above becomes (0,4), (0,0), (4,0), (4,4).
        // The insertion must come before the move below, because both references point into the
        // list.
        last.insert(last.end(), first.begin() + 1, first.end());
        pieces.front() = std::move(pieces.back());
        pieces.pop_back();
    }
    return pieces;
}

// Drops, from the last edge to the first, the end vertex of every edge not
// longer than twice the tolerance; pieces left without an edge go.
void RemoveShortOutlineEdges(std::vector<TVRMLines2d>& pieces)
{
    for (TVRMLines2d& piece : pieces) {
        std::vector<TVRMVertex2d>& vertices = piece.Vertices();
        // Going backwards keeps the indexes still to be visited valid after an erase. With
        // vertices at 0, 0.001 and 5 on a line, edge 1 stays and edge 0 loses its end, leaving 0
        // and 5; vertex 0 itself is not removed.
        for (int k = piece.GetEdgeCount() - 1; k >= 0; --k) {
            if (vertices[k].pt.DistanceTo(vertices[k + 1].pt) <= 2.0 * CLengthTol)
                vertices.erase(vertices.begin() + k + 1);
        }
    }
    // Later steps read the first edge and both end vertices of a piece without asking, so a lone
    // point must not get through.
    std::erase_if(pieces, [](const TVRMLines2d& piece) { return piece.GetCount() < 2; });
}

// Splits every piece at the first of its edges that meets the line; the
// parts longer than 1 replace it at the end of the list.
void SplitOutlineAtLine(std::vector<TVRMLines2d>& pieces, const TVRMCustomLine2d& line)
{
    // New parts wait in their own list so that this line is not tried on them again; a piece is
    // therefore cut at most once per call.
    std::vector<TVRMLines2d> made;
    for (int i = static_cast<int>(pieces.size()) - 1; i >= 0; --i) {
        const TVRMLines2d& piece = pieces[static_cast<size_t>(i)];
        for (int k = 0; k < piece.GetEdgeCount(); ++k) {
            std::vector<TVRMPoint2d> points;
            const int code = TVRMIntersectFunc2d::Intersect(piece.GetEdge(k), line, points, CLengthTol);
            if (code < 1 || code > 3 || points.empty())
                continue;
            const std::vector<TVRMVertex2d>& vertices = piece.Vertices();
            // A cut at (4,0) on (0,0), (10,0), (10,10) is found at k = 0 and gives (0,0), (4,0)
            // and (4,0), (10,0), (10,10). Both parts carry the cut point, so no length is lost
            // between them.
            TVRMLines2d before(std::vector<TVRMVertex2d>(vertices.begin(), vertices.begin() + k + 1));
            before.Add(points.front());
            TVRMLines2d after;
            after.Add(points.front());
            for (size_t v = static_cast<size_t>(k) + 1; v < vertices.size(); ++v)
                after.Add(vertices[v]);
            // When the line touches just the start of the piece, the first part has no length and
            // is dropped, while the second is the whole piece again.
            for (TVRMLines2d* part : {&before, &after}) {
                if (part->Length() > 1.0)
                    made.push_back(std::move(*part));
            }
            // The references to the piece and its vertices end with this erase, so the edge loop
            // has to be left at once.
            pieces.erase(pieces.begin() + i);
            break;
        }
    }
    for (TVRMLines2d& piece : made)
        pieces.push_back(std::move(piece));
}

// Compares the record objects themselves, not their IDs.
bool Contains(const TRecordList& list, IRDXRecord* record)
{
    return std::any_of(list.begin(), list.end(), [&](const RecordRef& r) { return r.get() == record; });
}

}  // namespace

// The lock covers construction as well as the calculation. The mutex is not recursive, so nothing
// reached from Execute may call this function again on the same thread.
void TQTKColumnOutLinesCalculator::BuildOutLines(IRDXRecord* column, IRDXRecord* finish, bool block)
{
    const std::lock_guard<std::mutex> guard(OutLinesMutex());
    TQTKColumnOutLinesCalculator calculator(column, finish, block);
    calculator.Execute();
}

// The finish passed in fixes the kind that is calculated and, under several threads, the one
// container that may be written; the other finishes are found through the column. Missing pieces
// are not reported here but make Execute return early.
TQTKColumnOutLinesCalculator::TQTKColumnOutLinesCalculator(IRDXRecord* column, IRDXRecord* finish, bool block)
    : ColumnEDO(RefCast<IQTKColumnCalculatorEDO>(GetCalcEDO(column, true))),
      FinishDrawObj(GetRecordDrawObj(finish)),
      FinishType(GetRecordElementTypeID(finish)),
      BlockFlag(block),
      ColumnRecord(column)
{
    // A column given only by its solid has no outline to measure round: that fails naming it.
    ColumnShape = FastCast<const IQTKPointShape>(GetMeasuredShape(column));
}

TQTKColumnOutLinesCalculator::~TQTKColumnOutLinesCalculator() = default;

void TQTKColumnOutLinesCalculator::Execute()
{
    if (!ColumnEDO || !ColumnShape || !FinishDrawObj)
        return;
    // The bands are complete before the first outline is built, so groups written for one band
    // cannot influence how the height was divided.
    for (const TQTKFinishs& band : BuildFinishElevList()) {
        std::vector<TVRMLines2d> outline = BuildBandOutline(band);
        BuildBandOutLines(band, outline);
    }
}

// Heights are read at the column's insertion point because a sloping element has a different top
// and bottom along its length. On false neither output has been set, so callers must test the
// result first.
bool TQTKColumnOutLinesCalculator::GetElevRangeAtColumn(IRDXRecord* element, double& top, double& bottom)
{
    const TVRMPoint2d at = ColumnShape->GetInsertPt();
    const int type = GetRecordElementTypeID(element);
    if (type == CWallFaceFinishType || type == CDadoType || type == CSkirtType || type == CInsulatingLayerType) {
        GetAttachedElevRangeAt(element, at, BlockFlag, top, bottom);
        return true;
    }
    const IQTKLineShape* shape = GetDrawObjLineShape(GetRecordDrawObj(element));
    if (!shape)
        return false;
    top = shape->GetTopElevAt(at);
    bottom = shape->GetBottomElevAt(at);
    return true;
}

TRecordList TQTKColumnOutLinesCalculator::GetRelatedInBand(const TQTKElementTypeSet& types, double bottom, double top)
{
    TRecordList list;
    ColumnEDO->GetRelatedByTypes(types, &list);
    const bool wallAttached = types.test(CWallFaceFinishType) || types.test(CDadoType);
    // Backward order lets elements be erased in place without skipping the one after.
    for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i) {
        IRDXRecord* element = list[static_cast<size_t>(i)].get();
        bool keep = false;
        if (wallAttached) {
            // A finish on a fill wall lying inside another wall is measured with that wall.
            const IQTKElementDrawObj* drawObj = GetRecordDrawObj(element);
            IRDXRecord* host = drawObj ? drawObj->GetParentRecord() : nullptr;
            if (host && GetRecordElementTypeID(host) == CWallType) {
                const auto wall = RefCast<IQTKWallCalcEDO>(GetCalcEDO(host, true));
                if (wall && wall->GetFillWallOverlayState() == 2) {
                    list.erase(list.begin() + i);
                    continue;
                }
            }
        }
        double elementTop = 0.0, elementBottom = 0.0;
        // Touching is not overlapping: a wall from 0 to 3000 is dropped for a band from 3000 to
        // 4000, since its top does not exceed the band's bottom. An element without a height range
        // is dropped too.
        if (GetElevRangeAtColumn(element, elementTop, elementBottom))
            keep = GreaterThan(top, elementBottom, CLengthTol) && GreaterThan(elementTop, bottom, CLengthTol);
        if (!keep)
            list.erase(list.begin() + i);
    }
    return list;
}

// Prepares the two lists whose ends divide the height: finishes of the calculator's kind, and
// walls after the exclusions below. Those exclusions affect the division alone, as
// BuildBandOutline collects its walls afresh.
TQTKFinishElevList TQTKColumnOutLinesCalculator::BuildFinishElevList()
{
    double top = 0.0, bottom = 0.0;
    GetColumnNetElevRange(ColumnEDO.get(), top, bottom);
    const TRecordList finishes = GetRelatedInBand(MakeElementTypeSet({FinishType}), bottom, top);
    TRecordList walls = GetRelatedInBand(WallTypes(), bottom, top);
    for (int i = static_cast<int>(walls.size()) - 1; i >= 0; --i) {
        IRDXRecord* wall = walls[static_cast<size_t>(i)].get();
        const IQTKElementDrawObj* drawObj = GetRecordDrawObj(wall);
        bool drop = false;
        // A fill wall inside another wall, and a wall carrying a finish of
        // this kind itself, bound no band.
        if (GetRecordElementTypeID(wall) == CWallType && GetIsFillWall(drawObj)) {
            const auto wallEdo = RefCast<IQTKWallCalcEDO>(GetCalcEDO(wall, true));
            drop = wallEdo && wallEdo->GetFillWallOverlayState() == 2;
        }
        // The search stops at the first child of the calculator's kind. That finish brings its own
        // ends into the division through the finish list. A wall without a draw object is kept.
        for (int c = 0; !drop && drawObj && c < drawObj->GetChildCount(); ++c) {
            const IQTKElementDrawObj* child = drawObj->GetChild(c);
            drop = child && child->GetElementTypeID() == FinishType;
        }
        if (drop)
            walls.erase(walls.begin() + i);
    }
    return SplitIntoBands(finishes, walls, bottom, top);
}

// Column 0 to 3000 with a finish over its full height and a wall up to 2000 gives the levels 0,
// 2000 and 3000, hence bands 0-2000 and 2000-3000, and the finish goes into both.
TQTKFinishElevList TQTKColumnOutLinesCalculator::SplitIntoBands(const TRecordList& finishes, const TRecordList& walls,
                                                                double bottom, double top)
{
    std::vector<double> elevs;
    // Near-equal levels are merged here, which keeps bands of no height from arising between
    // elements that end together.
    auto addBandElev = [&](double v) {
        if (LessThan(v, bottom, CLengthTol) || GreaterThan(v, top, CLengthTol))
            return;
        if (std::any_of(elevs.begin(), elevs.end(), [&](double e) { return SameValue(e, v, CLengthTol); }))
            return;
        elevs.push_back(v);
    };
    for (const TRecordList* list : {&finishes, &walls}) {
        for (const RecordRef& element : *list) {
            double t = 0.0, b = 0.0;
            if (!GetElevRangeAtColumn(element.get(), t, b))
                continue;
            // An end beyond the column is pulled back to the column's own limit, so an element
            // starting below still marks the bottom. The limits are not added by themselves: one
            // finish from 500 to 2000 yields a single band.
            addBandElev(std::max(bottom, b));
            addBandElev(std::min(top, t));
        }
    }
    std::sort(elevs.begin(), elevs.end());

    TQTKFinishElevList bands;
    // Writing the test as i + 1 keeps it right for an empty list, where size() - 1 would wrap
    // round. A band may end up with no finishes.
    for (size_t i = 0; i + 1 < elevs.size(); ++i)
        bands.push_back({elevs[i], elevs[i + 1], {}});
    // Every finish goes to each band it covers whole; a skirting to the lowest only.
    for (const RecordRef& finish : finishes) {
        double t = 0.0, b = 0.0;
        if (!GetElevRangeAtColumn(finish.get(), t, b))
            continue;
        for (TQTKFinishs& band : bands) {
            if (LessEqualThan(b, band.Bottom, CLengthTol) && GreaterEqualThan(t, band.Top, CLengthTol)) {
                band.Finishes.push_back(finish);
                // Bands are sorted upwards, so stopping at the first match gives the skirting its
                // lowest band.
                if (FinishType == CSkirtType)
                    break;
            }
        }
    }
    return bands;
}

// A parapet whose property is absent or null counts as covering; the value is read after both
// checks have passed.
bool TQTKColumnOutLinesCalculator::IsOutlineWall(IRDXRecord* wall)
{
    const int type = GetRecordElementTypeID(wall);
    if (type == CWallType || type == CInsulatingWallType)
        return true;
    if (type != CParapetType)
        return false;
    const IPropValues* values = GetRecordPropValues(wall);
    return !(values && values->HasProp("SectionTypeID") && !values->IsPropNull("SectionTypeID") &&
             values->GetInteger("SectionTypeID") == 2);
}

std::vector<TVRMLines2d> TQTKColumnOutLinesCalculator::BuildBandOutline(const TQTKFinishs& band)
{
    TVRMMultiPolyLinearCalc2d calc;
    // The whole column outline is the starting line; each covering polygon marks the stretches it
    // hides with its wall's ID.
    calc.Add(ColumnShape->GetOutline());
    const TRecordList walls = GetRelatedInBand(WallTypes(), band.Bottom, band.Top);
    auto cover = [&](IRDXRecord* wall) {
        if (!wall || !IsOutlineWall(wall))
            return;
        const auto edo = RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(wall, true));
        if (const TVRMMultiPolygon2d* polygon = edo ? edo->GetAttachWallFacePolygon() : nullptr)
            calc.Append(*polygon, wall->GetID());
    };
    for (const RecordRef& wall : walls)
        cover(wall.get());
    // A finish's own host covers the outline even where it bounds no band.
    for (const RecordRef& finish : band.Finishes) {
        const auto edo = RefCast<IQTKAttachWallFaceEntBaseCalcEDO>(GetCalcEDO(finish, true));
        const RecordRef host = edo ? edo->GetHostRecord() : RecordRef();
        // Hosts already in the wall list have been applied above and are not appended twice.
        if (host && !Contains(walls, host.get()))
            cover(host.get());
    }
    // Stretches still bearing the null mark were reached by no polygon, and these are the free
    // ones.
    std::vector<TVRMLines2d> pieces = JoinSegments(calc.GetMarkedSegs(CQTKNullMark));
    RemoveShortOutlineEdges(pieces);
    // Each line works on the pieces the lines before it left, so several lines can cut one stretch
    // in turn.
    for (const RecordRef& line : ColumnEDO->GetRelatedLineEntList()) {
        if (const IQTKLineShape* shape = GetDrawObjLineShape(GetRecordDrawObj(line.get())))
            SplitOutlineAtLine(pieces, shape->GetLine());
    }
    return pieces;
}

TQTKOutFinishLinesContainer* TQTKColumnOutLinesCalculator::GetFinishOutLinesContainer(IRDXRecord* finish)
{
    if (!finish)
        return nullptr;
    // Compared by ID, this turns away the other finishes before their containers are even looked
    // up, so callers must expect null as an ordinary answer.
    if (IsCalculatorMultiThread() && finish->GetID() != FinishDrawObj->GetRecord()->GetID())
        return nullptr;
    TQTKOutFinishLinesContainer* container = FindOutLinesContainer(finish, BlockFlag);
    if (!container)
        return nullptr;
    // A container that held groups of the column before this calculation
    // began has them all: it is not written again.
    auto known =
        std::find_if(Containers.begin(), Containers.end(), [&](const auto& c) { return c.first == container; });
    // Whether the column's key was present is asked once, at first sight of the container, and
    // remembered. Asked again later, the group added for the first band would make the container
    // look finished and the higher bands would be refused.
    if (known == Containers.end())
        known = Containers.insert(Containers.end(), {container, container->HasKey(ColumnRecord->GetID())});
    return known->second ? nullptr : container;
}

TQTKOutFinishLinesContainer* TQTKColumnOutLinesCalculator::FindOutLinesContainer(IRDXRecord* finish, bool block)
{
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(finish, true);
    switch (GetRecordElementTypeID(finish)) {
        case CWallFaceFinishType:
        case CDadoType:
            if (const auto attach = RefCast<IQTKWallAttachCalcEDO>(edo))
                return block ? attach->GetBlockColumnOutLines() : attach->GetPlasteringColumnOutLines();
            return nullptr;
        case CSkirtType:
            if (const auto skirt = RefCast<IQTKSkirtCalcEDO>(edo))
                return block ? skirt->GetBlockColumnOutLines() : skirt->GetPlasteringColumnOutLines();
            return nullptr;
        // An insulating layer has one container for both layers, so the block flag plays no part.
        case CInsulatingLayerType:
            if (const auto layer = RefCast<IQTKInsulatingLayerCalcEDO>(edo))
                return layer->GetColumnOutLines();
            return nullptr;
        default:
            return nullptr;
    }
}

std::unique_ptr<TQTKOutFinishLines> TQTKColumnOutLinesCalculator::NewOutLinesGroup(const TQTKFinishs& band) const
{
    auto group = std::make_unique<TQTKOutFinishLines>();
    // All bands of a column share this key; the two elevations are what tell their groups apart.
    group->Key = ColumnRecord->GetID();
    group->TopElev = band.Top;
    group->BottomElev = band.Bottom;
    return group;
}

// The empty group records that the column has been dealt with, so a later calculation finds the
// key and adds nothing. It is added once per column, not per band: a group from a lower band is
// enough.
void TQTKColumnOutLinesCalculator::EnsureFinishGroup(IRDXRecord* finish, const TQTKFinishs& band)
{
    TQTKOutFinishLinesContainer* container = GetFinishOutLinesContainer(finish);
    if (container && !container->HasKey(ColumnRecord->GetID()))
        container->Add(NewOutLinesGroup(band));
}

void TQTKColumnOutLinesCalculator::EnsureAllFinishGroups(const TQTKFinishs& band)
{
    for (const RecordRef& finish : band.Finishes)
        EnsureFinishGroup(finish.get(), band);
}
