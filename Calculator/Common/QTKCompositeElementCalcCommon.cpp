/*
 * Derives plan outlines for elements assembled from several child elements, and measures how
 * balconies run along and reach out from outer walls. The outline comes from a chain of fallbacks:
 * a region search over wall middle lines, the same search with more element types, merged slab
 * outlines, then merged child outlines. A second group works on one element's own shape, cutting
 * line elements out of it or moving its second piece onto their faces. The balcony measures reuse
 * the same helpers for middle lines, overlaps and external wall lines. Apart from constant type
 * sets, this code keeps no state of its own between calls.
 */
#include "Calculator/Common/QTKCompositeElementCalcCommon.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Calculator/Common/QTKBalconyAndSwingWinCalcEDOIntf.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonComposite.h"
#include "Calculator/Common/QTKCalculatorCommonPlanLine.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKShapeOf.h"
#include "Calculator/Common/QTKWallCalcEDOIntf.h"
#include "Host/ElementModel/LineCalculator/QTKCompareElevCommon.h"
#include "Host/ElementModel/QTKBoxService.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMSearchPoly2d.h"

namespace {

// Shared by the tests for points on lines, equal slab bottoms and overlapping lines, so a change
// loosens or tightens all of them at once.
constexpr double CLengthTol = 0.0010123456789;
constexpr double CParallelTol = 0.002;
// A wall line must cross the balcony outline over more than this to count as a side.
constexpr double CSideSegmentMin = 500.0;

// Narrow set for the first region search. Type 69 may help to close the ring, but its plan is not
// cut out of the result.
const TQTKElementTypeSet& OutlineWalls()
{
    static const TQTKElementTypeSet set = MakeElementTypeSet({0, 1, 69});
    return set;
}
// Tried only after the narrow set gives no outline; types 8 and 9 can supply edges where the walls
// alone leave the ring open.
const TQTKElementTypeSet& OutlineWallsWithOpenings()
{
    static const TQTKElementTypeSet set = MakeElementTypeSet({0, 1, 8, 9, 69});
    return set;
}
const TQTKElementTypeSet& Walls()
{
    static const TQTKElementTypeSet set = MakeElementTypeSet({0, 1});
    return set;
}

// Gives -1 for a record without a draw object, which matches none of the type numbers tested here.
int TypeOf(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    return drawObj ? drawObj->GetElementTypeID() : -1;
}

// The default of -1 stands for "names no composite". The draw object itself must not be null.
int CompositeIdOf(const IQTKElementDrawObj* drawObj)
{
    return EdoPropValueInteger(drawObj->GetPropValues(), "CompositeEDOPID", -1);
}

// The middle line of a line element and its width.
bool MiddleLine(const IQTKElementDrawObj* drawObj, TVRMCustomLine2d& middle, double& width)
{
    const auto* shape = FastCast<const IQTKLineShape>(drawObj->GetShape());
    if (!shape)
        return false;
    // Written before the offset is tried, so the width may be set even when the function returns
    // false.
    width = shape->GetWidth();
    // The shape's line is the axis, which need not be central, so it is shifted by half the width
    // less the axis offset. With width 200, an axis offset of 100 gives a shift of 0 and one of 80
    // gives a shift of 20.
    return TVRMOffsetFunc2d::Offset(shape->GetLine(), width / 2.0 - shape->GetAxisOffset(), middle);
}

// Nil when the calc object is not a line entity; callers take that as no area to merge or cut. The
// polygon is not owned by the caller.
const TVRMMultiPolygon2d* PlanPolygonOf(IRDXRecord* record)
{
    const Ref<IQTKLineEntBaseCalcEDO> lineEnt = RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(record, true));
    return lineEnt ? lineEnt->GetPlanPolygon() : nullptr;
}

// The elements of the types whose boxes meet the composite's box and that
// the composite's object finds intersecting.
std::vector<IQTKElementDrawObj*> CollectBoxWalls(IRDXRecord* record, const TQTKElementTypeSet& types)
{
    const IQTKElementDrawObj* own = GetRecordDrawObj(record);
    std::vector<int> typeIds;
    for (int t = 0; t < static_cast<int>(types.size()); ++t)
        if (types.test(t))
            typeIds.push_back(t);
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(record, true);
    std::vector<IQTKElementDrawObj*> walls;
    // Without a calc object for the composite no candidate passes, so the list stays empty and
    // SearchClosedOutline gives up at once.
    for (IQTKElementDrawObj* d : TQTKBoxServiceOp::GetBoxIntersectEDOs(record->GetTable(), own->GetBox(), typeIds))
        if (d != own && edo && edo->IsIntersectWith(d->GetRecord()))
            walls.push_back(d);
    return walls;
}

