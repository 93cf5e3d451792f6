#include "Calculator/Strategies/FinishStrategies/QTKRoomHorizonBaseCalculator.h"

#include "Calculator/Common/QTKCalculatorStrategyRegister.h"

void RegisterRoomHorizonBaseRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKRoomHorizonAreaOriginalAreaDeuductedMainWall);
    QTK_REGISTER(registry, TQTKRoomHorizonAreaOriginalAxisArea);
    QTK_REGISTER(registry, TQTKRoomHorizonAreaOriginalMiddleArea);
    QTK_REGISTER(registry, TQTKRoomHorizonAreaOriginalRoomArea);
    QTK_REGISTER(registry, TQTKRoomHorizonAreaDeductByFact);
    QTK_REGISTER(registry, TQTKRoomHorizonAreaDeductLargerThanPointThreePointEnt);
    QTK_REGISTER(registry, TQTKRoomHorizonAreaDeductLargerThanPointFivePointEnt);
    QTK_REGISTER(registry, TQTKRoomHorizonAreaDeductLargerThanOneCentiarePointEnt);
    QTK_REGISTER(registry, TQTKRoomHorizonAreaDeductLargerThanPointOnePointEnt);
    QTK_REGISTER(registry, TQTKRoomHorizonAreaDeductOutWallPointEnt);
    QTK_REGISTER(registry, TQTKRoomHorizonAreaDeductLargerThanPointThreeOutWallPointEnt);
    QTK_REGISTER(registry, TQTKRoomHorizonAreaDeductLargerThanPointOneOutWallPointEnt);
    QTK_REGISTER(registry, TQTKRoomHorizonAreaDeductSlabHole);
    QTK_REGISTER(registry, TQTKRoomHorizonAreaDeductLargerThanPointThreeSlabHole);
    QTK_REGISTER(registry, TQTKRoomHorizonAreaDeductLargerThanPointFiveSlabHole);
    QTK_REGISTER(registry, TQTKRoomHorizonAreaDeductLargerThanPointZeroFiveSlabHole);
    QTK_REGISTER(registry, TQTKRoomHorizonBaseAreaDeductIndepentColumn);
    QTK_REGISTER(registry, TQTKRoomHorizonBaseAreaDeductLargerThanPointThreeIndepentColumn);
    QTK_REGISTER(registry, TQTKRoomHorizonBaseAreaDeductLargerThanPointOneIndepentColumn);
    QTK_REGISTER(registry, TQTKFloorFinishAreaDeductAloneWall);
    QTK_REGISTER(registry, TQTKRoomHorizonAreaAreaDeductTrenchArea);
    QTK_REGISTER(registry, TQTKRoomHorizonAreaAreaDeductFootStepArea);
    QTK_REGISTER(registry, TQTKCeilingAreaDeductHangInTheAirBeam);
    QTK_REGISTER(registry, TQTKCeilingAreaDeductHangInTheAirBeamByAxis);
    QTK_REGISTER(registry, TQTKCeilingAreaDeductOnWallBeam);
}
