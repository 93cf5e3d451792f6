/*
 * Connects the top and bottom faces of a column base to the shared original and deduction rules.
 * Each original rule and its deduction name the same getter, so the area reported is that of the
 * calculator the deductions work on. The inherited Calculate does the reading and subtracting.
 */
#include "Calculator/Strategies/ColumnStrategies/QTKColumnBaseFaceAreaCalculator.h"

#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKColumnCalcEDOIntf.h"

std::shared_ptr<TQTKShellCalc3d> TQTKColumnBaseOriginalTopFaceArea::ShellCalcOf(IQTKCalculatorEDO& element) const
{
    return BaseShellCalc(element, &IQTKColumnBaseCalculatorEDO::GetTopFaceShellCalc);
}

// False makes the inherited Calculate return 0 before ShellOf is called. Since both face
// deductions inherit this test, top and bottom give way to the same neighbours.
bool TQTKColumnBaseFaceDeductByFact::GivesWay(IRDXRecord* subject, IRDXRecord* object) const
{
    return IsColumnBaseCutBy(subject, object);
}

TQTKShellTarget TQTKColumnBaseTopFaceAreaDeductByFact::ShellOf(const RecordRef& subject, const TableSourceRef&,
                                                               const TableSourceRef&) const
{
    // Only the target is chosen here; the superposition kinds stay at the inherited default of
    // both.
    return BaseShellOf(subject, &IQTKColumnBaseCalculatorEDO::GetTopFaceShellCalc);
}

std::shared_ptr<TQTKShellCalc3d> TQTKColumnBaseOriginalBottomFaceArea::ShellCalcOf(IQTKCalculatorEDO& element) const
{
    return BaseShellCalc(element, &IQTKColumnBaseCalculatorEDO::GetBottomFaceShellCalc);
}

TQTKShellTarget TQTKColumnBaseBottomFaceAreaDeductByFact::ShellOf(const RecordRef& subject, const TableSourceRef&,
                                                                  const TableSourceRef&) const
{
    return BaseShellOf(subject, &IQTKColumnBaseCalculatorEDO::GetBottomFaceShellCalc);
}

void RegisterColumnBaseFaceAreaRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKColumnBaseOriginalTopFaceArea);
    QTK_REGISTER(registry, TQTKColumnBaseTopFaceAreaDeductByFact);
    QTK_REGISTER(registry, TQTKColumnBaseOriginalBottomFaceArea);
    QTK_REGISTER(registry, TQTKColumnBaseBottomFaceAreaDeductByFact);
}
