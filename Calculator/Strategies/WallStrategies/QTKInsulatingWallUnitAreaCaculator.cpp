/*
 * Computes how neighbouring beams, columns, openings, piers and trenches change the middle-face
 * area and the side formwork of one insulating wall layer. A rule receives the layer as subject
 * and the neighbour as object, tests whether it applies, chooses or cuts a solid, and usually
 * hands it to SubtractFromUnit. The layer's calculation object keeps two shells, one for the
 * middle face and one for the side faces, and deductions shrink them, so a result depends on what
 * earlier rules have already removed. The side-line rules put faces into the formwork shell and
 * therefore have to run before the formwork deductions that should find them.
 */
#include "Calculator/Strategies/WallStrategies/QTKInsulatingWallUnitAreaCaculator.h"

#include <memory>
#include <string>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonFaceShell.h"
#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorCommonOpeningMeasures.h"
#include "Calculator/Common/QTKCalculatorCommonPartSolid.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorCommonRelations.h"
#include "Calculator/Common/QTKCalculatorCommonThickness.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKInsulatingWallCalcEDOIntf.h"
#include "Calculator/Common/QTKPierCalcEDOIntf.h"
#include "Calculator/Common/QTKTrenchCalcEDOIntf.h"
#include "Calculator/Strategies/WallStrategies/QTKWallCalcCommon.h"
#include "Calculator/Strategies/WallStrategies/QTKWallFormBoardAreaCalculator.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMLine2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// Element type id that sends a neighbour down the wall branch of DeductByFact, provided it is also
// concrete.
constexpr int CWallType = 0;
// Beam faces standing out beside an external face: steep and downward faces
// against 45 degrees.
constexpr double CStandingOutAngle = 45.0;

// A record without a draw object reads as 0.0, the same as a property that is really zero, so a
// caller that divides by the result must test for zero first.
double PropFloat(IRDXRecord* record, std::string_view name)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    return drawObj ? EdoPropValueFloat(drawObj->GetPropValues(), name) : 0.0;
}

// Gives null both for a record without a draw object and for one without a parent; callers need
// not tell the two apart.
IRDXRecord* ParentOf(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    return drawObj ? drawObj->GetParentRecord() : nullptr;
}

// The pier stands on the unit's insulating wall.
bool IsPierOfUnit(IRDXRecord* unit, IRDXRecord* pier)
{
    // The layer's parent is the wall, and the pier names its host by id in the "EDOPID" field. The
    // default of -1 stands in when the field gives no value, so such a pier does not match a wall
    // with an ordinary id.
    const IRDXRecord* wall = ParentOf(unit);
    return wall && FieldValueInteger(pier, "EDOPID", -1) == wall->GetID();
}

// An absent limit lets every measure through, which is how the unlimited opening rules share this
// test. With a limit the comparison is strict: against 300,000 mm² an opening of 600 x 500 =
// 300,000 is left in, while one of 700 x 500 = 350,000 is deducted.
bool IsAboveLimit(double measure, const std::optional<double>& limit)
{
    return !limit || !LessEqualThan(measure, *limit);
}

// Solid taken off the layer's middle face (Mid) or its formwork on behalf of Record.
double SubtractFromUnit(IRDXRecord* unit, bool mid, const TVRMPolyhedron3d* solid, IRDXRecord* record, int kinds,
                        bool formulaText = true)
{
    // Callers pass the result of a builder or a cut straight in, so a null solid and one without
    // faces both count as nothing to remove, and the shell is left untouched.
    if (!solid || !solid->HasFaces())
        return 0.0;
    // The flag picks which of the layer's two shells loses the area; a deduction from the middle
    // face leaves the formwork shell as it was, and the reverse. A layer that has no such shell
    // yields 0.
    const Ref<IQTKInsulatingWallUnitCalcEDO> edo = GetInsulatingUnitEDO(unit);
    const std::shared_ptr<TQTKShellCalc3d> shell = mid ? edo->GetMidFaceShellCalc() : edo->GetSideFaceShellCalc();
    return shell ? shell->Subtract(*solid, record, kinds, nullptr, true, formulaText) : 0.0;
}

