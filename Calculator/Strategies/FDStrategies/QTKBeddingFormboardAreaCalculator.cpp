/*
 * Measures a bedding's formwork and bottom areas and cuts other members out of them. Each kind of
 * area has a shell reached through the bedding; the deductions remove faces from it and return the
 * area removed, and the original rules report the area it has at that moment. Formwork deductions
 * first settle which member gives way and turn that into the kinds passed to SubtractSolid,
 * whereas bottom deductions pass 3 throughout. The formwork shell is built when first needed, so
 * either sort of rule may come first.
 */
#include "Calculator/Strategies/FDStrategies/QTKBeddingFormboardAreaCalculator.h"

#include "Calculator/Common/QTKBeddingCalcEDOIntf.h"
#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorExprFoundation.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Strategies/FDStrategies/QTKBeddingVolCalculator.h"
#include "Calculator/Strategies/FDStrategies/QTKFDMemberCommon.h"
#include "Calculator/Strategies/FDStrategies/QTKFDUnitCommon.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/RDX/RDXSync.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

namespace {

// The object's solid, and with WithBrickMold its brick mould (kind 3), off
// the shell; the area removed.
double SubtractMember(TQTKShellCalc3d& shell, IRDXRecord* object, int kinds, bool withBrickMold)
{
    // The holder returned by HoldOriginalSolid lives until the end of this statement, which keeps
    // the raw pointer valid during the cut. Storing only the pointer beforehand could leave it
    // dangling.
    double removed = SubtractSolid(shell, HoldOriginalSolid(object).get(), object, kinds);
    if (withBrickMold)
        removed += SubtractSolid(shell, GetCalcEDO(object, true)->GetMergedSolid(), object, 3);
    return removed;
}

// The subject bedding's stored formwork shell for a deduction by the object;
// nil when either record is missing.
std::shared_ptr<TQTKShellCalc3d> DeductedFormboard(const RecordRef& subject, const RecordRef& object,
                                                   const TableSourceRef& ruleContext,
                                                   std::shared_ptr<TQTKShellCalc3d> (*shellOf)(IQTKBeddingCalcEDO&,
                                                                                               const TableSourceRef&))
{
    // Both records are tested before shellOf runs, so a call without an object does not cause a
    // shell to be built.
    return subject && object ? shellOf(*BeddingOf(subject.get()), ruleContext) : nullptr;
}

// The kinds by the formwork priority of foundation members: 3 where the
// object's formwork comes first.
int PriorityKinds(const RecordRef& subject, const RecordRef& object, const TableSourceRef& ruleContext)
{
    // Equal priorities compare as 0, which is not below 0, so on a tie the object does not count
    // as coming first.
    return GiveWayKinds(CompareFormboardPriority(subject.get(), object.get(), ruleContext) < 0);
}

}  // namespace

std::shared_ptr<TQTKShellCalc3d> TQTKBeddingOriginalFormboard::FormboardShell(IQTKBeddingCalcEDO& bedding,
                                                                              const TableSourceRef& ruleContext)
{
    // The three steps are look up, store and build. Keeping the shell on the bedding is what lets
    // the deductions and the original rule work on the same one; a fresh shell for each call would
    // lose the earlier cuts.
    return StoredOrBuilt([&] { return bedding.GetFormboardShell(); },
                         [&](std::shared_ptr<TQTKShellCalc3d> shell) { bedding.SetFormboardShell(std::move(shell)); },
                         [&] {
                             // Beddings have no angle of their own: they take the raft's.
                             const IRDXRecord* settings = GetSettingRow(ruleContext, "QTKFDCalcSettings");
                             // The angle falls back to 0 when the settings give no value. It is
                             // read only inside the build step, so it has no effect on a shell
                             // that is already stored.
                             return bedding.BuildFormboardShell(FieldValueFloat(settings, "RaftFDFormboardAngle", 0.0));
                         });
}

double TQTKBeddingOriginalFormboard::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                               const TableSourceRef& ruleContext)
{
    if (!subject)
        return 0.0;
    const std::shared_ptr<TQTKShellCalc3d> shell = FormboardShell(*BeddingOf(subject.get()), ruleContext);
    if (!shell)
        return 0.0;
    // Text and result are both taken from the same shell in its present state, so they agree even
    // after deductions.
    BuildBeddingFormboardAreaExpr(subject.get(), shell.get());
    return shell->GetArea();
}

