/*
 * Computes the waterproofing areas of a floor finish: the flat sheet, its up-turns along the
 * edges, and what neighbouring elements take off or add. Calculate lets through only floors that
 * need waterproofing and passes them to the rule's CalculateWaterProof. The original-area rules
 * build a plan polygon and give it to the shell or up-turn builders; the other rules take one
 * neighbour at a time and return its share. The helpers at the top find an opening's wall, bottom
 * and footprint for these rules. Opening deductions read the sheet polygon held by the floor's
 * calculation object and give 0 when it has none.
 */
#include "Calculator/Strategies/FinishStrategies/QTKFloorFinishWaterProofCalculator.h"

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonOpeningMeasures.h"
#include "Calculator/Common/QTKCalculatorCommonPlanLine.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorCommonRelations.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKFinishCalc.h"
#include "Calculator/Common/QTKRibbonCalcEDOIntf.h"
#include "Calculator/Common/QTKRoomHorizonCalcEDOIntf.h"
#include "Calculator/Common/QTKShapeOf.h"
#include "Calculator/Strategies/Common/QTKSizeLimit.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishCalcCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// Serves as the tolerance for lengths and elevations in mm and also, unchanged, for areas in mm²,
// for instance as the smallest area in DeductByOutWallPointEdo.
constexpr double CLengthTol = 0.0010123456789;
// Used only for direction tests between an outline's edges and a wall's line; lengths are compared
// with CLengthTol.
constexpr double CParallelTol = 0.002;
constexpr double CQTKPointThreeArea = 300000.0;  // 0.3 m²

// The deductions by solid, door, point element and slab hole ask this first and give 0 for another
// floor type. The plain threshold, alone-wall and partition-wall rules do not ask it.
bool IsRoomFloor(IRDXRecord* floor)
{
    return GetRecordElementTypeID(floor) == 33;
}

// These two types get their wall from FindOpeningWall and not from their parent record, so the
// wall helpers below branch on this test before reading a thickness.
bool IsRibbon(int type)
{
    return type == 8 || type == 9;
}

// The opening's host wall (its parent); nil without one.
IRDXRecord* HostWall(IRDXRecord* opening)
{
    // A record without a draw object is treated like one without a parent, so callers have only
    // one null case to handle.
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(opening);
    return drawObj ? drawObj->GetParentRecord() : nullptr;
}

// Without a wall the thickness is 0, so a threshold depth that is a plain multiple of it makes the
// area 0 instead of failing.
double HostWallThickness(IRDXRecord* opening)
{
    IRDXRecord* wall = HostWall(opening);
    return wall ? GetRecordPropFloat(wall, "Thickness") : 0.0;
}

// The "Thickness" of the wall a ribbon window or opening runs along; none
// without such a wall.
std::optional<double> FoundWallThickness(IRDXRecord* opening)
{
    RecordRef wall;
    // An empty result keeps "no wall" apart from a wall of thickness 0. Some callers then drop the
    // opening, others go on with value_or(0.0).
    if (!FindOpeningWall(opening, wall))
        return std::nullopt;
    return GetRecordPropFloat(wall.get(), "Thickness");
}

// The wall the opening stands in: a ribbon one's found wall, else its host
// wall, whole; 0 without one.
double OpeningWallThickness(IRDXRecord* opening)
{
    // The parent lookup is not tried for a ribbon opening: if no wall is found along it, the
    // thickness is 0 even when the record has a parent.
    if (IsRibbon(GetRecordElementTypeID(opening)))
        return FoundWallThickness(opening).value_or(0.0);
    return HostWallThickness(opening);
}

// The elevation of the opening's bottom: its floor's structural elevation plus
// its height above the floor (a door-window by its door).
double GetOpeningBottomElev(IRDXRecord* opening)
{
    const double floorElev = GetFloorStructuralElev(opening);
    // Types not listed, among them the type 13 that the threshold calculation passes in, count as
    // standing at the floor's structural elevation. For a structural elevation of 3000 and an
    // AboveFloorHeight of 900, a window's bottom is at 3900.
    switch (GetRecordElementTypeID(opening)) {
        case 4:
        case 5:
        case 7:
            return floorElev + GetRecordPropFloat(opening, "AboveFloorHeight");
        case 6:
            return floorElev + GetRecordPropFloat(opening, "DoorAboveFloorHeight");
        default:
            return floorElev;
    }
}

// Both ends of a ribbon opening's bottom lie at the elevation.
bool IsRibbonBottomAt(IRDXRecord* ribbon, double elev)
{
    // Both ends are compared because the bottom may slope. One end off the level is enough to send
    // the opening to the solid or section calculation instead of the plain one.
    const TQTKLineEndElevs ends = GetLineEndElevs(ribbon);
    return SameValue(ends.startBottom, elev, CLengthTol) && SameValue(ends.endBottom, elev, CLengthTol);
}

// Gives the host wall's line shape or raises an error that names the opening. RaiseShapeLacking
// must not return here, since the pointer is dereferenced right after it.
const IQTKLineShape& HostWallLineShape(IRDXRecord* opening)
{
    IRDXRecord* wall = HostWall(opening);
    const IQTKLineShape* shape = wall ? GetRecordLineShape(wall) : nullptr;
    if (!shape)
        RaiseShapeLacking(GetRecordDrawObj(opening), "host wall");
    return *shape;
}

