/*
 * Measures the plan area of a raft's scaffold and subtracts the scaffold outlines of other
 * foundations from it. The original rule reads the raft's scaffold calculator, and the shared
 * deduction subtracts from the calculator obtained the same way. Its subclasses differ only in
 * ScaffoldOf, which fetches the outline from the object's own kind of foundation.
 */
#include "Calculator/Strategies/FDStrategies/QTKRaftFDScaffoldCalculator.h"

#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKIsolatedFDCalcEDOIntf.h"
#include "Calculator/Common/QTKRaftFDCalcEDOIntf.h"
#include "Calculator/Strategies/FDStrategies/QTKFDUnitCommon.h"
#include "Calculator/Strategies/FDStrategies/QTKIsolatedFDScaffoldCalculator.h"
#include "Calculator/Strategies/FDStrategies/QTKRaftFDCalcCommon.h"
#include "Host/QTKCommon/QTKPlanarCalc2d.h"

double TQTKRaftFDScaffoldOriginalArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                                 const TableSourceRef&)
{
    if (!subject)
        return 0.0;
    const std::shared_ptr<TQTKPlanarCalc2d> calc = RaftOf(subject.get())->GetScaffoldCalc();
    return calc ? calc->GetArea() : 0.0;
}

double TQTKRaftFDScaffoldDeduct::Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef&,
                                           const TableSourceRef&)
{
    if (!subject || !object || !IsFDScaffoldCutBy(subject.get(), object.get()))
        return 0.0;
    const std::shared_ptr<TQTKPlanarCalc2d> calc = RaftOf(subject.get())->GetScaffoldCalc();
    const TVRMMultiPolygon2d* polygon = ScaffoldOf(object.get());
    // A raft without a scaffold and an object without one both end here, so Sub is called only
    // with two real outlines.
    if (!calc || calc->GetPolygon().IsEmpty() || !polygon || polygon->IsEmpty())
        return 0.0;
    return calc->Sub(*polygon, object.get(), true, true);
}

const TVRMMultiPolygon2d* TQTKRaftFDScaffoldDeductRaftFD::ScaffoldOf(IRDXRecord* object) const
{
    // An object of another kind gives a null Ref and thus no outline. The raw pointer is used
    // after this Ref has ended, so the polygon must be owned by something that lives longer.
    const Ref<IQTKRaftFDCalcEDO> raft = EdoAs<IQTKRaftFDCalcEDO>(object);
    return raft ? raft->GetScaffoldPolygon() : nullptr;
}

const TVRMMultiPolygon2d* TQTKRaftFDScaffoldDeductIsolatedFD::ScaffoldOf(IRDXRecord* object) const
{
    const Ref<IQTKIsolatedFDCalcEDO> foundation = EdoAs<IQTKIsolatedFDCalcEDO>(object);
    return foundation ? foundation->GetScaffoldPolygon() : nullptr;
}

// The common deduction class is abstract, so only its two concrete subclasses are entered.
void RegisterRaftFDScaffoldRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKRaftFDScaffoldOriginalArea);
    QTK_REGISTER(registry, TQTKRaftFDScaffoldDeductRaftFD);
    QTK_REGISTER(registry, TQTKRaftFDScaffoldDeductIsolatedFD);
}
