/*
 * Answers geometric questions about pairs of building elements: whether a beam rests on or beside
 * a wall, whether an opening lies in a wall or slab, whether a column stands free. A test usually
 * resolves the records to line shapes, draw objects or calculation objects, takes candidates from
 * the related lists those objects hold, and drops the ones that are not parallel in plan. What
 * remains is compared as bands across a common line, as covered lengths along a line, or by
 * elevation. A missing shape or object ends a test with a fixed answer, which is true in some
 * functions and false in others, so check it before reusing one.
 */
#include "Calculator/Common/QTKCalculatorCommonRelations.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonOpening.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorCommonThickness.h"
#include "Calculator/Common/QTKCompositeElementCalcCommon.h"
#include "Calculator/Common/QTKInsulatingWallCalcEDOIntf.h"
#include "Host/ElementModel/LineCalculator/QTKCompareElevCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/RDX/RDXRecordExpr.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry3d/VRMGeometry3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

namespace {

// Element type ids as the draw objects and GetRecordElementTypeID report them. The opening types 4
// to 7 have no constant here and appear as literals in IsOpeningOutsideSlab and IsHoleOnLineEnt.
constexpr int CWallType = 0;
constexpr int CInsulatingWallType = 1;
constexpr int CAlcoveType = 13;
constexpr int CSlabType = 19;
constexpr int CSlabType2 = 20;
constexpr int CRoomHorizonType = 33;
constexpr int CParapetType = 69;
// "TopElev" of a related element counts as at the reference within this.
constexpr double CTopElevTol = 10.0;
// A parallel element decides the beam's support when it covers this much of it.
constexpr double CMinParallelCover = 200.0;
// Minimal overlap of a line element and a column that meet.
constexpr double CColumnContactTol = 0.001;

// Where a line element's band lies across another line: its faces' signed
// distances from that line, given the signed distance of its own line's
// start and whether it runs the same way.
struct TBand {
    // Both bounds are measured from the same reference line, so two bands can be compared only
    // when they were built against one line.
    double low = 0.0;
    double high = 0.0;
};

// For a line running the other way the band is mirrored, because width and offset are counted from
// the element's own direction. With d 0, width 200 and axisOffset 50 the band is [-50, 150] in the
// same direction and [-150, 50] in the opposite one.
TBand BandAcross(double d, bool sameDirection, double width, double axisOffset)
{
    return sameDirection ? TBand{d - axisOffset, d + width - axisOffset}
                         : TBand{d - (width - axisOffset), d + axisOffset};
}

// Equal bounds count as inside, so an element flush with the outer face is still within: [-50,
// 150] lies within [-100, 150].
bool IsBandWithin(const TBand& inner, const TBand& outer)
{
    return GreaterEqualThan(inner.low, outer.low) && LessEqualThan(inner.high, outer.high);
}

// Only the start point of the first line is measured, so the result stands for the whole line only
// where the two lines are parallel.
double SignedStartDistance(const TVRMCustomLine2d& of, const TVRMCustomLine2d& from)
{
    return TVRMPositionFunc2d::SignedDistanceTo(of.StartPt(), from, false);
}

// A null shape gives false, so callers can pass lookup results without checking them, and a true
// result proves that both shapes exist. Direction is not compared here; callers building bands ask
// IsSameDirection separately.
bool IsParallelLines(const IQTKLineShape* a, const IQTKLineShape* b)
{
    return a && b && TVRMPositionFunc2d::IsParallel(a->GetLine(), b->GetLine(), CVRMParallelEpsilon);
}

// The element's calculated middle line; its line shape's line without one.
const TVRMCustomLine2d* GetMidLineOf(IRDXRecord* record)
{
    // The calculation object may exist and still have no middle line, so both are checked before
    // falling back on the shape. Null comes back only when the record has no line shape either.
    if (const auto lineEnt = RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(record, true)))
        if (const TVRMCustomLine2d* mid = lineEnt->GetMidLine())
            return mid;
    const IQTKLineShape* shape = GetRecordLineShape(record);
    return shape ? &shape->GetLine() : nullptr;
}

