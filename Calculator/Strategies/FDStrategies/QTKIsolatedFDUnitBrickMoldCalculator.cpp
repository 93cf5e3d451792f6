/*
 * Reports the volume of a foundation unit's brick mould and takes other members off it. Both rules
 * fetch the same calculator from the unit and neither builds one, so a unit without a mould gives
 * 0 in both.
 */
#include "Calculator/Strategies/FDStrategies/QTKIsolatedFDUnitBrickMoldCalculator.h"

#include "Calculator/Common/QTKCalculatorCommonJoin.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKIsolatedFDCalcEDOIntf.h"
#include "Calculator/Strategies/FDStrategies/QTKFDUnitCommon.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"

double TQTKIsolatedFDUnitBrickMoldOriginalVolume::Calculate(const RecordRef& subject, const RecordRef&,
                                                            const TableSourceRef&, const TableSourceRef&)
{
    if (!subject)
        return 0.0;
    const std::shared_ptr<TQTKSolidCalc3d> mould = IsolatedFDUnitOf(subject.get())->GetBrickMoldSolidCalc();
    return mould ? mould->GetVolume() : 0.0;
}

double TQTKIsolatedFDUnitBrickMoldVolDeductByFact::Calculate(const RecordRef& subject, const RecordRef& object,
                                                             const TableSourceRef&, const TableSourceRef&)
{
    if (!subject || !object)
        return 0.0;
    const std::shared_ptr<TQTKSolidCalc3d> mould = IsolatedFDUnitOf(subject.get())->GetBrickMoldSolidCalc();
    if (!mould)
        return 0.0;
    // Both records go along with the calculator, because whether the object's own mould comes off
    // as well depends on which of the two members gives way.
    return DeductFromBrickMold(*mould, subject.get(), object.get());
}

// Each rule class needs its own line here.
void RegisterIsolatedFDUnitBrickMoldRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKIsolatedFDUnitBrickMoldOriginalVolume);
    QTK_REGISTER(registry, TQTKIsolatedFDUnitBrickMoldVolDeductByFact);
}
