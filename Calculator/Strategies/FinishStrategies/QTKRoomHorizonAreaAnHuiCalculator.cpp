/*
 * Puts the finish area rules of both regional editions into the strategy registry. One function
 * runs through them group by group: the 1999 edition's original areas, its additions, its
 * deductions, and last the 2000 edition's original areas. No area is measured here. The rules come
 * from the face finish and the fixed layer through the twins declared in the header, so this code
 * only settles which of them the registry receives. The registry belongs to the caller, and the
 * function keeps no state of its own.
 */
#include "Calculator/Strategies/FinishStrategies/QTKRoomHorizonAreaAnHuiCalculator.h"

#include "Calculator/Common/QTKCalculatorStrategyRegister.h"

// Declaring a twin in the header does not register it, so a new rule needs a line here as well.
// The macro is given the class name itself, so a renamed class must be renamed here too.
void RegisterRoomHorizonAreaAnHuiRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKRoomHorizonOriginalAreaAnHui99ByDeductMainWall);
    QTK_REGISTER(registry, TQTKRoomHorizonOriginalAreaAnHui99ByAxis);
    QTK_REGISTER(registry, TQTKRoomHorizonOriginalAreaAnHui99ByMiddleArea);
    QTK_REGISTER(registry, TQTKRoomHorizonOriginalAreaAnHui99ByRoom);
    QTK_REGISTER(registry, TQTKRoomHorizonOriginalAreaAnHui99ByBlockInnerArea);
    QTK_REGISTER(registry, TQTKRoomHorizonAreaAnHui99AddSlabSideArea);
    QTK_REGISTER(registry, TQTKRoomHorizonAreaAnHui99AddAlcove);
    QTK_REGISTER(registry, TQTKRoomHorizonAreaAnHui99AddHoleBottom);
    QTK_REGISTER(registry, TQTKRoomHorizonAreaAnHui99AddPartitionWallArea);
    QTK_REGISTER(registry, TQTKRoomHorizonAreaAnHui99AddThicknessNarrowThanOneTwoZeroWallArea);
    QTK_REGISTER(registry, TQTKRoomHorizonAreaAnHui99AddUnderWallBeamSideArea);
    QTK_REGISTER(registry, TQTKRoomHorizonAreaAnHui99AddUnderWallBeamTopArea);
    QTK_REGISTER(registry, TQTKRoomHorizonAreaAnHui99AddOutFloorArea);
    QTK_REGISTER(registry, TQTKRoomHorizonAreaAnHui99DeductSlabHole);
    QTK_REGISTER(registry, TQTKRoomHorizonAreaAnHui99DeductLargerThanOneCentiarePointEnt);
    QTK_REGISTER(registry, TQTKRoomHorizonAreaAnHui99DeductLargerThanPointOnePointEnt);
    QTK_REGISTER(registry, TQTKRoomHorizonAreaAnHui99DeductLargerThanPointThreeSlabHole);
    QTK_REGISTER(registry, TQTKRoomHorizonAreaAnHui99DeductLargerThanPointZeroFiveSlabHole);
    QTK_REGISTER(registry, TQTKRoomHorizonAreaAnHui99DeductLargerThanPointFiveSlabHole);
    QTK_REGISTER(registry, TQTKRoomHorizonAreaAnHui99DeductTrenchArea);
    QTK_REGISTER(registry, TQTKRoomHorizonAreaAnHui99DeductIndepentColumn);
    QTK_REGISTER(registry, TQTKRoomHorizonAreaAnHui99DeductLargerThanPointThreeIndepentColumn);
    QTK_REGISTER(registry, TQTKRoomHorizonAreaAnHui99DeductAloneWall);
    QTK_REGISTER(registry, TQTKRoomHorizonAreaAnHui99DeductByFact);
    QTK_REGISTER(registry, TQTKRoomHorizonAreaAnHui99DeductFootStepArea);
    QTK_REGISTER(registry, TQTKRoomHorizonAreaAnHui99DeductOutWallPointEnt);
    QTK_REGISTER(registry, TQTKRoomHorizonAreaAnHui99DeductLargerThanPointThreeOutWallPointEnt);
    // The 2000 edition has original areas alone, so no deduction or addition is registered for its
    // slots.
    QTK_REGISTER(registry, TQTKRoomHorizonOriginalAreaAnHui2000ByDeuductedMainWall);
    QTK_REGISTER(registry, TQTKRoomHorizonOriginalAreaAnHui2000ByAxisArea);
    QTK_REGISTER(registry, TQTKRoomHorizonOriginalAreaAnHui2000ByMiddleArea);
    QTK_REGISTER(registry, TQTKRoomHorizonOriginalAreaAnHui2000ByRoomArea);
}
