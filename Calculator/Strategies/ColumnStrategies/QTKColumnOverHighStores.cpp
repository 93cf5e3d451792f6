/*
 * Cuts the over-height part out of a tie column's toothing and lets rules read it at the ratio
 * they need. The volume and formwork getters share one path: tests on the column, then the store
 * on the tie column, which runs a builder when it keeps nothing yet. The kept pieces carry the
 * ratio of the call that built them, so amounts and expressions are rescaled from that ratio to
 * the reader's own.
 */
#include "Calculator/Strategies/ColumnStrategies/QTKColumnOverHighStores.h"

#include "Calculator/Common/QTKColumnCalcCommon.h"
#include "Calculator/Common/QTKColumnCalcEDOIntf.h"
#include "Calculator/Common/QTKExprCommon.h"
#include "Calculator/Strategies/ColumnStrategies/QTKColumnVolumeCalculator.h"
#include "Calculator/Strategies/Common/OverHigh/QTKColumnIndentingOverHeightCalcBuilder.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// The toothing the over-height pieces are cut from; nil unless the column is
// over height and a "Type" 0 tie column with a toothing.
const TVRMPolyhedron3d* ToothingToCut(IQTKTieColumnCalculatorEDO& column, const RecordRef& subject,
                                      const TableSourceRef& business, const TableSourceRef& ruleContext)
{
    // This test and the one on the type come before the toothing, so none is built here for a
    // column that has no use for it.
    if (!GetOrBuildColumnOverHighVolume(subject, business, ruleContext).Overhigh())
        return nullptr;
    if (EdoPropValueInteger(column.GetElementDrawObj()->GetPropValues(), "Type") != 0)
        return nullptr;
    if (!column.GetIndentingPolyhedron())
        column.BuildIndentingPolyhedron();
    const TVRMPolyhedron3d* toothing = column.GetIndentingPolyhedron();
    // A toothing can exist and still be without faces; that counts as none, so a builder is handed
    // a solid it can cut.
    return toothing && toothing->HasFaces() ? toothing : nullptr;
}

// The over-height calculator of the toothing kept by Store, else what Build
// makes of it with an indenting builder.
template <class Calc, class Store, class Build>
std::shared_ptr<Calc> GetOrBuildToothing(IQTKTieColumnCalculatorEDO& column, const RecordRef& subject,
                                         const TableSourceRef& business, const TableSourceRef& ruleContext, Store store,
                                         Build build)
{
    const TVRMPolyhedron3d* toothing = ToothingToCut(column, subject, business, ruleContext);
    if (!toothing)
        return nullptr;
    // The lambda holds references to the arguments and to the local pointer, so the store has to
    // run it during this call and must not keep it for later.
    return (column.*store)([&]() -> std::shared_ptr<Calc> {
        TQTkColumnIndentingOverHeightCalcBuilder builder(toothing, subject, business, ruleContext);
        return build(builder);
    });
}

}  // namespace

std::shared_ptr<TVRMOverhighSolidCalc3d> GetOrBuildToothingOverHighVolume(IQTKTieColumnCalculatorEDO& column,
                                                                          const RecordRef& subject,
                                                                          const TableSourceRef& business,
                                                                          const TableSourceRef& ruleContext,
                                                                          double ratio)
{
    // The ratio counts only when this call does the building: after a first call with 0.5, a call
    // with 1.0 still gets the pieces made at 0.5.
    return GetOrBuildToothing<TVRMOverhighSolidCalc3d>(
        column, subject, business, ruleContext, &IQTKTieColumnCalculatorEDO::GetOrBuildTieOverhighVolumeCalc,
        [ratio](TQTkColumnIndentingOverHeightCalcBuilder& builder) { return builder.BuildVolumeCalc(ratio); });
}

std::shared_ptr<TVRMOverhighShellCalc3d> GetOrBuildToothingOverHighFormboard(IQTKTieColumnCalculatorEDO& column,
                                                                             const RecordRef& subject,
                                                                             const TableSourceRef& business,
                                                                             const TableSourceRef& ruleContext,
                                                                             double ratio)
{
    return GetOrBuildToothing<TVRMOverhighShellCalc3d>(column, subject, business, ruleContext,
                                                       &IQTKTieColumnCalculatorEDO::GetOrBuildTieOverhighFormboardCalc,
                                                       [ratio](TQTkColumnIndentingOverHeightCalcBuilder& builder) {
                                                           return builder.BuildFormboardCalc(false, ratio);
                                                       });
}

double BuiltIndentRatio(TQTKOverhighCalcRef calc)
{
    // The first piece speaks for the whole calculator, which relies on one build giving its pieces
    // the same ratio.
    if (calc.solid && calc.solid->GetCount() > 0)
        return calc.solid->GetItem(0)->GetCoefficient();
    if (calc.shell && calc.shell->GetCount() > 0)
        return calc.shell->GetItem(0)->GetRatio();
    return 0.0;
}

double ReadAtIndentRatio(double amount, TQTKOverhighCalcRef calc, double ratio)
{
    // Scales by the quotient of the two ratios: 300 built at 0.5 reads as 600 at 1.0.
    return RescaleByFactor(amount, BuiltIndentRatio(calc), ratio);
}

void WriteToothingOverHighExpr(IRDXRecord* subject, const TableSourceRef& ruleContext, double ratio,
                               TQTKOverhighCalcRef calc)
{
    const double built = BuiltIndentRatio(calc);
    // The handler's expression follows the pieces as built, so it matches the amount only when no
    // rescaling is needed.
    if (SameValue(built, ratio)) {
        TQTKOverhighExprHandler::BuildIndentingOverhighExpr(subject, ruleContext, ratio, calc);
        return;
    }
    if (!IsExprMode(subject))
        return;
    const auto addPiece = [&](double quantity, double factor) {
        const double value = RescaleByFactor(quantity, built, ratio);
        // The item takes value and weight apart, so the weight is divided out of the quantity: 240
        // built at 0.5 reads as 480 at 1.0, and with factor 1.2 is written as 400 and 1.2. A zero
        // factor would divide by zero, so the value then goes in undivided.
        TQTKOverhighExprHandler::AddOverhighValueItem(subject, IsZero(factor) ? value : value / factor, factor);
    };
    if (calc.solid)
        for (int i = 0; i < calc.solid->GetCount(); ++i)
            addPiece(calc.solid->GetItem(i)->GetQuantity(), calc.solid->GetItem(i)->GetFactor());
    if (calc.shell)
        for (int i = 0; i < calc.shell->GetCount(); ++i)
            addPiece(calc.shell->GetItem(i)->GetQuantity(), calc.shell->GetItem(i)->GetFactor());
}