// The plan outline of the opening's host wall.
const TVRMMultiPolygon2d& HostWallOutline(IRDXRecord* opening)
{
    // Called for its check alone: it raises when the host wall or its line shape is missing, so
    // the next line can rely on having a wall.
    HostWallLineShape(opening);
    return ShapeOf(GetRecordDrawObj(HostWall(opening))).GetOutline();
}

// The door part of a door-window's footprint: cut off at the side edge
// after the first edge as wide as the opening running along the wall, within
// the host wall's outline.
std::unique_ptr<TVRMMultiPolygon2d> GetDoorPartPolygon(IRDXRecord* doorWindow)
{
    const TVRMMultiPolygon2d& outline = ShapeOf(GetRecordDrawObj(doorWindow)).GetOutline();
    const TVRMCustomLine2d& wallLine = HostWallLineShape(doorWindow).GetLine();
    const TVRMMultiPolygon2d& wallOutline = HostWallOutline(doorWindow);
    // An empty footprint gives an empty polygon, which callers measure as 0; it also keeps
    // GetItems(0) below from reading a ring that is not there.
    if (outline.GetCount() == 0)
        return std::make_unique<TVRMMultiPolygon2d>();
    // Only the first ring is searched for the edge that places the cut, but the cut is then
    // applied to the whole outline.
    const TVRMPolygon2d& ring = outline.GetItems(0);
    const int count = ring.GetEdgeCount();
    const double width = GetOpeningSize(GetRecordDrawObj(doorWindow), "OpeningWidth");
    int along = -1;
    // The edge must both run along the wall and be as long as the opening is wide; the first match
    // wins, so the order of the ring's edges decides which side is taken.
    for (int i = 0; i < count && along < 0; ++i) {
        const TVRMCustomLine2d edge = ring.GetEdge(i);
        if (TVRMPositionFunc2d::IsParallel(edge, wallLine, CParallelTol) && SameValue(edge.Length(), width, CLengthTol))
            along = i;
    }
    // No edge fits, so no door part can be told apart and the whole footprint inside the wall is
    // used.
    if (along < 0)
        return TVRMIntersectFunc2d::IntPolygon(outline, wallOutline);
    // The ring runs counter-clockwise: the part kept lies left of the cut.
    TVRMMultiPolygon2d left, right;
    // The cut runs along the third edge after the one found, and the remainder wraps the index
    // round the ring: with 8 edges and a match at 6, (6 + 3) % 8 picks edge 1.
    TVRMIntersectFunc2d::Cut(outline, ring.GetEdge((along + 3) % count), left, right);
    // The footprint may reach beyond the wall's faces, so the door part is trimmed to the wall
    // before anyone measures it.
    return TVRMIntersectFunc2d::IntPolygon(left, wallOutline);
}

// Takes the part by value and owns it, so that callers can pass a freshly built polygon straight
// in and have it freed here.
double AreaIn(std::unique_ptr<TVRMMultiPolygon2d> part, const TVRMMultiPolygon2d& polygon)
{
    return TVRMIntersectFunc2d::IntPolygon(*part, polygon)->Area();
}

// The footprint of an opening in the sheet's polygon. Doors, windows,
// openings and door-windows only measure; a ribbon opening off the floor's top
// takes its part in the wall off the sheet.
double DeductOpeningFromWaterProof(IRDXRecord* floor, IRDXRecord* opening)
{
    const double topElev = GetRecordPropFloat(floor, "TopElev");
    // The reference must live to the end of the function, because edo and sheet below are plain
    // pointers into the object it holds.
    Ref<IQTKCalculatorEDO> hold = GetCalcEDO(floor, true);
    auto* edo = FastCast<IQTKRoomHorizonCalcEDO>(hold.get());
    QTK_ASSERT_MSG(edo != nullptr, "a room floor face");
    const TVRMMultiPolygon2d* sheet = edo->GetWaterProofOriginalPolygon();
    if (!sheet)
        return 0.0;
    const int type = GetRecordElementTypeID(opening);
    if (type == 4 || type == 5 || type == 7) {
        // An opening with a sill does not interrupt the sheet: for a floor top at 3000, a window
        // whose bottom is at 3900 gives 0, a door at 3000 is measured.
        if (!SameValue(GetOpeningBottomElev(opening), topElev, CLengthTol))
            return 0.0;
        const TVRMMultiPolygon2d& outline = ShapeOf(GetRecordDrawObj(opening)).GetOutline();
        // The footprint is trimmed twice, first to the host wall and then to the sheet, so parts
        // projecting from the wall or lying off the sheet do not count.
        return AreaIn(TVRMIntersectFunc2d::IntPolygon(outline, HostWallOutline(opening)), *sheet);
    }
    if (type == 6)
        return AreaIn(GetDoorPartPolygon(opening), *sheet);
    if (!IsRibbon(type))
        return 0.0;
    RecordRef wall;
    // A ribbon opening that runs along no wall has no part in a wall to measure, so it counts as
    // nothing rather than as an error.
    if (!FindOpeningWall(opening, wall))
        return 0.0;
    const IQTKLineShape* wallShape = GetRecordLineShape(wall.get());
    const IQTKLineShape* own = GetRecordLineShape(opening);
    // The error names the record that lacks the shape: the wall if its shape is missing, otherwise
    // the opening.
    if (!wallShape || !own)
        RaiseShapeLacking(GetRecordDrawObj(wallShape ? opening : wall.get()), "line shape");
    if (IsRibbonBottomAt(opening, topElev)) {
        // The opening's ends are carried over to the wall's own line, so the band follows the
        // wall's axis even when the opening's line lies beside it.
        const TVRMCustomLine2d stretch =
            TVRMPositionFunc2d::SubSeg(wallShape->GetLine(), own->GetLine().StartPt(), own->GetLine().EndPt());
        TVRMMultiPolygon2d band;
        // The two distances lie on either side of the axis and add up to the wall's width: with a
        // width of 200 and an axis offset of 50 they are 50 and 150.
        band.Add(TVRMPolygon2d::CreateBand(stretch, wallShape->GetAxisOffset(),
                                           wallShape->GetWidth() - wallShape->GetAxisOffset()));
        return TVRMIntersectFunc2d::IntPolygon(band, *sheet)->Area();
    }
    // The bottom is not level with the floor's top, so a plan band would be wrong; the sheet is
    // cut with the part of the opening's solid that lies in the wall.
    const auto solid = HoldOriginalSolid(opening);
    const Ref<IQTKCalculatorEDO> wallEdo = GetCalcEDO(wall.get(), true);
    const Ref<IQTKPolyhedron3dIntf> wallSolid = wallEdo ? wallEdo->GetRelationPolyhedronIntf() : nullptr;
    if (!solid)
        RaiseShapeLacking(GetRecordDrawObj(opening), "solid");
    if (!wallSolid || !wallSolid->GetPolyhedron())
        RaiseShapeLacking(GetRecordDrawObj(wall.get()), "solid");
    // The boolean operation changes its first operand, so it works on a copy and the opening's
    // held solid stays as it was.
    TVRMPolyhedron3d inWall = *solid;
    TVRMNewPolyBooleanOperator::BooleanOperate(inWall, *wallSolid->GetPolyhedron(), 0);
    return SubtractFromWaterProofSheet(floor, opening, inWall, 1);
}

