/*
 * Takes neighbours off a column's volume, adds the toothing of tie columns, and measures the
 * over-height share. A deduction rule gets its target from VolumeOf, chooses a solid (the
 * neighbour's own or a widened band of a wall) and cuts it through SubtractFromColumn, which
 * returns the volume removed and writes the formula. Cuts build up in the target, so the order of
 * the rules decides how much each one gets. The near-wall rule takes all that is left and has to
 * follow the deductions that should have a share.
 */
#include "Calculator/Strategies/ColumnStrategies/QTKColumnVolumeCalculator.h"

#include <memory>
#include <string>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKColumnCalcCommon.h"
#include "Calculator/Common/QTKColumnCalcEDOIntf.h"
#include "Calculator/Common/QTKExprCommon.h"
#include "Calculator/Common/QTKIsolatedFDCalcEDOIntf.h"
#include "Calculator/Common/QTKOverhighExprHandler.h"
#include "Calculator/Strategies/ColumnStrategies/QTKColumnOverHighStores.h"
#include "Calculator/Strategies/WallStrategies/QTKWallCalcCommon.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKCalculatorExprContainer.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

namespace {

// Compared with the neighbour's element type to pick out those that are also cut from the column's
// solid copy.
constexpr int CBeamType = 15;

// Takes Solid off the column's volume (Target) on behalf of Record; the
// volume removed. In expression mode the part of the column that Solid
// covers is written as the expression of a deduction from the volume
// calculator (the over-height pieces keep their own details).
double SubtractFromColumn(IQTKColumnCalculatorEDO& column, const TQTKVolumeTarget& target, IRDXRecord* subject,
                          const TVRMPolyhedron3d& solid, IRDXRecord* record)
{
    // The cut comes first because its result decides the rest: a solid that removes nothing writes
    // no formula. An over-height target has no regular calculator, so it skips the block below as
    // well.
    const double removed = target.Subtract(solid, record);
    TQTKSolidCalc3d* volume = target.Regular();
    if (volume && removed > 0.0 && IsExprMode(subject))
        if (const Ref<IQTKPolyhedron3dIntf> own = column.GetOriginalPolyhedronIntf()) {
            // The boolean operation works in place on its first argument. Without the clone it
            // would cut the column's original polyhedron down to the overlap and spoil it for
            // later formulas.
            auto part = own->GetPolyhedron()->Clone();
            TVRMNewPolyBooleanOperator::BooleanOperate(*part, solid, CVRMBoolIntersect);
            std::string text;
            // The part is cut from the original column, while the number passed is what the target
            // gave up. If a neighbour overlaps 0.05 of the original and an earlier cut already
            // took 0.02 of that, the part still shows 0.05 and removed is 0.03.
            GVolumeExprParser(subject, record, *part, volume->GetFactor(), true, removed, text);
            AddExprText(subject, text);
        }
    return removed;
}

}  // namespace

std::unique_ptr<TVRMPolyhedron3d> BuildWidenedWall(IRDXRecord* wall, const TQTKWallWidening& widening)
{
    // The flag decides how the amount is read, against the wall's thickness or as a distance, so
    // an amount means nothing without it. The caller owns the solid and has to allow for a null
    // result.
    return widening.byThickness ? BuildWallWidenedSolid(wall, widening.amount)
                                : BuildWallWidenedSolidByDistance(wall, widening.amount);
}

TQTKVolumeTarget GetOrBuildColumnOverHighVolume(const RecordRef& subject, const TableSourceRef& business,
                                                const TableSourceRef& ruleContext)
{
    // Only the builder type is particular to columns here; finding or building the pieces is left
    // to the shared template.
    return GetOrBuildOverhighVolume<TQTKColumnOverHighStoreBuilder>(subject, business, ruleContext);
}

// Points the deductions straight at the calculator the column object holds, so a cut made by one
// rule is already there for the next. The target does not own that calculator. The business and
// rule contexts go unused here.
TQTKVolumeTarget TQTKColumnVolumeRule::VolumeOf(const RecordRef& subject, const TableSourceRef&,
                                                const TableSourceRef&) const
{
    // The column object keeps its calculator while the rule holds the object.
    return TQTKVolumeTarget(GetColumnEdo(subject.get())->GetVolumeCalc().get());
}

// ---------------------------------------------------------------------------

bool TQTKColumnVolDeductByFact::IsDeducted(IRDXRecord*) const
{
    // Accepts whatever neighbour it is given. The other versions of this test narrow the choice,
    // and a refusal makes Calculate return 0.
    return true;
}

