/*
 * Computes a raft's concrete volume and what other solids take out of it. The original rule
 * measures the raft's untouched solid, while every deduction follows one path: Deducts decides
 * whether the object counts, SolidOf supplies its solid, and VolumeCalcOf hands over the raft's
 * shared calculator to cut. Subclasses change only the first two steps.
 */
#include "Calculator/Strategies/FDStrategies/QTKRaftFDVolCalculator.h"

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorExprFoundation.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKRaftFDCalcEDOIntf.h"
#include "Calculator/Strategies/FDStrategies/QTKFDMemberCommon.h"
#include "Calculator/Strategies/FDStrategies/QTKFDUnitCommon.h"
#include "Calculator/Strategies/FDStrategies/QTKRaftFDCalcCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr double CTol = 0.0010123456789;

// The raft's kept volume calculator, made on a copy of its solid when missing.
std::shared_ptr<TQTKSolidCalc3d> VolumeCalcOf(IQTKRaftFDCalcEDO& raft)
{
    // The getter is tried first; a newly built calculator goes through the setter, so the next
    // deduction carries on from the same one.
    return StoredOrBuilt([&] { return raft.GetVolumeCalc(); },
                         [&](std::shared_ptr<TQTKSolidCalc3d> calc) { raft.SetVolumeCalc(std::move(calc)); },
                         [&]() -> std::shared_ptr<TQTKSolidCalc3d> {
                             const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(&raft);
                             if (!solid)
                                 return nullptr;
                             // The calculator gets a clone because deductions cut into it, while
                             // the raft's original solid must stay whole for the other rules that
                             // read it.
                             return std::make_shared<TQTKSolidCalc3d>(solid->Clone(),
                                                                      RecordRef(raft.GetElementDrawObj()->GetRecord()));
                         });
}

}  // namespace

double TQTKRaftFDOriginalVol::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                        const TableSourceRef&)
{
    if (!subject)
        return 0.0;
    // Read from the original solid and not from the shared calculator, so the result stays the
    // full volume even after deductions have run.
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(RaftOf(subject.get()).get());
    const double volume = solid ? solid->GetVolume() : 0.0;
    if (volume > CTol)
        BuildRaftFDVolExpr(subject.get(), volume);
    return volume;
}

double TQTKRaftFDVolDeductByFact::Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef&,
                                            const TableSourceRef&)
{
    if (!subject || !object || !Deducts(subject.get(), object.get()))
        return 0.0;
    const std::shared_ptr<const TVRMPolyhedron3d> solid = SolidOf(object.get());
    if (!solid)
        return 0.0;
    // Fetched last, so no calculator is made for an object that takes nothing. As it is shared,
    // concrete is removed once: two objects of 10 m³ inside the raft that overlap by 4 m³ book 10
    // and then 6.
    const std::shared_ptr<TQTKSolidCalc3d> calc = VolumeCalcOf(*RaftOf(subject.get()));
    return calc ? SubtractSolid(*calc, solid.get(), object.get()) : 0.0;
}

std::shared_ptr<const TVRMPolyhedron3d> TQTKRaftFDVolDeductByFact::SolidOf(IRDXRecord* object) const
{
    return HoldOriginalSolid(object);
}

bool TQTKRaftFDVolDeductRaftFDByFact::Deducts(IRDXRecord* subject, IRDXRecord* object) const
{
    return IsRaftFDCutBy(subject, object);
}

bool TQTKRaftFDVolDeductByArea::Deducts(IRDXRecord*, IRDXRecord* object) const
{
    // Without a limit nothing is deducted, which is the case for the base class. With 300 000 the
    // comparison is strict: a 500 × 600 mm opening equals the limit and is left in, a 600 × 600 mm
    // one (360 000) is deducted.
    const std::optional<double> limit = GetAreaLimit();
    return limit && GreaterThan(OutlineAreaOf(object), *limit, CTol);
}

std::shared_ptr<const TVRMPolyhedron3d> TQTKRaftFDVolDeductTrenchVolByFact::SolidOf(IRDXRecord* object) const
{
    // The trench's solid lives as long as its element object, which the model keeps.
    const TVRMPolyhedron3d* whole = TrenchWholeSolidOf(object);
    // The empty deleter makes this shared_ptr a plain view: letting it go frees nothing. An
    // ordinary one would delete a solid that the trench still owns.
    return whole ? std::shared_ptr<const TVRMPolyhedron3d>(whole, [](const TVRMPolyhedron3d*) {}) : nullptr;
}

// The sump rule adds no behaviour to the general deduction, but it is a class of its own and so
// needs its own entry.
void RegisterRaftFDVolRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKRaftFDOriginalVol);
    QTK_REGISTER(registry, TQTKRaftFDVolDeductByFact);
    QTK_REGISTER(registry, TQTKRaftFDVolDeductSumpByFact);
    QTK_REGISTER(registry, TQTKRaftFDVolDeductRaftFDByFact);
    QTK_REGISTER(registry, TQTKRaftFDVolDeductByArea);
    QTK_REGISTER(registry, TQTKRaftFDVolDeductByDot3M2Area);
    QTK_REGISTER(registry, TQTKRaftFDVolDeductTrenchVolByFact);
}