// The sheet turned into an opening standing at the floor's top: the length of
// its bottom in the floor times Depth.
double CalcOpeningThresholdWaterProofArea(IRDXRecord* floor, IRDXRecord* opening, double depth)
{
    const double topElev = GetRecordPropFloat(floor, "TopElev");
    const TVRMMultiPolygon2d& floorOutline = ShapeOf(GetRecordDrawObj(floor)).GetOutline();
    const int type = GetRecordElementTypeID(opening);
    // Type 13 is accepted here although the sheet deduction above has no branch for it; its bottom
    // is taken as the floor's structural elevation.
    if (type == 4 || type == 5 || type == 7 || type == 13) {
        if (!SameValue(GetOpeningBottomElev(opening), topElev, CLengthTol))
            return 0.0;
        // Length times depth gives the area in mm²: a bottom of 900 in the floor with a depth of
        // 100 gives 90000.
        return CalcHoleBottomLengthInFloor(opening, floorOutline, floor) * depth;
    }
    if (type == 6) {
        if (!SameValue(GetOpeningBottomElev(opening), topElev, CLengthTol))
            return 0.0;
        const TVRMCustomLine2d& wallLine = HostWallLineShape(opening).GetLine();
        const auto doorPart = GetDoorPartPolygon(opening);
        // The door part is already trimmed to the wall; what remains after this cut is the strip
        // of wall under the door that the floor's outline covers.
        const auto door = TVRMIntersectFunc2d::IntPolygon(*doorPart, floorOutline);
        // The door's stretch along the wall: half the edges of its part in
        // the floor that run along the wall; a door part only touching the
        // floor (the floor drawn to the wall's face) by the edge it shares.
        std::vector<TVRMCustomLine2d> edges;
        // An overlapping strip has an edge along the wall on each of its two sides, hence the
        // halving at the end: a 900 door gives 1800 of edges and a length of 900. A shared edge is
        // found once and is not halved.
        const bool overlaps = door->Area() > 0.0;
        if (overlaps) {
            for (const TVRMPolygon2d& ring : door->Items())
                for (int i = 0; i < ring.GetEdgeCount(); ++i)
                    edges.push_back(ring.GetEdge(i));
        } else {
            // Collects the stretches where the two outlines run on each other within the
            // tolerance, which is all there is to measure when the areas do not overlap.
            TVRMIntersectFunc2d::SubLines(*doorPart, floorOutline, edges, CLengthTol);
        }
        double along = 0.0;
        // Edges across the wall are the strip's ends and say nothing about the door's width, so
        // they are left out of the sum.
        for (const TVRMCustomLine2d& edge : edges)
            if (TVRMPositionFunc2d::IsParallel(edge, wallLine, CParallelTol))
                along += edge.Length();
        return (overlaps ? along / 2.0 : along) * depth;
    }
    if (!IsRibbon(type))
        return 0.0;
    if (IsRibbonBottomAt(opening, topElev)) {
        // The call needs this variable, but the side it may report plays no part in the area.
        int side = 0;
        return CalcHoleBottomLength(floor, opening, side) * depth;
    }
    // A ribbon opening whose bottom runs through the floor's top: the stretch
    // of its outline on the wall at that level.
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(opening, true);
    auto* ribbon = FastCast<IQTKRibbonOpeningCalcEDO>(edo.get());
    const IQTKLineShape* own = GetRecordLineShape(opening);
    if (!ribbon || !own)
        RaiseShapeLacking(GetRecordDrawObj(opening), "line shape");
    // The section is the opening's outline on the wall, with length along x and height along y. An
    // opening without a section, or with an empty one, has no stretch to add.
    const Ref<IQTKSectionPoly> section = ribbon->GetSectionPolyOnWall(nullptr);
    const TVRMMultiPolygon2d* polygon = section ? section->GetPolygon() : nullptr;
    if (!polygon || polygon->GetCount() == 0)
        return 0.0;
    const double sectionBottom = polygon->GetItems(0).Box().min.y;
    // Converts the floor's top into the section's own heights by matching the section's lowest
    // point with the lowest point of the opening's box. With a section bottom of 0, a box bottom
    // of 2900 and a floor top of 3000, y is 100.
    const double y = sectionBottom - GetRecordDrawObj(opening)->GetBox().min.z + topElev;
    std::vector<TVRMCustomLine2d> pieces;
    // A level line over the opening's full length is cut by the section. It may fall into several
    // pieces where the outline is notched, and a level above or below the section yields none.
    TVRMIntersectFunc2d::Intersect(TVRMCustomLine2d(TVRMPoint2d{0.0, y}, TVRMPoint2d{own->GetLine().Length(), y}),
                                   *polygon, pieces, CLengthTol);
    double length = 0.0;
    for (const TVRMCustomLine2d& piece : pieces)
        length += piece.Length();
    return length * depth;
}

}  // namespace