bool TQTKColumnVolDeductByFactWithoutCupulateIsolatedFD::IsDeducted(IRDXRecord* object) const
{
    // Only an isolated foundation unit; any other element is not this rule's.
    const Ref<IQTKIsolatedFDUnitCalcEDO> unit = RefCast<IQTKIsolatedFDUnitCalcEDO>(GetCalcEDO(object, true));
    // Both conditions must hold: a failed cast gives null and refuses the element, and a unit that
    // reports IsCupulate is refused as well.
    return unit && !unit->IsCupulate();
}

bool TQTKColumnVolDeductFDBeamVol::IsDeducted(IRDXRecord* object) const
{
    QTK_ASSERT(object);
    // Looks only at the floor the neighbour belongs to, not at its element type, so the caller has
    // to hand in the right kind of element.
    return IsOnFoundationFloor(object);
}

bool TQTKColumnVolDeductAloneBeamVol::IsDeducted(IRDXRecord* object) const
{
    QTK_ASSERT(object);
    // Mind the negation: a record that passes the single-beam test stays in the column's volume,
    // and one that fails it is deducted.
    return !IsSingleBeamRecord(object);
}

double TQTKColumnVolDeductByFact::Calculate(const RecordRef& subject, const RecordRef& object,
                                            const TableSourceRef& business, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject);
    QTK_ASSERT(object);
    // Tested before the target is fetched, so a refused neighbour leaves both the volume and the
    // column's solid copy untouched.
    if (!IsDeducted(object.get()))
        return 0.0;
    const Ref<IQTKColumnCalculatorEDO> column = GetColumnEdo(subject.get());
    const TQTKVolumeTarget target = VolumeOf(subject, business, ruleContext);
    const Ref<IQTKPolyhedron3dIntf> solid = GetOriginalSolidHolder(object.get());
    // A missing target and a neighbour without a solid end the same way, with 0 and nothing cut.
    if (!target || !solid)
        return 0.0;
    // The result is the volume the target really lost, not the neighbour's own volume. The cut of
    // the solid copy that follows does not change it, and takes place for a beam even when nothing
    // was removed here.
    const double removed = SubtractFromColumn(*column, target, subject.get(), *solid->GetPolyhedron(), object.get());
    // A beam also leaves the column's solid copy (what later shapes of the
    // column start from); the over-height twin leaves the copy to this rule.
    if (target.Regular() && GetRecordElementTypeID(object.get()) == CBeamType)
        column->CutSolidCopy(solid);
    return removed;
}

// ---------------------------------------------------------------------------

double TQTKRectangleColumnVolDeductByWidenedWall::Calculate(const RecordRef& subject, const RecordRef& object,
                                                            const TableSourceRef& business,
                                                            const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject);
    QTK_ASSERT(object);
    const std::optional<TQTKWallWidening> widening = Widening();
    // An empty widening means there is no band to take off for this rule, so it ends before
    // touching the column.
    if (!widening)
        return 0.0;
    // Any column: a plain column has no toothing, the band is still removed.
    const Ref<IQTKColumnCalculatorEDO> column = GetColumnEdo(subject.get());
    const TQTKVolumeTarget target = VolumeOf(subject, business, ruleContext);
    if (!target)
        return 0.0;
    // The band is cut in place of the wall's own solid, but the wall's record goes along with it,
    // so the deduction is booked on the wall.
    const std::unique_ptr<TVRMPolyhedron3d> band = BuildWidenedWall(object.get(), *widening);
    return band ? SubtractFromColumn(*column, target, subject.get(), *band, object.get()) : 0.0;
}

// Gives the wall everything still left in the column instead of an overlap. If 0.36 was there and
// earlier rules took 0.10, the first wall gets 0.26, and a second one gets 0 because the volume
// has been emptied. The wall's own solid plays no part; its record is used only for the formula.
double TQTKRectangleColumnVolDeductNearWall::Calculate(const RecordRef& subject, const RecordRef& object,
                                                       const TableSourceRef& business,
                                                       const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject);
    QTK_ASSERT(object);
    const Ref<IQTKColumnCalculatorEDO> column = GetColumnEdo(subject.get());
    const TQTKVolumeTarget target = VolumeOf(subject, business, ruleContext);
    // An over-height target has no regular calculator to read, so its remainder is taken by the
    // shared routine, and this has to be settled before the regular path.
    if (TVRMOverhighSolidCalc3d* overhigh = target.Overhigh())
        return TakeOverhighRemainder(subject.get(), ruleContext, *overhigh);
    TQTKSolidCalc3d* volume = target.Regular();
    if (!volume)
        return 0.0;
    // The volume and the remaining solid are both read before Clear below; read after it, they
    // would describe an emptied calculator.
    const double remaining = volume->GetVolume();
    const TVRMPolyhedron3d* rest = volume->GetSolid();
    // A remainder without faces has no shape to describe, so no formula is written, yet the volume
    // is still returned and cleared.
    if (rest && rest->HasFaces() && IsExprMode(subject.get())) {
        std::string text;
        GVolumeExprParser(subject.get(), object.get(), *rest, volume->GetFactor(), !GIsDetailMode, remaining, text);
        AddExprText(subject.get(), text);
    }
    // Nothing is left for a later wall.
    volume->Clear();
    return remaining;
}