// The beam less its part in the band of its thickness beside Line (right of
// it when RightSide): what lies over the other side of the line.
std::unique_ptr<TVRMPolyhedron3d> BeamBeyondBand(IRDXRecord* beam, const TVRMCustomLine2d& line, bool rightSide)
{
    // The shared pointer keeps the beam's solid alive while the band is cut from it.
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(beam);
    // An empty solid is returned instead of null, so callers may use the result without a null
    // test; having no faces, it deducts nothing later.
    if (!solid)
        return std::make_unique<TVRMPolyhedron3d>();
    // The band is as wide as the beam is thick. For a beam 300 thick centred on the line, the band
    // reaches from 0 to 300 on the chosen side and takes the 150 lying there, leaving the 150 on
    // the other side.
    return CutLineBandFromSolid(*solid, line, rightSide, GetRecordThickness(beam));
}

// Takes a trench unit, not the trench itself: the solids belong to the parent record. A unit
// without a parent trips the assertion, and a parent that is not a trench raises an exception
// instead of counting as zero.
const TVRMPolyhedron3d* TrenchSolidOfUnit(IRDXRecord* trenchUnit, bool whole)
{
    IRDXRecord* trenchRecord = ParentOf(trenchUnit);
    QTK_ASSERT(trenchRecord);
    const Ref<IQTKTrenchCalcEDO> trench = RefCast<IQTKTrenchCalcEDO>(GetCalcEDO(trenchRecord, true));
    if (!trench)
        throw EIntfCastError("element " + std::to_string(trenchRecord->GetID()) + " is no trench");
    return whole ? trench->GetWholeSolid() : trench->GetHoleSolid();
}

}  // namespace

// ---------------------------------------------------------------------------
// The layer's face area

double TQTKInsulatingWallUnitAreaDeductByFact::Calculate(const RecordRef& subject, const RecordRef& object,
                                                         const TableSourceRef&, const TableSourceRef&)
{
    // The shared frame for the face-area deductions that differ just in which neighbours they
    // accept: derived rules override Deducts, and a refused neighbour leaves the shell unchanged.
    QTK_ASSERT(subject && object);
    if (!Deducts(subject.get(), object.get()))
        return 0.0;
    // The temporary that holds the solid lives until the end of this full expression, so the raw
    // pointer stays valid throughout the subtraction. Storing that pointer for later use would
    // lose this guarantee.
    return SubtractFromUnit(subject.get(), true, HoldOriginalSolid(object.get()).get(), object.get(),
                            CVRMSuperpositionBoth);
}

// Beams crossing the layer are refused here and have to be covered by another rule if they are to
// count.
bool TQTKInsulatingWallUnitAreaDeductParallelBeam::Deducts(IRDXRecord* unit, IRDXRecord* beam) const
{
    return IsLineEntsParallel(unit, beam);
}

bool TQTKInsulatingWallUnitAreaDeductIrregularBeam::Deducts(IRDXRecord* unit, IRDXRecord* beam) const
{
    // Both conditions must hold: the beam runs along the layer, and its width does not contain the
    // layer. The second helper takes the beam first and the layer second, the reverse of the
    // parallel test.
    return IsLineEntsParallel(unit, beam) && !IsWallWithinBeamWidth(beam, unit);
}

bool TQTKInsulatingUnitAreaDeductIrregularColumn::Deducts(IRDXRecord* unit, IRDXRecord* column) const
{
    return !IsCoveredByWalls(unit, column);
}

