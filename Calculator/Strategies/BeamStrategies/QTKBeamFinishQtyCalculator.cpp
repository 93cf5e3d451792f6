/*
 * Measures the finish and block finish faces of a beam calculated on its own and takes neighbours
 * off them. The face rules ask the beam's element object for one kind of face, and the deductions
 * work on the shell that object holds for the same family. BlockFinish picks the family in both
 * branches, so a face rule and its deductions must agree on it. Face rules have to run before the
 * deductions, which otherwise find no shell.
 */
#include "Calculator/Strategies/BeamStrategies/QTKBeamFinishQtyCalculator.h"

#include "Calculator/Common/QTKBeamCalcEDOIntf.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonBeamShape.h"
#include "Calculator/Common/QTKCalculatorCommonJoin.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Strategies/BeamStrategies/QTKBeamCalcCommon.h"
#include "Host/Runtime/Assert.h"

double TQTKAloneBeamFinishFaceArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                              const TableSourceRef&)
{
    QTK_ASSERT(subject);
    // Face kind 0 is the base class default, so a rule that does not override it measures nothing.
    if (!IsCalcAloneBeamFinishQty(subject.get()) || FaceKind() == 0)
        return 0.0;
    const Ref<IQTKBeamCalcEDO> beam = GetBeamEdo(subject.get());
    return BlockFinish() ? beam->GetBlockFinishSideArea(FaceKind()) : beam->GetFinishSideArea(FaceKind());
}

TQTKShellCalc3d* TQTKAloneBeamFinishDeduction::Shell(IRDXRecord* beam, const TableSourceRef&) const
{
    const Ref<IQTKBeamCalcEDO> edo = GetBeamEdo(beam);
    // The shell belongs to the beam's element object, so the deductions of one family work on the
    // same shell.
    return BlockFinish() ? edo->GetBlockFinishShellCalc() : edo->GetFinishShellCalc();
}

bool TQTKAloneBeamFinishDeduction::IsDeducted(IRDXRecord* beam, IRDXRecord*) const
{
    // The neighbour plays no part in this test; the beam's own setting decides for all of them.
    return IsCalcAloneBeamFinishQty(beam);
}

bool TQTKAloneBeamFinishAreaDeductBeamRule::IsObjectFirst(IRDXRecord* beam, IRDXRecord* object,
                                                          const TableSourceRef&) const
{
    // The answer depends on which of the two beams gives way, so swapping the arguments would
    // reverse the precedence.
    return IsLineEntCutBy(beam, object, false);
}

double TQTKAloneBeamFinishAreaDeductSlabRule::Calculate(const RecordRef& subject, const RecordRef&,
                                                        const TableSourceRef&, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject);
    TRecordList slabs;
    // One call covers all related records of these three types, whatever object was passed in, and
    // returns the sum of their deductions.
    GetBeamEdo(subject.get())->GetRelatedByTypes(MakeElementTypeSet({19, 20, 21}), &slabs);
    double area = 0.0;
    for (const RecordRef& slab : slabs)
        area += Deduct(subject.get(), slab.get(), ruleContext);
    return area;
}

void RegisterBeamFinishQtyRules(TStrategyRegistry& registry)
{
    // Just the final classes, which fix the family and face kind, are registered; the shared bases
    // are not. A new concrete rule needs its own line here.
    QTK_REGISTER(registry, TQTKAloneBeamFinishSideAreaQty);
    QTK_REGISTER(registry, TQTKAloneBeamFinishBottomAreaQty);
    QTK_REGISTER(registry, TQTKAloneBeamFinishTopAreaQty);
    QTK_REGISTER(registry, TQTKAloneBeamFinishEndAreaQty);
    QTK_REGISTER(registry, TQTKAloneBeamFinishAreaDeductBeam);
    QTK_REGISTER(registry, TQTKAloneBeamFinishAreaDeductByFact);
    QTK_REGISTER(registry, TQTKAloneBeamFinishAreaDeductSlab);
    QTK_REGISTER(registry, TQTKAloneBeamBlockFinishSideAreaQty);
    QTK_REGISTER(registry, TQTKAloneBeamBlockFinishBottomAreaQty);
    QTK_REGISTER(registry, TQTKAloneBeamBlockFinishTopAreaQty);
    QTK_REGISTER(registry, TQTKAloneBeamBlockFinishEndAreaQty);
    QTK_REGISTER(registry, TQTKAloneBeamBlockFinishAreaDeductBeam);
    QTK_REGISTER(registry, TQTKAloneBeamBlockFinishAreaDeductByFact);
    QTK_REGISTER(registry, TQTKAloneBeamBlockFinishAreaDeductSlab);
}
