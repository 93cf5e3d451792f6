// The block (tiling) area of a wall-face finish (36) or dado (37). Areas mm².
#pragma once

#include "Calculator/Strategies/FinishStrategies/QTKWallAttachAreaRules.h"
#include "Calculator/Strategies/FinishStrategies/QTKWallAttachOriginalAreaRule.h"

class TStrategyRegistry;

// Original block area of a wall-face finish along its own line. Every block
// original rule marks on the element whether the block layer is measured by
// the host's axis line (kind 2), also when the area is already stored.
class TQTKWallFaceBlockAreaOriginalQty : public TQTKWallAttachOriginalAreaRule {
protected:
    // Marks the measured layer as the tiling; the two host-line variants below inherit this and
    // must not lose it, or they would measure as another layer.
    bool IsBlockLayer() const override { return true; }
};

// Original block area of a dado along its own line.
class TQTKDadoBlockAreaOriginalQty : public TQTKWallAttachOriginalAreaRule {
protected:
    bool IsBlockLayer() const override { return true; }
    // Tells the shared original-area rule that the element is a dado. The block flag alone would
    // leave a dado handled like a wall-face finish.
    bool IsDadoRule() const override { return true; }
};

// Changes nothing but the line kind: the block flag comes from the base, so own line, kind 1 and
// kind 2 share one way of measuring.
class TQTKWallFaceBlockAreaOriginalQtyByHostMiddleLine final : public TQTKWallFaceBlockAreaOriginalQty {
public:
    std::uint8_t GetOriginalLineKind() const override { return 1; }
};

// Inherits both the block and the dado flag, which is why it derives from the dado rule and not
// from its wall-face twin.
class TQTKDadoBlockAreaOriginalQtyByHostMiddleLine final : public TQTKDadoBlockAreaOriginalQty {
public:
    std::uint8_t GetOriginalLineKind() const override { return 1; }
};

class TQTKWallFaceBlockAreaOriginalQtyByHostAxisLine final : public TQTKWallFaceBlockAreaOriginalQty {
public:
    // Kind 2 is the value that makes the original rule mark the element as measured by the host's
    // axis line.
    std::uint8_t GetOriginalLineKind() const override { return 2; }
};

class TQTKDadoBlockAreaOriginalQtyByHostAxisLine final : public TQTKDadoBlockAreaOriginalQty {
public:
    std::uint8_t GetOriginalLineKind() const override { return 2; }
};

// What neighbours take off the tiling or add to it.
template <class Kind>
using TQTKBlockRule = TQTKWallAttachFamilyRule<Kind, TQTKWallAttachFamily::Block>;

// These classes have empty bodies: the alias fixes the Block family and the Kind argument supplies
// the behaviour, so a change to a Kind rule reaches whatever other families are built on it too.
class TQTKBlockAreaDeductByFact final : public TQTKBlockRule<TQTKWallAttachDeductByFactRule> {};
class TQTKBlockDeductLinterlBeam final : public TQTKBlockRule<TQTKWallAttachDeductLintelRule> {};
class TQTKBlockAreaDeductColumn final : public TQTKBlockRule<TQTKWallAttachDeductColumnRule> {};
// Left open for derivation because the not-parallel variant wraps this class. Wrapping it, and not
// the bare Kind rule, is what carries the Block family over to the variant.
class TQTKBlockAreaDeductBeam : public TQTKBlockRule<TQTKWallAttachDeductBeamRule> {};
class TQTKBlockAreaDeductNotParallelBeam final : public TQTKWallAttachNotParallelBeamOf<TQTKBlockAreaDeductBeam> {};
class TQTKBlockAreaAddPierOutWallArea final : public TQTKBlockRule<TQTKWallAttachAddPierRule> {};
class TQTKBlockAreaAddColumnOutWallArea final : public TQTKBlockRule<TQTKWallAttachAddColumnRule> {};
class TQTKBlockAreaDeductHole final : public TQTKBlockRule<TQTKWallAttachDeductHoleRule> {};
class TQTKBlockAreaDeductHoleFrame final : public TQTKBlockRule<TQTKWallAttachDeductHoleFrameRule> {};
// The size-limited block hole rules record their limit once the block original rule ran.
class TQTKBlockAreaDeductLargerThanPointThreeHole final
    : public TQTKBlockRule<TQTKWallAttachDeductLimitedHoleRule<300000, 100, true>> {};
