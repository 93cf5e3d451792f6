// The plastering area of a wall-face finish (36) or dado (37). Areas mm².
#pragma once

#include "Calculator/Strategies/FinishStrategies/QTKWallAttachAreaRules.h"
#include "Calculator/Strategies/FinishStrategies/QTKWallAttachOriginalAreaRule.h"

// Only a reference to the registry appears in this header, so its full definition is not needed
// here.
class TStrategyRegistry;

// Original plastering area of a wall-face finish along its own line.
class TQTKWallFacePlasteringAreaOriginalQty : public TQTKWallAttachOriginalAreaRule {};

// Original plastering area of a dado along its own line.
class TQTKDadoPlasteringAreaOriginalQty : public TQTKWallAttachOriginalAreaRule {
protected:
    // Marks the rule as one for dados. The two dado line variants below inherit the answer, which
    // is why they derive from this class and not from the shared original rule.
    bool IsDadoRule() const override { return true; }
};

// Changes the measuring line alone; everything else comes from the wall-face rule it extends.
class TQTKWallFacePlasteringAreaOriginalQtyByHostMiddleline final : public TQTKWallFacePlasteringAreaOriginalQty {
public:
    // Line kind 1 stands for the host's middle line, in this class and in the dado variant.
    std::uint8_t GetOriginalLineKind() const override { return 1; }
};

// Combines two independent choices: the dado answer is inherited and the line kind is overridden
// here.
class TQTKDadoPlasteringAreaOriginalQtyByHostMiddleLine final : public TQTKDadoPlasteringAreaOriginalQty {
public:
    // Must agree with the wall-face variant above, as both ask the shared original rule for the
    // same line.
    std::uint8_t GetOriginalLineKind() const override { return 1; }
};

// The same pattern for the axis line: dado through the base class, line through the override.
class TQTKDadoPlasteringAreaOriginalQtyByAxisLine final : public TQTKDadoPlasteringAreaOriginalQty {
public:
    // Line kind 2 stands for the axis line; 1 is already taken by the host middle line.
    std::uint8_t GetOriginalLineKind() const override { return 2; }
};

// Derives from the wall-face rule, so IsDadoRule keeps its inherited answer.
class TQTKWallFacePlasteringAreaOriginalQtyByAxisline final : public TQTKWallFacePlasteringAreaOriginalQty {
public:
    // The same value as in the dado variant by axis line.
    std::uint8_t GetOriginalLineKind() const override { return 2; }
};

// What neighbours take off the plastering or add to it.
template <class Kind>
using TQTKPlasteringRule = TQTKWallAttachFamilyRule<Kind, TQTKWallAttachFamily::Plastering>;

class TQTKPlasteringAreaDeductWallFaceByFact final : public TQTKPlasteringRule<TQTKWallAttachDeductByFactRule> {};
// Open for derivation because the not-parallel variant wraps it.
class TQTKPlasteringAreaDeductBeam : public TQTKPlasteringRule<TQTKWallAttachDeductBeamRule> {};
class TQTKPlasteringAreaDeductColumn final : public TQTKPlasteringRule<TQTKWallAttachDeductColumnRule> {};
class TQTKPlasteringAreaDeductLinterlBeam final : public TQTKPlasteringRule<TQTKWallAttachDeductLintelRule> {};
// Built on the beam deduction above, so it stays in the plastering family without naming it.
class TQTKPlasteringAreaDeductNotParallelBeam final
    : public TQTKWallAttachNotParallelBeamOf<TQTKPlasteringAreaDeductBeam> {};
class TQTKPlasteringAreaAddPierOutWallArea final : public TQTKPlasteringRule<TQTKWallAttachAddPierRule> {};
// Only once the plastering original rule ran.
class TQTKPlasteringAreaAddColumnOutWallArea final : public TQTKPlasteringRule<TQTKWallAttachAddColumnRule> {
protected:
    // The Kind is also used by TQTKWallFaceFinishColumnPalsteringArea, which keeps the inherited
    // answer. This override is what the two classes differ in.
    bool NeedsFinishCalc() const override { return true; }
};
class TQTKPlasteringAreaDeductHole final : public TQTKPlasteringRule<TQTKWallAttachDeductHoleRule> {};
class TQTKPlasteringAreaDeductHoleFrame final : public TQTKPlasteringRule<TQTKWallAttachDeductHoleFrameRule> {};
class TQTKPlasteringAreaDeductLargerThanPointThreeHole final
    : public TQTKPlasteringRule<TQTKWallAttachDeductPointThreeHoleRule> {};
class TQTKPlasteringAreaDeductCentiSixtyHole final : public TQTKPlasteringRule<TQTKWallAttachDeductSixtyHoleRule> {};
class TQTKPlasteringAreaAddHoleSideArea final : public TQTKPlasteringRule<TQTKWallAttachAddHoleSideRule> {};
// Uses a ready-made Kind, while the material family spells out its limit as template arguments on
// TQTKWallAttachDeductLimitedHoleRule. A change to one does not carry over to the other.
class TQTKPlasteringAreaDeductLargerThanPointOneHole final
    : public TQTKPlasteringRule<TQTKWallAttachDeductPointOneHoleRule> {};