// Polygons of the composite's walls closed by the region search (mode 1:
// along the middle lines), offset edge by edge and less the wall plans.
std::unique_ptr<TVRMMultiPolygon2d> SearchClosedOutline(IRDXRecord* record, const TQTKElementTypeSet& types,
                                                        bool withOpenings)
{
    const std::vector<IQTKElementDrawObj*> walls = CollectBoxWalls(record, types);
    if (walls.empty())
        return nullptr;
    const int ownId = record->GetID();
    const int ownKey = GetRecordDrawObj(record)->GetIndexKey();
    TVRMSmartSearchPolyEx2d search(CLengthTol, true);
    // Runs parallel to the wall list. The same index goes into the search with each line and comes
    // back in edgeIndexes, so the walls must not be reordered or removed before the regions have
    // been handled.
    std::vector<double> widths(walls.size(), 0.0);
    double widest = 0.0;
    for (int i = static_cast<int>(walls.size()) - 1; i >= 0; --i) {
        TVRMCustomLine2d middle;
        // A wall without a usable middle line stays out of the search, yet its plan can still be
        // cut out of the rings further down.
        if (!MiddleLine(walls[i], middle, widths[i]))
            continue;
        widest = std::max(widest, widths[i]);
        const bool own = CompositeIdOf(walls[i]) == ownId;
        search.AddLine(middle, i, widths[i] / 2.0, widths[i] / 2.0, own ? 1 : 0);
    }
    const std::vector<TVRMSearchRegion2d>& found = search.FindBigPolys();
    // A lone region smaller than a square on the widest wall is rejected: with a widest wall of
    // 240, any area below 57600. Two or more regions pass without this test.
    if (found.empty() || (found.size() == 1 && found[0].Area() < widest * widest))
        return nullptr;
    const bool hasCompositeEdge = std::any_of(found.begin(), found.end(), [&](const TVRMSearchRegion2d& r) {
        return std::any_of(r.outer.edgeIndexes.begin(), r.outer.edgeIndexes.end(),
                           [&](int i) { return i >= 0 && CompositeIdOf(walls[i]) == ownKey; });
    });
    if (!hasCompositeEdge)
        return nullptr;
    auto result = std::make_unique<TVRMMultiPolygon2d>();
    for (const TVRMSearchRegion2d& region : found) {
        std::vector<double> offsets;
        // One offset per ring edge, in edge order. A composite wall 100 wide gives +50, another
        // wall 240 wide gives -120, and an edge with no wall index stays where it is.
        for (int i : region.outer.edgeIndexes)
            offsets.push_back(i < 0 ? 0.0 : (CompositeIdOf(walls[i]) == ownId ? widths[i] / 2.0 : -widths[i] / 2.0));
        TVRMPolygon2d ring;
        // A region that cannot be offset is dropped without giving up the others.
        if (!TVRMOffsetFunc2d::Offset(region.outer.ring, offsets, ring))
            continue;
        TVRMMultiPolygon2d piece;
        piece.Add(ring);
        // The uncut ring is kept beside the shrinking copy, because the position tests and the
        // fallback below both need it.
        std::unique_ptr<TVRMMultiPolygon2d> net = piece.Clone();
        for (IQTKElementDrawObj* wall : walls) {
            const int type = wall->GetElementTypeID();
            IRDXRecord* wallRecord = wall->GetRecord();
            // These help to close the ring but leave their area in it. Types 8 and 9 get here only
            // in the second search.
            if (type == 69 || (withOpenings && (type == 8 || type == 9)) || IsVirtualWallRecord(wallRecord))
                continue;
            const TVRMMultiPolygon2d* plan = PlanPolygonOf(wallRecord);
            if (!plan)
                continue;
            // A composite's own wall is cut only if both its plan and its shape outline pass the
            // position test against the uncut ring; other walls are cut without that test.
            if (CompositeIdOf(wall) == ownId) {
                // Its interior meets the polygon's (a wall reaching into the
                // building wall it stands against still counts).
                auto within = [&](const TVRMMultiPolygon2d& p) {
                    const int code = TVRMPositionFunc2d::MultiPolyMultiPolyPosition(p, piece, CLengthTol);
                    return code != 0 && code != 2;
                };
                if (!within(*plan) || !within(ShapeOf(wall).GetOutline()))
                    continue;
            }
            net = TVRMIntersectFunc2d::SyncSubPolygon(*net, *plan);
        }
        // If the walls take away the whole ring, the uncut ring is used, so a region that was
        // offset still contributes.
        result->Add(net->IsEmpty() ? piece : *net);
    }
    // Nil and not an empty polygon, because GetCompositeOutline moves on to its next source only
    // on nil.
    if (result->IsEmpty())
        return nullptr;
    return result;
}

