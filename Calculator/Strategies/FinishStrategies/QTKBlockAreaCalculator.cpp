/*
 * Enters the tiling-area rules for wall-face finishes and dados into the strategy registry that
 * the caller passes in. The work of measuring sits in the rule classes of the header and the
 * shared wall-attach templates behind them; here they are only made known to the registry. A rule
 * class added to the header can't be found through this registry until it gets its own line in the
 * function below.
 */
#include "Calculator/Strategies/FinishStrategies/QTKBlockAreaCalculator.h"

#include "Calculator/Common/QTKCalculatorStrategyRegister.h"

void RegisterBlockAreaRules(TStrategyRegistry& registry)
{
    // The rules for a finish's or dado's own line come with their host-middle-line variants here;
    // the two host-axis-line variants stand near the end of the list.
    QTK_REGISTER(registry, TQTKWallFaceBlockAreaOriginalQty);
    QTK_REGISTER(registry, TQTKDadoBlockAreaOriginalQty);
    QTK_REGISTER(registry, TQTKWallFaceBlockAreaOriginalQtyByHostMiddleLine);
    QTK_REGISTER(registry, TQTKDadoBlockAreaOriginalQtyByHostMiddleLine);
    QTK_REGISTER(registry, TQTKBlockAreaDeductByFact);
    // The spelling Linterl is that of the class in the header, so a rename has to touch both
    // places together.
    QTK_REGISTER(registry, TQTKBlockDeductLinterlBeam);
    QTK_REGISTER(registry, TQTKBlockAreaDeductColumn);
    // Base and narrowed variant are separate entries: the rule for beams that are not parallel
    // derives from this one, yet registering either does not bring in the other.
    QTK_REGISTER(registry, TQTKBlockAreaDeductBeam);
    QTK_REGISTER(registry, TQTKBlockAreaDeductNotParallelBeam);
    QTK_REGISTER(registry, TQTKBlockAreaAddPierOutWallArea);
    QTK_REGISTER(registry, TQTKBlockAreaAddColumnOutWallArea);
    QTK_REGISTER(registry, TQTKBlockAreaDeductHole);
    QTK_REGISTER(registry, TQTKBlockAreaDeductHoleFrame);
    QTK_REGISTER(registry, TQTKBlockAreaDeductLargerThanPointThreeHole);
    QTK_REGISTER(registry, TQTKBlockAreaAddHoleSideArea);
    QTK_REGISTER(registry, TQTKBlockAreaDeductLargerThanPointOneHole);
    QTK_REGISTER(registry, TQTKBlockAreaAddAlcoveSideArea);
    QTK_REGISTER(registry, TQTKBlockAreaAddLintelBeamOutWallArea);
    QTK_REGISTER(registry, TQTKBlockAreaAddBeamOutWallArea);
    QTK_REGISTER(registry, TQTKBlockAreaAddUpWallBeamOutWallSideArea);
    QTK_REGISTER(registry, TQTKBlockAreaAddUpWallBeamOutWallBottomArea);
    QTK_REGISTER(registry, TQTKBlockAreaAddMiddleWallBeamOutWallArea);
    QTK_REGISTER(registry, TQTKBlockAreaAddUnderWallBeamOutWallSideArea);
    QTK_REGISTER(registry, TQTKBlockAreaAddUnderWallBeamOutWallTopArea);
    QTK_REGISTER(registry, TQTKBlockAreaAddPartitionWallEndArea);
    QTK_REGISTER(registry, TQTKBlockAreaAddLimitThicknessPartitionWallEndArea);
    QTK_REGISTER(registry, TQTKBlockAreaDeductBalcony);
    QTK_REGISTER(registry, TQTKBlockAreaDeductHalfCloseBalcony);
    QTK_REGISTER(registry, TQTKBlockAreaDeductCloseBalcony);
    QTK_REGISTER(registry, TQTKBlockAreaAddCopingArea);
    QTK_REGISTER(registry, TQTKWallFaceFinishColumnBlockArea);
    QTK_REGISTER(registry, TQTKWallFaceFinishColumnOutWallBlockArea);
    QTK_REGISTER(registry, TQTKWallFaceFinishColumnParallelBlockArea);
    QTK_REGISTER(registry, TQTKWallFaceFinishBeamBlockArea);
    QTK_REGISTER(registry, TQTKWallFaceFinishLintelBlockArea);
    QTK_REGISTER(registry, TQTKBlockAreaDeductCoping);
    QTK_REGISTER(registry, TQTKWallFaceBlockAreaOriginalQtyByHostAxisLine);
    QTK_REGISTER(registry, TQTKDadoBlockAreaOriginalQtyByHostAxisLine);
    QTK_REGISTER(registry, TQTKBlockWallFaceDeductFillWallFace);
}