class TQTKPlasteringAreaDeductLargerThanPointThreeHoleCentiSixty final
    : public TQTKPlasteringRule<TQTKWallAttachDeductPointThreeSixtyHoleRule> {};
class TQTKPlasteringAreaAddAlcoveSideArea final : public TQTKPlasteringRule<TQTKWallAttachAddAlcoveSideRule> {};
// Also before the plastering original rule ran.
class TQTKPlasteringAreaAddLintelBeamOutWallArea final : public TQTKPlasteringRule<TQTKWallAttachAddLintelRule> {
protected:
    // Lifts the precondition that the column rule above switches on, so a missing plastering
    // calculation does not hold this rule back.
    bool NeedsFinishCalc() const override { return false; }
};
class TQTKPlasteringAreaAddBeamOutWallArea final : public TQTKPlasteringRule<TQTKWallAttachAllBeamRule> {};
class TQTKPlasteringAreaAddUpWallBeamOutWallSideArea final
    : public TQTKPlasteringRule<TQTKWallAttachUpWallBeamSideRule> {};
class TQTKPlasteringAreaAddUpWallBeamOutWallBottomArea final
    : public TQTKPlasteringRule<TQTKWallAttachUpWallBeamBottomRule> {};
class TQTKPlasteringAreaAddMiddleWallBeamOutWallArea final
    : public TQTKPlasteringRule<TQTKWallAttachMiddleWallBeamRule> {};
class TQTKPlasteringAreaAddUnderWallBeamOutWallSideArea final
    : public TQTKPlasteringRule<TQTKWallAttachUnderWallBeamSideRule> {};
class TQTKPlasteringAreaAddUnderWallBeamOutWallTopArea final
    : public TQTKPlasteringRule<TQTKWallAttachUnderWallBeamTopRule> {};
// Base of the thickness-limited variant below, hence not final.
class TQTKPlasteringAreaAddPartitionWallEndArea : public TQTKPlasteringRule<TQTKWallAttachAddPartitionEndRule> {};
class TQTKPlasteringAreaAddLimitThicknessPartitionWallEndArea final
    : public TQTKWallAttachThinPartitionEndOf<TQTKPlasteringAreaAddPartitionWallEndArea> {};
class TQTKPlasteringAreaAddCopingArea final : public TQTKPlasteringRule<TQTKWallAttachAddCopingRule> {};
// Base of both closed balcony variants below, so a change here reaches three registered rules.
class TQTKPlasteringAreaDeductBalcony : public TQTKPlasteringRule<TQTKWallAttachDeductBalconyRule> {};
// The argument 1 selects the half-closed case; 0 in the next class selects the closed one.
class TQTKPlasteringAreaDeductHalfCloseBalcony final
    : public TQTKWallAttachClosedBalconyOf<TQTKPlasteringAreaDeductBalcony, 1> {};
class TQTKPlasteringAreaDeductCloseBalcony final
    : public TQTKWallAttachClosedBalconyOf<TQTKPlasteringAreaDeductBalcony, 0> {};

// The plastering on the columns, beams and lintels of the wall.
class TQTKWallFaceFinishColumnPalsteringArea final : public TQTKPlasteringRule<TQTKWallAttachAddColumnRule> {};
// Has a Kind of its own for column faces, unlike the preceding class, which shares the out-of-wall
// column rule.
class TQTKWallFaceFinishColumnOutWallPalsteringArea final : public TQTKPlasteringRule<TQTKWallAttachColumnFacesRule> {};
class TQTKWallFaceFinishColumnParallelPalsteringArea final
    : public TQTKPlasteringRule<TQTKWallAttachColumnLineFacesRule> {};
class TQTKWallFaceFinishBeamPalsteringArea final : public TQTKPlasteringRule<TQTKWallAttachBeamFinishRule> {};
class TQTKWallFaceFinishLintelPalsteringArea final : public TQTKPlasteringRule<TQTKWallAttachAddLintelRule> {
protected:
    // The same Kind and the same override as TQTKPlasteringAreaAddLintelBeamOutWallArea, so both
    // classes measure alike and differ by the name they are registered under. Keep the two in
    // step.
    bool NeedsFinishCalc() const override { return false; }
};

class TQTKPlasteringAreaDeductCoping final : public TQTKPlasteringRule<TQTKWallAttachDeductCopingRule> {};
class TQTKPlasteringAreaWallFaceDeductFillWallFace final
    : public TQTKPlasteringRule<TQTKWallAttachDeductFillWallFaceRule> {};

// Enters the original rules and the neighbour rules declared above.
void RegisterPlasteringAreaRules(TStrategyRegistry& registry);