bool TQTKInsulatingUnitAreaDeductPointThreeHole::Deducts(IRDXRecord*, IRDXRecord* opening) const
{
    // The limit is in mm², so 300,000 is 0.3 m². The outline area of the whole opening decides,
    // not the share of it that lies in this layer.
    return IsAboveLimit(GetOpeningOutlineArea(opening), 300'000.0);
}

bool TQTKInsulatingUnitAreaDeduct1m2Hole::Deducts(IRDXRecord*, IRDXRecord* opening) const
{
    // Same test at 1 m²: an opening of 900 x 2,100 = 1,890,000 mm² is deducted, one of 900 x 1,000
    // = 900,000 mm² is not.
    return IsAboveLimit(GetOpeningOutlineArea(opening), 1'000'000.0);
}

double TQTKInsulatingUnitAreaDeductHoleIndenting::Calculate(const RecordRef& subject, const RecordRef& object,
                                                            const TableSourceRef&, const TableSourceRef&)
{
    QTK_ASSERT(subject && object);
    // Other columns have no teeth to deduct under this rule, so they leave before a solid is
    // built.
    if (!IsTypeZeroElement(object.get()))
        return 0.0;
    // Whole() is the single point where the full and the half tooth width differ; the derived rule
    // reuses everything else.
    const std::unique_ptr<TVRMPolyhedron3d> toothed = BuildColumnIndentingSolid(object.get(), Whole());
    return SubtractFromUnit(subject.get(), true, toothed.get(), object.get(), CVRMSuperpositionBoth);
}

double TQTKInsulatingUnitAreaDeductTrenchHollow::Calculate(const RecordRef& subject, const RecordRef& object,
                                                           const TableSourceRef&, const TableSourceRef&)
{
    QTK_ASSERT(subject && object);
    // Here the object is the trench itself, so its calculation object is fetched directly, without
    // the step to the parent that TrenchSolidOfUnit makes.
    const Ref<IQTKTrenchCalcEDO> trench = RefCast<IQTKTrenchCalcEDO>(GetCalcEDO(object, true));
    if (!trench)
        throw EIntfCastError("element " + std::to_string(object->GetID()) + " is no trench");
    return SubtractFromUnit(subject.get(), true, trench->GetHoleSolid(), object.get(), CVRMSuperpositionBoth);
}

double TQTKInsulatingUnitAreaAddPierByThickness::Calculate(const RecordRef& subject, const RecordRef& object,
                                                           const TableSourceRef&, const TableSourceRef&)
{
    QTK_ASSERT(subject && object);
    // Piers on other walls add nothing, even if they stand next to this layer.
    if (!IsPierOfUnit(subject.get(), object.get()))
        return 0.0;
    // A layer of no thickness gives no quotient.
    const double thickness = PropFloat(subject.get(), "Thickness");
    if (SameValue(thickness, 0.0))
        return 0.0;
    const Ref<IQTKPierCalcEDO> pier = RefCast<IQTKPierCalcEDO>(GetCalcEDO(object, true));
    if (!pier)
        throw EIntfCastError("element " + std::to_string(object->GetID()) + " is no pier");
    // Spreads the pier's volume over the layer's thickness to get an equivalent face area. A pier
    // of 240 x 370 x 3,000 has 266,400,000 mm³, which over a 120 mm layer gives 2,220,000 mm². The
    // shell is not involved, so the order relative to the deductions does not matter.
    return pier->GetVolume() / thickness;
}

std::unique_ptr<TVRMPolyhedronShell3d> BuildBeamStandingOutShell(IRDXRecord* unitRecord, IRDXRecord* beam)
{
    // Callers must accept null, which means there is nothing to give back: the layer is on no
    // external side, the beam does not reach beyond the band, or the layer has no solid.
    const Ref<IQTKInsulatingWallUnitCalcEDO> unit = GetInsulatingUnitEDO(unitRecord);
    // The beam beyond the band on the layer's inner side: what stands over the external face.
    std::unique_ptr<TVRMPolyhedron3d> beyond;
    // The external face of a left outer layer lies to the left of the middle line, so the band on
    // the right is cut away; a right outer layer is the mirror case. A layer that answers yes to
    // both is treated as left.
    if (unit->IsLeftOuterUnit())
        beyond = BeamBeyondBand(beam, *unit->GetMidLine(), true);
    else if (unit->IsRightOuterUnit())
        beyond = BeamBeyondBand(beam, *unit->GetMidLine(), false);
    // The null test on the cut beam also catches inner layers, for which neither branch above ran.
    const TVRMPolyhedron3d* unitSolid = unit->GetOriginalPolyhedron();
    if (!beyond || !beyond->HasFaces() || !unitSolid)
        return nullptr;
    // The beam's sides and soffit beside the external face stand out of the layer.
    std::unique_ptr<TVRMPolyhedronShell3d> standingOut =
        BuildShellBySlope(*beyond, CQTKSlopeSteep | CQTKSlopeDown, CStandingOutAngle);
    // Changes the shell in place, removing the parts where beam and layer touch. Without this step
    // the contact area would be counted as standing out, and the caller would give back too much.
    TVRMNewPolyBooleanOperator::BooleanOperate(*standingOut, *unitSolid, CVRMBoolSubtract, CVRMSuperpositionContact, 1);
    return standingOut;
}

// ---------------------------------------------------------------------------
// The layer's formwork: original faces

double TQTKInsulatingUnitFormBoardEndAreaOriginal::Calculate(const RecordRef& subject, const RecordRef&,
                                                             const TableSourceRef&, const TableSourceRef&)
{
    // An original quantity read straight from the layer; the object is not used and may be null.
    QTK_ASSERT(subject);
    return GetInsulatingUnitEDO(subject.get())->GetEndFormboardArea();
}

double TQTKInsulatingUnitLeftLineLength::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                                   const TableSourceRef&)
{
    QTK_ASSERT(subject);
    const Ref<IQTKInsulatingWallUnitCalcEDO> unit = GetInsulatingUnitEDO(subject.get());
    // Measuring has a side effect: the left face joins the formwork here, before the line is
    // looked up, so it is added even when no line exists and the length returned is 0. Dropping
    // the call would leave later formwork deductions without this face.
    unit->AddLeftSideFace();
    const TVRMCustomLine2d* line = unit->GetLeftLine();
    return line ? line->Length() : 0.0;
}