// A top elevation of 3000 with a thickness of 120 puts the bottom at 2880.
double SlabBottom(const IQTKElementDrawObj* slab)
{
    return EdoPropValueFloat(slab->GetPropValues(), "TopElev") - EdoPropValueFloat(slab->GetPropValues(), "Thickness");
}

// CollectLowestSlabParts repeats these two types in its relation query, so both places must change
// together.
bool IsSlabType(int type)
{
    return type == 19 || type == 20;
}

// Compares record pointers. A slab can be reached both as a child and as a relation of another
// slab, and must be listed once.
void AddOnce(TRecordList& parts, IRDXRecord* record)
{
    if (std::none_of(parts.begin(), parts.end(), [&](const RecordRef& r) { return r.get() == record; }))
        parts.push_back(RecordRef(record));
}

// The slab parts at the lowest bottom, each with its related slabs of the composite.
bool HasCompositeField(IRDXRecord* record)
{
    // Callers ask for child records only if this holds. A record without a table skips the loop
    // and gives false.
    const IRDXTable* table = record->GetTable();
    for (int i = 0; table && i < table->GetFieldCount(); ++i)
        if (table->GetField(i).name == "CompositeEDOPID")
            return true;
    return false;
}

// Works in two passes, since the lowest bottom is known only once all children have been seen.
TRecordList CollectLowestSlabParts(IRDXRecord* record)
{
    TRecordList parts;
    const ViewRef children = HasCompositeField(record) ? GetCompositeChildRecords(record) : ViewRef();
    if (!children)
        return parts;
    std::vector<IQTKElementDrawObj*> slabs;
    // Starts at infinity so that the first slab sets it; with no slab the second pass has nothing
    // to visit.
    double low = HUGE_VAL;
    for (int i = 0; i < children->GetRowCount(); ++i) {
        IQTKElementDrawObj* d = GetRecordDrawObj(children->GetRow(i));
        if (d && IsSlabType(d->GetElementTypeID())) {
            slabs.push_back(d);
            low = std::min(low, SlabBottom(d));
        }
    }
    for (IQTKElementDrawObj* slab : slabs) {
        // With bottoms at 2880, 2880 and 3000 the first two are kept and the third is left out.
        if (std::abs(SlabBottom(slab) - low) > CLengthTol)
            continue;
        AddOnce(parts, slab->GetRecord());
        const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(slab->GetRecord(), true);
        TRecordList related;
        if (edo && edo->GetRelatedByTypes(MakeElementTypeSet({19, 20}), &related))
            for (const RecordRef& r : related)
                if (EdoPropValueInteger(GetRecordDrawObj(r.get())->GetPropValues(), "EDOPID", -1) == record->GetID())
                    AddOnce(parts, r.get());
    }
    return parts;
}

std::unique_ptr<TVRMMultiPolygon2d> MergeSlabPartsOutline(IRDXRecord* record, const TRecordList& parts)
{
    auto result = std::make_unique<TVRMMultiPolygon2d>();
    for (const RecordRef& part : parts)
        result = TVRMIntersectFunc2d::MergePolygon(*result, ShapeOf(GetRecordDrawObj(part.get())).GetOutline());
    TRecordList walls;
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(record, true);
    if (edo && edo->GetRelatedByTypes(Walls(), &walls))
        for (const RecordRef& wall : walls) {
            const IQTKElementDrawObj* d = GetRecordDrawObj(wall.get());
            // Walls belonging to the composite stay part of the outline; the others are cut, so
            // the outline ends at their faces.
            if (CompositeIdOf(d) != record->GetID())
                result = TVRMIntersectFunc2d::SyncSubPolygon(*result, ShapeOf(d).GetOutline());
        }
    return result;
}

