/*
 * Gathers the faces of a raft's solid that need formwork into one shell, measures it, and settles
 * how other solids cut it. The original rule builds the shell through MakeRaftFormboardShell or
 * takes the kept one, and the deductions work on that same shell, so the original rule has to run
 * before them. For a deduction, Kinds turns the pair of records into the kind of cut, while the
 * trench rule replaces the whole Deduct step.
 */
#include "Calculator/Strategies/FDStrategies/QTKRaftFDFormboardAreaCalculator.h"

#include <cmath>
#include <numbers>

#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorExprFoundation.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKRaftFDCalcEDOIntf.h"
#include "Calculator/Common/QTKTrenchCalcEDOIntf.h"
#include "Calculator/Strategies/FDStrategies/QTKFDMemberCommon.h"
#include "Calculator/Strategies/FDStrategies/QTKFDUnitCommon.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/RDX/RDXSync.h"
#include "Host/VRM/Geometry3d/VRMGeometry3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// One absolute tolerance serves unit-normal products, thicknesses and areas in mm² alike.
constexpr double CTol = 0.0010123456789;
constexpr int CRaftType = 48;
constexpr int CSumpType = 56;

// The faces of the raft's solid that take formwork: not parallel to a level
// raft's plane, and turned from the bottom plane's normal side by at least
// the set angle, or upright.
std::shared_ptr<TQTKShellCalc3d> MakeRaftFormboardShell(IQTKRaftFDCalcEDO& raft, const TableSourceRef& ruleContext)
{
    const double angle = FieldValueFloat(GetSettingRow(ruleContext, "QTKFDCalcSettings"), "RaftFDFormboardAngle", 0.0);
    // Without the setting the angle is 0 and the limit 1, so the upper bound shuts nothing out.
    // With 30 the limit is 0.866: a normal 45° off the reversed plane normal gives d = 0.707 and
    // stays, one 20° off gives 0.940 and is dropped.
    const double limit = std::cos(angle * std::numbers::pi / 180.0);
    const TVRMPoint3d plane = RaftPlaneNormal(raft, false);
    return RaftFaceShell(raft, [&](const TVRMPoint3d& n) {
        // Absolute values make this catch the top and the bottom of a level raft in one test, as
        // both have a z of size 1.
        if (SameValue(std::abs(n.z), std::abs(plane.z), CTol))
            return false;
        const double d = (-plane).InnerProduct(n);
        if (GreaterEqualThan(d, 0.0, CTol) && LessEqualThan(d, limit, CTol))
            return true;
        // On a level raft an upright face has already passed above with d = 0. On a tilted raft
        // its d can be negative or over the limit, and only this test lets it in.
        return n.z == 0.0;
    });
}

}  // namespace

double TQTKRaftFDOriginalFormboard::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                              const TableSourceRef& ruleContext)
{
    if (!subject)
        return 0.0;
    const Ref<IQTKRaftFDCalcEDO> raft = RaftOf(subject.get());
    // The rule context is read only inside the maker, so a shell that is already kept is measured
    // as it stands, whatever the angle setting says now.
    const std::shared_ptr<TQTKShellCalc3d> shell =
        KeptOrMadeRaftShell(*raft, ERaftFDShell::Formboard, [&] { return MakeRaftFormboardShell(*raft, ruleContext); });
    const double area = shell ? shell->GetArea() : 0.0;
    if (area > CTol)
        BuildRaftFDFormboardAreaExpr(subject.get(), area);
    return area;
}

double TQTKRaftFDOriginalFormboardConsiderThickness::Calculate(const RecordRef& subject, const RecordRef& object,
                                                               const TableSourceRef& business,
                                                               const TableSourceRef& ruleContext)
{
    // The thickness is tested before the base call because that call is what makes the shell. A
    // thickness within CTol of 0, such as 0.0005, still counts as no brick mould.
    if (!subject || !SameValue(GetRecordPropFloat(subject.get(), "BrickMoldThickness"), 0.0, CTol))
        return 0.0;
    return TQTKRaftFDOriginalFormboard::Calculate(subject, object, business, ruleContext);
}

int TQTKRaftFDFormboardDeductByFact::Kinds(IRDXRecord* subject, IRDXRecord* object,
                                           const TableSourceRef& ruleContext) const
{
    switch (GetRecordElementTypeID(object)) {
        case CSumpType:
            return 3;
        case CRaftType:
            // With subject 20 and object 12 the test is true and the subject gives way; seen from
            // raft 12 it is false. The two rafts so reach opposite answers about the same contact.
            return GiveWayKinds(object->GetID() < subject->GetID());
        default:
            // A negative comparison means the subject ranks behind the object and gives way.
            return GiveWayKinds(CompareFormboardPriority(subject, object, ruleContext) < 0);
    }
}

double TQTKRaftFDFormboardDeductTrenchByFact::Deduct(TQTKShellCalc3d& shell, IRDXRecord* subject, IRDXRecord* object,
                                                     const TableSourceRef& ruleContext) const
{
    // The object is only a unit of the trench, so the path runs from the unit to its trench record
    // and on to that record's calculation object. A break at any step yields no deduction.
    const Ref<IQTKTrenchUnitCalcEDO> unit = EdoAs<IQTKTrenchUnitCalcEDO>(object);
    const RecordRef trench = unit ? unit->GetTrenchRecord() : RecordRef();
    const Ref<IQTKTrenchCalcEDO> edo = trench ? EdoAs<IQTKTrenchCalcEDO>(trench.get()) : nullptr;
    if (!edo)
        return 0.0;
    if (CompareFormboardPriority(subject, object, ruleContext) < 0)
        return SubtractSolid(shell, edo->GetWholeSolid(), trench.get(), 3);
    // Both cuts work on the same shell and their results are added, so one call books the hollow
    // and the trench's own solid together.
    return SubtractSolid(shell, edo->GetHoleSolid(), trench.get(), 3) +
           SubtractSolid(shell, HoldOriginalSolid(trench.get()).get(), trench.get(), 1);
}

void RegisterRaftFDFormboardAreaRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKRaftFDOriginalFormboard);
    QTK_REGISTER(registry, TQTKRaftFDOriginalFormboardConsiderThickness);
    QTK_REGISTER(registry, TQTKRaftFDFormboardDeductByFact);
    QTK_REGISTER(registry, TQTKRaftFDFormboardDeductHoleByFact);
    QTK_REGISTER(registry, TQTKRaftFDFormboardAddSideArea);
    QTK_REGISTER(registry, TQTKRaftFDFormboardDeductDot3M2LimitedOpenning);
    QTK_REGISTER(registry, TQTKRaftFDFormboardAddDot3M2LimitedOpenningSideArea);
    QTK_REGISTER(registry, TQTKRaftFDFormboardDeductTrenchByFact);
}
