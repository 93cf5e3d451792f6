// The over-height edge formwork of a spiral slab: its sides and ends cut
// into weighted pieces above the over-height cuts of the spiral builder, each
// scaled to the exact edge area, and what touches the edges taken off those
// pieces (mm², already weighted and scaled). The deductions are the slab
// over-height side formwork rules on those pieces; an element takes the faces
// it stands against. 0 for a spiral slab that is not over height.
#pragma once

#include <memory>

#include "Calculator/Strategies/SlabStrategies/QTKSlabOverhighSideFormboardAreaCalculator.h"
#include "Calculator/Strategies/SlabStrategies/QTKSpiralSlabSideFormboardAreaCalculator.h"

// The spiral slab's stored over-height edge formwork (built when missing).
std::shared_ptr<TVRMOverhighShellCalc3d> GetSpiralSlabOverhighSideFormboard(const RecordRef& subject,
                                                                            const TableSourceRef& business,
                                                                            const TableSourceRef& ruleContext);

// A slab over-height side formwork rule on the spiral slab's pieces.
template <class Rule>
class TQTKSpiralSlabOverhighSideFormboardOn : public Rule {
protected:
    std::shared_ptr<TVRMOverhighShellCalc3d> OverhighSideFormboardOf(const RecordRef& subject,
                                                                     const TableSourceRef& business,
                                                                     const TableSourceRef& ruleContext) const override
    {
        return GetSpiralSlabOverhighSideFormboard(subject, business, ruleContext);
    }
    int SideKinds(IRDXRecord*, IRDXRecord*, const TableSourceRef&) const override { return 1; }
};

// The base of the family: the plain edge formwork deduction.
class TQTKSpiralSlabCustomOverhighSideFormboardArea : public TQTKSpiralSlabDeductSideFormboardArea {};

// The weighted, scaled area of the over-height edge pieces, with its expression.
class TQTKSpiralSlabOriginalOverhighSideFormboardArea final : public TQTKSpiralSlabCustomOverhighSideFormboardArea {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// Any element against the edges, as it stands.
class TQTKSpiralSlabDeductOverhighSideFormboardArea
    : public TQTKSpiralSlabOverhighSideFormboardOn<TQTKSlabDeductOverhighSideFormboardArea> {};

// Masonry walls, as they stand (the rule table picks them).
class TQTKSpiralSlabDeductBlockWallOverhighSideFormboardArea final
    : public TQTKSpiralSlabDeductOverhighSideFormboardArea {};

// A neighbouring slab: its solid and a 10 mm skin on each of its faces, with
// the faces flush with its own.
class TQTKSpiralSlabDeductSlabOverhighSideFormboardArea final
    : public TQTKSpiralSlabOverhighSideFormboardOn<TQTKSlabDeductSlabOverhighSideFormboardArea> {};

void RegisterSpiralSlabOverhighSideFormboardAreaRules(TStrategyRegistry& registry);