// The last source tried by GetCompositeOutline. It starts from an empty polygon and hands that
// back when no child contributes, so this step gives an empty result and not nil.
std::unique_ptr<TVRMMultiPolygon2d> MergeChildOutlines(IRDXRecord* record)
{
    // Children of these types contribute the plan polygon of their calc object; the rest
    // contribute their shape outline.
    static const TQTKElementTypeSet lineTypes = MakeElementTypeSet({0, 1, 15, 17, 18, 47, 69, 70, 72});
    auto result = std::make_unique<TVRMMultiPolygon2d>();
    const ViewRef children = HasCompositeField(record) ? GetCompositeChildRecords(record) : ViewRef();
    for (int i = 0; children && i < children->GetRowCount(); ++i) {
        IRDXRecord* child = children->GetRow(i);
        const IQTKElementDrawObj* d = GetRecordDrawObj(child);
        if (!d)
            continue;
        const int type = d->GetElementTypeID();
        if (type >= 4 && type <= 7)
            continue;
        // A line type without a plan polygon adds nothing; its shape outline is not used in its
        // place.
        const TVRMMultiPolygon2d* plan = lineTypes.test(type) ? PlanPolygonOf(child) : &ShapeOf(d).GetOutline();
        if (plan)
            result = TVRMIntersectFunc2d::MergePolygon(*result, *plan);
    }
    return result;
}

// Decides for GetShapePolygonLessLineEnts whether a beam's plan is cut. One related wall that runs
// parallel and starts lower is enough.
bool IsBeamOverParallelWall(IRDXRecord* beam)
{
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(beam, true);
    TVRMCustomLine2d beamLine;
    double width = 0.0;
    const IQTKElementDrawObj* beamObj = GetRecordDrawObj(beam);
    TRecordList walls;
    if (!edo || !MiddleLine(beamObj, beamLine, width) || !edo->GetRelatedByTypes(Walls(), &walls))
        return false;
    for (const RecordRef& wall : walls) {
        const IQTKElementDrawObj* d = GetRecordDrawObj(wall.get());
        TVRMCustomLine2d wallLine;
        // The beam's own width is not needed after its middle line is built, so the variable is
        // reused for each wall.
        if (MiddleLine(d, wallLine, width) && TVRMPositionFunc2d::IsParallel(wallLine, beamLine, CParallelTol) &&
            d->GetBox().min.z < beamObj->GetBox().min.z)
            return true;
    }
    return false;
}

// The total length of the ring edges whose two ends both lie on one of the lines.
double EdgesOnLines(const TVRMMultiPolygon2d& ring, const std::vector<TVRMCustomLine2d>& lines)
{
    // Each end is looked up on its own, so the two ends of a counted edge may lie on different
    // lines.
    const auto onALine = [&](const TVRMPoint2d& p) {
        return std::any_of(lines.begin(), lines.end(), [&](const TVRMCustomLine2d& line) {
            return TVRMPositionFunc2d::DistanceTo(p, line) <= CLengthTol;
        });
    };
    double length = 0.0;
    for (const TVRMPolygon2d& item : ring.Items())
        for (const TVRMCustomLine2d& edge : item.GetEdges())
            if (onALine(edge.StartPt()) && onALine(edge.EndPt()))
                length += edge.Length();
    return length;
}

// The length of the wall's external line inside the balcony that no wall meeting it covers.
double WallLengthInBalcony(IRDXRecord* wall, const TVRMMultiPolygon2d& balcony)
{
    const std::unique_ptr<TQTKLinearCalc2d> calc = BuildWallExternalLineCalc(wall);
    if (!calc)
        return 0.0;
    // The meeting walls are already marked under their record ids, so marking the balcony under 0
    // lets its pieces be asked for separately.
    calc->Append(balcony, 0);
    // A face line lying along the balcony's edge is not in it: that edge has
    // been taken off the perimeter already.
    double length = 0.0;
    const TVRMSeg2dList pieces = calc->GetMarkedSegs(0);
    // The midpoint is tested because the ends of a piece may lie on the balcony's boundary even
    // when the piece runs through its inside.
    for (const TVRMCustomLine2d& piece : pieces.Items())
        if (TVRMPositionFunc2d::PointPosition(piece.MiddlePoint(), balcony, CLengthTol) == 0)
            length += piece.Length();
    return length * calc->GetFactor();
}

