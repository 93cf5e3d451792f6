/*
 * Takes openings, beams, lintels, columns, trenches and other walls off a wall's area and adds the
 * piers standing against it. The deductions meet in TQTKWallAreaCalcStrategy::DeductArea, which
 * lets the settings choose between cutting the wall's middle face and cutting its area calculator.
 * The Calculate methods differ in the solid they hand over, and the Deducts overrides decide
 * whether it is handed over at all. Piers bypass this path: their volume is divided by a wall
 * thickness and returned, in one rule together with a deduct detail written by hand.
 */
#include "Calculator/Strategies/WallStrategies/QTKWallAreaCalculator.h"

#include <memory>
#include <optional>
#include <string>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorCommonOpeningMeasures.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorCommonRelations.h"
#include "Calculator/Common/QTKCalculatorCommonThickness.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKPierCalcEDOIntf.h"
#include "Calculator/Common/QTKTrenchCalcEDOIntf.h"
#include "Calculator/Common/QTKWallCalcEDOIntf.h"
#include "Calculator/Common/QTKWallHollowCalcEDOIntf.h"
#include "Calculator/Strategies/WallStrategies/QTKWallCalcCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/RDX/RDXDataUtils.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// Superposition kinds of a middle-face deduction: faces the solid touches
// from the front and faces flush with its faces go too.
constexpr int CContactAndFlushKinds = 3;

// The element object of a record in the family a rule expects; an element of
// another kind raises.
template <class T>
Ref<T> FamilyEDO(IRDXRecord* record, const char* family)
{
    // An empty result raises at once, so callers use the reference without a check. The family
    // word only serves the message, and a null record appears there as element 0.
    const Ref<T> edo = RefCast<T>(GetCalcEDO(record, true));
    if (!edo)
        throw EIntfCastError("element " + std::to_string(record ? record->GetID() : 0) + " is no " + family);
    return edo;
}

// Also called for its exception alone, where a rule wants a subject of the wrong kind to fail
// before anything else is decided.
Ref<IQTKWallCalcEDO> WallEDO(IRDXRecord* record)
{
    return FamilyEDO<IQTKWallCalcEDO>(record, "wall");
}

// Whether a measure is above a size limit (at the limit, within the length
// tolerance, is not).
bool IsAboveLimit(double measure, double limit)
{
    // A measure of 300,000 against a limit of 300,000 gives false, one of 360,000 gives true.
    return !LessEqualThan(measure, limit);
}

// An amount per unit of a wall thickness; 0 for a thickness of 0, which
// gives no quotient.
double PerThickness(double amount, double thickness)
{
    // A pier of 48,000,000 mm³ on a wall 240 mm thick comes to 200,000 mm².
    return SameValue(thickness, 0.0) ? 0.0 : amount / thickness;
}

// The pier stands against this wall: its "EDOPID" names the wall.
bool IsPierOfWall(const RecordRef& wall, const RecordRef& pier)
{
    // A null on either side gives false, and the default -1 stands for a pier that names no wall.
    // The pier rules therefore return 0 for such input instead of failing.
    return wall && pier && FieldValueInteger(pier.get(), "EDOPID", -1) == wall->GetID();
}

}  // namespace

// ---------------------------------------------------------------------------
// The area paths

bool TQTKWallAreaCalcStrategy::IsAreaByFace(IQTKWallCalcEDO& wall, const TableSourceRef& ruleContext)
{
    // Besides answering the question, this method may set the wall's calculation thickness, so it
    // is more than a query.
    const IRDXRecord* settings = GetSettingRow(ruleContext, "QTKWallCalcSettings");
    // A settings row without "AreaCalcMethod" reads as 0, which means the area is taken by the
    // face.
    const int method = FieldValueInteger(settings, "AreaCalcMethod", 0);
    if (method != 1 && method != 2)
        return true;
    // Only a thickness not yet set is filled in: the drawn one for method 1, the rated one for
    // method 2. A positive value from an earlier call stays, so the first rule to get here fixes
    // it for the wall.
    if (wall.GetCalcThickness() <= 0)
        wall.SetCalcThickness(method == 1 ? wall.GetThickness() : GetEdoRatingThickness(&wall, ruleContext));
    return false;
}

