/*
 * Supplies the skirting's height rule and registers it together with the seven plastering area
 * rules, whose bodies come from the shared skirting rule bases. The height rule reads the record
 * alone, so it touches none of the skirting's calculators and does not depend on which deductions
 * ran before it.
 */
#include "Calculator/Strategies/FinishStrategies/QTKSkirtPlasteringAreaCalculator.h"

#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Host/Runtime/Assert.h"

double TQTKSkirtHeight::Calculate(const RecordRef& subject, const RecordRef& /*object*/,
                                  const TableSourceRef& /*business*/, const TableSourceRef& /*ruleContext*/)
{
    QTK_ASSERT(subject);
    // This is the property by which the area units multiply their lengths.
    return GetRecordPropFloat(subject.get(), "Height");
}

void RegisterSkirtPlasteringAreaRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKSkirtHeight);
    QTK_REGISTER(registry, TQTKSkirtPlasteringAreaDeductPointEntByFact);
    QTK_REGISTER(registry, TQTKSkirtPlasteringAreaAddPierSideArea);
    QTK_REGISTER(registry, TQTKSkirtPlasteringAreaAddColumnOutArea);
    QTK_REGISTER(registry, TQTKSkirtPlasteringAreaDeductHole);
    QTK_REGISTER(registry, TQTKSkirtPlasteringAreaAddHoleSideArea);
    QTK_REGISTER(registry, TQTKSkirtPlasteringAreaAddAlcoveSideArea);
    QTK_REGISTER(registry, TQTKSkirtColumnOutWallPlasteringArea);
}
