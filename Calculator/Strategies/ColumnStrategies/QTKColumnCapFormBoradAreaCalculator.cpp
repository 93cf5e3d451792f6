/*
 * Chooses which of a cap's shell calculators each formwork, side and soffit rule works on. The
 * rules come in pairs, one for the original quantity and one for what a neighbour takes off, and
 * both halves of a pair name the same getter of the cap's calculation object. A deduction
 * therefore acts on the surface whose remainder the original rule reads. The measuring and
 * subtracting are inherited; the overrides here supply only the surface and, for the soffit, who
 * gives way.
 */
#include "Calculator/Strategies/ColumnStrategies/QTKColumnCapFormBoradAreaCalculator.h"

#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKColumnCalcEDOIntf.h"

std::shared_ptr<TQTKShellCalc3d> TQTKColumnCapOriginalFormBoardArea::ShellCalcOf(IQTKCalculatorEDO& element) const
{
    return CapShellCalc(element, &IQTKColumnCapCalculatorEDO::GetFormboardShellCalc);
}

TQTKShellTarget TQTKColumnCapFormBoardAreaDeductByFact::ShellOf(const RecordRef& subject, const TableSourceRef&,
                                                                const TableSourceRef&) const
{
    return CapShellOf(subject, &IQTKColumnCapCalculatorEDO::GetFormboardShellCalc);
}

std::shared_ptr<TQTKShellCalc3d> TQTKColumnCapOriginalSideArea::ShellCalcOf(IQTKCalculatorEDO& element) const
{
    return CapShellCalc(element, &IQTKColumnCapCalculatorEDO::GetSideFaceShellCalc);
}

TQTKShellTarget TQTKColumnCapSideAreaDeductByFact::ShellOf(const RecordRef& subject, const TableSourceRef&,
                                                           const TableSourceRef&) const
{
    return CapShellOf(subject, &IQTKColumnCapCalculatorEDO::GetSideFaceShellCalc);
}

// The soffit is the cap's lowest level face (its object's "top face" calculator).
std::shared_ptr<TQTKShellCalc3d> TQTKColumnCapOriginalBottomArea::ShellCalcOf(IQTKCalculatorEDO& element) const
{
    return CapShellCalc(element, &IQTKColumnCapCalculatorEDO::GetTopFaceShellCalc);
}

TQTKShellTarget TQTKColumnCapBottomDeductByFact::ShellOf(const RecordRef& subject, const TableSourceRef&,
                                                         const TableSourceRef&) const
{
    return CapShellOf(subject, &IQTKColumnCapCalculatorEDO::GetTopFaceShellCalc);
}

// Replaces the inherited answer for the soffit alone; the side rule has the same base but keeps
// the answer it inherits. The subject goes first because it is the cap being cut.
bool TQTKColumnCapBottomDeductByFact::GivesWay(IRDXRecord* subject, IRDXRecord* object) const
{
    return IsColumnCapCutBy(subject, object);
}

void RegisterColumnCapFormBoardAreaRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKColumnCapOriginalFormBoardArea);
    QTK_REGISTER(registry, TQTKColumnCapFormBoardAreaDeductByFact);
    QTK_REGISTER(registry, TQTKColumnCapOriginalSideArea);
    QTK_REGISTER(registry, TQTKColumnCapSideAreaDeductByFact);
    QTK_REGISTER(registry, TQTKColumnCapOriginalBottomArea);
    QTK_REGISTER(registry, TQTKColumnCapBottomDeductByFact);
}
