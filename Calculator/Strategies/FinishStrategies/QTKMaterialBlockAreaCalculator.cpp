/*
 * Enters the material block area rules in the strategy registry; the rules themselves are put
 * together from templates in the header, so no calculation is done here.
 */
#include "Calculator/Strategies/FinishStrategies/QTKMaterialBlockAreaCalculator.h"

#include "Calculator/Common/QTKCalculatorStrategyRegister.h"

// Each rule is listed by its own class; the alias template they are built on is not registered. A
// class added to the header needs a line here as well, since nothing else in this function would
// pick it up.
void RegisterMaterialBlockAreaRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKMaterialBlockAreaDeductByFact);
    QTK_REGISTER(registry, TQTKMaterialBlockAreaDeductLinterlBeam);
    QTK_REGISTER(registry, TQTKMaterialBlockAreaDeductBeam);
    QTK_REGISTER(registry, TQTKMaterialBlockAreaDeductColumn);
    // Registered next to the plain beam rule it derives from, not in place of it: the two remain
    // separate choices.
    QTK_REGISTER(registry, TQTKMaterialBlockAreaDeductNotParallelBeam);
    QTK_REGISTER(registry, TQTKMaterialBlockAreaAddPierOutWallArea);
    QTK_REGISTER(registry, TQTKMaterialBlockAreaAddColumnOutWallArea);
    QTK_REGISTER(registry, TQTKMaterialBlockAreaDeductHole);
    QTK_REGISTER(registry, TQTKMaterialBlockAreaDeductHoleFrame);
    // The hole rules with a size limit are entries of their own beside the unlimited one, so the
    // limit applied depends on which rule is chosen.
    QTK_REGISTER(registry, TQTKMaterialBlockAreaDeductLargerThanPointThreeHole);
    QTK_REGISTER(registry, TQTKMaterialBlockAreaAddHoleSideArea);
    QTK_REGISTER(registry, TQTKMaterialBlockAreaDeductLargerThanPointOneHole);
    QTK_REGISTER(registry, TQTKMaterialBlockAreaAddAlcoveSideArea);
    QTK_REGISTER(registry, TQTKMaterialBlockAreaAddLintelBeamOutWallArea);
    QTK_REGISTER(registry, TQTKMaterialBlockAreaAddBeamOutWallArea);
    QTK_REGISTER(registry, TQTKMaterialBlockAreaAddUpWallBeamOutWallSideArea);
    QTK_REGISTER(registry, TQTKMaterialBlockAreaAddUpWallBeamOutWallBottomArea);
    QTK_REGISTER(registry, TQTKMaterialBlockAreaAddMiddleWallBeamOutWallArea);
    QTK_REGISTER(registry, TQTKMaterialBlockAreaAddUnderWallBeamOutWallSideArea);
    QTK_REGISTER(registry, TQTKMaterialBlockAreaAddUnderWallBeamOutWallTopArea);
    QTK_REGISTER(registry, TQTKMaterialBlockAreaAddPartitionWallEndArea);
    QTK_REGISTER(registry, TQTKMaterialBlockAreaAddLimitThicknessPartitionWallEndArea);
    QTK_REGISTER(registry, TQTKMaterialBlockAreaAddCopingArea);
    // The general balcony rule and its two narrower variants are three independent entries.
    QTK_REGISTER(registry, TQTKMaterialBlockAreaDeductBalcony);
    QTK_REGISTER(registry, TQTKMaterialBlockAreaDeductHalfCloseBalcony);
    QTK_REGISTER(registry, TQTKMaterialBlockAreaDeductCloseBalcony);
    QTK_REGISTER(registry, TQTKMaterialBlockAreaDeductCoping);
    QTK_REGISTER(registry, TQTKMaterialBlockWallFaceDeductFillWallFace);
}
