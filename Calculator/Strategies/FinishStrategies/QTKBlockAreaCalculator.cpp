#include "Calculator/Strategies/FinishStrategies/QTKBlockAreaCalculator.h"

#include "Calculator/Common/QTKCalculatorStrategyRegister.h"

void RegisterBlockAreaRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKWallFaceBlockAreaOriginalQty);
    QTK_REGISTER(registry, TQTKDadoBlockAreaOriginalQty);
    QTK_REGISTER(registry, TQTKWallFaceBlockAreaOriginalQtyByHostMiddleLine);
    QTK_REGISTER(registry, TQTKDadoBlockAreaOriginalQtyByHostMiddleLine);
    QTK_REGISTER(registry, TQTKWallFaceBlockAreaOriginalQtyByHostAxisLine);
    QTK_REGISTER(registry, TQTKDadoBlockAreaOriginalQtyByHostAxisLine);
}