// The two records serve the two paths: faceRecord goes with a cut in the middle face, solidRecord
// with a cut in the area calculator. Only the whole-trench rule passes different ones.
double TQTKWallAreaCalcStrategy::DeductArea(IQTKWallCalcEDO& wall, const TVRMPolyhedron3d& solid,
                                            IRDXRecord* faceRecord, IRDXRecord* solidRecord,
                                            const TableSourceRef& ruleContext)
{
    // This call has to come first, since it also sets the thickness before the area calculator is
    // asked for.
    if (IsAreaByFace(wall, ruleContext))
        return wall.GetMidFaceShellCalc()->Subtract(solid, faceRecord, CContactAndFlushKinds, nullptr, true, true);
    return wall.GetAreaCalc()->Subtract(solid, solidRecord, nullptr, true, false);
}

double TQTKWallAreaCalcStrategy::DeductSolidArea(const RecordRef& wall, const RecordRef& object,
                                                 const TableSourceRef& ruleContext)
{
    // The subject is checked before the object's solid is looked up, so a subject that is no wall
    // raises even when there is nothing to deduct.
    const Ref<IQTKWallCalcEDO> edo = WallEDO(wall.get());
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(object.get());
    return solid ? DeductArea(*edo, *solid, object.get(), object.get(), ruleContext) : 0.0;
}

// ---------------------------------------------------------------------------
// The object's own solid

double TQTKWallAreaDeductObjectSolid::Calculate(const RecordRef& subject, const RecordRef& object,
                                                const TableSourceRef&, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject && object);
    // Any subject but a wall fails the item, whatever the object.
    WallEDO(subject.get());
    // Comes before DeductSolidArea so that a refused object changes neither the face nor the area
    // calculator.
    if (!Deducts(subject.get(), object.get()))
        return 0.0;
    return DeductSolidArea(subject, object, ruleContext);
}

double TQTKWallAreaDeductByFact::Calculate(const RecordRef& subject, const RecordRef& object,
                                           const TableSourceRef& business, const TableSourceRef& ruleContext)
{
    // The inherited method does the whole deduction; this override only restates its expression in
    // square metres.
    const double result = TQTKWallAreaDeductObjectSolid::Calculate(subject, object, business, ruleContext);
    // A refused object has written no expression of its own, so nothing is replaced when the
    // result is 0. A result of 2,400,000 mm² is shown as 2.4.
    if (result != 0.0)
        ReplaceLastDeductExpr(object.get(), MM2ToM2, result);
    return result;
}

bool TQTKWallAreaDeductOpeningByFact::Deducts(IRDXRecord* wall, IRDXRecord* opening) const
{
    // Without a limit every size passes and Measure is not even called. With one, the opening must
    // exceed it and must also lie in the wall.
    if (const std::optional<double> limit = SizeLimit(); limit && !IsAboveLimit(Measure(opening), *limit))
        return false;
    return IsOpeningInWall(wall, opening);
}

// Measure and SizeLimit must use the same unit. Here it is the outline area in mm²; an override
// that measures something else needs a limit to match.
double TQTKWallAreaDeductOpeningByFact::Measure(IRDXRecord* opening) const
{
    return GetOpeningOutlineArea(opening);
}

// Compares volume instead of outline area, so wall thickness and opening depth count as well, and
// the limit has to be in mm³.
double TQTKWallAreaDeductDot05M3LimitedOpenning::Measure(IRDXRecord* opening) const
{
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(opening);
    // An opening without a solid measures 0 and so stays below any positive limit.
    return solid ? solid->GetVolume() : 0.0;
}