class TQTKBlockAreaAddHoleSideArea final : public TQTKBlockRule<TQTKWallAttachAddHoleSideRule> {};
// The first argument is the limit in mm²: 100000 is 0.1 m², against 300000 or 0.3 m² for the
// larger limit above. The two classes differ in this number alone.
class TQTKBlockAreaDeductLargerThanPointOneHole final
    : public TQTKBlockRule<TQTKWallAttachDeductLimitedHoleRule<100000, 100, true>> {};
class TQTKBlockAreaAddAlcoveSideArea final : public TQTKBlockRule<TQTKWallAttachAddAlcoveSideRule> {};
class TQTKBlockAreaAddLintelBeamOutWallArea final : public TQTKBlockRule<TQTKWallAttachAddLintelRule> {};
class TQTKBlockAreaAddBeamOutWallArea final : public TQTKBlockRule<TQTKWallAttachAllBeamRule> {};
class TQTKBlockAreaAddUpWallBeamOutWallSideArea final : public TQTKBlockRule<TQTKWallAttachUpWallBeamSideRule> {};
class TQTKBlockAreaAddUpWallBeamOutWallBottomArea final : public TQTKBlockRule<TQTKWallAttachUpWallBeamBottomRule> {};
class TQTKBlockAreaAddMiddleWallBeamOutWallArea final : public TQTKBlockRule<TQTKWallAttachMiddleWallBeamRule> {};
class TQTKBlockAreaAddUnderWallBeamOutWallSideArea final : public TQTKBlockRule<TQTKWallAttachUnderWallBeamSideRule> {};
class TQTKBlockAreaAddUnderWallBeamOutWallTopArea final : public TQTKBlockRule<TQTKWallAttachUnderWallBeamTopRule> {};
class TQTKBlockAreaAddPartitionWallEndArea : public TQTKBlockRule<TQTKWallAttachAddPartitionEndRule> {};
// Narrows the partition-end rule by wrapping it, in the same way as the not-parallel beam rule, so
// both entries share one calculation.
class TQTKBlockAreaAddLimitThicknessPartitionWallEndArea final
    : public TQTKWallAttachThinPartitionEndOf<TQTKBlockAreaAddPartitionWallEndArea> {};
class TQTKBlockAreaDeductBalcony : public TQTKBlockRule<TQTKWallAttachDeductBalconyRule> {};
// The closing argument tells the two balcony variants apart: 1 here for the half-closed one, 0 for
// the closed one, both over the unrestricted balcony rule.
class TQTKBlockAreaDeductHalfCloseBalcony final : public TQTKWallAttachClosedBalconyOf<TQTKBlockAreaDeductBalcony, 1> {
};
class TQTKBlockAreaDeductCloseBalcony final : public TQTKWallAttachClosedBalconyOf<TQTKBlockAreaDeductBalcony, 0> {};
class TQTKBlockAreaAddCopingArea final : public TQTKBlockRule<TQTKWallAttachAddCopingRule> {};

// The tiling on the columns, beams and lintels of the wall.
class TQTKWallFaceFinishColumnBlockArea final : public TQTKBlockRule<TQTKWallAttachAddColumnRule> {};
class TQTKWallFaceFinishColumnOutWallBlockArea final : public TQTKBlockRule<TQTKWallAttachColumnFacesRule> {};
class TQTKWallFaceFinishColumnParallelBlockArea final : public TQTKBlockRule<TQTKWallAttachColumnLineFacesRule> {};
class TQTKWallFaceFinishBeamBlockArea final : public TQTKBlockRule<TQTKWallAttachBeamFinishRule> {};
class TQTKWallFaceFinishLintelBlockArea final : public TQTKBlockRule<TQTKWallAttachAddLintelRule> {
protected:
    // Sets this rule apart from the lintel addition above, which has the same base but keeps the
    // base's answer.
    bool NeedsFinishCalc() const override { return false; }
};

class TQTKBlockAreaDeductCoping final : public TQTKBlockRule<TQTKWallAttachDeductCopingRule> {};
class TQTKBlockWallFaceDeductFillWallFace final : public TQTKBlockRule<TQTKWallAttachDeductFillWallFaceRule> {};

void RegisterBlockAreaRules(TStrategyRegistry& registry);