double TQTKInsulatingUnitRightLineLength::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                                    const TableSourceRef&)
{
    QTK_ASSERT(subject);
    const Ref<IQTKInsulatingWallUnitCalcEDO> unit = GetInsulatingUnitEDO(subject.get());
    // Mirror of the left rule, with the same side effect on the right face. Layers that need
    // formwork on both sides need both rules to run.
    unit->AddRightSideFace();
    const TVRMCustomLine2d* line = unit->GetRightLine();
    return line ? line->Length() : 0.0;
}

// ---------------------------------------------------------------------------
// By fact and beams

double TQTKInsulatingUnitFormBoardDeductByFact::DeductByFact(IRDXRecord* unit, IRDXRecord* object,
                                                             const TableSourceRef& ruleContext)
{
    // Two layers of one wall share a parent, and their common faces are not deducted from each
    // other. Both parents must exist for this to apply; a neighbour without a parent goes on to
    // the deduction.
    const IRDXRecord* parent = ParentOf(object);
    const IRDXRecord* ownParent = ParentOf(unit);
    if (parent && ownParent && parent->GetID() == ownParent->GetID())
        return 0.0;
    // A negative comparison means the neighbour's formwork takes precedence. It then removes flush
    // faces as well as touched ones; otherwise only the touched faces go.
    const bool objectFirst = CompareFormboardPriority(unit, object, ruleContext) < 0;
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(object);
    // Concrete walls go through a helper of their own, which receives the same precedence. A wall
    // of another material falls through to the plain subtraction below.
    if (drawObj && drawObj->GetElementTypeID() == CWallType && IsConcreteElement(drawObj)) {
        const std::shared_ptr<TQTKShellCalc3d> shell = GetInsulatingUnitEDO(unit)->GetSideFaceShellCalc();
        return shell ? SubtractWallFromShell(*shell, object, objectFirst, true) : 0.0;
    }
    return SubtractFromUnit(unit, false, HoldOriginalSolid(object).get(), object,
                            objectFirst ? CVRMSuperpositionBoth : CVRMSuperpositionContact);
}

double TQTKInsulatingUnitFormBoardDeductByFact::Calculate(const RecordRef& subject, const RecordRef& object,
                                                          const TableSourceRef&, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject && object);
    // The filter runs before the precedence comparison and before the shell is touched. The rule
    // context is passed on because precedence depends on it.
    if (!Deducts(subject.get(), object.get()))
        return 0.0;
    return DeductByFact(subject.get(), object.get(), ruleContext);
}

bool TQTKInsulatingUnitFormBoardDeductNotParallelBeam::Deducts(IRDXRecord* unit, IRDXRecord* beam) const
{
    // The exact opposite of the parallel-beam rule, so a given beam passes one of the two filters
    // and not both.
    return !IsLineEntsParallel(unit, beam);
}

bool TQTKInsulatingUnitFormBoardDeductParallelBeam::Deducts(IRDXRecord* unit, IRDXRecord* beam) const
{
    return IsLineEntsParallel(unit, beam);
}