// Common entry of the rules here. A floor without a draw object or property values counts as not
// needing waterproofing. The object is passed on unchecked, because the original-area rules ignore
// it; the up-turn and horizontal rules assert it themselves.
double TQTKFloorFinishWaterProofRule::Calculate(const RecordRef& subject, const RecordRef& object,
                                                const TableSourceRef& /*business*/, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject != nullptr);
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(subject.get());
    const IPropValues* values = drawObj ? drawObj->GetPropValues() : nullptr;
    if (!values || values->GetInteger("NeedCalcWaterProof", 0) == 0)
        return 0.0;
    return CalculateWaterProof(subject.get(), object.get(), ruleContext);
}

// Builds the floor's base quantity. The subclass chooses the kind of polygon and the quantity;
// without a kind the result is 0. The polygon is built, cut by parapets where that applies, and
// then handed over to the builder of the quantity.
double TQTKFloorFinishWaterProofOriginalRule::CalculateWaterProof(IRDXRecord* floor, IRDXRecord* /*object*/,
                                                                  const TableSourceRef& ruleContext)
{
    const std::optional<TQTKHorizonPolyKind> kind = PolyKind();
    if (!kind)
        return 0.0;
    const TQTKWaterProofQuantity quantity = Quantity();
    const bool upturns = quantity != TQTKWaterProofQuantity::Horizontal;
    // Only up-turns have heights along the edges, so a horizontal quantity does not read them and
    // works with a null list.
    TQTKEdgeValueList heights = upturns ? GetWaterProofEdgeHeights(floor) : TQTKEdgeValueList();
    // An empty list is passed as null. Otherwise this points into heights, which must stay alive
    // and in place through every call below, as the polygon builder, the parapet cut and the
    // up-turn builders share it.
    TQTKEdgeValueList* list = heights.empty() ? nullptr : &heights;

    // Partition walls standing on the floor are cut out unless the walls come
    // first; never out of the up-turns' polygon less the main walls.
    const bool cut = GetIntervalWallAndFinishPriority(ruleContext) == 0;
    // With priority 0 a horizontal quantity sets both partition flags and an up-turn quantity only
    // withPartitionWalls; with another priority both are false.
    TQTKHorizonPolyOptions options;
    options.elevTestA = true;
    options.elevTestB = true;
    options.withPartitionWalls = cut;
    options.keepInnerPartition = cut && !upturns;
    options.edgeValues = list;
    std::unique_ptr<TVRMMultiPolygon2d> polygon = BuildHorizonPolyOfKind(floor, *kind, options);
    if (*kind != TQTKHorizonPolyKind::DeductedMainWall) {
        // Read from the polygon as it was built, before the parapets are cut out, since the cut
        // can change its edges.
        const bool collinear = HasCollinearEdges(*polygon);
        // Parapets standing on the floor go with the partition walls.
        if (cut)
            SubtractParapets(floor, polygon, list, collinear);
    }
    // Each case moves the polygon into its builder, so it must not be used after the switch. The
    // up-turn cases also pass the edge heights together with the general height from the rule
    // context.
    switch (quantity) {
        case TQTKWaterProofQuantity::Horizontal:
            return BuildHorizonWaterProofShell(floor, std::move(polygon));
        case TQTKWaterProofQuantity::Vertical:
            return BuildVerticalWaterProofCalcs(floor, std::move(polygon), list,
                                                GetVerticalWaterProofHeight(ruleContext));
        case TQTKWaterProofQuantity::AddToHorizon:
            return BuildVerticalWaterProofCalcsAdd(floor, std::move(polygon), list,
                                                   GetVerticalWaterProofHeight(ruleContext));
    }
    // Reached only when the quantity matches none of the cases.
    return 0.0;
}

