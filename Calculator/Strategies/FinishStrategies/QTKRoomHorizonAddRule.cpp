/*
 * Computes what neighbouring elements add to the area of a horizontal face such as a floor or
 * ceiling: partition walls, beam faces, slab edges in holes, balcony edges, alcoves and opening
 * bottoms. Each rule's Add receives the face as subject and the neighbour as object, and returns
 * the added area, or 0 where the neighbour does not qualify. Results come either from plain length
 * times width terms or from shells cut out of solids. Several rules share state through the
 * calculation object: the partition copies are read from it, and balcony pieces are stored in its
 * side shells. The family decides which polygon, copy, flag or property a rule uses.
 */
#include "Calculator/Strategies/FinishStrategies/QTKRoomHorizonAddRule.h"

#include <memory>
#include <numeric>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonFaceShell.h"
#include "Calculator/Common/QTKCalculatorCommonOpeningMeasures.h"
#include "Calculator/Common/QTKCalculatorCommonPlanLine.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorCommonRelations.h"
#include "Calculator/Common/QTKFinishCalc.h"
#include "Calculator/Common/QTKLineEntCalcEDOIntf.h"
#include "Calculator/Common/QTKRoomHorizonCalcEDOIntf.h"
#include "Calculator/Common/QTKShapeOf.h"
#include "Calculator/Strategies/FinishStrategies/QTKCalcOutWallShell.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishCalcCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMGeometry3d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// Serves for lengths, thicknesses and elevations, and also for comparing a hole's area with the
// deduction threshold.
constexpr double CLengthTol = 0.0010123456789;
constexpr double CPlaneCutTol = 1.0123456789e-5;
constexpr int CFloorType = 33;
constexpr int CCeilingType = 34;
constexpr int CBalconyType = 66;
constexpr int CStripFoundationType = 51;

// A term of the subject's current quantity, written outside detail mode.
void AddAreaTerm(IRDXRecord* subject, IRDXRecord* object, double first, double second)
{
    // The mode affects the written term alone. Callers return the area in either mode, so totals
    // do not depend on it.
    if (!GIsDetailMode)
        AddAreaExprDetail(subject, object, first, second, 1.0, true);
}

// The calculation flag that lets an alcove (Alcove) or an opening bottom on a
// partition wall go unmeasured, by family.
bool SkipsOnPartitionWall(IQTKRoomHorizonCalcEDO& edo, TQTKHorizonFamily family, bool alcove)
{
    // Area is the one family with separate flags for alcoves and opening bottoms. Attach uses flag
    // B for both and the remaining families use flag C, so the alcove argument makes no difference
    // to them.
    switch (family) {
        case TQTKHorizonFamily::Area:
            return alcove ? edo.GetCalcFlagA() : edo.GetCalcFlagB();
        case TQTKHorizonFamily::Attach:
            return edo.GetCalcFlagB();
        default:
            return edo.GetCalcFlagC();
    }
}

// Turns a whole solid into a shell by listing its face indexes from 0 up; a solid with 4 faces
// passes 0, 1, 2, 3. The caller owns the result.
std::unique_ptr<TVRMPolyhedronShell3d> AllFaces(const TVRMPolyhedron3d& solid)
{
    std::vector<int> faces(static_cast<size_t>(solid.GetFaceCount()));
    std::iota(faces.begin(), faces.end(), 0);
    return std::make_unique<TVRMPolyhedronShell3d>(solid, faces);
}

}  // namespace

// Returns what subtracting the wall's solid from the face's shell copy yields. A null copy is
// allowed and gives 0.
double AddPartitionWallArea(IRDXRecord* face, IRDXRecord* wall, TQTKShellCalc3d* copy, const TableSourceRef& context,
                            std::optional<double> maxThickness)
{
    // Without a limit every thickness passes. With a limit of 100, a wall of 120 leaves here with
    // 0, while one of exactly 100 goes on. Leaving here also skips the detail flag set at the end.
    if (maxThickness && GreaterThan(GetRecordPropFloat(wall, "Thickness"), *maxThickness, CLengthTol))
        return 0.0;
    double area = 0.0;
    // With the walls first, a partition wall ending inside the face keeps its place.
    const bool wallsFirst = GetIntervalWallAndFinishPriority(context) != 0;
    if (copy && !(wallsFirst && GetLineEndsInPolygon(wall, ShapeOf(GetRecordDrawObj(face)).GetOutline()) != 0))
        area = copy->Subtract(*RequireOriginalSolid(wall), wall, 3, nullptr, true, true);
    // Runs for each wall that passed the thickness check, even if the area stayed 0 because there
    // was no copy or the wall kept its place.
    SetLastDeductDetailFlag(wall, 1);
    return area;
}