double TQTKInsulatingUnitFormBoardDeductParallelBeamAddOutSide::Calculate(const RecordRef& subject,
                                                                          const RecordRef& object,
                                                                          const TableSourceRef&,
                                                                          const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject && object);
    // A crossing beam has no side running beside the external face, so there is nothing to give
    // back. The tie-beam variant deducts it by precedence; the base rule ignores it.
    if (!IsLineEntsParallel(subject.get(), object.get()))
        return CrossingByFact() ? DeductByFact(subject.get(), object.get(), ruleContext) : 0.0;
    // The shell loses the full area, but the value returned below is reduced by what stands out.
    // This is why the formula text is switched off here: the removed area alone is not the result.
    const double removed = SubtractFromUnit(subject.get(), false, HoldOriginalSolid(object.get()).get(), object.get(),
                                            CVRMSuperpositionBoth, false);
    // Built from the solids of beam and layer, not from the shell, so the subtraction just made
    // does not affect it. With 1,500,000 mm² removed and 600,000 mm² standing out, the result is
    // 900,000; it turns negative when more stands out than was removed.
    const std::unique_ptr<TVRMPolyhedronShell3d> standingOut = BuildBeamStandingOutShell(subject.get(), object.get());
    return standingOut ? removed - standingOut->GetArea() : removed;
}

double TQTKInsulatingUnitFormBoardDeductNotRegularBeam::Calculate(const RecordRef& subject, const RecordRef& object,
                                                                  const TableSourceRef&, const TableSourceRef&)
{
    QTK_ASSERT(subject && object);
    // Accepts the beams whose width contains the layer and removes flush faces regardless of
    // formwork precedence, so the rule context is not consulted.
    if (!IsWallWithinBeamWidth(object.get(), subject.get()))
        return 0.0;
    return SubtractFromUnit(subject.get(), false, HoldOriginalSolid(object.get()).get(), object.get(),
                            CVRMSuperpositionBoth);
}

double TQTKInsulatingUnitFormBoardDeductRegularBeamAddOutSide::Calculate(const RecordRef& subject,
                                                                         const RecordRef& object, const TableSourceRef&,
                                                                         const TableSourceRef&)
{
    QTK_ASSERT(subject && object);
    if (!IsLineEntsParallel(subject.get(), object.get()))
        return 0.0;
    // Receives the flush side from the helper: 1 for left, 2 for right, 3 for both. A failed test
    // or a 0 means not flush, and then just the touched faces are removed.
    int side = 0;
    if (!IsBeamSideOnWallFace(object.get(), subject.get(), side) || side == 0)
        return SubtractFromUnit(subject.get(), false, HoldOriginalSolid(object.get()).get(), object.get(),
                                CVRMSuperpositionContact);
    // The unit's middle line run the beam's way.
    TVRMCustomLine2d line = *GetInsulatingUnitEDO(subject.get())->GetMidLine();
    // The line above is a copy, so turning it round does not disturb the layer's own middle line.
    // If the beam has no line shape, the copy keeps its direction.
    const IQTKElementDrawObj* beam = GetRecordDrawObj(object.get());
    const auto* beamShape = beam ? FastCast<const IQTKLineShape>(beam->GetShape()) : nullptr;
    if (beamShape) {
        // A negative dot product means the two lines run in opposite directions: a beam along (0,
        // -6,000) and a layer along (0, 3,000) give -18,000,000, so the copy is reversed. Left and
        // right below are read along this line, and without the turn the band would be cut on the
        // wrong side.
        const TVRMVector2d along = beamShape->GetLine().EndPt() - beamShape->GetLine().StartPt();
        const TVRMVector2d own = line.EndPt() - line.StartPt();
        if (along.x * own.x + along.y * own.y < 0.0)
            line.Reverse();
    }
    // Flush with the left face: the beam less the band on the left, so the
    // flush external face keeps its formwork (right alike); flush with both
    // faces: both.
    double result = 0.0;
    // The value 3 enters both this branch and the next. Both subtract from the same shell, so the
    // second finds what the first has left and the sum does not count an area twice.
    if (side == 1 || side == 3)
        result += SubtractFromUnit(subject.get(), false, BeamBeyondBand(object.get(), line, false).get(), object.get(),
                                   CVRMSuperpositionBoth);
    if (side == 2 || side == 3)
        result += SubtractFromUnit(subject.get(), false, BeamBeyondBand(object.get(), line, true).get(), object.get(),
                                   CVRMSuperpositionBoth);
    return result;
}