// ---------------------------------------------------------------------------
// Up-turn rules

double TQTKFloorFinishWaterProofUpturnRule::CalculateWaterProof(IRDXRecord* floor, IRDXRecord* object,
                                                                const TableSourceRef& ruleContext)
{
    // Up-turn rules measure one neighbour against the floor, so unlike the original-area rules
    // they cannot run without an object.
    QTK_ASSERT(object != nullptr);
    // The subclass names the list its rule works on. None switches the rule off before any
    // geometry is read; the other choices shrink to one flag handed down to CalculateUpturn.
    const TQTKUpturnList list = List();
    if (list == TQTKUpturnList::None)
        return 0.0;
    return CalculateUpturn(floor, object, ruleContext, list == TQTKUpturnList::WithSheet);
}

double TQTKFloorFinishWaterProofUpturnDeductRule::CalculateUpturn(IRDXRecord* floor, IRDXRecord* object,
                                                                  const TableSourceRef& /*ruleContext*/, bool withSheet)
{
    // The rule only supplies its area check and the list flag; the shared subtraction works out
    // and returns the area.
    return SubtractFromVerticalWaterProofs(floor, object, AreaCheck(), withSheet);
}

// Adds the sheet on the sides of an opening: the side length in contact with the up-turns times
// the depth given by the subclass. Sides of 600 in all and a depth of 100 give 60000.
double TQTKFloorFinishWaterProofRevealAddRule::CalculateUpturn(IRDXRecord* floor, IRDXRecord* object,
                                                               const TableSourceRef& /*ruleContext*/, bool withSheet)
{
    const double sides = CalcWaterProofHoleSideLength(floor, object, withSheet);
    // Leaves before Depth is asked, so an opening that does not touch the up-turns costs no wall
    // search or property reads.
    if (sides == 0.0)
        return 0.0;
    const double depth = Depth(object);
    const double area = sides * depth;
    // The condition governs only the recorded expression; the returned area does not depend on it.
    if (!SameValue(area, 0.0, CLengthTol) && !GIsDetailMode)
        AddAreaExprDetail(floor, object, sides, depth, 1.0, true);
    return area;
}

// The reveal is counted to the middle of the wall: a wall of 200 gives a depth of 100.
double TQTKFloorFinishWaterProofWallHoleSideRule::Depth(IRDXRecord* opening) const
{
    return OpeningWallThickness(opening) / 2.0;
}

double TQTKFloorFinishWaterProofFrameInsideHoleSideRule::Depth(IRDXRecord* opening) const
{
    // With a wall of 200, a frame of 60 and an offset of 20 the depth is (200 - 60) / 2 + 20 = 90.
    return (OpeningWallThickness(opening) - GetRecordPropFloat(opening, "FrameThickness")) / 2.0 +
           GetRecordPropFloat(opening, "FrameOffset");
}

double TQTKFloorFinishWaterProofFrameOutSideHoleSideRule::Depth(IRDXRecord* opening) const
{
    // A ribbon opening's wall counts whole here as for any other opening.
    return (OpeningWallThickness(opening) + GetRecordPropFloat(opening, "FrameThickness")) / 2.0 +
           GetRecordPropFloat(opening, "FrameOffset");
}

// An alcove carries its own depth, so no wall is looked up.
double TQTKFloorFinishWaterProofAlcoveSideRule::Depth(IRDXRecord* opening) const
{
    return GetRecordPropFloat(opening, "Depth");
}

double TQTKFloorFinishWaterProofSideAddRule::CalculateUpturn(IRDXRecord* floor, IRDXRecord* object,
                                                             const TableSourceRef& ruleContext, bool withSheet)
{
    return CalcWaterProofColumnSideArea(floor, object, ruleContext, AreaCheck(), withSheet);
}

double TQTKFloorFinishWaterProofBeamSideAddRule::CalculateUpturn(IRDXRecord* floor, IRDXRecord* object,
                                                                 const TableSourceRef& ruleContext, bool withSheet)
{
    // Only a line element has beam sides; one without any shape fails naming it.
    if (!FastCast<const IQTKLineShape>(&ShapeOf(GetRecordDrawObj(object))))
        return 0.0;
    return CalcWaterProofBeamSideArea(floor, object, ruleContext, withSheet);
}

double TQTKFloorFinishWaterProofPartitionAddBackRule::CalculateUpturn(IRDXRecord* floor, IRDXRecord* object,
                                                                      const TableSourceRef& /*ruleContext*/,
                                                                      bool withSheet)
{
    // Partition walls are what the original rule's withPartitionWalls option concerns; another
    // wall has no share to give back here.
    if (!IsPartitionWallRecord(object))
        return 0.0;
    return SubtractFromUpturnPartitionCopies(floor, object, withSheet);
}

// ---------------------------------------------------------------------------
// Horizontal rules

double TQTKFloorFinishWaterProofHorizonRule::CalculateWaterProof(IRDXRecord* floor, IRDXRecord* object,
                                                                 const TableSourceRef& ruleContext)
{
    QTK_ASSERT(object != nullptr);
    return CalculateHorizon(floor, object, ruleContext);
}