// The distance (outward of Region, a counter-clockwise ring, positive) that moves Edge onto the nearer
// face of the line elements running along it; 0 when none does. An element
// counts when its middle line is parallel to the edge, covers at least half
// of it, lies at least half its width from it, and its side line towards the
// edge's direction does not start on the edge.
double CalcEdgeOffset(const TVRMCustomLine2d& edge, const TVRMPolygon2d& region, const TRecordList& lineEnts)
{
    TVRMMultiPolygon2d pieceSet;
    pieceSet.Add(region);
    // Accepts more than the "== 0" test in WallLengthInBalcony does: only code 2 counts as not
    // inside.
    const auto inside = [&](const TVRMPoint2d& p) {
        return TVRMPositionFunc2d::PointPosition(p, pieceSet, CLengthTol) != 2;
    };
    bool found = false;
    double offset = 0.0;
    for (const RecordRef& r : lineEnts) {
        const IQTKElementDrawObj* d = GetRecordDrawObj(r.get());
        TVRMCustomLine2d middle;
        double width = 0.0;
        if (!d || !MiddleLine(d, middle, width) || !TVRMPositionFunc2d::IsParallel(middle, edge, CParallelTol))
            continue;
        // The side that an offset's sign means depends on the direction of the middle line.
        // Flipping the sign makes the tested face the same one relative to the edge, whichever way
        // the element was drawn.
        const bool sameWay = TVRMPositionFunc2d::IsSameDirection(middle, edge);
        TVRMCustomLine2d side;
        if (TVRMOffsetFunc2d::Offset(middle, sameWay ? -width / 2.0 : width / 2.0, side) &&
            TVRMPositionFunc2d::DistanceTo(side.StartPt(), edge) <= CLengthTol)
            continue;
        const TVRMPoint2d p = TVRMPositionFunc2d::ClosestPointTo(edge.StartPt(), middle);
        const double distance = std::abs(TVRMPositionFunc2d::SignedDistanceTo(p, edge));
        if (width / 2.0 > distance || GetSubSegLength(edge, middle) < edge.Length() / 2.0)
            continue;
        // Half the width across the edge, towards the inside of the piece (a parapet outside it).
        const TVRMPoint2d foot = TVRMPositionFunc2d::ClosestPointTo(p, edge, false);
        TVRMVector2d across = p - foot;
        // Without a distance there is no direction to scale, and the division below would be by
        // about zero.
        if (across.Length() <= CLengthTol)
            continue;
        across = across * (width / 2.0 / across.Length());
        TVRMPoint2d moved = p + across;
        if (!inside(moved)) {
            const TVRMPoint2d other = p - across;
            if (inside(other) || TypeOf(r.get()) != 69)
                moved = other;
        }
        const double reach = std::abs(TVRMPositionFunc2d::SignedDistanceTo(moved, edge));
        // Follows the offset convention for a counter-clockwise ring: negative shrinks the region,
        // positive grows it.
        const double candidate = inside(moved) ? -reach : reach;
        // The smallest move wins, and on a tie the earlier element stays. The flag is needed
        // because the initial 0 would otherwise beat every candidate.
        if (!found || std::abs(candidate) < std::abs(offset)) {
            offset = candidate;
            found = true;
        }
    }
    return offset;
}

// The second piece of Polygon moved edge by edge onto the faces of the line elements along it.
void MoveSecondPieceToLineEnts(TVRMMultiPolygon2d& polygon, const TRecordList& lineEnts)
{
    // The caller must have checked that there are at least two pieces.
    TVRMPolygon2d& piece = polygon.GetItems(1);
    // Worked on the region the ring encloses, whichever way it runs.
    TVRMPolygon2d region = piece;
    // CalcEdgeOffset and the offset below count outward as positive only for a counter-clockwise
    // ring.
    if (piece.IsClockwise())
        region.Reverse();
    std::vector<double> offsets;
    // Must follow the reversal, because the offsets are matched to the edges of the region by
    // position.
    for (const TVRMCustomLine2d& edge : region.GetEdges())
        offsets.push_back(CalcEdgeOffset(edge, region, lineEnts));
    // The exact comparison works because CalcEdgeOffset returns its untouched 0.0 when no element
    // qualifies.
    if (std::all_of(offsets.begin(), offsets.end(), [](double d) { return d == 0.0; }))
        return;
    TVRMPolygon2d moved;
    // If the offset fails, the polygon keeps its original piece.
    if (!TVRMOffsetFunc2d::Offset(region, offsets, moved))
        return;
    // Gives the ring back the direction it had, so that replacing it does not change its
    // orientation within the polygon.
    if (moved.IsClockwise() != piece.IsClockwise())
        moved.Reverse();
    piece = moved;
}

}  // namespace