double TQTKInsulatingUnitFormBoardDeductNotRegularColumn::Calculate(const RecordRef& subject, const RecordRef& object,
                                                                    const TableSourceRef&,
                                                                    const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject && object);
    // Columns already covered by walls and layers are left out before precedence is looked at.
    if (IsCoveredByWalls(subject.get(), object.get()))
        return 0.0;
    // The same precedence choice as in DeductByFact, but without its exemption for a shared parent
    // and without its branch for concrete walls.
    const int kinds = CompareFormboardPriority(subject.get(), object.get(), ruleContext) < 0 ? CVRMSuperpositionBoth
                                                                                             : CVRMSuperpositionContact;
    return SubtractFromUnit(subject.get(), false, HoldOriginalSolid(object.get()).get(), object.get(), kinds);
}

// ---------------------------------------------------------------------------
// Openings, alcoves, piers, trenches

double TQTKInsulatingUnitFormBoardDeductHollow::Calculate(const RecordRef& subject, const RecordRef& object,
                                                          const TableSourceRef&, const TableSourceRef&)
{
    QTK_ASSERT(subject && object);
    // Size is tested first, then whether the opening stands in this layer; both must hold. Without
    // a limit, position alone decides. An opening of 900 x 2,100 = 1,890,000 mm² passes the 1 m²
    // variant and fails the 5 m² one.
    if (!IsAboveLimit(GetOpeningOutlineArea(object.get()), SizeLimit()) ||
        !IsOpeningInWall(subject.get(), object.get()))
        return 0.0;
    return SubtractFromUnit(subject.get(), false, HoldOriginalSolid(object.get()).get(), object.get(),
                            CVRMSuperpositionBoth);
}

double TQTKInsulatingUnitFormBoardDeductHollowAddSide::Calculate(const RecordRef& subject, const RecordRef& object,
                                                                 const TableSourceRef&, const TableSourceRef&)
{
    QTK_ASSERT(subject && object);
    if (!IsAboveLimit(GetOpeningOutlineArea(object.get()), SizeLimit()) ||
        !IsOpeningInWall(subject.get(), object.get()))
        return 0.0;
    // The helper needs the shell itself, because it removes the opening and gives the reveal back
    // in one result; SubtractFromUnit could do just the first half. A layer without a formwork
    // shell gives 0.
    const std::shared_ptr<TQTKShellCalc3d> shell = GetInsulatingUnitEDO(subject.get())->GetSideFaceShellCalc();
    return shell ? DeductOpeningGivingRevealBack(*shell, subject.get(), object.get()) : 0.0;
}

double TQTKInsulatingUnitFormBoardAddAlcoveSide::Calculate(const RecordRef& subject, const RecordRef& object,
                                                           const TableSourceRef&, const TableSourceRef&)
{
    QTK_ASSERT(subject && object);
    if (!IsAboveLimit(GetOpeningOutlineArea(object.get()), SizeLimit()) ||
        !IsOpeningInWall(subject.get(), object.get()))
        return 0.0;
    // The depth is taken within this layer, not through the whole wall. For an alcove 1,000 wide
    // and 2,000 high that reaches 120 into the layer, two sides and the head give 5,000 x 120 =
    // 600,000 mm².
    const double depth = GetAlcoveDepthInUnit(subject.get(), object.get());
    return GetAlcoveSideFormboardArea(subject.get(), object.get(), depth, false);
}

double TQTKInsulatingUnitFormBoardAddPier::Calculate(const RecordRef& subject, const RecordRef& object,
                                                     const TableSourceRef&, const TableSourceRef&)
{
    QTK_ASSERT(subject && object);
    if (!IsPierOfUnit(subject.get(), object.get()))
        return 0.0;
    // The helper needs both the formwork shell, to account for the face the pier covers, and the
    // layer's solid. If either is absent, the pier adds nothing.
    const Ref<IQTKInsulatingWallUnitCalcEDO> unit = GetInsulatingUnitEDO(subject.get());
    const std::shared_ptr<TQTKShellCalc3d> shell = unit->GetSideFaceShellCalc();
    const TVRMPolyhedron3d* unitSolid = unit->GetOriginalPolyhedron();
    if (!shell || !unitSolid)
        return 0.0;
    return AddPierSidesToShell(*shell, subject.get(), *unitSolid, object.get(), false);
}