// ---------------------------------------------------------------------------

void TQTKTieColumnVolAddIndentingHalfLength::WriteExpr(IRDXRecord* subject, IRDXRecord*, IQTKTieColumnCalculatorEDO&,
                                                       double volume) const
{
    // Records the toothing as a plain value under the current quantity key, with no formula drawn
    // from its geometry. The neighbour and the column object are not needed for that.
    TQTKEdoGlobalData* data = GetEdoGlobalData(subject->GetID());
    data->GetExprContainer().AddValueItem(RecordRef(subject), data->GetCurQtyKey(), volume, 1.0, CQTKUnitVolume, true);
}

void TQTKTieColumnVolAddIndentingAllLength::WriteExpr(IRDXRecord* subject, IRDXRecord* object,
                                                      IQTKTieColumnCalculatorEDO& column, double volume) const
{
    const std::shared_ptr<TQTKSolidCalc3d> calc = column.CalcIndentingVolume(LengthFactor());
    // The parser takes the solid by reference, so a missing calculator or solid has to stop the
    // method here.
    if (!calc || !calc->GetSolid())
        return;
    std::string text;
    GVolumeExprParser(subject, object, *calc->GetSolid(), 1.0, true, volume, text);
}

// Sets the course for the toothing rules: Amount supplies the volume, then WriteExpr receives that
// same number, so the record cannot differ from the result. No volume target is involved, since
// this is an addition and cuts nothing. In detail mode WriteExpr is skipped and only the value is
// returned.
double TQTKTieColumnIndentingAddRule::Calculate(const RecordRef& subject, const RecordRef& object,
                                                const TableSourceRef&, const TableSourceRef&)
{
    QTK_ASSERT(subject);
    const Ref<IQTKTieColumnCalculatorEDO> column = GetTieColumnEdo(subject.get());
    const double amount = Amount(*column);
    if (!GIsDetailMode)
        WriteExpr(subject.get(), object.get(), *column, amount);
    return amount;
}

double TQTKTieColumnVolAddIndentingHalfLength::Amount(IQTKTieColumnCalculatorEDO& column) const
{
    return GetIndentingVolume(column, LengthFactor());
}

// Cuts the opening's original solid from the tie column, so only the part of the opening that lies
// inside the column counts. Unlike the by-fact rule it leaves the column's solid copy alone.
double TQTKTieColumnVolDeductDoorWindowHole::Calculate(const RecordRef& subject, const RecordRef& object,
                                                       const TableSourceRef& business,
                                                       const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject);
    QTK_ASSERT(object);
    const Ref<IQTKTieColumnCalculatorEDO> column = GetTieColumnEdo(subject.get());
    const TQTKVolumeTarget target = VolumeOf(subject, business, ruleContext);
    const Ref<IQTKPolyhedron3dIntf> solid = GetOriginalSolidHolder(object.get());
    return target && solid ? SubtractFromColumn(*column, target, subject.get(), *solid->GetPolyhedron(), object.get())
                           : 0.0;
}

double TQTKColumnVolDeductIrregularWall::Calculate(const RecordRef& subject, const RecordRef& object,
                                                   const TableSourceRef& business, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject);
    QTK_ASSERT(object);
    // The neighbour goes in first and the column second; the arguments are not interchangeable. A
    // negative answer returns 0 before the target is fetched, so the volume stays uncut.
    if (!IsCoveredByWalls(object.get(), subject.get()))
        return 0.0;
    const Ref<IQTKColumnCalculatorEDO> column = GetColumnEdo(subject.get());
    const TQTKVolumeTarget target = VolumeOf(subject, business, ruleContext);
    const Ref<IQTKPolyhedron3dIntf> solid = GetOriginalSolidHolder(object.get());
    return target && solid ? SubtractFromColumn(*column, target, subject.get(), *solid->GetPolyhedron(), object.get())
                           : 0.0;
}

// ---------------------------------------------------------------------------