double TQTKRoomHorizonAddPartitionWallRule::Add(const TQTKHorizonRuleCall& call) const
{
    // The face finish and the fixed layer share the face finish's two copies;
    // a regional family has its own (made for a ceiling only).
    TQTKHorizonFinishCalc& source =
        Family() == TQTKHorizonFamily::Attach ? *GetHorizonFamilyCalc(call.edo, TQTKHorizonFamily::Area) : call.calc;
    // Index 0 holds the copy for the face finish and index 1 the one for the fixed layer. Mixing
    // them up would cut the wall out of the wrong layer.
    const int item = IsAttachFamily() ? 1 : 0;
    TVRMShellCalcList& copies = *source.GetPartitionWallShells();
    // A list too short for the index yields a null copy, so the rule adds 0 instead of reading
    // past the end.
    return AddPartitionWallArea(call.subject, call.object, item < copies.GetCount() ? copies.GetItem(item) : nullptr,
                                call.context, MaxThickness());
}

double TQTKRoomHorizonAddBeamFaceRule::Add(const TQTKHorizonRuleCall& call) const
{
    // The measure describes which sides and face kinds count; an empty one means there is nothing
    // to add for this rule.
    const std::optional<TQTKBeamFaceMeasure> measure = Measure();
    if (!measure)
        return 0.0;
    // Happens before any measuring, so the flag is cleared even when the beam turns out to add no
    // area. The attach families leave it alone.
    if (measure->clearsBeamSideFlag && !IsAttachFamily())
        call.edo.SetAddBeamSideArea(false);
    const TQTKHorizonEntAddBeamSide& beams = TQTKHorizonEntAddBeamSide::Beams();
    // This path returns at once and passes neither a thickness setting nor a shell list, so the
    // attach adjustments below do not apply to it.
    if (measure->byAxis)
        return beams.CalcBeamFaceAreaByAxis(call.subject, call.object, measure->sides, measure->covered,
                                            measure->faceKinds, measure->require);
    TQTKHorizonEntAddBeamSide::TFaceArgs args;
    args.horizon = call.subject;
    args.beam = call.object;
    args.sides = measure->sides;
    args.covered = measure->covered;
    args.faceKinds = measure->faceKinds;
    // The attach families can switch thickness on through a field of their own; for other families
    // that field is ignored.
    args.thickness = measure->thickness || (IsAttachFamily() && measure->attachThickness);
    args.require = measure->require;
    // Decides which shell list of the calculation is handed to the measuring call: the beam face
    // list or the general side list.
    const bool beamFaces = measure->beamFaceList || (IsAttachFamily() && measure->attachBeamFaceList);
    return beams.CalcBeamFaceArea(args, beamFaces ? *call.calc.GetBeamFaceShells() : *call.calc.GetSideShells());
}