// A record without a calculation object gives an empty list, so callers simply loop over nothing
// and reach their default answer.
TRecordList RelatedOfTypes(IRDXRecord* record, const TQTKElementTypeSet& types)
{
    TRecordList list;
    if (const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(record, true))
        edo->GetRelatedByTypes(types, &list);
    return list;
}

// The set is built once, on the first call, and the returned reference stays valid for the rest of
// the run.
const TQTKElementTypeSet& WallLikeTypes()
{
    static const TQTKElementTypeSet types = MakeElementTypeSet({CWallType, CInsulatingWallType, CParapetType});
    return types;
}

// Length of a beam's line that the parallel element's line covers, and what is left.
struct TCover {
    double covered = 0.0;
    double uncovered = 0.0;
};

// Projects the ends of the other line onto this one as positions along its length, marks the
// stretch between them with 1, and reads the unmarked rest as uncovered. If a 6000 line is covered
// from 1000 to 1150, the result is 150 covered and 5850 uncovered. For lines running opposite ways
// the first position passed is the larger one.
TCover CoverAlong(const TVRMCustomLine2d& line, const TVRMCustomLine2d& other)
{
    TVRMNumRangeCalc2d range(0.0, line.Length());
    range.AppendRange(line.LengthAtPoint(other.StartPt()), line.LengthAtPoint(other.EndPt()), 1);
    return {range.GetLengthFor(1), range.GetNullLength()};
}

// An insulating wall unit whose face is its wall's external face: the first
// layer (lowest record id) when the wall's left side is external, the last
// (highest id) when its right side is.
bool IsUnitOnExternalSide(IRDXRecord* unit, bool left)
{
    const IQTKElementDrawObj* unitObj = GetRecordDrawObj(unit);
    const IQTKElementDrawObj* wallObj = unitObj ? unitObj->GetParentDrawObj() : nullptr;
    const auto wall = wallObj ? RefCast<IQTKCustomWallCalcEDO>(GetCalcEDO(wallObj->GetRecord(), true)) : nullptr;
    // The side of the wall itself must be external before the order of the layers matters; a unit
    // without a parent wall fails here too.
    if (!wall || !(left ? wall->IsLeftSideExternal() : wall->IsRightSideExternal()))
        return false;
    const int id = unit->GetID();
    // Any sibling of the same type further out rules this unit out; children of other types are
    // ignored. With units 11, 12 and 13, only 11 passes for the left side and only 13 for the
    // right.
    for (int i = 0; i < wallObj->GetChildCount(); ++i) {
        const IQTKElementDrawObj* child = wallObj->GetChild(i);
        if (child->GetElementTypeID() == unitObj->GetElementTypeID() &&
            (left ? child->GetIndexKey() < id : child->GetIndexKey() > id))
            return false;
    }
    return true;
}

}  // namespace

// A missing flag is read as 0, so only an explicit 1 makes the element outer.
bool HasOuterFlag(IRDXRecord* record)
{
    return EdoPropValueInteger(GetRecordPropValues(record), "InnerOuterFlag", 0) == 1;
}