// Direction alone is tested; whether the ribbon lies in this wall is not asked, unlike in the
// frame variant further down.
bool TQTKWallAreaDeductRibbon::Deducts(IRDXRecord* wall, IRDXRecord* ribbon) const
{
    return IsLineEntsParallel(wall, ribbon);
}

// The wall plays no part in the decision. A lintel without a solid is refused, whatever the limit.
bool TQTKWallAreaDeductDot25M3LimitedLintel::Deducts(IRDXRecord*, IRDXRecord* lintel) const
{
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(lintel);
    return solid && IsAboveLimit(solid->GetVolume(), 25'000'000.0);
}

bool TQTKWallAreaDedcuctParallelBeam::Deducts(IRDXRecord* wall, IRDXRecord* beam) const
{
    return IsLineEntsParallel(wall, beam);
}

// The negation of the parallel rule above: for a given wall and beam exactly one of the two
// applies.
bool TQTKWallAreaDedcuctNonparallelBeam::Deducts(IRDXRecord* wall, IRDXRecord* beam) const
{
    return !IsLineEntsParallel(wall, beam);
}

// Narrower than the parallel rule: a beam along the wall is left out when its width holds the
// whole wall, and is deducted only when the wall reaches beyond it. The beam comes first in the
// width test, the wall second.
bool TQTKWallAreaDedcuctParallelIrregularBeam::Deducts(IRDXRecord* wall, IRDXRecord* beam) const
{
    return IsLineEntsParallel(wall, beam) && !IsWallWithinBeamWidth(beam, wall);
}

// A column that the walls cover completely is not deducted; one that is not fully covered is.
bool TQTKWallAreaDeductIrregularColumn::Deducts(IRDXRecord* wall, IRDXRecord* column) const
{
    return !IsCoveredByWalls(wall, column);
}

// The subject goes first: the question is whether this wall loses area to the other one, so
// swapping the arguments would ask about the other wall.
bool TQTKWallAreaDeductWall::Deducts(IRDXRecord* wall, IRDXRecord* other) const
{
    return IsWallDeductedByWall(wall, other);
}

bool TQTKWallAreaDeductFillWall::Deducts(IRDXRecord* wall, IRDXRecord* fillWall) const
{
    return IsConcreteWallLinked(wall, fillWall);
}

// ---------------------------------------------------------------------------
// Openings by their frame

double TQTKWallAreaDeductHollowByFrame::Calculate(const RecordRef& subject, const RecordRef& object,
                                                  const TableSourceRef&, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject && object);
    // Tested before the object is cast, so a refused object of another kind returns 0 instead of
    // raising.
    if (!Deducts(subject.get(), object.get()))
        return 0.0;
    // The solid to cut comes from the opening element, not from HoldOriginalSolid as in the
    // by-fact rules. It is not released here, and an opening without one deducts nothing.
    const TVRMPolyhedron3d* cut = FamilyEDO<IQTKWallHollowCalcEDO>(object.get(), "opening")->GetCutSolid();
    if (!cut)
        return 0.0;
    // The subject is checked only at this point, so one that is no wall raises only when there is
    // something to cut.
    return DeductArea(*WallEDO(subject.get()), *cut, object.get(), object.get(), ruleContext);
}

bool TQTKWallAreaDeductHollowByFrame::Deducts(IRDXRecord* wall, IRDXRecord* opening) const
{
    return IsOpeningInWall(wall, opening);
}

bool TQTKWallAreaDeductRibbonFrame::Deducts(IRDXRecord* wall, IRDXRecord* ribbon) const
{
    // The base test is called by its qualified name to keep its check that the opening lies in the
    // wall; a plain call would come back to this override without end.
    return IsLineEntsParallel(wall, ribbon) && TQTKWallAreaDeductHollowByFrame::Deducts(wall, ribbon);
}

// ---------------------------------------------------------------------------
// Tie columns