// Measures the slab edges exposed in a hole as edge length times slab thickness. An edge of 2000
// in a slab 120 thick adds 240000. Sloped ceilings are measured from solids instead.
double TQTKRoomHorizonAddSlabSideRule::Add(const TQTKHorizonRuleCall& call) const
{
    const IQTKShape& hole = ShapeOf(GetRecordDrawObj(call.object));
    // The polygon differs by family, so the same hole can pass for one and fail for another. A
    // hole exactly as large as the threshold counts as not deducted and adds nothing.
    const double holeArea = (IsAttachFamily() ? hole.GetPolygon() : hole.GetOutline()).Area();
    // A hole no deduction took off the face has no sides in it.
    if (GreaterEqualThan(GetHorizonDeductThreshold(call.edo, Family()), holeArea, CLengthTol))
        return 0.0;
    TVRMMultiPolyLinearCalc2d edges;
    // The hole's outline goes in first; the slab regions appended in the loop are then measured
    // against it, each under its own index.
    edges.Add(hole.GetOutline(), true);
    TRecordList slabs;
    const Ref<IQTKCalculatorEDO> holeEdo = GetCalcEDO(call.object, true);
    holeEdo->GetRelatedByTypes(MakeElementTypeSet({19, 20}), &slabs);
    const IQTKElementDrawObj* faceDrawObj = GetRecordDrawObj(call.subject);
    const IQTKFaceShape& face = RequireFaceShape(faceDrawObj);
    const bool sloped = IsSlopedFaceShape(&face);
    double area = 0.0;
    for (size_t i = 0; i < slabs.size(); ++i) {
        // Limits the slab to the part under this face, so that edges beyond the face are not
        // counted.
        const auto common =
            TVRMIntersectFunc2d::IntPolygon(face.GetOutline(), ShapeOf(GetRecordDrawObj(slabs[i].get())).GetOutline());
        if (common)
            edges.Append(*common, static_cast<int>(i), nullptr, false, CLengthTol);
        // No slab terms on a sloped face. For a ceiling the block after the loop supplies the
        // area; adding both would count the sides twice.
        if (sloped)
            continue;
        const double length = edges.GetLengthFor(static_cast<int>(i));
        const double thickness = GetRecordPropFloat(slabs[i].get(), "Thickness");
        // The fixed layer writes a slab without thickness as a term of 0.
        if (IsZero(length, CLengthTol) || (!IsAttachFamily() && IsZero(thickness, CLengthTol)))
            continue;
        area += length * thickness;
        AddAreaTerm(call.subject, call.object, length, thickness);
    }
    // Under a sloped ceiling: the upright faces of its parent's solid inside
    // the hole, once for the hole however many slabs it cuts.
    IRDXRecord* parent = faceDrawObj ? faceDrawObj->GetParentRecord() : nullptr;
    // A sloped face that is not a ceiling, has no parent or meets no slab keeps an area of 0.
    if (sloped && !slabs.empty() && GetRecordElementTypeID(call.subject) == CCeilingType && parent) {
        const auto parentSolid = HoldOriginalSolid(parent);
        const auto holeSolid = HoldOriginalSolid(call.object);
        if (parentSolid && holeSolid) {
            // Works on a copy, because the boolean operation changes its first operand and the
            // parent's solid must stay whole.
            TVRMPolyhedron3d inside = *parentSolid;
            TVRMNewPolyBooleanOperator::BooleanOperate(inside, *holeSolid, 0, 1);
            const double sides = GetVerticalFacesArea(*AllFaces(inside));
            area += sides;
            if (!IsZero(sides, CLengthTol) && !GIsDetailMode)
                AddItemExprDetail(call.subject, call.object, sides, 1.0, true);
        }
    }
    return area;
}