namespace {

// The element's own solid taken off the sheet.
double SubtractOwnSolidFromSheet(IRDXRecord* floor, IRDXRecord* element, int kinds)
{
    // Raises instead of returning 0 when the element has no solid, so a missing shape is not
    // mistaken for an element that misses the sheet. The kinds value is passed on unchanged.
    const auto solid = HoldOriginalSolid(element);
    if (!solid)
        RaiseShapeLacking(GetRecordDrawObj(element), "solid");
    return SubtractFromWaterProofSheet(floor, element, *solid, kinds);
}

}  // namespace

double TQTKFloorFinishWaterProofDeductByFact::CalculateHorizon(IRDXRecord* floor, IRDXRecord* object,
                                                               const TableSourceRef& /*ruleContext*/)
{
    if (!IsRoomFloor(floor))
        return 0.0;
    const int type = GetRecordElementTypeID(object);
    // The stand-alone condition belongs to type 25 only; the other listed types are deducted
    // wherever they meet the sheet.
    const bool deducts =
        (type == 25 && IsAloneColumn(object)) || type == 15 || type == 52 || type == 53 || type == 82 || type == 83;
    return deducts ? SubtractOwnSolidFromSheet(floor, object, 1) : 0.0;
}

double TQTKFloorFinishWaterProofDeductByDoorOfHorizon::CalculateHorizon(IRDXRecord* floor, IRDXRecord* object,
                                                                        const TableSourceRef& /*ruleContext*/)
{
    if (!IsRoomFloor(floor))
        return 0.0;
    const int type = GetRecordElementTypeID(object);
    // A rule with a size limit looks only at type 7 and only above that limit. Without one, the
    // types 4 to 9 all go to the footprint calculation, which makes its own tests of type and
    // height.
    if (const std::optional<double> limit = SizeLimit()) {
        if (type != 7 || !IsPlanAreaAboveLimit(object, limit))
            return 0.0;
    } else if (type < 4 || type > 9) {
        return 0.0;
    }
    return DeductOpeningFromWaterProof(floor, object);
}

double TQTKFloorFinishWaterProofThresholdRule::CalculateHorizon(IRDXRecord* floor, IRDXRecord* object,
                                                                const TableSourceRef& ruleContext)
{
    // An empty depth means the rule does not apply to this opening, and its geometry is not
    // touched. Whether the opening stands at the floor's top is tested later, in the area
    // calculation.
    const std::optional<double> depth = Depth(object, ruleContext);
    return depth ? CalcOpeningThresholdWaterProofArea(floor, object, *depth) : 0.0;
}

std::optional<double> TQTKFloorFinishWaterProofAddByDoorOfHorizon_HalfWall::Depth(
    IRDXRecord* opening, const TableSourceRef& /*ruleContext*/) const
{
    // Type 13 and a ribbon opening without a wall get no depth and so add nothing. A wall of 240
    // gives 120.
    const int type = GetRecordElementTypeID(opening);
    if (type >= 4 && type <= 7)
        return HostWallThickness(opening) / 2.0;
    if (IsRibbon(type))
        if (const std::optional<double> wall = FoundWallThickness(opening))
            return *wall / 2.0;
    return std::nullopt;
}

std::optional<double> TQTKFloorFinishWaterProofAddByDoorOfHorizon_Wall::Depth(
    IRDXRecord* opening, const TableSourceRef& /*ruleContext*/) const
{
    // Unlike the half-wall rule, this one also covers type 13, by its own Depth instead of a wall
    // thickness.
    const int type = GetRecordElementTypeID(opening);
    std::optional<double> depth;
    if (type >= 4 && type <= 7)
        depth = HostWallThickness(opening);
    else if (type == 13)
        depth = GetRecordPropFloat(opening, "Depth");
    else if (IsRibbon(type))
        depth = FoundWallThickness(opening);
    // A depth of 0 within the tolerance is turned into "does not apply", which spares the length
    // calculation for an area that would be nothing.
    if (depth && SameValue(*depth, 0.0, CLengthTol))
        return std::nullopt;
    return depth;
}

std::optional<double> TQTKFloorFinishWaterProofAddByDoorOfHorizon_WallSetting::Depth(
    IRDXRecord* opening, const TableSourceRef& ruleContext) const
{
    const int type = GetRecordElementTypeID(opening);
    // The offset from the settings is added to the whole wall: 200 and an offset of 50 give 250.
    // It still applies when no wall is found, where the depth is the offset alone.
    const double offset = GetHorizonWaterProofOffsetLenOnHole(ruleContext);
    if (type >= 4 && type <= 7)
        return HostWallThickness(opening) + offset;
    if (IsRibbon(type))
        return FoundWallThickness(opening).value_or(0.0) + offset;
    return std::nullopt;
}

double TQTKFloorFinishWaterProofOpening3mmThresholdRule::CalculateHorizon(IRDXRecord* floor, IRDXRecord* object,
                                                                          const TableSourceRef& ruleContext)
{
    // The limit is in mm², and an opening of exactly that area is left out: 600 by 500 is 300000
    // and gives 0, while 600 by 600 is 360000 and passes.
    if (!IsRoomFloor(floor) || GetRecordElementTypeID(object) != 7 || !IsPlanAreaAboveLimit(object, CQTKPointThreeArea))
        return 0.0;
    // The base class is named explicitly; a plain call would come back to this override and never
    // end.
    return TQTKFloorFinishWaterProofThresholdRule::CalculateHorizon(floor, object, ruleContext);
}

