/*
 * Connects a column base's formwork, side and vertical side calculators to the shared rules. Each
 * quantity has an original rule and a deduction that use the same getter, so a change of getter
 * has to be made in both. The deductions differ in how they choose superposition kinds: formwork
 * inherits the priority comparison, while the two side rules share the record id test below.
 */
#include "Calculator/Strategies/ColumnStrategies/QTKColumnBaseFormBoardAreaCalculator.h"

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKColumnCalcEDOIntf.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"

namespace {

// The element type that marks the neighbour as another column base in the side rule.
constexpr int CColumnBaseType = 28;

}  // namespace

std::shared_ptr<TQTKShellCalc3d> TQTKColumnBaseOriginalFormBoardArea::ShellCalcOf(IQTKCalculatorEDO& element) const
{
    return BaseShellCalc(element, &IQTKColumnBaseCalculatorEDO::GetFormboardShellCalc);
}

TQTKShellTarget TQTKColumnBaseFormBoardAreaDeductByFact::ShellOf(const RecordRef& subject, const TableSourceRef&,
                                                                 const TableSourceRef&) const
{
    // Kinds and the special treatment of concrete walls come from the formwork base class; this
    // supplies only the target.
    return BaseShellOf(subject, &IQTKColumnBaseCalculatorEDO::GetFormboardShellCalc);
}

std::shared_ptr<TQTKShellCalc3d> TQTKColumnBaseOriginalSideArea::ShellCalcOf(IQTKCalculatorEDO& element) const
{
    return BaseShellCalc(element, &IQTKColumnBaseCalculatorEDO::GetSideFaceShellCalc);
}

int TQTKColumnBaseSideDeductByFact::Kinds(IRDXRecord* subject, IRDXRecord* object, const TableSourceRef&) const
{
    // The ids matter only between two bases. With bases 12 and 15, subject 15 against 12 gets both
    // kinds and subject 12 against 15 gets contact only, so the overlap is not deducted in full
    // from both.
    if (GetRecordElementTypeID(object) != CColumnBaseType || subject->GetID() > object->GetID())
        return CVRMSuperpositionBoth;
    return CVRMSuperpositionContact;
}

TQTKShellTarget TQTKColumnBaseSideAreaDeductByFact::ShellOf(const RecordRef& subject, const TableSourceRef&,
                                                            const TableSourceRef&) const
{
    return BaseShellOf(subject, &IQTKColumnBaseCalculatorEDO::GetSideFaceShellCalc);
}

std::shared_ptr<TQTKShellCalc3d> TQTKColumnBaseOriginalVerticalSideArea::ShellCalcOf(IQTKCalculatorEDO& element) const
{
    return BaseShellCalc(element, &IQTKColumnBaseCalculatorEDO::GetVerticalSideFaceShellCalc);
}

TQTKShellTarget TQTKColumnBaseVertialcSideAreaDeductByFact::ShellOf(const RecordRef& subject, const TableSourceRef&,
                                                                    const TableSourceRef&) const
{
    // Uses a calculator separate from the side area's, though the id test is the same.
    return BaseShellOf(subject, &IQTKColumnBaseCalculatorEDO::GetVerticalSideFaceShellCalc);
}

void RegisterColumnBaseFormBoardAreaRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKColumnBaseOriginalFormBoardArea);
    QTK_REGISTER(registry, TQTKColumnBaseFormBoardAreaDeductByFact);
    QTK_REGISTER(registry, TQTKColumnBaseOriginalSideArea);
    QTK_REGISTER(registry, TQTKColumnBaseSideAreaDeductByFact);
    QTK_REGISTER(registry, TQTKColumnBaseOriginalVerticalSideArea);
    QTK_REGISTER(registry, TQTKColumnBaseVertialcSideAreaDeductByFact);
}