// Decides in two stages. The beam's own flag wins when it applies to this beam; otherwise the
// walls along its middle line vote by length, outer walls against all others.
bool IsOuterBeamByWalls(IRDXRecord* beam)
{
    const IQTKElementDrawObj* beamObj = GetRecordDrawObj(beam);
    if (const auto* definitions = FastCast<const IQTKPropDefinitions>(beamObj)) {
        const IPropValues* values = beamObj->GetPropValues();
        const std::string visible = definitions->GetVisibleFlagExpr("InnerOuterFlag");
        // The stored flag counts only when the property exists and its visibility expression is
        // not empty and matches this beam. In every other case its value is ignored and the walls
        // decide.
        if (values && values->HasProp("InnerOuterFlag") && !visible.empty() &&
            TRDXRecordExpression(beam->GetTable(), visible).Matches(beam))
            return HasOuterFlag(beam);
    }
    const TVRMCustomLine2d* mid = GetMidLineOf(beam);
    const Ref<IQTKCalculatorEDO> beamEdo = GetCalcEDO(beam, true);
    if (!mid || !beamEdo)
        return false;
    TRecordList walls;
    if (!beamEdo->GetRelatedByTypes(MakeElementTypeSet({CWallType, CInsulatingWallType}), &walls))
        return false;
    TVRMNumRangeCalc2d range(0.0, mid->Length());
    // Fetched once for the whole loop and held by the shared pointer. Without a beam solid every
    // wall is skipped, nothing is marked, and the beam is not outer.
    const std::shared_ptr<const TVRMPolyhedron3d> beamSolid = HoldOriginalSolid(beamEdo.get());
    for (const RecordRef& wall : walls) {
        const TVRMCustomLine2d* wallMid = GetMidLineOf(wall.get());
        if (!wallMid || !TVRMPositionFunc2d::IsParallel(*mid, *wallMid, CVRMParallelEpsilon))
            continue;
        const Ref<IQTKCalculatorEDO> wallEdo = GetCalcEDO(wall, true);
        const std::shared_ptr<const TVRMPolyhedron3d> wallSolid = HoldOriginalSolid(wallEdo.get());
        // Being related and parallel is not enough: the two solids must also meet, otherwise the
        // wall has no say.
        if (!beamSolid || !wallSolid || !IsIntersectant(*beamSolid, *wallSolid))
            continue;
        const auto custom = RefCast<IQTKCustomWallCalcEDO>(wallEdo);
        // Mark 1 is an outer wall and 2 is anything else, including an element whose calculation
        // object does not offer the custom wall interface.
        const int mark = custom && custom->GetInnerOuterFlag() == 1 ? 1 : 2;
        range.AppendRange(mid->LengthAtPoint(wallMid->StartPt()), mid->LengthAtPoint(wallMid->EndPt()), mark);
    }
    // Outer must be strictly longer: 3000 of outer wall against 2500 of others gives true, while a
    // tie, or no marked length at all, gives false.
    return range.GetLengthFor(2) < range.GetLengthFor(1);
}

// Each wall is judged by itself and coverage is not added up: on a long beam, two walls covering
// 150 each do not count as support.
bool IsBeamOnParallelElement(IRDXRecord* beam)
{
    const IQTKLineShape* beamShape = GetRecordLineShape(beam);
    if (!beamShape)
        return false;
    for (const RecordRef& wall : RelatedOfTypes(beam, MakeElementTypeSet({CWallType, CInsulatingWallType}))) {
        const IQTKLineShape* wallShape = GetRecordLineShape(wall.get());
        if (!IsParallelLines(beamShape, wallShape))
            continue;
        const TCover cover = CoverAlong(beamShape->GetLine(), wallShape->GetLine());
        // The second condition serves beams shorter than the minimum cover: a 150 beam lying
        // wholly on a wall has only 150 covered but nothing uncovered, so it passes.
        if (GreaterEqualThan(cover.covered, CMinParallelCover) || IsZero(cover.uncovered))
            return true;
    }
    return false;
}