double TQTKInsulatingUnitFormBoardAreaDeductTrenchHole::Calculate(const RecordRef& subject, const RecordRef& object,
                                                                  const TableSourceRef&, const TableSourceRef&)
{
    QTK_ASSERT(subject && object);
    // The solid comes from the parent trench, while the deduction is recorded under the trench
    // unit. WholeSolid() decides between the hollow and the full trench body.
    return SubtractFromUnit(subject.get(), false, TrenchSolidOfUnit(object.get(), WholeSolid()), object.get(),
                            CVRMSuperpositionBoth);
}

// ---------------------------------------------------------------------------

void RegisterInsulatingWallUnitAreaRules(TStrategyRegistry& registry)
{
    // Variants that override a single hook are registered beside their base rule, since each is a
    // rule in its own right. A new rule class needs its own line here to be registered by this
    // function.
    QTK_REGISTER(registry, TQTKInsulatingWallUnitAreaDeductByFact);
    QTK_REGISTER(registry, TQTKInsulatingWallUnitAreaDeductParallelBeam);
    QTK_REGISTER(registry, TQTKInsulatingWallUnitAreaDeductIrregularBeam);
    QTK_REGISTER(registry, TQTKInsulatingUnitAreaDeductIrregularColumn);
    QTK_REGISTER(registry, TQTKInsulatingUnitAreaDeductHoleIndenting);
    QTK_REGISTER(registry, TQTKInsulatingUnitAreaDeductHalfIndenting);
    QTK_REGISTER(registry, TQTKInsulatingUnitAreaDeductPointThreeHole);
    QTK_REGISTER(registry, TQTKInsulatingUnitAreaDeduct1m2Hole);
    QTK_REGISTER(registry, TQTKInsulatingUnitAreaDeductTrenchHollow);
    QTK_REGISTER(registry, TQTKInsulatingUnitAreaAddPierByThickness);
    QTK_REGISTER(registry, TQTKInsulatingUnitFormBoardEndAreaOriginal);
    QTK_REGISTER(registry, TQTKInsulatingUnitLeftLineLength);
    QTK_REGISTER(registry, TQTKInsulatingUnitRightLineLength);
    QTK_REGISTER(registry, TQTKInsulatingUnitFormBoardDeductByFact);
    QTK_REGISTER(registry, TQTKInsulatingUnitFormBoardDeductHollow);
    QTK_REGISTER(registry, TQTKInsulatingUnitFormBoardDeductHollowAddSide);
    QTK_REGISTER(registry, TQTKInsulatingUnitFormBoardDeductOneHollow);
    QTK_REGISTER(registry, TQTKInsulatingUnitFormBoardDeductOneHollowAddSide);
    QTK_REGISTER(registry, TQTKInsulatingUnitFormBoardDeductFiveHollow);
    QTK_REGISTER(registry, TQTKInsulatingUnitFormBoardDeductFiveHollowAddSide);
    QTK_REGISTER(registry, TQTKInsulatingUnitFormBoardDeductPointThreeHollow);
    QTK_REGISTER(registry, TQTKInsulatingUnitFormBoardDeductPointThreeHollowAddSide);
    QTK_REGISTER(registry, TQTKInsulatingUnitFormBoardAddAlcoveSide);
    QTK_REGISTER(registry, TQTKInsulatingUnitFormBoardAddPointThreeAlcoveSide);
    QTK_REGISTER(registry, TQTKInsulatingUnitFormBoardAddOneAlcoveSide);
    QTK_REGISTER(registry, TQTKInsulatingUnitFormBoardAddPier);
    QTK_REGISTER(registry, TQTKInsulatingUnitFormBoardAreaDeductTrenchHole);
    QTK_REGISTER(registry, TQTKInsulatingUnitFormBoardAreaDeductTrench);
    QTK_REGISTER(registry, TQTKInsulatingUnitFormBoardDeductNotParallelBeam);
    QTK_REGISTER(registry, TQTKInsulatingUnitFormBoardDeductParallelBeam);
    QTK_REGISTER(registry, TQTKInsulatingUnitFormBoardDeductParallelBeamAddOutSide);
    QTK_REGISTER(registry, TQTKInsulatingUnitFormBoardDeductParallelTieBeamAddOutSide);
    QTK_REGISTER(registry, TQTKInsulatingUnitFormBoardDeductNotRegularBeam);
    QTK_REGISTER(registry, TQTKInsulatingUnitFormBoardDeductRegularBeamAddOutSide);
    QTK_REGISTER(registry, TQTKInsulatingUnitFormBoardDeductNotRegularColumn);
}
