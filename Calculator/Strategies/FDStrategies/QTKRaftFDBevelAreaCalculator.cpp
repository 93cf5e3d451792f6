/*
 * Measures the sloping upper faces of a raft and registers the bevel rules. The original rule
 * obtains the bevel shell through KeptOrMadeRaftShell, and the deduct and opening rules name the
 * same shell kind.
 */
#include "Calculator/Strategies/FDStrategies/QTKRaftFDBevelAreaCalculator.h"

#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKRaftFDCalcEDOIntf.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/VRM/Geometry3d/VRMGeometry3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr double CTol = 0.0010123456789;

}  // namespace

double TQTKRaftFDOriginalBevelArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                              const TableSourceRef&)
{
    if (!subject)
        return 0.0;
    const Ref<IQTKRaftFDCalcEDO> raft = RaftOf(subject.get());
    // Level means a plane normal pointing straight down, z equal to -1 within the tolerance; a
    // tilted raft ends here before any shell is made.
    if (!SameValue(RaftPlaneNormal(*raft, false).z, -1.0, CTol))
        return 0.0;
    const std::shared_ptr<TQTKShellCalc3d> shell = KeptOrMadeRaftShell(*raft, ERaftFDShell::Bevel, [&] {
        // A normal z of 0.7 is kept, while 0 (vertical), 1 (level top) and negative values are
        // dropped.
        return RaftFaceShell(
            *raft, [](const TVRMPoint3d& n) { return GreaterThan(n.z, 0.0, CTol) && !SameValue(n.z, 1.0, CTol); });
    });
    return shell ? shell->GetArea() : 0.0;
}

void RegisterRaftFDBevelAreaRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKRaftFDOriginalBevelArea);
    QTK_REGISTER(registry, TQTKRaftFDBevelAreaDeductByFact);
    QTK_REGISTER(registry, TQTKRaftFDBevelAddHoleSideArea);
    QTK_REGISTER(registry, TQTKRaftFDBevelDeductTrenchByFact);
}