// Reports the matching external faces in side as bits, 1 for left and 2 for right, so 3 is
// possible. It is cleared first, so a false result always leaves 0.
bool IsBeamSideOnWallFace(IRDXRecord* beam, IRDXRecord* wall, int& side)
{
    side = 0;
    if (!IsLineEntsParallel(beam, wall))
        return false;
    const TVRMCustomLine2d* beamMid = GetMidLineOf(beam);
    if (!beamMid)
        return false;
    const TVRMPoint2d p = beamMid->StartPt();
    const double t = GetRecordThickness(beam);
    // The beam is flush with a face when its middle line lies half its thickness away, for example
    // 125 for a beam 250 thick. One point is enough because the parallel test has already passed.
    auto onFace = [&](const TVRMCustomLine2d* face) {
        return face && SameValue(2.0 * TVRMPositionFunc2d::DistanceTo(p, *face), t);
    };
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(wall, true);
    if (GetRecordElementTypeID(wall) == CWallType) {
        const auto custom = RefCast<IQTKCustomWallCalcEDO>(edo);
        if (!custom)
            return false;
        if (custom->IsLeftSideExternal() && onFace(custom->GetLeftLine()))
            side |= 1;
        if (custom->IsRightSideExternal() && onFace(custom->GetRightLine()))
            side |= 2;
    } else if (const auto unit = RefCast<IQTKInsulatingWallUnitCalcEDO>(edo)) {
        // Only the outermost insulating layer can show the external face, so the position of the
        // unit among its siblings is checked before its own line is measured.
        if (IsUnitOnExternalSide(wall, true) && onFace(unit->GetLeftLine()))
            side |= 1;
        if (IsUnitOnExternalSide(wall, false) && onFace(unit->GetRightLine()))
            side |= 2;
    }
    return side != 0;
}

// Returns the first edge with a nonzero flight flag, or -1 when there is no shape or no such edge.
// The caller uses the index on a flattened edge list, so both must number the edges alike.
int GetFlightEdgeIndex(const IQTKFaceShape* shape)
{
    if (!shape)
        return -1;
    for (int i = 0; i < shape->GetEdgeCount(); ++i)
        if (const auto* info = FastCast<const IFlightEdgeInfo>(shape->GetEdgeInfo(i)); info && info->GetFlag() != 0)
            return i;
    return -1;
}

// Looks for an outline edge of the stair that is parallel to the beam and whose slope equals that
// of the beam's top. A beam with equal bottom elevations at both ends is rejected at once.
bool IsBeamOverStairSegment(IRDXRecord* beam, IRDXRecord* stair)
{
    const IQTKLineShape* beamShape = GetRecordLineShape(beam);
    const IQTKElementDrawObj* stairObj = GetRecordDrawObj(stair);
    const auto* stairShape = stairObj ? FastCast<const IQTKFaceShape>(stairObj->GetShape()) : nullptr;
    if (!beamShape || !stairShape || beamShape->GetStartPtBottomElev() == beamShape->GetEndPtBottomElev())
        return false;
    const int flight = GetFlightEdgeIndex(stairShape);
    if (flight < 0)
        return false;
    const TVRMCustomLine2d& line = beamShape->GetLine();
    // The edges of all rings go into one list, in ring order, so that the flight edge index can
    // address them directly.
    std::vector<TVRMCustomLine2d> edges;
    for (const TVRMPolygon2d& ring : stairShape->GetOutline().Items())
        for (const TVRMCustomLine2d& edge : ring.GetEdges())
            edges.push_back(edge);
    if (flight >= static_cast<int>(edges.size()))
        return false;
    const TVRMCustomLine2d& flightEdge = edges[flight];
    // The rise is one step less than the full height: Height 1500 with StepHeight 150 gives 1350.
    const double rise = GetRecordPropFloat(stair, "Height") - GetRecordPropFloat(stair, "StepHeight");
    for (const TVRMCustomLine2d& edge : edges) {
        if (!TVRMPositionFunc2d::IsParallel(edge, line, CVRMParallelEpsilon))
            continue;
        const TVRMPoint2d p1 = TVRMPositionFunc2d::ClosestPointTo(line.StartPt(), edge, false);
        const TVRMPoint2d p2 = TVRMPositionFunc2d::ClosestPointTo(line.EndPt(), edge, false);
        // Positive when the beam is higher at p1. The lower limit on the distance prevents a
        // division by zero when both ends project onto the same point.
        const double beamSlope =
            (beamShape->GetTopElevAt(p1) - beamShape->GetTopElevAt(p2)) / std::max(p1.DistanceTo(p2), CVRMPi);
        // An edge parallel to the flight edge keeps slope 0, as the stair is taken to rise only
        // away from the flight edge.
        double stairSlope = 0.0;
        if (!TVRMPositionFunc2d::IsParallel(edge, flightEdge, CVRMParallelEpsilon)) {
            if (IsZero(edge.Length()))
                return false;
            stairSlope = rise / edge.Length();
            const double d1 = std::abs(TVRMPositionFunc2d::SignedDistanceTo(p1, flightEdge, false));
            const double d2 = std::abs(TVRMPositionFunc2d::SignedDistanceTo(p2, flightEdge, false));
            // The sign must follow the same p1 to p2 sense as the beam slope. A rise of 1350 over
            // a 2700 edge is 0.5; with p1 nearer the flight edge it becomes -0.5, matching a beam
            // that climbs from p1 to p2.
            if (d1 < d2)
                stairSlope = -stairSlope;
        }
        if (SameValue(beamSlope, stairSlope))
            return true;
    }
    return false;
}

