/*
 * Hands the eight block length rules of a skirting to the strategy registry. The original length
 * reads the same calculator that the deductions mark, so its result depends on which of them ran
 * before it.
 */
#include "Calculator/Strategies/FinishStrategies/QTKSkirtBlockLengthCalculator.h"

#include "Calculator/Common/QTKCalculatorStrategyRegister.h"

void RegisterSkirtBlockLengthRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKSkirtBlockOriginalLength);
    QTK_REGISTER(registry, TQTKSkirtBlockLengthDeductPointEntByFact);
    QTK_REGISTER(registry, TQTKSkirtBlockAddPierSideLength);
    QTK_REGISTER(registry, TQTKSkirtBlockAddColumnOutLength);
    QTK_REGISTER(registry, TQTKSkirtBlockLengthDeductHole);
    QTK_REGISTER(registry, TQTKSkirtBlockAddHoleSideLength);
    QTK_REGISTER(registry, TQTKSkirtBlockAddAlcoveSideLength);
    QTK_REGISTER(registry, TQTKSkirtColumnOutWallBlockLength);
}
