/*
 * Supplies a column cap's volume calculator to the rule for the original concrete and to the rule
 * that takes neighbours off it. Both reach the same calculator of the cap's calculation object,
 * one from the element and one from the record.
 */
#include "Calculator/Strategies/ColumnStrategies/QTKColumnCapVolumeCaulator.h"

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKColumnCalcEDOIntf.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/Runtime/FastCast.h"

std::shared_ptr<TQTKSolidCalc3d> TQTKColumnCapOriginalVolume::SolidCalcOf(IQTKCalculatorEDO& element) const
{
    // An element that is not a column cap fails the cast and gives no calculator.
    auto* cap = FastCast<IQTKColumnCapCalculatorEDO>(&element);
    return cap ? cap->GetVolumeCalc() : nullptr;
}

TQTKVolumeTarget TQTKColumnCapVolDeductByFact::VolumeOf(const RecordRef& subject, const TableSourceRef&,
                                                        const TableSourceRef&) const
{
    // The cap object keeps its calculator while it is attached to its element.
    const Ref<IQTKColumnCapCalculatorEDO> cap = RefCast<IQTKColumnCapCalculatorEDO>(GetCalcEDO(subject, true));
    // The target receives a bare pointer and the returned shared pointer ends with this statement,
    // so the cap object's own hold is what keeps the calculator alive.
    return cap ? TQTKVolumeTarget(cap->GetVolumeCalc().get()) : TQTKVolumeTarget();
}

bool TQTKColumnCapVolDeductByFact::GivesWay(IRDXRecord* subject, IRDXRecord* object) const
{
    return IsColumnCapCutBy(subject, object);
}

void RegisterColumnCapVolumeRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKColumnCapOriginalVolume);
    QTK_REGISTER(registry, TQTKColumnCapVolDeductByFact);
}