std::optional<double> TQTKFloorFinishWaterProofAddByOpening3mmOfHorizon_HalfWall::Depth(
    IRDXRecord* opening, const TableSourceRef& /*ruleContext*/) const
{
    // No type test is needed, because CalculateHorizon above lets only type 7 reach this method;
    // the same holds for the two variants that follow.
    return HostWallThickness(opening) / 2.0;
}

std::optional<double> TQTKFloorFinishWaterProofAddByOpening3mmOfHorizon_Wall::Depth(
    IRDXRecord* opening, const TableSourceRef& /*ruleContext*/) const
{
    return HostWallThickness(opening);
}

std::optional<double> TQTKFloorFinishWaterProofAddByOpening3mmOfHorizon_WallSetting::Depth(
    IRDXRecord* opening, const TableSourceRef& ruleContext) const
{
    // The fraction of the wall's thickness is dropped before the offset is added: 200.7 with an
    // offset of 50 gives 250, where the general WallSetting rule gives 250.7.
    return std::trunc(HostWallThickness(opening)) + GetHorizonWaterProofOffsetLenOnHole(ruleContext);
}

double TQTKFloorFinishWaterProofDeductByAloneWall::CalculateHorizon(IRDXRecord* floor, IRDXRecord* object,
                                                                    const TableSourceRef& ruleContext)
{
    const bool cut = GetIntervalWallAndFinishPriority(ruleContext) == 0;
    // With priority 0 the original rule already builds its polygon with the partition walls cut
    // out, so deducting them here would count them twice.
    if (IsVirtualWallRecord(object) || (cut && IsPartitionWallRecord(object)))
        return 0.0;
    // Only a wall with at least one end inside the floor's outline is deducted; one that merely
    // passes through or lies along the edge gives 0.
    if (GetLineEndsInPolygon(object, ShapeOf(GetRecordDrawObj(floor)).GetOutline()) == 0)
        return 0.0;
    return SubtractOwnSolidFromSheet(floor, object, 1);
}

double TQTKFloorFinishWaterProofAddHorizon_PartitionWall::CalculateHorizon(IRDXRecord* floor, IRDXRecord* object,
                                                                           const TableSourceRef& ruleContext)
{
    // A wall exactly at the limit is kept: for a limit of 120, a thickness of 120 passes and 121
    // gives 0. Without a limit every thickness passes.
    if (const std::optional<double> limit = MaxThickness())
        if (GreaterThan(GetRecordPropFloat(object, "Thickness"), *limit, CLengthTol))
            return 0.0;
    // With the walls first, a wall ending inside the floor is deducted instead.
    const bool cut = GetIntervalWallAndFinishPriority(ruleContext) == 0;
    // This mirrors the alone-wall rule's end test, so that with the walls first the same wall is
    // not deducted there and added here.
    if (!cut && GetLineEndsInPolygon(object, ShapeOf(GetRecordDrawObj(floor)).GetOutline()) != 0)
        return 0.0;
    if (IsVirtualWallRecord(object))
        return 0.0;
    return SubtractFromWaterProofSheetCopy(floor, object, 3);
}

double TQTKFloorFinishWaterProofPointDeductRule::CalculateHorizon(IRDXRecord* floor, IRDXRecord* object,
                                                                  const TableSourceRef& /*ruleContext*/)
{
    // The floor type is tested first, so Deducts may assume a room floor and its area measurement
    // is skipped for the rest.
    if (!IsRoomFloor(floor) || !Deducts(floor, object))
        return 0.0;
    return SubtractOwnSolidFromSheet(floor, object, 1);
}

bool TQTKFloorFinishWaterProofDeductByAloneColumn3mm::Deducts(IRDXRecord* /*floor*/, IRDXRecord* element) const
{
    // The area is the column's whole plan area: 600 by 600 is 360000 and is deducted, 500 by 500
    // is 250000 and is not.
    return GetRecordElementTypeID(element) == 25 && IsAloneColumn(element) &&
           IsPlanAreaAboveLimit(element, CQTKPointThreeArea);
}

bool TQTKFloorFinishWaterProofDeductByOutWallPointEdo::Deducts(IRDXRecord* floor, IRDXRecord* element) const
{
    const int type = GetRecordElementTypeID(element);
    // Here the part lying on the floor's face is compared, not the whole plan area, so a large
    // column that barely reaches into the floor counts by its overlap only.
    return (type == 3 || type == 25) && IsPointEntAreaOnFaceGreater(element, floor, MinArea());
}

double TQTKFloorFinishWaterProofDeductByOutWallPointEdo::MinArea() const
{
    return CLengthTol;  // any part at all
}

double TQTKFloorFinishWaterProofDeductBySlabHole::CalculateHorizon(IRDXRecord* floor, IRDXRecord* object,
                                                                   const TableSourceRef& /*ruleContext*/)
{
    if (!IsRoomFloor(floor) || GetRecordElementTypeID(object) != 24)
        return 0.0;
    // A rule without a limit deducts holes of any size; with one, a hole must be larger than the
    // limit.
    if (const std::optional<double> limit = SizeLimit(); limit && !IsPlanAreaAboveLimit(object, limit))
        return 0.0;
    return SubtractOwnSolidFromSheet(floor, object, 3);
}