// The first element of a's type that is related to both records, parallel to b and shares more
// than 1 of length with it decides the answer. When none is found, or a shape or calculation
// object is missing, the answer is true.
bool IsOnThinnerParallelWall(IRDXRecord* a, IRDXRecord* b)
{
    const IQTKLineShape* bShape = GetRecordLineShape(b);
    const Ref<IQTKCalculatorEDO> aEdo = GetCalcEDO(a, true);
    const Ref<IQTKCalculatorEDO> bEdo = GetCalcEDO(b, true);
    if (!bShape || !aEdo || !bEdo)
        return true;
    TRecordList candidates;
    bEdo->GetRelatedByType(GetRecordElementTypeID(a), &candidates);
    for (const RecordRef& x : candidates) {
        const IQTKLineShape* xShape = GetRecordLineShape(x.get());
        if (!IsParallelLines(xShape, bShape) ||
            !GreaterThan(GetSubSegLength(xShape->GetLine(), bShape->GetLine()), 1.0))
            continue;
        if (aEdo->IndexOfRelated(x.get()) < 0)
            continue;
        // The wall is thinner than the parallel beam is deep.
        return LessThan(GetRecordPropFloat(b, "Thickness"), GetRecordPropFloat(x.get(), "SectionHeight"));
    }
    return true;
}

bool IsSameBottomElev(IRDXRecord* beam, IRDXRecord* face)
{
    const auto rated = RefCast<IQTKHasSectionInfoWithLengthRateCalcEDO>(GetCalcEDO(beam, true));
    const IQTKLineShape* beamShape = GetRecordLineShape(beam);
    const IQTKElementDrawObj* faceObj = GetRecordDrawObj(face);
    const auto* faceShape = faceObj ? FastCast<const IQTKFaceShape>(faceObj->GetShape()) : nullptr;
    const IQTKFaceElevInfo* elev = faceShape ? faceShape->GetFaceElevInfo() : nullptr;
    // Both factors must be exactly 1.0, because only the beam's start point is compared below; any
    // other factor gives false.
    if (!rated || !beamShape || !elev || rated->GetLengthRate() != 1.0 || elev->GetSlopeFactor() != 1.0)
        return false;
    const TVRMPoint2d p = beamShape->GetLine().StartPt();
    return SameValue(elev->GetElevAt(p) - faceShape->GetElev(), beamShape->GetBottomElevAt(p));
}

