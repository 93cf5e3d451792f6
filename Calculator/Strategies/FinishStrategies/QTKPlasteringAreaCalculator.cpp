/*
 * Puts the plastering area rules of wall-face finishes and dados into the registry handed in by
 * the caller. Two groups are entered: the original quantity rules, one per combination of finish
 * kind and measuring line, and the rules by which neighbours then add to that area or take from
 * it. The original rules matter beyond this quantity, since they also store the shell copy that
 * the material plastering rules work on. The function does no measuring and reads no element data.
 */
#include "Calculator/Strategies/FinishStrategies/QTKPlasteringAreaCalculator.h"

#include "Calculator/Common/QTKCalculatorStrategyRegister.h"

// Each concrete class is entered under its own name, even where two classes share the same Kind
// and settings, as the two lintel rules do.
void RegisterPlasteringAreaRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKWallFacePlasteringAreaOriginalQty);
    QTK_REGISTER(registry, TQTKDadoPlasteringAreaOriginalQty);
    // The host middle line variants are separate classes rather than a setting, so each finish
    // kind needs its own entry for every line it supports.
    QTK_REGISTER(registry, TQTKWallFacePlasteringAreaOriginalQtyByHostMiddleline);
    QTK_REGISTER(registry, TQTKDadoPlasteringAreaOriginalQtyByHostMiddleLine);
    QTK_REGISTER(registry, TQTKPlasteringAreaDeductWallFaceByFact);
    QTK_REGISTER(registry, TQTKPlasteringAreaDeductBeam);
    QTK_REGISTER(registry, TQTKPlasteringAreaDeductColumn);
    QTK_REGISTER(registry, TQTKPlasteringAreaDeductLinterlBeam);
    QTK_REGISTER(registry, TQTKPlasteringAreaDeductNotParallelBeam);
    QTK_REGISTER(registry, TQTKPlasteringAreaAddPierOutWallArea);
    QTK_REGISTER(registry, TQTKPlasteringAreaAddColumnOutWallArea);
    QTK_REGISTER(registry, TQTKPlasteringAreaDeductHole);
    QTK_REGISTER(registry, TQTKPlasteringAreaDeductHoleFrame);
    QTK_REGISTER(registry, TQTKPlasteringAreaDeductLargerThanPointThreeHole);
    QTK_REGISTER(registry, TQTKPlasteringAreaDeductCentiSixtyHole);
    QTK_REGISTER(registry, TQTKPlasteringAreaAddHoleSideArea);
    QTK_REGISTER(registry, TQTKPlasteringAreaDeductLargerThanPointOneHole);
    QTK_REGISTER(registry, TQTKPlasteringAreaDeductLargerThanPointThreeHoleCentiSixty);
    QTK_REGISTER(registry, TQTKPlasteringAreaAddAlcoveSideArea);
    QTK_REGISTER(registry, TQTKPlasteringAreaAddLintelBeamOutWallArea);
    QTK_REGISTER(registry, TQTKPlasteringAreaAddBeamOutWallArea);
    QTK_REGISTER(registry, TQTKPlasteringAreaAddUpWallBeamOutWallSideArea);
    QTK_REGISTER(registry, TQTKPlasteringAreaAddUpWallBeamOutWallBottomArea);
    QTK_REGISTER(registry, TQTKPlasteringAreaAddMiddleWallBeamOutWallArea);
    QTK_REGISTER(registry, TQTKPlasteringAreaAddUnderWallBeamOutWallSideArea);
    QTK_REGISTER(registry, TQTKPlasteringAreaAddUnderWallBeamOutWallTopArea);
    QTK_REGISTER(registry, TQTKPlasteringAreaAddPartitionWallEndArea);
    QTK_REGISTER(registry, TQTKPlasteringAreaAddLimitThicknessPartitionWallEndArea);
    QTK_REGISTER(registry, TQTKPlasteringAreaAddCopingArea);
    QTK_REGISTER(registry, TQTKPlasteringAreaDeductBalcony);
    QTK_REGISTER(registry, TQTKPlasteringAreaDeductHalfCloseBalcony);
    QTK_REGISTER(registry, TQTKPlasteringAreaDeductCloseBalcony);
    // From here five entries cover the plastering on columns, beams and lintels. They reuse the
    // plastering family, so they are bound like the neighbour rules above.
    QTK_REGISTER(registry, TQTKWallFaceFinishColumnPalsteringArea);
    QTK_REGISTER(registry, TQTKWallFaceFinishColumnOutWallPalsteringArea);
    QTK_REGISTER(registry, TQTKWallFaceFinishColumnParallelPalsteringArea);
    QTK_REGISTER(registry, TQTKWallFaceFinishBeamPalsteringArea);
    QTK_REGISTER(registry, TQTKWallFaceFinishLintelPalsteringArea);
    QTK_REGISTER(registry, TQTKPlasteringAreaDeductCoping);
    // The axis line variants complete the original quantity group begun at the top: two finish
    // kinds times three lines gives six entries.
    QTK_REGISTER(registry, TQTKDadoPlasteringAreaOriginalQtyByAxisLine);
    QTK_REGISTER(registry, TQTKWallFacePlasteringAreaOriginalQtyByAxisline);
    QTK_REGISTER(registry, TQTKPlasteringAreaWallFaceDeductFillWallFace);
}
