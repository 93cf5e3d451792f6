/*
 * Puts the area rules of the layer fixed onto a floor or ceiling face into the strategy registry.
 * The original areas come first, then the deductions, then the additions. The original areas are
 * classes of the layer itself, while the deductions and additions are face finish rules bound to
 * the layer's family, so their limits are set in the base header and not here. Floor block and
 * ceiling fitment rules go into the same registry in one pass, and nothing is measured during it.
 */
#include "Calculator/Strategies/FinishStrategies/QTKRoomHorizonAttachCalculator.h"

#include "Calculator/Common/QTKCalculatorStrategyRegister.h"

// The shared base of the original areas is left out, because it names a family but no polygon
// kind; only the rules that choose one are registered.
void RegisterRoomHorizonAttachRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKRoomHorizonAttachAreaOriginalAreaDeuductedMainWall);
    QTK_REGISTER(registry, TQTKRoomHorizonAttachAreaOriginalAxisArea);
    QTK_REGISTER(registry, TQTKRoomHorizonAttachAreaOriginalMiddleArea);
    QTK_REGISTER(registry, TQTKRoomHorizonAttachAreaOriginalRoomArea);
    // The block inner area is registered here for the fixed layer; the 1999 regional edition
    // registers its own twin of it under another name.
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
    // These three deductions are for ceiling beams; the floor has no beam deduction, only beam
    // additions.
    QTK_REGISTER(registry, TQTKCeilingFitmentAreaDeductHangInTheAirBeam);
    QTK_REGISTER(registry, TQTKCeilingFitmentAreaDeductHangInTheAirBeamByAxis);
    QTK_REGISTER(registry, TQTKCeilingFitmentAreaDeductOnWallBeam);
    QTK_REGISTER(registry, TQTKRoomHorizonAttachAreaAddPartitionWallArea);
    QTK_REGISTER(registry, TQTKRoomHorizonAttachAreaAddThicknessNarrowThanOneTwoZeroWallArea);
    QTK_REGISTER(registry, TQTKCeilingFitmentAreaAddHangInTheAirBeamSideArea);
    QTK_REGISTER(registry, TQTKCeilingFitmentAreaAddHangInTheAirBeamSideAreaByAxisLength);
    QTK_REGISTER(registry, TQTKCeilingFitmentAreaAddOnWallBeamSideArea);
    QTK_REGISTER(registry, TQTKCeilingFitmentAreaAddOnWallBeamSideAreaByAxisLength);
    QTK_REGISTER(registry, TQTKCeilingFitmentAreaAddOnWallBeamBottomArea);
    QTK_REGISTER(registry, TQTKFloorFinishBlcokAreaAddUnderWallBeamSideArea);
    QTK_REGISTER(registry, TQTKFloorFinishBlockAreaAddUnderWallBeamTopArea);
    QTK_REGISTER(registry, TQTKFloorFinishBlockAreaAddOutFloorArea);
    // Its result depends on the threshold left by the slab hole deduction chosen for the layer.
    QTK_REGISTER(registry, TQTKRoomHorizonAttachAreaAddSlabSideArea);
    QTK_REGISTER(registry, TQTKCeilingFitmentAreaAddParapetSideArea);
    QTK_REGISTER(registry, TQTKCeilingFitmentAreaAddWallSideArea);
    QTK_REGISTER(registry, TQTKFloorFinishBlockAreaAddAlcova);
    QTK_REGISTER(registry, TQTKFloorFinishBlockAreaAddHoleBottom);
}