std::unique_ptr<TVRMMultiPolygon2d> GetCompositeOutline(IRDXRecord* record)
{
    QTK_ASSERT(record != nullptr);
    std::unique_ptr<TVRMMultiPolygon2d> result = SearchClosedOutline(record, OutlineWalls(), false);
    if (!result)
        result = SearchClosedOutline(record, OutlineWallsWithOpenings(), true);
    if (!result) {
        const TRecordList parts = CollectLowestSlabParts(record);
        // One slab is enough to settle the source: the merged slab outline then stands, and the
        // child outlines are not tried, even if the walls cut it down to nothing.
        if (!parts.empty())
            result = MergeSlabPartsOutline(record, parts);
    }
    if (!result)
        result = MergeChildOutlines(record);
    return result;
}

std::unique_ptr<TVRMMultiPolygon2d> CloneShapePolygon(IRDXRecord* record)
{
    QTK_ASSERT(record != nullptr);
    // The clone lets GetShapePolygonLessLineEnts cut and move the result without altering the
    // element's shape. The record must have a draw object.
    return ShapeOf(GetRecordDrawObj(record)).GetOutline().Clone();
}

std::unique_ptr<TVRMMultiPolygon2d> GetShapePolygonLessLineEnts(IRDXRecord* record)
{
    QTK_ASSERT(record != nullptr);
    std::unique_ptr<TVRMMultiPolygon2d> result = CloneShapePolygon(record);
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(record, true);
    TRecordList related;
    // With no related line elements the plain copy of the shape is the answer.
    if (!edo || !edo->GetRelatedByTypes(MakeElementTypeSet({0, 1, 15, 17, 18, 69}), &related))
        return result;
    // Walls count only where they meet the element in elevation.
    related.erase(std::remove_if(related.begin(), related.end(),
                                 [&](const RecordRef& r) {
                                     // Only types 0 and 1 go through the elevation test; the other
                                     // related types stay in the list.
                                     const int type = TypeOf(r.get());
                                     return (type == 0 || type == 1) &&
                                            !IsFaceEntAndLineEntInt(record, r.get(), false, false);
                                 }),
                  related.end());
    // A shape of several pieces takes a different path: its second piece is moved onto the element
    // faces and no plan is subtracted from it.
    if (result->GetCount() > 1) {
        MoveSecondPieceToLineEnts(*result, related);
        return result;
    }
    for (const RecordRef& r : related) {
        const int type = TypeOf(r.get());
        // Type 69 is in the list for the sake of the second-piece path above; its plan is not cut
        // here.
        if (type == 69)
            continue;
        if (type == 15 && !IsBeamOverParallelWall(r.get()))
            continue;
        if (const TVRMMultiPolygon2d* plan = PlanPolygonOf(r.get()))
            result = TVRMIntersectFunc2d::SyncSubPolygon(*result, *plan);
    }
    return result;
}

// A failed SubSeg counts as no overlap, so CalcEdgeOffset can compare the length without a
// separate test.
double GetSubSegLength(const TVRMCustomLine2d& a, const TVRMCustomLine2d& b)
{
    TVRMCustomLine2d piece;
    return TVRMPositionFunc2d::SubSeg(a, b, piece, CLengthTol) ? piece.Length() : 0.0;
}

std::unique_ptr<TVRMMultiPolygon2d> GetFloorExternalWallOutline(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    // The external wall data must be available before this is called; without it the result is nil
    // and CalcBalconyOutLineLength returns 0.
    if (!drawObj || !GExternalWallInfos())
        return nullptr;
    const TQTKFloorExternalInfo* info = GetStoreyExternalWallInfo(RequireStoreyID(drawObj));
    // A copy, since CalcBalconyOutLineLength overwrites the outline it receives.
    return info ? info->outline.Clone() : nullptr;
}

std::unique_ptr<TQTKLinearCalc2d> BuildWallExternalLineCalc(IRDXRecord* wall)
{
    const Ref<IQTKCustomWallCalcEDO> edo = RefCast<IQTKCustomWallCalcEDO>(GetCalcEDO(wall, true));
    if (!edo)
        return nullptr;
    const bool left = edo->IsLeftSideExternal(), right = edo->IsRightSideExternal();
    const TVRMCustomLine2d* line = left && right ? edo->GetMidLine()
                                   : left        ? edo->GetAttachWallFaceLeftLine()
                                   : right       ? edo->GetAttachWallFaceRightLine()
                                                 : nullptr;
    if (!line)
        return nullptr;
    auto calc = std::make_unique<TQTKLinearCalc2d>(*line, false);
    TRecordList walls;
    edo->GetRelatedByTypes(Walls(), &walls);
    // The wall itself is left out, as its own outline would otherwise be marked along its own
    // line.
    for (const RecordRef& other : walls)
        if (other.get() != wall && IsLineEntAndLineEntInt(wall, other.get(), 0.5))
            calc->Append(ShapeOf(GetRecordDrawObj(other.get())).GetOutline(), other->GetID(), other.get());
    return calc;
}