double TQTKColumnOverHeihtOriginalVol::Calculate(const RecordRef& subject, const RecordRef&,
                                                 const TableSourceRef& business, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject);
    QTK_ASSERT(ruleContext);
    // The pieces are fetched or built as an argument, so this rule works even when no over-height
    // rule has run for the column before it.
    return GetOverhighOriginalVolume(subject.get(), ruleContext,
                                     GetOrBuildColumnOverHighVolume(subject, business, ruleContext));
}

double TQTKColumnOverHeightVolDeductIrregularWall::Calculate(const RecordRef& subject, const RecordRef& object,
                                                             const TableSourceRef& business,
                                                             const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject);
    QTK_ASSERT(object);
    // The over-height rule asks for a concrete element first and then runs the regular rule, which
    // applies its own coverage test. An element has to pass both to be deducted.
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(object.get());
    if (!drawObj || !IsConcreteElement(drawObj))
        return 0.0;
    return TQTKColumnOverHeightVolOf<TQTKColumnVolDeductIrregularWall>::Calculate(subject, object, business,
                                                                                  ruleContext);
}

// Nothing to set here: the column keeps the toothing length mode it already has.
void TQTKTieColumnOverHeightIndentinghalfLength::PrepareToothing(IQTKTieColumnCalculatorEDO&) const {}

void TQTKTieColumnOverHeightIndentingAllLength::PrepareToothing(IQTKTieColumnCalculatorEDO& column) const
{
    // The mode is stored on the column object, not in this rule, so it is still set after the call
    // returns.
    column.SetIndentingLengthMode(1);
}

double TQTKTieColumnOverHeightIndentinghalfLength::Calculate(const RecordRef& subject, const RecordRef&,
                                                             const TableSourceRef& business,
                                                             const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject);
    const Ref<IQTKTieColumnCalculatorEDO> column = GetTieColumnEdo(subject.get());
    // Has to precede the building below, which works on this same column object; a length mode set
    // afterwards would come too late for it.
    PrepareToothing(*column);
    // Read once and passed to both the building and the reading, so the two cannot work with
    // different ratios.
    const double ratio = IndentRatio();
    // The holder returned by the building call lives until the end of this statement, so the bare
    // pointer taken from it stays valid while the reading runs.
    return ReadToothingOverHigh(subject.get(), ruleContext, ratio,
                                GetOrBuildToothingOverHighVolume(*column, subject, business, ruleContext, ratio).get());
}

// ---------------------------------------------------------------------------

void RegisterColumnVolumeRules(TStrategyRegistry& registry)
{
    // A new volume rule needs a line of its own here, and an over-height twin needs one besides
    // its regular rule, as the two are separate classes.
    QTK_REGISTER(registry, TQTKColumnVolDeductByFact);
    QTK_REGISTER(registry, TQTKColumnVolDeductByFactWithoutCupulateIsolatedFD);
    QTK_REGISTER(registry, TQTKColumnVolDeductFDBeamVol);
    QTK_REGISTER(registry, TQTKColumnVolDeductAloneBeamVol);
    QTK_REGISTER(registry, TQTKRectangleColumnVolDeductLackOneAndHalfWallThickness);
    QTK_REGISTER(registry, TQTKRectangleColumnVolDeductLackSettledLenth);
    QTK_REGISTER(registry, TQTKRectangleColumnVolDeductLackOneThickness);
    QTK_REGISTER(registry, TQTKRectangleColumnVolDeductNearWall);
    QTK_REGISTER(registry, TQTKColumnOverHeihtOriginalVol);
    QTK_REGISTER(registry, TQTKColumnOverHeightDeductByFact);
    QTK_REGISTER(registry, TQKRectangleColumnOverHeightVolDeductLackOneAndHalfWallThickness);
    QTK_REGISTER(registry, TQTKRectangleColumnOverHeightVolDeductLackSettledLenth);
    QTK_REGISTER(registry, TQTKRectangleColumnOverHeightVolDeductLackOneThickness);
    QTK_REGISTER(registry, TQTKRectangleColumnOverHeightVolDeductNearWall);
    QTK_REGISTER(registry, TQTKTieColumnVolAddIndentingHalfLength);
    QTK_REGISTER(registry, TQTKTieColumnVolAddIndentingAllLength);
    QTK_REGISTER(registry, TQTKTieColumnVolDeductDoorWindowHole);
    QTK_REGISTER(registry, TQTKTieColumnOverHeightIndentinghalfLength);
    QTK_REGISTER(registry, TQTKTieColumnOverHeightIndentingAllLength);
    QTK_REGISTER(registry, TQTKTieColumnOverHeightVolDeductDoorWindowHole);
    QTK_REGISTER(registry, TQTKColumnVolDeductIrregularWall);
    QTK_REGISTER(registry, TQTKColumnOverHeightVolDeductIrregularWall);
}