double TQTKFloorFinishWaterProofAddBySlabHoleSide::CalculateHorizon(IRDXRecord* floor, IRDXRecord* object,
                                                                    const TableSourceRef& /*ruleContext*/)
{
    if (!IsRoomFloor(floor) || GetRecordElementTypeID(object) != 24)
        return 0.0;
    // Unlike the deduction, a hole of exactly the limit has its sides.
    if (const std::optional<double> limit = MinArea();
        limit && !GreaterEqualThan(GetPlanOutlineArea(object), *limit, CLengthTol))
        return 0.0;
    const TVRMMultiPolygon2d& hole = ShapeOf(GetRecordDrawObj(object)).GetOutline();
    const TVRMMultiPolygon2d& floorOutline = ShapeOf(GetRecordDrawObj(floor)).GetOutline();
    // Holds the hole's edges; the slabs appended below are matched against them to find how much
    // of the hole's rim runs along each slab.
    TVRMMultiPolyLinearCalc2d edges;
    edges.Add(hole);
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(object, true);
    // The slabs come from the hole's own list of related elements. Without a calculation object
    // the count is 0 and so is the area.
    const int count = edo ? edo->GetRelatedCount() : 0;
    double area = 0.0;
    for (int i = 0; i < count; ++i) {
        const RecordRef slab = edo->GetRelated(i);
        const int type = GetRecordElementTypeID(slab.get());
        if (type != 19 && type != 20)
            continue;
        // The slab is trimmed to the floor first, so a hole's edge beyond this floor adds no side
        // area.
        const auto onFloor =
            TVRMIntersectFunc2d::IntPolygon(ShapeOf(GetRecordDrawObj(slab.get())).GetOutline(), floorOutline);
        // The loop index is the label of the slab's edges, and the length must be read back with
        // the same one; gaps left by skipped elements do no harm. A hole of 1000 by 500 wholly in
        // one slab of 120 gives a rim of 3000 and an area of 360000.
        edges.Append(*onFloor, i, nullptr, false, CLengthTol);
        area += edges.GetLengthFor(i) * GetRecordPropFloat(slab.get(), "Thickness");
    }
    return area;
}

// Lists the concrete rules only; the shared bases such as the up-turn, threshold and point-deduct
// rules stay out. The names must match the class declarations letter for letter, including the
// spelling Patition.
void RegisterFloorFinishWaterProofRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofOriginalArea);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofOriginalAxisArea);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofVerticalOriginalArea);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofVerticalOriginalAxisArea);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofVerticalOriginalMiddleArea);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofVerticalOriginalRoomArea);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofVerticalAreaDeductHole);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofVerticalAreaAddWallHoleSide);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofVerticalAreaAddFrameInsideHoleSide);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofVerticalAreaAddFrameOutSideHoleSide);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofVerticalAreaAddAlcoveSide);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofVerticalAreaDeductColumn);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofVerticalAreaDeductColumnMorethan3Area);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofVerticalAreaAddColumnArea);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofVerticalAreaAddColumnMorethan3Area);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofVerticalAreaDeductPier);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofVerticalAreaDeductPierMorethan3Area);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofVerticalAreaAddPierArea);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofVerticalAreaAddPierMorethan3Area);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofVerticalAreaDeductBeam);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofVerticalAreaAddBeamArea);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofVerticalOriginalAreaAddtoHorizon);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofVerticalOriginalAxisAreaAddtoHorizon);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofVerticalOriginalMiddleAreaAddtoHorizon);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofVerticalOriginalRoomAreaAddtoHorizon);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofHorizonAreaDeductHole);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofHorizonAreaAddWallHoleSide);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofHorizonAreaAddFrameInsideHoleSide);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofHorizonAreaAddFrameOutSideHoleSide);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofHorizonAreaAddAlcoveSide);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofHorizonAreaDeductColumn);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofHorizonAreaDeductColumnMorethan3Area);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofHorizonAreaAddColumnArea);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofHorizonAreaAddColumnMorethan3Area);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofHorizonAreaDeductPier);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofHorizonAreaDeductPierMorethan3Area);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofHorizonAreaAddPierArea);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofHorizonAreaAddPierMorethan3Area);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofHorizonAreaDeductBeam);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofHorizonAreaAddBeamArea);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofOriginalMiddleArea);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofOriginalRoomArea);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofDeductByFact);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofDeductByDoorOfHorizon);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofDeductByOpening3mmOfHorizon);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofAddByDoorOfHorizon_HalfWall);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofAddByDoorOfHorizon_Wall);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofAddByDoorOfHorizon_WallSetting);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofAddByOpening3mmOfHorizon_HalfWall);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofAddByOpening3mmOfHorizon_Wall);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofAddByOpening3mmOfHorizon_WallSetting);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofDeductByAloneWall);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofAddHorizon_PartitionWall);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofDeductByAloneColumn3mm);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofDeductByOutWallPointEdo);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofDeductByOutWallPointEdoOn3mm);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofDeductBySlabHole);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofDeductBySlabHoleOn3mm);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofAddBySlabHoleSide);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofAddBySlabHoleSide3mm);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofVerticalAreaAddPatitionWall);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofVerticalAreaAddPatitionWallAddToHorizon);
    QTK_REGISTER(registry, TQTKFloorFinishWaterProofAddHorizon_120Wall);
}
