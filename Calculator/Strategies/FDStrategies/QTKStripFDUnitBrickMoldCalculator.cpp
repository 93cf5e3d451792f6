/*
 * Both rules work on the volume calculator that a strip foundation unit keeps for its brick mould,
 * and both reach it through BrickMoldOf. The original rule only reads the volume, while the
 * deduction hands the same calculator to DeductFromBrickMold along with the two records. A unit
 * without a mould gives 0 in either rule, whereas a subject of another kind throws EIntfCastError.
 */
#include "Calculator/Strategies/FDStrategies/QTKStripFDUnitBrickMoldCalculator.h"

#include <string>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonJoin.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKStripFDCalcEDOIntf.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/Interface.h"

namespace {

// The unit's brick mould calculator; an element of another kind fails the item.
std::shared_ptr<TQTKSolidCalc3d> BrickMoldOf(IRDXRecord* record)
{
    const Ref<IQTKStripFDUnitCalcEDO> unit = RefCast<IQTKStripFDUnitCalcEDO>(GetCalcEDO(record, true));
    if (!unit)
        throw EIntfCastError("element " + std::to_string(record ? record->GetID() : 0) +
                             " is no strip foundation unit");
    return unit->GetBrickMoldSolidCalc();
}

}  // namespace

double TQTKStripFDBrickMoldOriginalVol::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                                  const TableSourceRef&)
{
    const std::shared_ptr<TQTKSolidCalc3d> mould = BrickMoldOf(subject.get());
    return mould ? mould->GetVolume() : 0.0;
}

double TQTKStripFDBrickMoldVolDeductByFact::Calculate(const RecordRef& subject, const RecordRef& object,
                                                      const TableSourceRef&, const TableSourceRef&)
{
    // Both records are checked before the mould is fetched, so a missing object is reported even
    // for a unit without a mould, which would otherwise return 0 early.
    QTK_ASSERT_MSG(subject, "QTKStripFDUnitBrickMoldCalculator: no subject record");
    QTK_ASSERT_MSG(object, "QTKStripFDUnitBrickMoldCalculator: no object record");
    const std::shared_ptr<TQTKSolidCalc3d> mould = BrickMoldOf(subject.get());
    if (!mould)
        return 0.0;
    return DeductFromBrickMold(*mould, subject.get(), object.get());
}

void RegisterStripFDUnitBrickMoldRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKStripFDBrickMoldOriginalVol);
    QTK_REGISTER(registry, TQTKStripFDBrickMoldVolDeductByFact);
}