bool IsWallWithinBeamWidth(IRDXRecord* beam, IRDXRecord* wall)
{
    const IQTKLineShape* beamShape = GetRecordLineShape(beam);
    const IQTKLineShape* wallShape = GetRecordLineShape(wall);
    if (!IsParallelLines(beamShape, wallShape))
        return false;
    const double thickness = GetRecordPropFloat(wall, "Thickness");
    const double sectionWidth = GetRecordPropFloat(beam, "SectionWidth");
    // A wall thicker than the beam section can never fit, so the bands need not be built.
    if (GreaterThan(thickness, sectionWidth))
        return false;
    IRDXRecord* placing = wall;
    // For anything but a plain wall the axis offset is read from the parent where there is one,
    // while line and thickness still come from the element itself.
    if (GetRecordElementTypeID(wall) != CWallType)
        if (const IQTKElementDrawObj* drawObj = GetRecordDrawObj(wall); drawObj && drawObj->GetParentRecord())
            placing = drawObj->GetParentRecord();
    const TVRMCustomLine2d& beamLine = beamShape->GetLine();
    const TVRMCustomLine2d& wallLine = wallShape->GetLine();
    // "AxisOffset" when the element states it, else where its shape lies
    // (a drawn element without the property is centred on its axis).
    const IQTKLineShape* placingShape = GetRecordLineShape(placing);
    // The beam line is the reference, so its own distance is 0. A 300 beam with offset 150 spans
    // [-150, 150]; a 200 wall with offset 100 running the same way at distance 50 spans [-50, 150]
    // and fits, but at 60 it reaches 160 and does not.
    const TBand beamBand =
        BandAcross(0.0, true, sectionWidth, GetRecordPropFloat(beam, "AxisOffset", beamShape->GetAxisOffset()));
    const TBand wallBand = BandAcross(
        SignedStartDistance(wallLine, beamLine), TVRMPositionFunc2d::IsSameDirection(beamLine, wallLine), thickness,
        GetRecordPropFloat(placing, "AxisOffset", placingShape ? placingShape->GetAxisOffset() : 0.0));
    return IsBandWithin(wallBand, beamBand);
}

// Coinciding planes must also face the same way: normals (0, 0, 1) and (0, 0, -1) are not the same
// plane here.
bool IsSamePlane(const TVRMPlane3d& a, const TVRMPlane3d& b)
{
    if (!a.IsSuperposition(b, CVRMPlaneEpsilon))
        return false;
    const TVRMVector3d& n = a.GetNormal();
    const TVRMVector3d& m = b.GetNormal();
    return SameValue(n.x, m.x) && SameValue(n.y, m.y) && SameValue(n.z, m.z);
}

bool HasOneRelatedAtTopElev(IRDXRecord* record, int elementTypeId)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(record, true);
    if (!drawObj || !edo)
        return false;
    TRecordList related;
    if (!edo->GetRelatedByType(elementTypeId, &related))
        return false;
    const TVRMBox3d box = drawObj->GetBox();
    // Room horizon elements are compared with the bottom of this element's box, all other types
    // with its top.
    const double reference = elementTypeId == CRoomHorizonType ? box.min.z : box.max.z;
    int count = 0;
    // The loop stops at the second match since the answer is then settled. At reference 3000,
    // related tops of 2995 and 3008 both match, so the result is false. An element without
    // "TopElev" is compared as 0.
    for (const RecordRef& other : related)
        if (SameValue(GetRecordPropFloat(other.get(), "TopElev"), reference, CTopElevTol) && ++count > 1)
            break;
    return count == 1;
}

bool IsOpeningInWall(IRDXRecord* wall, IRDXRecord* opening)
{
    const IQTKElementDrawObj* openingObj = GetRecordDrawObj(opening);
    if (!openingObj)
        return false;
    // An opening of any other type is judged through its parent's axis, and only for being
    // parallel to the wall; a ribbon opening goes on to the band test.
    if (!IsRibbonOpeningType(openingObj->GetElementTypeID()))
        return IsLineEntsParallel(wall, openingObj->GetParentRecord());
    const IQTKLineShape* wallShape = GetRecordLineShape(wall);
    const IQTKLineShape* openingShape = GetDrawObjLineShape(openingObj);
    if (!IsParallelLines(wallShape, openingShape))
        return false;
    const TVRMCustomLine2d& wallLine = wallShape->GetLine();
    const TVRMCustomLine2d& openingLine = openingShape->GetLine();
    // Both bands are measured from the wall's line, and the opening must fit entirely between the
    // wall's faces.
    const TBand wallBand = BandAcross(0.0, true, wallShape->GetWidth(), wallShape->GetAxisOffset());
    const TBand openingBand = BandAcross(SignedStartDistance(openingLine, wallLine),
                                         TVRMPositionFunc2d::IsSameDirection(wallLine, openingLine),
                                         openingShape->GetWidth(), openingShape->GetAxisOffset());
    return IsBandWithin(openingBand, wallBand);
}

