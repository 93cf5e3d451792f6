#include "Calculator/Strategies/FinishStrategies/QTKRoomHorizonAttachCalculator.h"

#include "Calculator/Common/QTKCalculatorStrategyRegister.h"

void RegisterRoomHorizonAttachRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKRoomHorizonAttachAreaOriginalAreaDeuductedMainWall);
    QTK_REGISTER(registry, TQTKRoomHorizonAttachAreaOriginalAxisArea);
    QTK_REGISTER(registry, TQTKRoomHorizonAttachAreaOriginalMiddleArea);
    QTK_REGISTER(registry, TQTKRoomHorizonAttachAreaOriginalRoomArea);
    QTK_REGISTER(registry, TQTKRoomHorizonAttachAreaBlockInnerArea);
}
