/*
 * Puts the rules that change the material plastering area into the registry handed in by the
 * caller. Nothing is measured here: the entries name classes from the matching header, and those
 * classes bind shared wall-attachment rules to the material plastering family. No original
 * quantity rule is entered, because the material's starting shell is stored by the plastering
 * original rule, which RegisterPlasteringAreaRules enters.
 */
#include "Calculator/Strategies/FinishStrategies/QTKMaterialPlasteringAreaCalculator.h"

#include "Calculator/Common/QTKCalculatorStrategyRegister.h"

// A class added to the header needs its own line here. Deriving from a class that is already
// entered is not enough, which is why the not-parallel beam, thin partition end and closed balcony
// variants are listed beside their bases.
void RegisterMaterialPlasteringAreaRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKMaterialPlasteringAreaDeductWallFaceByFact);
    QTK_REGISTER(registry, TQTKMaterialPlasteringAreaDeductLinterlBeam);
    // The name starts with TQT, not TQTK, and has to match the declaration in the header letter
    // for letter.
    QTK_REGISTER(registry, TQTMaterialPlasteringAreaDeductColumn);
    QTK_REGISTER(registry, TQTKMaterialPlasteringAreaDeductBeam);
    QTK_REGISTER(registry, TQTKMaterialPlasteringAreaDeductNotParallelBeam);
    QTK_REGISTER(registry, TQTKMaterialPlasteringAreaAddPierOutWallArea);
    QTK_REGISTER(registry, TQTKMaterialPlasteringAreaAddColumnOutWallArea);
    QTK_REGISTER(registry, TQTKMaterialPlasteringAreaDeductHole);
    QTK_REGISTER(registry, TQTKMaterialPlasteringAreaDeductHoleFrame);
    QTK_REGISTER(registry, TQTKMaterialPlasteringAreaDeductLargerThanPointThreeHole);
    QTK_REGISTER(registry, TQTKMaterialPlasteringAreaDeductCentiSixtyHole);
    QTK_REGISTER(registry, TQTKMaterialPlasteringAreaAddHoleSideArea);
    QTK_REGISTER(registry, TQTKMaterialPlasteringAreaDeductLargerThanPointOneHole);
    QTK_REGISTER(registry, TQTKMaterialPlasteringAreaDeductLargerThanPointThreeHoleCentiSixty);
    QTK_REGISTER(registry, TQTKMaterialPlasteringAreaAddAlcoveSideArea);
    QTK_REGISTER(registry, TQTKMaterialPlasteringAreaAddLintelBeamOutWallArea);
    QTK_REGISTER(registry, TQTKMaterialPlasteringAreaAddBeamOutWallArea);
    QTK_REGISTER(registry, TQTKMaterialPlasteringAreaAddUpWallBeamOutWallSideArea);
    QTK_REGISTER(registry, TQTKMaterialPlasteringAreaAddUpWallBeamOutWallBottomArea);
    QTK_REGISTER(registry, TQTKMaterialPlasteringAreaAddMiddleWallBeamOutWallArea);
    QTK_REGISTER(registry, TQTKMaterialPlasteringAreaAddUnderWallBeamOutWallSideArea);
    QTK_REGISTER(registry, TQTKMaterialPlasteringAreaAddUnderWallBeamOutWallTopArea);
    QTK_REGISTER(registry, TQTKMaterialPlasteringAreaAddPartitionWallEndArea);
    QTK_REGISTER(registry, TQTKMaterialPlasteringAreaAddLimitThicknessPartitionWallEndArea);
    QTK_REGISTER(registry, TQTKMaterialPlasteringAreaAddCopingArea);
    QTK_REGISTER(registry, TQTKMaterialPlasteringAreaDeductBalcony);
    QTK_REGISTER(registry, TQTKMaterialPlasteringAreaDeductHalfCloseBalcony);
    QTK_REGISTER(registry, TQTKMaterialPlasteringAreaDeductCloseBalcony);
    QTK_REGISTER(registry, TQTKMaterialPlasteringAreaDeductCoping);
    QTK_REGISTER(registry, TQTKMaterialPlasteringAreaWallFaceDeductFillWallFace);
}
