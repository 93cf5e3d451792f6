/*
 * Hands the seven block area rules of a skirting to the strategy registry. The last one reuses the
 * per-column value that the column-out rule keeps on the skirting's element object.
 */
#include "Calculator/Strategies/FinishStrategies/QTKSkirtBlockAreaCalculator.h"

#include "Calculator/Common/QTKCalculatorStrategyRegister.h"

void RegisterSkirtBlockAreaRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKSkirtBlockAreaDeductPointEntByFact);
    QTK_REGISTER(registry, TQTKSkirtBlockAddPierSideArea);
    QTK_REGISTER(registry, TQTKSkirtBlockAddColumnOutArea);
    QTK_REGISTER(registry, TQTKSkirtBlockAeaDeductHole);
    QTK_REGISTER(registry, TQTKSkirtBlockAddHoleSideArea);
    QTK_REGISTER(registry, TQTKSkirtBlockAddAlcoveSideArea);
    QTK_REGISTER(registry, TQTKSkirtColumnOutWallBlockArea);
}
