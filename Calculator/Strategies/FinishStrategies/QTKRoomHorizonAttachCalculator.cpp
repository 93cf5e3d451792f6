#include "Calculator/Strategies/FinishStrategies/QTKRoomHorizonAttachCalculator.h"

#include "Calculator/Common/QTKCalculatorStrategyRegister.h"

void RegisterRoomHorizonAttachRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKRoomHorizonAttachAreaOriginalAreaDeuductedMainWall);
    QTK_REGISTER(registry, TQTKRoomHorizonAttachAreaOriginalAxisArea);
    QTK_REGISTER(registry, TQTKRoomHorizonAttachAreaOriginalMiddleArea);
    QTK_REGISTER(registry, TQTKRoomHorizonAttachAreaOriginalRoomArea);
    QTK_REGISTER(registry, TQTKRoomHorizonAttachAreaBlockInnerArea);
    QTK_REGISTER(registry, TQTKRoomHorizonAttachAreaDeductByFact);
    QTK_REGISTER(registry, TQTKRoomHorizonAttachAreaDeductLargerThanPointThreePointEnt);
    QTK_REGISTER(registry, TQTKRoomHorizonAttachAreaDeductLargerThanPointFivePointEnt);
    QTK_REGISTER(registry, TQTKRoomHorizonAttachAreaDeductLargerThanOneCentiarePointEnt);
    QTK_REGISTER(registry, TQTKRoomHorizonAttachAreaDeductLargerThanPointOnePointEnt);
    QTK_REGISTER(registry, TQTKRoomHorizonAttachAreaDeductOutWallPointEnt);
    QTK_REGISTER(registry, TQTKRoomHorizonAttachAreaDeductLargerThanPointThreeOutWallPointEnt);
    QTK_REGISTER(registry, TQTKRoomHorizonAttachAreaDeductLargerThanPointOneOutWallPointEnt);
    QTK_REGISTER(registry, TQTKRoomHorizonAttachAreaDeductHole);
    QTK_REGISTER(registry, TQTKRoomHorizonAttachAreaDeductLargerThanPointThreeSlabHole);
    QTK_REGISTER(registry, TQTKRoomHorizonAttachAreaDeductLargerThanPointFiveSlabHole);
    QTK_REGISTER(registry, TQTKRoomHorizonAttachAreaDeductLargerThanPointSZeroFiveSlabHole);
    QTK_REGISTER(registry, TQTKRoomHorizonAttachAreaDeductIndepentColumn);
    QTK_REGISTER(registry, TQTKRoomHorizonAttachAreaDeductLargerThanPointThreeIndepentColumn);
    QTK_REGISTER(registry, TQTKRoomHorizonAttachAreaDeductLargerThanPointOneIndepentColumn);
    QTK_REGISTER(registry, TQTKFloorFinishBlockDeductAloneWall);
    QTK_REGISTER(registry, TQTKRoomHorizonAttachAreaDeductTrenchArea);
    QTK_REGISTER(registry, TQTKRoomHorizonAttachAreaDeductFootStepArea);
    QTK_REGISTER(registry, TQTKCeilingFitmentAreaDeductHangInTheAirBeam);
    QTK_REGISTER(registry, TQTKCeilingFitmentAreaDeductHangInTheAirBeamByAxis);
    QTK_REGISTER(registry, TQTKCeilingFitmentAreaDeductOnWallBeam);
}
