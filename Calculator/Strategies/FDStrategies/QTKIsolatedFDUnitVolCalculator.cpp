/*
 * Gives the concrete volume of an isolated foundation unit and the volume other members take from
 * it. The original rule measures the unit's solid directly. The deductions share one calculator on
 * the unit, created by the first that needs it, so each takes from what the earlier ones left.
 * Subclasses change only the condition Deducts.
 */
#include "Calculator/Strategies/FDStrategies/QTKIsolatedFDUnitVolCalculator.h"

#include "Calculator/Common/QTKCalculatorExprFoundation.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKIsolatedFDCalcEDOIntf.h"
#include "Calculator/Strategies/FDStrategies/QTKFDUnitCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

double TQTKIsolatedFDUnitOriginalVol::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                                const TableSourceRef&)
{
    const Ref<IQTKIsolatedFDUnitCalcEDO> unit = IsolatedFDUnitOf(subject.get());
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(unit.get());
    const double volume = solid && solid->HasFaces() ? solid->GetVolume() : 0.0;
    BuildIsolatedFDUnitVolExpr(subject.get());
    return volume;
}

double TQTKIsolatedFDUnitVolDeductByFact::Calculate(const RecordRef& subject, const RecordRef& object,
                                                    const TableSourceRef&, const TableSourceRef&)
{
    const Ref<IQTKIsolatedFDUnitCalcEDO> unit = IsolatedFDUnitOf(subject.get());
    // Asked before the calculator is fetched, so a unit that keeps the overlap does not create
    // one.
    if (!object || !Deducts(subject.get(), object.get()))
        return 0.0;
    const std::shared_ptr<TQTKSolidCalc3d> calc =
        StoredOrBuilt([&] { return unit->GetVolumeCalc(); },
                      [&](std::shared_ptr<TQTKSolidCalc3d> built) { unit->SetVolumeCalc(std::move(built)); },
                      [&]() -> std::shared_ptr<TQTKSolidCalc3d> {
                          const std::shared_ptr<const TVRMPolyhedron3d> own = HoldOriginalSolid(unit.get());
                          // Works on a clone, so deductions never touch the solid the original
                          // rule measures. A unit without a solid gets an empty one, from which
                          // nothing can be taken.
                          return std::make_shared<TQTKSolidCalc3d>(
                              own ? own->Clone() : std::make_unique<TVRMPolyhedron3d>(), RecordRef(subject), 1.0);
                      });
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(object.get());
    if (!calc || !solid || !solid->HasFaces())
        return 0.0;
    return calc->Subtract(*solid, object.get(), nullptr, true, true);
}

// Of units 8 and 5 only 8 loses the overlap, so the shared concrete is deducted once.
bool TQTKIsolatedFDUnitVolDeductIsolated::Deducts(IRDXRecord* subject, IRDXRecord* object) const
{
    return subject->GetID() > object->GetID();
}

// The tie column rule has no code of its own but is registered as a separate class.
void RegisterIsolatedFDUnitVolRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKIsolatedFDUnitOriginalVol);
    QTK_REGISTER(registry, TQTKIsolatedFDUnitVolDeductByFact);
    QTK_REGISTER(registry, TQTKIsolatedFDUnitVolDeductIsolated);
    QTK_REGISTER(registry, TQTKIsolatedFDUnitVolDeductTieColumn);
}
