// The material plastering area of a wall-face finish (36) or dado (37): what
// neighbours take off or add to the plastering material's own copy of the
// plastering shell (stored by the plastering original rule), with its own
// opening limits and working face polygon; out-of-wall faces are shared with
// the plastering. Areas mm².
#pragma once

#include "Calculator/Strategies/FinishStrategies/QTKWallAttachAreaRules.h"

// A forward declaration is enough, since the registry is used below only as a reference parameter.
class TStrategyRegistry;

// Fixes the family argument so that the classes below choose just the Kind, meaning which
// neighbour acts and how. TQTKPlasteringRule does the same for the plastering family with largely
// the same Kinds, so a change inside a shared Kind reaches both quantities.
template <class Kind>
using TQTKMaterialPlasteringRule = TQTKWallAttachFamilyRule<Kind, TQTKWallAttachFamily::MaterialPlastering>;

class TQTKMaterialPlasteringAreaDeductWallFaceByFact final
    : public TQTKMaterialPlasteringRule<TQTKWallAttachDeductByFactRule> {};
class TQTKMaterialPlasteringAreaDeductLinterlBeam final
    : public TQTKMaterialPlasteringRule<TQTKWallAttachDeductLintelRule> {};
class TQTMaterialPlasteringAreaDeductColumn final : public TQTKMaterialPlasteringRule<TQTKWallAttachDeductColumnRule> {
};
// Not final, unlike most of its neighbours, because the not-parallel variant is built on this
// class.
class TQTKMaterialPlasteringAreaDeductBeam : public TQTKMaterialPlasteringRule<TQTKWallAttachDeductBeamRule> {};
// Takes its family from the beam deduction it wraps, so the family is not named a second time
// here.
class TQTKMaterialPlasteringAreaDeductNotParallelBeam final
    : public TQTKWallAttachNotParallelBeamOf<TQTKMaterialPlasteringAreaDeductBeam> {};
class TQTKMaterialPlasteringAreaAddPierOutWallArea final
    : public TQTKMaterialPlasteringRule<TQTKWallAttachAddPierRule> {};
// Keeps the inherited preconditions, while the plastering counterpart with the same Kind overrides
// NeedsFinishCalc to return true.
class TQTKMaterialPlasteringAreaAddColumnOutWallArea final
    : public TQTKMaterialPlasteringRule<TQTKWallAttachAddColumnRule> {};
class TQTKMaterialPlasteringAreaDeductHole final : public TQTKMaterialPlasteringRule<TQTKWallAttachDeductHoleRule> {};
class TQTKMaterialPlasteringAreaDeductHoleFrame final
    : public TQTKMaterialPlasteringRule<TQTKWallAttachDeductHoleFrameRule> {};
class TQTKMaterialPlasteringAreaDeductLargerThanPointThreeHole final
    : public TQTKMaterialPlasteringRule<TQTKWallAttachDeductPointThreeHoleRule> {};
class TQTKMaterialPlasteringAreaDeductCentiSixtyHole final
    : public TQTKMaterialPlasteringRule<TQTKWallAttachDeductSixtyHoleRule> {};
class TQTKMaterialPlasteringAreaAddHoleSideArea final
    : public TQTKMaterialPlasteringRule<TQTKWallAttachAddHoleSideRule> {};
// Records its limit once the material copy exists.
class TQTKMaterialPlasteringAreaDeductLargerThanPointOneHole final
    : public TQTKMaterialPlasteringRule<TQTKWallAttachDeductLimitedHoleRule<100000, 100, true>> {};
class TQTKMaterialPlasteringAreaDeductLargerThanPointThreeHoleCentiSixty final
    : public TQTKMaterialPlasteringRule<TQTKWallAttachDeductPointThreeSixtyHoleRule> {};
class TQTKMaterialPlasteringAreaAddAlcoveSideArea final
    : public TQTKMaterialPlasteringRule<TQTKWallAttachAddAlcoveSideRule> {};