double CalcBalconyOutLineLength(IRDXRecord* balcony, IRDXRecord* wall, int /*extra*/)
{
    const Ref<IQTKBalconyAndSwingWinCalcEDO> edo = RefCast<IQTKBalconyAndSwingWinCalcEDO>(GetCalcEDO(balcony, true));
    const std::shared_ptr<const TVRMMultiPolygon2d> horizon = edo ? edo->GetHorizonPolygon(1) : nullptr;
    std::unique_ptr<TVRMMultiPolygon2d> external = GetFloorExternalWallOutline(balcony);
    const IQTKLineShape* wallShape = GetDrawObjLineShape(GetRecordDrawObj(wall));
    const Ref<IQTKCustomWallCalcEDO> wallEdo = RefCast<IQTKCustomWallCalcEDO>(GetCalcEDO(wall, true));
    // A missing input gives 0. A non-null horizon also proves that the balcony's calc object was
    // found, which is why it is used further down without a check of its own.
    if (!horizon || horizon->IsEmpty() || !external || !wallShape || !wallEdo)
        return 0.0;
    TVRMMultiPolygon2d balconyRing;
    // Only the first ring of the horizon polygon is measured.
    balconyRing.Add(horizon->GetItems(0));
    // The external outline runs along the wall lines: move it out to the outer faces.
    const double toFace = wallEdo->IsLeftSideExternal() ? wallShape->GetRightWidth()
                                                        : wallShape->GetLeftWidth() - wallShape->GetRightWidth();
    TVRMMultiPolygon2d moved;
    // If the offset fails, the outline is used where it stands.
    if (TVRMOffsetFunc2d::Offset(*external, toFace, moved))
        *external = moved;
    TVRMCustomLine2d wallMiddle;
    double wallWidth = 0.0;
    if (!MiddleLine(GetRecordDrawObj(wall), wallMiddle, wallWidth))
        return 0.0;
    TRecordList walls;
    edo->GetRelatedByTypes(Walls(), &walls);
    double result = 0.0;
    for (const TVRMPolygon2d& piece : external->Items()) {
        TVRMMultiPolygon2d pieceSet;
        pieceSet.Add(piece);
        // Cutting the balcony out of the outline piece leaves a boundary that follows the balcony
        // where the two overlap; SubLines then looks for the lines that both rings share.
        const std::unique_ptr<TVRMMultiPolygon2d> rest = TVRMIntersectFunc2d::SyncSubPolygon(pieceSet, balconyRing);
        if (rest->IsEmpty())
            continue;
        TVRMMultiPolygon2d restRing;
        restRing.Add(rest->GetItems(0));
        std::vector<TVRMCustomLine2d> lines;
        TVRMIntersectFunc2d::SubLines(balconyRing, restRing, lines, CLengthTol);
        // Only the line at index 0 uses the perimeter formula. A perimeter of 9000 with 3000 on
        // shared lines and 500 of wall line inside gives 5500; a match at a later index gives just
        // that line's length.
        for (size_t i = 0; i < lines.size(); ++i)
            for (const RecordRef& related : walls) {
                // The inner loop works as a membership test: unless the wall is among the
                // balcony's related walls, the result stays 0.
                if (related.get() != wall)
                    continue;
                const double distance = TVRMPositionFunc2d::DistanceTo(lines[i].StartPt(), wallMiddle);
                // A line on a wall face starts half the width from the middle line: for width 240
                // at 120, 2 * 120 - 240 = 0. Because the distance is doubled, the deviation
                // allowed is half the tolerance.
                if (std::abs(2.0 * distance - wallWidth) > CLengthTol)
                    continue;
                // Each matching line overwrites the result: the last one decides.
                result = i > 0 ? lines[i].Length()
                               : horizon->GetItems(0).Perimeter() - EdgesOnLines(balconyRing, lines) -
                                     WallLengthInBalcony(wall, balconyRing);
            }
    }
    return result;
}