double TQTKWallAreaDeductWholeIndenting::Calculate(const RecordRef& subject, const RecordRef& object,
                                                   const TableSourceRef&, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject && object);
    // Other columns leave before the toothed solid is built and before the subject is checked to
    // be a wall.
    if (!IsTypeZeroElement(object.get()))
        return 0.0;
    // Owned by this call and alive until the deduction is done. WholeTeeth is what separates the
    // whole variant from the half one.
    const std::unique_ptr<TVRMPolyhedron3d> toothed = BuildColumnIndentingSolid(object.get(), WholeTeeth());
    return DeductArea(*WallEDO(subject.get()), *toothed, object.get(), object.get(), ruleContext);
}

// ---------------------------------------------------------------------------
// Trenches

double TQTKWallAreaDeductTrenchHollow::Calculate(const RecordRef& subject, const RecordRef& object,
                                                 const TableSourceRef&, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject && object);
    // The object is a unit of a trench, and the solid belongs to the trench itself, so the parent
    // is looked up first.
    const IQTKElementDrawObj* unit = GetRecordDrawObj(object.get());
    IRDXRecord* trench = unit ? unit->GetParentRecord() : nullptr;
    QTK_ASSERT(trench != nullptr);
    // Only the hole of the trench is cut out here; the rule below takes the whole trench body.
    const TVRMPolyhedron3d* hollow = FamilyEDO<IQTKTrenchCalcEDO>(trench, "trench")->GetHoleSolid();
    if (!hollow)
        return 0.0;
    return DeductArea(*WallEDO(subject.get()), *hollow, object.get(), object.get(), ruleContext);
}

double TQTKWallAreaDeductTrench::Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef&,
                                           const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject && object);
    // The trench is reached here through the master id in "EDOPID", not through the draw object's
    // parent.
    IRDXRecord* trench = GetMasterRecord(object.get(), "EDOPID");
    QTK_ASSERT(trench != nullptr);
    const TVRMPolyhedron3d* whole = FamilyEDO<IQTKTrenchCalcEDO>(trench, "trench")->GetWholeSolid();
    if (!whole)
        return 0.0;
    // The two paths get different records: a cut in the middle face goes with the trench, a cut in
    // the area calculator with its unit.
    return DeductArea(*WallEDO(subject.get()), *whole, trench, object.get(), ruleContext);
}

// ---------------------------------------------------------------------------
// Piers

double TQTKWallAreaAddPierByThickness::Calculate(const RecordRef& subject, const RecordRef& object,
                                                 const TableSourceRef&, const TableSourceRef&)
{
    // Tested before either cast, so a pier of another wall gives 0 and an unrelated element does
    // not raise.
    if (!IsPierOfWall(subject, object))
        return 0.0;
    const Ref<IQTKWallCalcEDO> wall = WallEDO(subject.get());
    const Ref<IQTKPierCalcEDO> pier = FamilyEDO<IQTKPierCalcEDO>(object.get(), "pier");
    // Outside detail mode the pier's own volume is divided and no detail is written.
    if (!GIsDetailMode)
        return PerThickness(pier->GetVolume(), wall->GetThickness());

    // In detail mode the undeducted solid supplies the volume, so the number matches the body
    // shown in the detail.
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(object.get());
    const double result = PerThickness(solid ? solid->GetVolume() : 0.0, wall->GetThickness());
    // A pier that adds nothing leaves no entry among the details.
    if (!SameValue(result, 0.0)) {
        const TQTKCurrentQty qty = CurrentQtyOf(subject.get());
        // The detail gets a copy of the solid because the held one is shared with others. Its
        // amount is converted to square metres, while the method still returns mm².
        auto detail = std::make_unique<TQTKSolidDeductDetail>(
            object, qty.code, qty.desc, solid ? solid->Clone() : nullptr, nullptr, MM2ToM2(result));
        const std::shared_ptr<const TVRMPolyhedron3d> original = HoldOriginalSolid(subject.get());
        // The wall is shown as the body it is calculated by: its material-only solid when that
        // mode is on, otherwise the original. The original is held in a variable so that the raw
        // pointer stays valid until it is cloned.
        const TVRMPolyhedron3d* wallSolid =
            wall->GetCalcByOnlyMaterial() != 0 ? wall->GetOnlyMaterialSolid() : original.get();
        detail->AddCorrecticeEDO(
            std::make_unique<TQTKCorrectiveEDO>(subject, wallSolid ? wallSolid->Clone() : nullptr));
        // Has to be set before the hand-over below, because the pointer is empty after the move;
        // without it the entry would not be marked as an addition.
        detail->SetIsAddition(true);
        AddDeductDetail(std::move(detail));
    }
    return result;
}

