#include "Calculator/Strategies/FinishStrategies/QTKPlasteringAreaCalculator.h"

#include "Calculator/Common/QTKCalculatorStrategyRegister.h"

void RegisterPlasteringAreaRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKWallFacePlasteringAreaOriginalQty);
    QTK_REGISTER(registry, TQTKDadoPlasteringAreaOriginalQty);
    QTK_REGISTER(registry, TQTKWallFacePlasteringAreaOriginalQtyByHostMiddleline);
    QTK_REGISTER(registry, TQTKDadoPlasteringAreaOriginalQtyByHostMiddleLine);
    QTK_REGISTER(registry, TQTKDadoPlasteringAreaOriginalQtyByAxisLine);
    QTK_REGISTER(registry, TQTKWallFacePlasteringAreaOriginalQtyByAxisline);
}