bool IsLowestRelatedId(IRDXRecord* record, IRDXRecord* other)
{
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(other, true);
    TRecordList walls;
    // The empty check is needed because all_of is true for an empty list.
    if (!edo || !edo->GetRelatedByTypes(Walls(), &walls) || walls.empty())
        return false;
    // Equal ids pass, so the record may be one of the walls. Among ids 12, 15 and 20, record 12
    // gives true and record 15 false.
    return std::all_of(walls.begin(), walls.end(), [&](const RecordRef& w) { return w->GetID() >= record->GetID(); });
}

// Works in two stages: first it gathers reference lines from the outer walls that cross the
// balcony, then it takes the greatest distance of the balcony's own parts from them.
double CalcBalconySideLineLength(IRDXRecord* balcony)
{
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(balcony, true);
    TRecordList walls;
    if (!edo || !edo->GetRelatedByTypes(Walls(), &walls))
        return 0.0;
    const TVRMMultiPolygon2d& outline = ShapeOf(GetRecordDrawObj(balcony)).GetOutline();
    struct TSegment {
        TVRMCustomLine2d line;
        // 0 is a middle line, measured to both sides; 1 is a left face and 2 a right face, each
        // measured to one side only.
        int kind;
    };
    std::vector<TSegment> segments;
    for (const RecordRef& wall : walls) {
        const IQTKElementDrawObj* d = GetRecordDrawObj(wall.get());
        // Skips the balcony's own walls and those flagged 0; a wall without the flag reads as 1
        // and is kept.
        if (CompositeIdOf(d) == balcony->GetID() || EdoPropValueInteger(d->GetPropValues(), "InnerOuterFlag", 1) == 0)
            continue;
        const Ref<IQTKCustomWallCalcEDO> side = RefCast<IQTKCustomWallCalcEDO>(GetCalcEDO(wall.get(), true));
        if (!side)
            continue;
        const bool left = side->IsLeftSideExternal(), right = side->IsRightSideExternal();
        TVRMCustomLine2d line;
        int kind = 0;
        double width = 0.0;
        if (left && right) {
            if (!MiddleLine(d, line, width))
                continue;
        } else if (left || right) {
            const TVRMCustomLine2d* sideLine = left ? side->GetLeftLine() : side->GetRightLine();
            if (!sideLine)
                continue;
            line = *sideLine;
            kind = left ? 1 : 2;
        } else
            continue;
        std::vector<TVRMPoint2d> points;
        TVRMIntersectFunc2d::Intersect(line, outline, points, CLengthTol);
        // The extent is taken between the first and last crossing, so a line touching at one point
        // is dropped. A span of 480 is dropped too, as is exactly 500, while 3000 is kept.
        if (points.size() >= 2 && points.front().DistanceTo(points.back()) > CSideSegmentMin)
            segments.push_back({line, kind});
    }
    double result = 0.0;
    static const TQTKElementTypeSet parts = MakeElementTypeSet({0, 1, 15, 16, 17, 18, 19, 20, 21, 25, 26});
    TRecordList related;
    edo->GetRelatedByTypes(parts, &related);
    for (const RecordRef& part : related) {
        const IQTKElementDrawObj* d = GetRecordDrawObj(part.get());
        // Only the balcony's own parts are measured; neighbouring elements would falsify the
        // reach.
        if (CompositeIdOf(d) != balcony->GetID())
            continue;
        for (const TSegment& s : segments)
            for (const TVRMPolygon2d& ring : ShapeOf(d).GetOutline().Items())
                for (const TVRMCustomLine2d& edge : ring.GetEdges()) {
                    const double d0 = TVRMPositionFunc2d::SignedDistanceTo(edge.StartPt(), s.line);
                    const double d1 = TVRMPositionFunc2d::SignedDistanceTo(edge.EndPt(), s.line);
                    // Keeps only the distance on the outer side of a face line. A signed distance
                    // of -1200 counts as 1200 for a left face, 0 for a right face and 1200 for a
                    // middle line.
                    auto measure = [&](double v) {
                        return s.kind == 0 ? std::abs(v) : (s.kind == 1 ? -std::min(0.0, v) : std::max(0.0, v));
                    };
                    // On a straight edge the distance to a line is greatest at one of the ends, so
                    // the two ends are enough. With no reference line or no part the result stays
                    // 0.
                    result = std::max(result, std::max(measure(d0), measure(d1)));
                }
    }
    return result;
}
