// The edge formwork of a spiral slab: the inner and outer sides and the two
// ends, measured exactly (the arcs in plan times the thickness), and what the
// neighbouring elements take off them; also the length of the edges. The
// deduction is the slab side formwork rule on the spiral slab's edge
// calculator, whose factor scales the side facets to the exact area; an
// element takes the faces it stands against. Areas mm², lengths mm.
#pragma once

#include <memory>

#include "Calculator/Strategies/SlabStrategies/QTKSlabSideFormboardAreaCalculator.h"
#include "Calculator/Strategies/SlabStrategies/QTKSpiralSlabCalcCommon.h"

// The exact edge area E; in detail mode the edge calculator is rebuilt and
// kept as well, for the details.
class TQTKSpiralSlabOriginalSideFormboardArea final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// The inner and the outer helix and the two ends.
class TQTKSpiralSlabOriginalSideFormboardLength final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// A slab side formwork rule on the spiral slab's edge calculator.
template <class Rule>
class TQTKSpiralSlabSideFormboardOn : public Rule {
protected:
    std::shared_ptr<TQTKShellCalc3d> SideFormboardCalcOf(IRDXRecord* slab) const override
    {
        return EnsureSpiralSlabSideFormboardCalc(slab);
    }
    int SideKinds(IRDXRecord*, IRDXRecord*, const TableSourceRef&) const override { return 1; }
};

// Any element against the edges, as it stands.
class TQTKSpiralSlabDeductSideFormboardArea : public TQTKSpiralSlabSideFormboardOn<TQTKSlabDeductSideFormboardArea> {};

void RegisterSpiralSlabSideFormboardAreaRules(TStrategyRegistry& registry);
