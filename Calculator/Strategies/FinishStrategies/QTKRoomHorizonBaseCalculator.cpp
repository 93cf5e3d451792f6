#include "Calculator/Strategies/FinishStrategies/QTKRoomHorizonBaseCalculator.h"

#include "Calculator/Common/QTKCalculatorStrategyRegister.h"

void RegisterRoomHorizonBaseRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKRoomHorizonAreaOriginalAreaDeuductedMainWall);
    QTK_REGISTER(registry, TQTKRoomHorizonAreaOriginalAxisArea);
    QTK_REGISTER(registry, TQTKRoomHorizonAreaOriginalMiddleArea);
    QTK_REGISTER(registry, TQTKRoomHorizonAreaOriginalRoomArea);
}
