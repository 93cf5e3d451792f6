/*
 * Gives a column base's full volume and deducts neighbours from its stored volume calculator. The
 * two rules use different calculators: the first builds a temporary one from the original solid on
 * each call, the second works on the one the base object keeps.
 */
#include "Calculator/Strategies/ColumnStrategies/QTKColumnBaseVolumeCalculator.h"

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKColumnCalcEDOIntf.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

// A calculator of its own over the whole solid: what the deductions took is not seen.
std::shared_ptr<TQTKSolidCalc3d> TQTKColumnBaseVol::SolidCalcOf(IQTKCalculatorEDO& element) const
{
    const Ref<IQTKPolyhedron3dIntf> solid = element.GetOriginalPolyhedronIntf();
    // Without a solid the inherited Calculate goes on to the default area hook and returns 0.
    if (!solid)
        return nullptr;
    // The clone gives the temporary calculator a solid of its own, apart from the element's
    // original.
    return std::make_shared<TQTKSolidCalc3d>(solid->GetPolyhedron()->Clone(),
                                             RecordRef(element.GetElementDrawObj()->GetRecord()), 1.0);
}

TQTKVolumeTarget TQTKColumnBaseVolDeductByFact::VolumeOf(const RecordRef& subject, const TableSourceRef&,
                                                         const TableSourceRef&) const
{
    // The base object keeps its calculator while it is attached to its element.
    const Ref<IQTKColumnBaseCalculatorEDO> base = RefCast<IQTKColumnBaseCalculatorEDO>(GetCalcEDO(subject, true));
    // An element that is not a column base gives an empty target, and the deduction ends as 0.
    return base ? TQTKVolumeTarget(base->GetVolumeCalc().get()) : TQTKVolumeTarget();
}

bool TQTKColumnBaseVolDeductByFact::GivesWay(IRDXRecord* subject, IRDXRecord* object) const
{
    // A base that does not give way returns 0 before its volume calculator is fetched.
    return IsColumnBaseCutBy(subject, object);
}

void RegisterColumnBaseVolumeRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKColumnBaseVol);
    QTK_REGISTER(registry, TQTKColumnBaseVolDeductByFact);
}