// Measures the sides of a wall or other line element belonging to a balcony, along the stretches
// that lie in the face. The pieces are added up and also stored as shells.
double TQTKRoomHorizonAddBalconySideRule::Add(const TQTKHorizonRuleCall& call) const
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(call.object);
    const IQTKElementDrawObj* balcony = drawObj ? drawObj->GetParentDrawObj() : nullptr;
    if (!balcony || balcony->GetElementTypeID() != CBalconyType)
        return 0.0;
    // Walls carry their width as Thickness; the other elements handled here have it as
    // SectionWidth on the drawn object.
    const double width =
        IsWall() ? GetRecordPropFloat(call.object, "Thickness") : drawObj->GetPropValues()->GetFloat("SectionWidth");
    const IQTKLineShape& line = RequireLineShape(drawObj);
    const IQTKFaceShape& face = RequireFaceShape(GetRecordDrawObj(call.subject));
    const auto plane = GetFaceShapePlane(&face, true);
    const TVRMMultiPolygon2d* horizon = GetCachedHorizonPoly(call.subject);
    // Without a cached polygon for the face there are no stretches, and the rule ends with 0 just
    // below.
    const TVRMSeg2dList segs = horizon ? GetLineEntSubSegs(call.object, *horizon) : TVRMSeg2dList();
    if (segs.GetCount() == 0)
        return 0.0;
    const auto lineEdo = RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(call.object, true));
    const std::vector<int> ends = lineEdo ? lineEdo->GetEndFaceIndexes() : std::vector<int>();
    const double angle = GetParapetFormboardAngle(call.context);
    const TVRMMultiPolygon2d& sidePolygon = IsWall() ? face.GetOutline() : face.GetPolygon();
    const auto ownSolid = RequireOriginalSolid(call.object);
    const bool curved = call.edo.IsCurvedFaceShape();
    // Held for curved faces only. Its being null is what makes trimToSurface skip the boolean
    // step.
    const auto horizonSolid = curved ? HoldOriginalSolid(call.subject) : nullptr;
    TVRMShellCalcList& sides = *call.calc.GetSideShells();
    double area = 0.0;
    // Reads the area before the piece is moved into the list. The stored shell gets its own clone
    // of the element's solid. Any trimming has to be done before this call, or the total and the
    // stored shell would include the untrimmed part.
    const auto keep = [&](std::unique_ptr<TVRMPolyhedronShell3d> piece) {
        area += piece->GetArea();
        sides.AddShell(std::move(piece), RecordRef(call.object), ownSolid->Clone());
    };
    // On a curved face: the part beside the face's solid, up to its surface.
    const auto trimToSurface = [&](TVRMPolyhedronShell3d& piece) {
        if (horizonSolid)
            TVRMNewPolyBooleanOperator::BooleanOperate(piece, *horizonSolid, 2, 3);
        piece.SimpleFace();
        DeleteFacesOffSlope(piece, face, true);
    };
    for (const TVRMCustomLine2d& seg : segs.Items()) {
        const int position = GetSegSidePosition(seg, sidePolygon, width);
        // The side on which the stretch lies decides which faces count: position 1 or 2 takes that
        // one code, 3 takes both, and anything else falls back to code 0.
        const TQTKFaceCodeSet codes = position == 1   ? MakeFaceCodeSet({1})
                                      : position == 2 ? MakeFaceCodeSet({2})
                                      : position == 3 ? MakeFaceCodeSet({1, 2})
                                                      : MakeFaceCodeSet({0});
        // Elevations are taken separately at both ends, so a stretch with a sloping top or bottom
        // gets a matching band.
        const auto solid = TVRMPolyhedron3d::CreateBand(
            seg, width, 0.0, line.GetBottomElevAt(seg.StartPt()), line.GetTopElevAt(seg.StartPt()),
            line.GetBottomElevAt(seg.EndPt()), line.GetTopElevAt(seg.EndPt()));
        if (!solid || !solid->HasFaces())
            continue;
        const auto shell = BuildShellByDirection(*solid, seg, codes, ends, angle);
        std::unique_ptr<TVRMPolyhedronShell3d> above;
        // Splits the shell at the face's plane. The part above is used only for a rising curved
        // face; otherwise it is dropped.
        auto below = shell->Cut(*plane, above, CPlaneCutTol);
        // An empty shell stands in for a missing lower part, so the steps below can use it without
        // a null check.
        if (!below)
            below = std::make_unique<TVRMPolyhedronShell3d>();
        // Rising curved faces keep the whole lower part plus the upper part trimmed to the
        // surface. Other curved faces keep just the trimmed lower part, and flat faces keep the
        // lower part as cut.
        if (curved && IsSlopedFaceRising(&face)) {
            keep(std::move(below));
            if (above) {
                trimToSurface(*above);
                keep(std::move(above));
            }
        } else {
            if (curved)
                trimToSurface(*below);
            keep(std::move(below));
        }
    }
    return area;
}

double TQTKRoomHorizonAddAlcoveRule::Add(const TQTKHorizonRuleCall& call) const
{
    // An alcove that does not start at floor level has no bottom in this face.
    if (!IsZero(GetRecordPropFloat(call.object, "AboveFloorHeight"), CLengthTol))
        return 0.0;
    if (SkipsOnPartitionWall(call.edo, Family(), true) && IsHostType254(call.object))
        return 0.0;
    const bool attach = IsAttachFamily();
    // This polygon only decides whether the alcove touches the face; the length is measured later
    // against the full outline.
    const auto polygon = BuildHorizonPolyDeductedMainWall(call.subject, attach, !attach, false, nullptr,
                                                          MakeElementTypeSet({0, 1, 69}), true, nullptr);
    const TVRMMultiPolygon2d& alcove = ShapeOf(GetRecordDrawObj(call.object)).GetOutline();
    // Nothing to measure in an empty face or against an alcove without a plan.
    const TVRMPolygon2d* largest = polygon ? GetMaxAreaPolygon(*polygon) : nullptr;
    if (!largest || alcove.GetCount() == 0)
        return 0.0;
    // Compares the largest part of the face with the alcove's first polygon, which exists thanks
    // to the check above.
    const int position = TVRMPositionFunc2d::PolyPolyPosition(*largest, alcove.GetItems(0), CLengthTol);
    if (position != 1 && position != 2 && position != 4)
        return 0.0;
    const double length =
        CalcHoleBottomLengthInFloor(call.object, ShapeOf(GetRecordDrawObj(call.subject)).GetOutline(), call.subject);
    const double depth = GetRecordPropFloat(call.object, "Depth");
    // Depth is not tested, so an alcove of depth 0 still writes a term of 0. A length of 1500 and
    // a depth of 200 give 300000.
    if (IsZero(length, CLengthTol))
        return 0.0;
    AddAreaTerm(call.subject, call.object, length, depth);
    return length * depth;
}

