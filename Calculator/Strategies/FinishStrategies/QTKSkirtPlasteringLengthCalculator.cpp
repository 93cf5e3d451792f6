/*
 * Hands the eight plastering length rules of a skirting to the strategy registry. They work on the
 * plastering length calculator, apart from the block rules' calculators, and the original length
 * reads what the deductions have left there.
 */
#include "Calculator/Strategies/FinishStrategies/QTKSkirtPlasteringLengthCalculator.h"

#include "Calculator/Common/QTKCalculatorStrategyRegister.h"

void RegisterSkirtPlasteringLengthRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKSkirtPlasteringLengthOriginalLength);
    QTK_REGISTER(registry, TQTKSkirtPlasteringLengthDeductPointEntByFact);
    QTK_REGISTER(registry, TQTKSkirtPlasteringLengthAddPierSideLength);
    QTK_REGISTER(registry, TQTKSkirtPlasteringLengthAddColumnOutLength);
    QTK_REGISTER(registry, TQTKSkirtPlasteringLengthDeductHole);
    QTK_REGISTER(registry, TQTKSkirtPlasteringLengthAddHoleSideArea);
    QTK_REGISTER(registry, TQTKSkirtPlasteringLengthAddAlcoveSideLength);
    QTK_REGISTER(registry, TQTKSkirtColumnOutWallPlasteringLength);
}