// Same quotient with the rated thickness, and no detail is written in either mode. A pier of
// 48,000,000 mm³ adds 200,000 mm² at a drawn 240, but 192,000 mm² at a rated 250.
double TQTKWallAreaAddPierByRatingThickness::Calculate(const RecordRef& subject, const RecordRef& object,
                                                       const TableSourceRef&, const TableSourceRef& ruleContext)
{
    if (!IsPierOfWall(subject, object))
        return 0.0;
    const Ref<IQTKPierCalcEDO> pier = FamilyEDO<IQTKPierCalcEDO>(object.get(), "pier");
    return PerThickness(pier->GetVolume(), GetWallRatingThickness(subject.get(), ruleContext));
}

// ---------------------------------------------------------------------------

void RegisterWallAreaRules(TStrategyRegistry& registry)
{
    // TQTKWallAreaDeductObjectSolid is not in this list: it is the shared step that rules such as
    // TQTKWallAreaDeductByFact build on.
    QTK_REGISTER(registry, TQTKWallAreaCalcStrategy);
    QTK_REGISTER(registry, TQTKWallAreaDeductByFact);
    QTK_REGISTER(registry, TQTKWallAreaDeductOpeningByFact);
    QTK_REGISTER(registry, TQTKWallAreaDeductRibbon);
    QTK_REGISTER(registry, TQTKWallAreaDeductDot25M3LimitedLintel);
    QTK_REGISTER(registry, TQTKWallAreaDeductDot1M2LimitedOpenning);
    QTK_REGISTER(registry, TQTKWallAreaDeductDot3M2LimitedOpenning);
    QTK_REGISTER(registry, TQTKWallAreaDeductDot05M2LimitedOpenning);
    QTK_REGISTER(registry, TQTKWallAreaDeductDot05M3LimitedOpenning);
    QTK_REGISTER(registry, TQTKWallAreaDeduct1m2LimitedOpenging);
    QTK_REGISTER(registry, TQTKWallAreaDeductHollowByFrame);
    QTK_REGISTER(registry, TQTKWallAreaDeductRibbonFrame);
    QTK_REGISTER(registry, TQTKWallAreaDedcuctParallelBeam);
    QTK_REGISTER(registry, TQTKWallAreaDedcuctNonparallelBeam);
    QTK_REGISTER(registry, TQTKWallAreaDedcuctParallelIrregularBeam);
    QTK_REGISTER(registry, TQTKWallAreaDeductIrregularColumn);
    QTK_REGISTER(registry, TQTKWallAreaDeductWholeIndenting);
    QTK_REGISTER(registry, TQTKWallAreaDeductHalfIndenting);
    QTK_REGISTER(registry, TQTKWallAreaDeductTrenchHollow);
    QTK_REGISTER(registry, TQTKWallAreaDeductTrench);
    QTK_REGISTER(registry, TQTKWallAreaAddPierByThickness);
    QTK_REGISTER(registry, TQTKWallAreaAddPierByRatingThickness);
    QTK_REGISTER(registry, TQTKWallAreaDeductWall);
    QTK_REGISTER(registry, TQTKWallAreaDeductFillWall);
}
