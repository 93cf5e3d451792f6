/*
 * Bills a trench's length by reading it from the trench's calculation object, which does the
 * measuring; registration offers the rule by class.
 */
#include "Calculator/Strategies/FDStrategies/QTKTrenchLenCalculator.h"

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKTrenchCalcEDOIntf.h"

double TQTKTrenchLen::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                const TableSourceRef&)
{
    if (!subject)
        return 0.0;
    const Ref<IQTKTrenchCalcEDO> trench = RefCast<IQTKTrenchCalcEDO>(GetCalcEDO(subject, true));
    // An element whose calculation object is no trench counts as 0 instead of failing the item.
    return trench ? trench->GetLength() : 0.0;
}

void RegisterTrenchLenRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKTrenchLen);
}