double TQTKBeddingDeductFormboardByFact::Calculate(const RecordRef& subject, const RecordRef& object,
                                                   const TableSourceRef&, const TableSourceRef& ruleContext)
{
    // Fetching the shell through FormboardShell builds it if no earlier rule has, so this
    // deduction does not depend on the original rule having run.
    const std::shared_ptr<TQTKShellCalc3d> shell = DeductedFormboard(subject, object, ruleContext, &FormboardShell);
    return shell ? SubtractMember(*shell, object.get(), PriorityKinds(subject, object, ruleContext), WithBrickMold())
                 : 0.0;
}

double TQTKBeddingDeductBeddingFormboardByFact::Calculate(const RecordRef& subject, const RecordRef& object,
                                                          const TableSourceRef&, const TableSourceRef& ruleContext)
{
    const std::shared_ptr<TQTKShellCalc3d> shell = DeductedFormboard(subject, object, ruleContext, &FormboardShell);
    return shell
               ? SubtractMember(*shell, object.get(), GiveWayKinds(IsBeddingCutBy(subject.get(), object.get())), false)
               : 0.0;
}

double TQTKBeddingBottomAreaOriginal::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                                const TableSourceRef&)
{
    if (!subject)
        return 0.0;
    // The bottom shell comes straight from the bedding, with no angle setting involved. A bedding
    // without one gives 0.
    const std::shared_ptr<TQTKShellCalc3d> shell = BeddingOf(subject.get())->GetBottomShell();
    if (!shell)
        return 0.0;
    BuildBeddingBottomAreaExpr(subject.get(), shell.get());
    return shell->GetArea();
}

double TQTKBeddingBottomAreaDeductByFact::Calculate(const RecordRef& subject, const RecordRef& object,
                                                    const TableSourceRef&, const TableSourceRef&)
{
    // Deducts is asked before the shell is touched, so an object it refuses takes nothing at all.
    if (!subject || !object || !Deducts(subject.get(), object.get()))
        return 0.0;
    const std::shared_ptr<TQTKShellCalc3d> shell = BeddingOf(subject.get())->GetBottomShell();
    // No priority is weighed for the bottom: once Deducts agrees, the cut is made with 3.
    return shell ? SubtractMember(*shell, object.get(), 3, WithBrickMold()) : 0.0;
}

bool TQTKBeddingBottomAreaDeductBedding::Deducts(IRDXRecord* subject, IRDXRecord* object) const
{
    // The same test the formwork rule between beddings uses, but here as a plain yes or no: it
    // allows or stops the whole deduction instead of choosing the kinds.
    return IsBeddingCutBy(subject, object);
}

double TQTKBeddingFormBoardDeductbyTrench::Calculate(const RecordRef& subject, const RecordRef& object,
                                                     const TableSourceRef&, const TableSourceRef& ruleContext)
{
    const std::shared_ptr<TQTKShellCalc3d> shell = DeductedFormboard(subject, object, ruleContext, &FormboardShell);
    // The trench's whole solid stands in for the object's own, so this bypasses SubtractMember and
    // no brick mould is considered. The formwork priority still chooses the kinds.
    return shell ? SubtractSolid(*shell, TrenchWholeSolidOf(object.get()), object.get(),
                                 PriorityKinds(subject, object, ruleContext))
                 : 0.0;
}

double TQTKBeddingBottomAreaDeductByTrench::Calculate(const RecordRef& subject, const RecordRef& object,
                                                      const TableSourceRef&, const TableSourceRef&)
{
    // Apart from the two records being present there is no condition here: neither Deducts nor a
    // priority is asked.
    if (!subject || !object)
        return 0.0;
    const std::shared_ptr<TQTKShellCalc3d> shell = BeddingOf(subject.get())->GetBottomShell();
    return shell ? SubtractSolid(*shell, TrenchWholeSolidOf(object.get()), object.get(), 3) : 0.0;
}

// Lists the brick mould and bedding variants as rules of their own, next to the general ones. A
// new variant needs its own entry.
void RegisterBeddingFormboardAreaRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKBeddingOriginalFormboard);
    QTK_REGISTER(registry, TQTKBeddingDeductFormboardByFact);
    QTK_REGISTER(registry, TQTKBeddingDeductBeddingFormboardByFact);
    QTK_REGISTER(registry, TQTKBeddingBottomAreaOriginal);
    QTK_REGISTER(registry, TQTKBeddingBottomAreaDeductByFact);
    QTK_REGISTER(registry, TQTKBeddingBottomAreaDeductBedding);
    QTK_REGISTER(registry, TQTKBeddingDeductBrickMoldFormboardByFact);
    QTK_REGISTER(registry, TQTKBeddingBottomAreaDeductBrickMoldByFact);
    QTK_REGISTER(registry, TQTKBeddingFormBoardDeductbyTrench);
    QTK_REGISTER(registry, TQTKBeddingBottomAreaDeductByTrench);
}