// Here too nothing is overridden, while the plastering counterpart of this lintel rule turns
// NeedsFinishCalc off.
class TQTKMaterialPlasteringAreaAddLintelBeamOutWallArea final
    : public TQTKMaterialPlasteringRule<TQTKWallAttachAddLintelRule> {};
class TQTKMaterialPlasteringAreaAddBeamOutWallArea final
    : public TQTKMaterialPlasteringRule<TQTKWallAttachAllBeamRule> {};
class TQTKMaterialPlasteringAreaAddUpWallBeamOutWallSideArea final
    : public TQTKMaterialPlasteringRule<TQTKWallAttachUpWallBeamSideRule> {};
class TQTKMaterialPlasteringAreaAddUpWallBeamOutWallBottomArea final
    : public TQTKMaterialPlasteringRule<TQTKWallAttachUpWallBeamBottomRule> {};
class TQTKMaterialPlasteringAreaAddMiddleWallBeamOutWallArea final
    : public TQTKMaterialPlasteringRule<TQTKWallAttachMiddleWallBeamRule> {};
class TQTKMaterialPlasteringAreaAddUnderWallBeamOutWallSideArea final
    : public TQTKMaterialPlasteringRule<TQTKWallAttachUnderWallBeamSideRule> {};
// Nothing until the plastering original rule ran (which stores the material copy too).
class TQTKMaterialPlasteringAreaAddUnderWallBeamOutWallTopArea final
    : public TQTKMaterialPlasteringRule<TQTKWallAttachUnderWallBeamTopRule> {
protected:
    // The override is needed in this family alone: the plastering class with the same Kind leaves
    // the inherited answer in place.
    bool NeedsPlasteringCalc() const override { return true; }
};
// Left open for derivation, as the thickness-limited variant below wraps it.
class TQTKMaterialPlasteringAreaAddPartitionWallEndArea
    : public TQTKMaterialPlasteringRule<TQTKWallAttachAddPartitionEndRule> {};
// Adds a thickness limit to the partition end rule above through the wrapper. Changing the base
// therefore changes this rule as well.
class TQTKMaterialPlasteringAreaAddLimitThicknessPartitionWallEndArea final
    : public TQTKWallAttachThinPartitionEndOf<TQTKMaterialPlasteringAreaAddPartitionWallEndArea> {};
class TQTKMaterialPlasteringAreaAddCopingArea final : public TQTKMaterialPlasteringRule<TQTKWallAttachAddCopingRule> {};
// Serves as a rule of its own and as the base of the two balcony variants that follow, so it must
// stay non-final.
class TQTKMaterialPlasteringAreaDeductBalcony : public TQTKMaterialPlasteringRule<TQTKWallAttachDeductBalconyRule> {};
// Passes 1 to the wrapper where the closed balcony rule passes 0. That argument is the whole
// difference between the two classes, so swapping the values would swap the rules.
class TQTKMaterialPlasteringAreaDeductHalfCloseBalcony final
    : public TQTKWallAttachClosedBalconyOf<TQTKMaterialPlasteringAreaDeductBalcony, 1> {};
// The 0 selects the closed case. The base and the wrapper are the same as for the half-closed rule
// above.
class TQTKMaterialPlasteringAreaDeductCloseBalcony final
    : public TQTKWallAttachClosedBalconyOf<TQTKMaterialPlasteringAreaDeductBalcony, 0> {};
class TQTKMaterialPlasteringAreaDeductCoping final : public TQTKMaterialPlasteringRule<TQTKWallAttachDeductCopingRule> {
};
class TQTKMaterialPlasteringAreaWallFaceDeductFillWallFace final
    : public TQTKMaterialPlasteringRule<TQTKWallAttachDeductFillWallFaceRule> {};

// Enters each rule class declared above. Original quantities are left to
// RegisterPlasteringAreaRules.
void RegisterMaterialPlasteringAreaRules(TStrategyRegistry& registry);
