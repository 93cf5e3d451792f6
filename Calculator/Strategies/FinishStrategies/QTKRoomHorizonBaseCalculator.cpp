/*
 * Puts the face finish's own area rules, for floors and ceilings alike, into the strategy
 * registry. Original areas go in first, then deductions, then additions. The classes registered
 * here are also the rules that the fixed layer and the regional editions bind to their own
 * families, and those twins are registered by separate functions, so this call covers the face
 * finish alone. The areas are worked out later by the rules themselves, not during registration.
 */
#include "Calculator/Strategies/FinishStrategies/QTKRoomHorizonBaseCalculator.h"

#include "Calculator/Common/QTKCalculatorStrategyRegister.h"

// The empty common base of the original areas is not registered, since it chooses no polygon kind.
void RegisterRoomHorizonBaseRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKRoomHorizonAreaOriginalAreaDeuductedMainWall);
    QTK_REGISTER(registry, TQTKRoomHorizonAreaOriginalAxisArea);
    QTK_REGISTER(registry, TQTKRoomHorizonAreaOriginalMiddleArea);
    QTK_REGISTER(registry, TQTKRoomHorizonAreaOriginalRoomArea);
    QTK_REGISTER(registry, TQTKRoomHorizonAreaDeductByFact);
    QTK_REGISTER(registry, TQTKRoomHorizonAreaDeductLargerThanPointThreePointEnt);
    QTK_REGISTER(registry, TQTKRoomHorizonAreaDeductLargerThanPointFivePointEnt);
    // This rule and the 0.1 m² one keep their limit as the face's threshold, as the slab hole
    // rules do.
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
    // Limits are in mm², so the 0.3 m² in the name is 300,000 in the rule.
    QTK_REGISTER(registry, TQTKRoomHorizonBaseAreaDeductLargerThanPointThreeIndepentColumn);
    QTK_REGISTER(registry, TQTKRoomHorizonBaseAreaDeductLargerThanPointOneIndepentColumn);
    QTK_REGISTER(registry, TQTKFloorFinishAreaDeductAloneWall);
    QTK_REGISTER(registry, TQTKRoomHorizonAreaAreaDeductTrenchArea);
    QTK_REGISTER(registry, TQTKRoomHorizonAreaAreaDeductFootStepArea);
    QTK_REGISTER(registry, TQTKCeilingAreaDeductHangInTheAirBeam);
    QTK_REGISTER(registry, TQTKCeilingAreaDeductHangInTheAirBeamByAxis);
    QTK_REGISTER(registry, TQTKCeilingAreaDeductOnWallBeam);
    QTK_REGISTER(registry, TQTKRoomHorizonAreaAddPartitionWallArea);
    // Inherits the partition wall rule above and only adds the limit of 120, so a change to that
    // rule reaches this one as well.
    QTK_REGISTER(registry, TQTKRoomHorizonAreaAddThicknessNarrowThanOneTwoZeroWallArea);
    QTK_REGISTER(registry, TQTKCeilingAreaAddHangInTheAirBeamSideArea);
    QTK_REGISTER(registry, TQTKCeilingAreaAddHangInTheAirBeamSideAreaByAxisLength);
    QTK_REGISTER(registry, TQTKCeilingAreaAddOnWallBeamSideArea);
    QTK_REGISTER(registry, TQTKCeilingAreaAddOnWallBeamSideAreaByAxisLength);
    QTK_REGISTER(registry, TQTKCeilingAreaAddOnWallBeamBottomArea);
    QTK_REGISTER(registry, TQTKFloorFinishAreaAddUnderWallBeamSideArea);
    QTK_REGISTER(registry, TQTKFloorFinishAreaAddUnderWallBeamTopArea);
    QTK_REGISTER(registry, TQTKFloorFinishAreaAddOutFloorArea);
    // Adds sides only for holes larger than the threshold the deduction left, so it has to run
    // after the slab hole rule.
    QTK_REGISTER(registry, TQTKRoomHorizonAreaAddSlabSideArea);
    QTK_REGISTER(registry, TQTKCeilingAreaAddParapetSideArea);
    // Shares its measuring with the parapet rule above and differs only in answering IsWall with
    // true.
    QTK_REGISTER(registry, TQTKCeilingAreaAddWallSideArea);
    QTK_REGISTER(registry, TQTKFloorFinishAreaAddAlcova);
    QTK_REGISTER(registry, TQTKFloorFinishAreaAddHoleBottom);
}
