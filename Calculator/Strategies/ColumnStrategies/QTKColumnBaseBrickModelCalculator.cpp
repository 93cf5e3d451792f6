/*
 * Reports and reduces the volume calculator of a column base's mould. Both rules find it through
 * MouldOf: the original rule hands it to the inherited Calculate, which reads its volume, and the
 * deduction wraps it as the target that neighbours are subtracted from.
 */
#include "Calculator/Strategies/ColumnStrategies/QTKColumnBaseBrickModelCalculator.h"

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonJoin.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKColumnCalcEDOIntf.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"

namespace {

// The mould's calculator; nil for a base without a mould (or not a base).
std::shared_ptr<TQTKSolidCalc3d> MouldOf(IQTKCalculatorEDO& element)
{
    auto* base = FastCast<IQTKColumnBaseCalculatorEDO>(&element);
    // The type test comes first, so the calculator is requested only from a base that has a mould.
    return base && !base->IsBrickModelType() ? base->GetBrickModelVolumeCalc() : nullptr;
}

}  // namespace

std::shared_ptr<TQTKSolidCalc3d> TQTKColumnBaseBrickModelOriginalVol::SolidCalcOf(IQTKCalculatorEDO& element) const
{
    return MouldOf(element);
}

TQTKVolumeTarget TQTKColumnBaseBrickModelVolDeductByFact::VolumeOf(const RecordRef& subject, const TableSourceRef&,
                                                                   const TableSourceRef&) const
{
    // The base object keeps its calculator while it is attached to its element.
    const Ref<IQTKCalculatorEDO> element = GetCalcEDO(subject, true);
    return element ? TQTKVolumeTarget(MouldOf(*element).get()) : TQTKVolumeTarget();
}

double TQTKColumnBaseBrickModelVolDeductByFact::Calculate(const RecordRef& subject, const RecordRef& object,
                                                          const TableSourceRef& business,
                                                          const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject);
    QTK_ASSERT(object);
    // The same hook serves the inherited Calculate, so both subtractions below work on one
    // calculator.
    const TQTKVolumeTarget mould = VolumeOf(subject, business, ruleContext);
    // Without a mould, the second subtraction must not be reached, as it uses this target
    // directly.
    if (!mould)
        return 0.0;
    // GivesWay is not overridden here, so the neighbour's original solid is subtracted whatever
    // the precedence.
    double removed = TQTKColumnBaseCapDeductByFact::Calculate(subject, object, business, ruleContext);
    // Where this mould gives way, the neighbour's own mould goes too.
    if (IsBrickMoldCutBy(subject.get(), object.get()))
        if (const Ref<IQTKCalculatorEDO> other = GetCalcEDO(object, true))
            if (const TVRMPolyhedron3d* merged = other->GetMergedSolid())
                removed += mould.Subtract(*merged, object.get());
    // The sum of both steps: 3 for the solid and 2 for the neighbour's mould give 5.
    return removed;
}

void RegisterColumnBaseBrickModelRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKColumnBaseBrickModelOriginalVol);
    QTK_REGISTER(registry, TQTKColumnBaseBrickModelVolDeductByFact);
}
