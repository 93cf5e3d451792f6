// The material block area of a wall-face finish (36) or dado (37): what
// neighbours take off or add to the tiling material's own copy of the block
// shell (stored by the block original rule), with its own opening limits and
// working face polygon; out-of-wall faces are shared with the block layer.
// Areas mm².
#pragma once

#include "Calculator/Strategies/FinishStrategies/QTKWallAttachAreaRules.h"

class TStrategyRegistry;

// Joins a kind of rule, which supplies the calculation, to the material block family, which tells
// it whose shells and polygons to work on. The classes below therefore have empty bodies: a change
// to a calculation belongs in the shared kind and affects the other families that use it.
template <class Kind>
using TQTKMaterialBlockRule = TQTKWallAttachFamilyRule<Kind, TQTKWallAttachFamily::MaterialBlock>;

class TQTKMaterialBlockAreaDeductByFact final : public TQTKMaterialBlockRule<TQTKWallAttachDeductByFactRule> {};
class TQTKMaterialBlockAreaDeductLinterlBeam final : public TQTKMaterialBlockRule<TQTKWallAttachDeductLintelRule> {};
// Not final, because the rule for beams that are not parallel derives from it.
class TQTKMaterialBlockAreaDeductBeam : public TQTKMaterialBlockRule<TQTKWallAttachDeductBeamRule> {};
class TQTKMaterialBlockAreaDeductColumn final : public TQTKMaterialBlockRule<TQTKWallAttachDeductColumnRule> {};
// Wraps the finished beam rule instead of a bare kind, so it gets the material block family
// through that class and must not be given it a second time.
class TQTKMaterialBlockAreaDeductNotParallelBeam final
    : public TQTKWallAttachNotParallelBeamOf<TQTKMaterialBlockAreaDeductBeam> {};
class TQTKMaterialBlockAreaAddPierOutWallArea final : public TQTKMaterialBlockRule<TQTKWallAttachAddPierRule> {};
class TQTKMaterialBlockAreaAddColumnOutWallArea final : public TQTKMaterialBlockRule<TQTKWallAttachAddColumnRule> {};
class TQTKMaterialBlockAreaDeductHole final : public TQTKMaterialBlockRule<TQTKWallAttachDeductHoleRule> {};
class TQTKMaterialBlockAreaDeductHoleFrame final : public TQTKMaterialBlockRule<TQTKWallAttachDeductHoleFrameRule> {};
// The size limit is part of the shared kind and is not repeated here, unlike the next limited hole
// rule, which passes its numbers as template arguments.
class TQTKMaterialBlockAreaDeductLargerThanPointThreeHole final
    : public TQTKMaterialBlockRule<TQTKWallAttachDeductPointThreeHoleRule> {};
class TQTKMaterialBlockAreaAddHoleSideArea final : public TQTKMaterialBlockRule<TQTKWallAttachAddHoleSideRule> {};
// Records its limit once the material copy exists.
class TQTKMaterialBlockAreaDeductLargerThanPointOneHole final
    : public TQTKMaterialBlockRule<TQTKWallAttachDeductLimitedHoleRule<100000, 100, true>> {};
class TQTKMaterialBlockAreaAddAlcoveSideArea final : public TQTKMaterialBlockRule<TQTKWallAttachAddAlcoveSideRule> {};
class TQTKMaterialBlockAreaAddLintelBeamOutWallArea final : public TQTKMaterialBlockRule<TQTKWallAttachAddLintelRule> {
};
// Uses a kind of its own for beams; the five rules after it each handle one wall position, and for
// upper and lower beams one face, through separate kinds.
class TQTKMaterialBlockAreaAddBeamOutWallArea final : public TQTKMaterialBlockRule<TQTKWallAttachAllBeamRule> {};
class TQTKMaterialBlockAreaAddUpWallBeamOutWallSideArea final
    : public TQTKMaterialBlockRule<TQTKWallAttachUpWallBeamSideRule> {};
class TQTKMaterialBlockAreaAddUpWallBeamOutWallBottomArea final
    : public TQTKMaterialBlockRule<TQTKWallAttachUpWallBeamBottomRule> {};
class TQTKMaterialBlockAreaAddMiddleWallBeamOutWallArea final
    : public TQTKMaterialBlockRule<TQTKWallAttachMiddleWallBeamRule> {};
class TQTKMaterialBlockAreaAddUnderWallBeamOutWallSideArea final
    : public TQTKMaterialBlockRule<TQTKWallAttachUnderWallBeamSideRule> {};
class TQTKMaterialBlockAreaAddUnderWallBeamOutWallTopArea final
    : public TQTKMaterialBlockRule<TQTKWallAttachUnderWallBeamTopRule> {};
// Left open for derivation, as the thickness-limited variant below builds on it.
class TQTKMaterialBlockAreaAddPartitionWallEndArea : public TQTKMaterialBlockRule<TQTKWallAttachAddPartitionEndRule> {};
// Adds its thickness condition around the plain partition end rule, so a change to that rule
// carries over to this one.
class TQTKMaterialBlockAreaAddLimitThicknessPartitionWallEndArea final
    : public TQTKWallAttachThinPartitionEndOf<TQTKMaterialBlockAreaAddPartitionWallEndArea> {};
class TQTKMaterialBlockAreaAddCopingArea final : public TQTKMaterialBlockRule<TQTKWallAttachAddCopingRule> {};
// Serves both as a rule in its own right and as the base of the two variants below, so it cannot
// be made final.
class TQTKMaterialBlockAreaDeductBalcony : public TQTKMaterialBlockRule<TQTKWallAttachDeductBalconyRule> {};
// Differs from the next rule only in the integer argument, 1 here and 0 there; exchanging the two
// would exchange which balconies each rule deducts.
class TQTKMaterialBlockAreaDeductHalfCloseBalcony final
    : public TQTKWallAttachClosedBalconyOf<TQTKMaterialBlockAreaDeductBalcony, 1> {};
class TQTKMaterialBlockAreaDeductCloseBalcony final
    : public TQTKWallAttachClosedBalconyOf<TQTKMaterialBlockAreaDeductBalcony, 0> {};
class TQTKMaterialBlockAreaDeductCoping final : public TQTKMaterialBlockRule<TQTKWallAttachDeductCopingRule> {};
class TQTKMaterialBlockWallFaceDeductFillWallFace final
    : public TQTKMaterialBlockRule<TQTKWallAttachDeductFillWallFaceRule> {};

// Has to be called with the registry before these rules can be found in it.
void RegisterMaterialBlockAreaRules(TStrategyRegistry& registry);