// Compares elevations only; the position in plan is left to the related list. A type that is no
// opening gives false, while an opening lacking the shape it needs gives true.
bool IsOpeningOutsideSlab(IRDXRecord* opening)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(opening);
    const int type = drawObj ? drawObj->GetElementTypeID() : -1;
    // Doors, windows, door-windows, openings and alcoves stand on their point;
    // ribbon openings along their line. Nothing else is an opening.
    const bool ribbon = IsRibbonOpeningType(type);
    if (!ribbon && !(type >= 4 && type <= 7) && type != CAlcoveType)
        return false;
    const TQTKElementTypeSet types = ribbon ? MakeElementTypeSet({CSlabType, CSlabType2, CRoomHorizonType})
                                            : MakeElementTypeSet({CSlabType, CSlabType2});
    const IQTKLineShape* line = ribbon ? GetDrawObjLineShape(drawObj) : nullptr;
    const auto* point = ribbon ? nullptr : FastCast<const IQTKPointShape>(drawObj->GetShape());
    if (ribbon ? !line : !point)
        return true;
    for (const RecordRef& holder : RelatedOfTypes(opening, types)) {
        const bool room = GetRecordElementTypeID(holder.get()) == CRoomHorizonType;
        // Slabs count only when they are explicitly marked as non-floor slabs; room horizon
        // elements need no such mark.
        if (!room && !IsNonFloorSlabRecord(holder.get()))
            continue;
        const IQTKElementDrawObj* holderObj = GetRecordDrawObj(holder.get());
        const auto* face = holderObj ? FastCast<const IQTKFaceShape>(holderObj->GetShape()) : nullptr;
        const IQTKFaceElevInfo* elev = face ? face->GetFaceElevInfo() : nullptr;
        if (!elev)
            continue;
        // A room horizon element has no depth, so the bottom must lie at its elevation. A slab 120
        // thick with its top at 3000 accepts bottoms from 2880 to 3000.
        const double thickness = room ? 0.0 : GetRecordPropFloat(holder.get(), "Thickness");
        // The bottom lies within [top - thickness, top] of the holder there.
        auto within = [&](const TVRMPoint2d& p, double bottom) {
            const double top = elev->GetElevAt(p);
            return GreaterEqualThan(bottom, top - thickness) && LessEqualThan(bottom, top);
        };
        // A ribbon opening needs both ends within the same holder, each checked against the
        // holder's elevation at that point, so sloping holders are handled.
        if (ribbon ? within(line->GetLine().StartPt(), line->GetStartPtBottomElev()) &&
                         within(line->GetLine().EndPt(), line->GetEndPtBottomElev())
                   : within(point->GetInsertPt(), drawObj->GetBox().min.z))
            return false;
    }
    return true;
}

bool FindOpeningWall(IRDXRecord* opening, RecordRef& wall)
{
    // Cleared first, so the caller never keeps an earlier wall when the result is false.
    wall = nullptr;
    const IQTKLineShape* openingShape = GetRecordLineShape(opening);
    if (!openingShape)
        return false;
    // Every parallel one is taken in turn: the last in related-list order stays.
    for (const RecordRef& candidate : RelatedOfTypes(opening, WallLikeTypes()))
        if (IsParallelLines(openingShape, GetRecordLineShape(candidate.get())))
            wall = candidate;
    return wall != nullptr;
}