// Adds the bottom of an opening as length times width when it lies level with the top of the face.
// Both start at 0, so any case that fails to set them ends without a term.
double TQTKRoomHorizonAddHoleBottomRule::Add(const TQTKHorizonRuleCall& call) const
{
    IRDXRecord* opening = call.object;
    const double top = GetRecordPropFloat(call.subject, "TopElev");
    const int type = GetRecordElementTypeID(opening);
    const TVRMMultiPolygon2d& facePolygon = ShapeOf(GetRecordDrawObj(call.subject)).GetPolygon();
    double length = 0.0;
    double width = 0.0;
    // Types 8 and 9 carry separate bottom elevations for their two ends and are handled in the
    // other branch, where both ends must match the face.
    if (type != 8 && type != 9) {
        // The floor's side of the wall (the whole of it where no floor meets
        // the wall from the other side), less the frame.
        const char* const sill = type == 6                                      ? "DoorAboveFloorHeight"
                                 : (IsAttachFamily() || type == 4 || type == 5) ? "AboveFloorHeight"
                                                                                : nullptr;
        // Type 6 has its own sill property, which goes first even for the attach families. With a
        // floor at 3000 and a sill of 900 the bottom is 3900, so a face with its top at 3000 gets
        // nothing.
        const double bottom = GetFloorStructuralElev(opening, true) + (sill ? GetRecordPropFloat(opening, sill) : 0.0);
        if (!SameValue(bottom, top, CLengthTol))
            return 0.0;
        if (SkipsOnPartitionWall(call.edo, Family(), false) && IsHostType254(opening))
            return 0.0;
        length = CalcHoleBottomLengthInFloor(opening, facePolygon, call.subject);
        const IQTKElementDrawObj* drawObj = GetRecordDrawObj(opening);
        IRDXRecord* host = drawObj ? drawObj->GetParentRecord() : nullptr;
        const IQTKElementDrawObj* hostDrawObj = host ? GetRecordDrawObj(host) : nullptr;
        // On a strip foundation the attach families read Width; in the other cases the host's
        // Thickness is used.
        width = IsAttachFamily() && hostDrawObj && hostDrawObj->GetElementTypeID() == CStripFoundationType
                    ? hostDrawObj->GetPropValues()->GetFloat("Width")
                    : GetRecordPropFloat(host, "Thickness");
        const IPropValues* values = GetRecordPropValues(opening);
        width -= GetRecordPropFloat(opening, "FrameThickness");  // none without a frame
        // Width already excludes the frame: a wall of 200 with a frame of 60 leaves 140. If
        // nothing matches on the other side, this face takes all of it; otherwise it is halved to
        // 70.
        if (!HasOneRelatedAtTopElev(opening, GetRecordElementTypeID(call.subject))) {
            width /= 2.0;
            if (values && values->HasProp("FrameOffset")) {
                const int side = GetHoleBottomSide(opening, facePolygon);
                const double offset = GetRecordPropFloat(opening, "FrameOffset");
                // The offset moves the frame between the two sides. With 70 each and an offset of
                // 20, side 1 gets 90 and side 2 gets 50, so the sum stays 140.
                width += side == 1 ? offset : side == 2 ? -offset : 0.0;
            }
        }
    } else if (SameValue(GetRecordPropFloat(opening, "StartPtBottomElev"), top, CLengthTol) &&
               SameValue(GetRecordPropFloat(opening, "EndPtBottomElev"), top, CLengthTol)) {
        // Needed as an output argument of the length call; its value is not used afterwards.
        int side = 0;
        length = CalcHoleBottomLength(call.subject, opening, side);
        // The result is used as a width here and multiplied by the length below.
        width = GetHoleBottomArea(opening, call.subject);
    }
    // Also catches openings of types 8 and 9 whose ends are not level with the face, since their
    // length and width are still 0.
    if (IsZero(length, CLengthTol) || IsZero(width, CLengthTol))
        return 0.0;
    AddAreaTerm(call.subject, call.object, length, width);
    return length * width;
}