bool IsOpeningOnFaceSide(IRDXRecord* finish, IRDXRecord* opening)
{
    const IQTKElementDrawObj* finishObj = GetRecordDrawObj(finish);
    const IQTKElementDrawObj* openingObj = GetRecordDrawObj(opening);
    const IQTKLineShape* finishShape = GetDrawObjLineShape(finishObj);
    const IQTKLineShape* openingShape = GetDrawObjLineShape(openingObj);
    if (!IsParallelLines(finishShape, openingShape))
        return false;
    IRDXRecord* host = finishObj->GetParentRecord();
    // Sharing the same parent settles the question without measuring; widths and distance matter
    // only for an opening that belongs elsewhere.
    if (host && openingObj->GetParentRecord() == host)
        return true;
    const IQTKLineShape* hostShape = GetRecordLineShape(host);
    if (!hostShape)
        return false;
    const double hostL = hostShape->GetLeftWidth(), hostR = hostShape->GetRightWidth();
    const double openingL = openingShape->GetLeftWidth(), openingR = openingShape->GetRightWidth();
    const double d = SignedStartDistance(openingShape->GetLine(), hostShape->GetLine());
    if (TVRMPositionFunc2d::IsSameDirection(hostShape->GetLine(), openingShape->GetLine()))
        return d >= 0.0 ? LessEqualThan(d, openingR + (hostL - hostR)) : LessEqualThan(-d, hostR + openingL - openingR);
    return d >= 0.0 ? LessEqualThan(d, (hostL - hostR + openingL) - openingR) : LessEqualThan(-d, openingR + hostR);
}

// Openings of types 4 to 7 are judged by their parent and give false without one; ribbon openings
// are judged by their own line. Everything else, including a record without a draw object, counts
// as being on the element.
bool IsHoleOnLineEnt(IRDXRecord* lineEnt, IRDXRecord* hole)
{
    const IQTKElementDrawObj* holeObj = GetRecordDrawObj(hole);
    const int type = holeObj ? holeObj->GetElementTypeID() : -1;
    if (type >= 4 && type <= 7) {
        IRDXRecord* parent = holeObj->GetParentRecord();
        return parent && IsLineEntsParallel(lineEnt, parent);
    }
    if (IsRibbonOpeningType(type))
        return IsLineEntsParallel(lineEnt, hole);
    return true;
}

bool IsAloneColumn(IRDXRecord* column)
{
    const IQTKElementDrawObj* columnObj = GetRecordDrawObj(column);
    const auto* point = columnObj ? FastCast<const IQTKPointShape>(columnObj->GetShape()) : nullptr;
    if (!point)
        return true;
    const TVRMMultiPolygon2d& outline = point->GetOutline();
    for (const RecordRef& wall : RelatedOfTypes(column, WallLikeTypes())) {
        // Contact with the column is required first, so a related wall that does not reach it
        // cannot end the search.
        if (!IsLineEntAndPointEntInt(wall.get(), column, CColumnContactTol))
            continue;
        const TVRMCustomLine2d* mid = GetMidLineOf(wall.get());
        if (!mid)
            continue;
        std::vector<TVRMPoint2d> points;
        // Two tests are needed because a middle line may cross no edge of the outline; the
        // position of its start point then decides.
        if (TVRMIntersectFunc2d::Intersect(*mid, outline, points) > 0 ||
            TVRMPositionFunc2d::PointPosition(mid->StartPt(), outline) != 2)
            return false;
    }
    return true;
}

// Unlike IsAloneColumn, this asks for contact at the given height and ignores where the wall's
// middle line runs, so one wall touching there is enough to give false.
bool IsIndependentColumn(IRDXRecord* column, bool atFloor, double elevation)
{
    for (const RecordRef& wall : RelatedOfTypes(column, WallLikeTypes()))
        if (IsLineEntAndPointEntIntOnHeight(wall.get(), column, atFloor, elevation))
            return false;
    return true;
}

// Two records without an element type both read as -1 and therefore count as the same type.
bool IsSameElementType(IRDXRecord* a, IRDXRecord* b)
{
    return GetRecordElementTypeID(a) == GetRecordElementTypeID(b);
}
