// The over-height soffit formwork of a spiral slab: its soffit facets cut
// into weighted pieces above the over-height cuts of the spiral builder, each
// carrying the spiral area ratio, and what each neighbour takes off those
// pieces (mm², already weighted and scaled). The deductions are the slab
// over-height formwork rules on those pieces: an element takes every face it
// shares with the soffit (the formwork priority is not asked), and an
// opening's sides inside the slab are given back without joining the pieces.
// 0 for a spiral slab that is not over height.
#pragma once

#include <memory>
#include <optional>

#include "Calculator/Strategies/SlabStrategies/QTKSlabOverhighFormboardAreaCalculator.h"

// The spiral slab's stored over-height formwork (built when missing).
std::shared_ptr<TVRMOverhighShellCalc3d> GetSpiralSlabOverhighFormboard(const RecordRef& subject,
                                                                        const TableSourceRef& business,
                                                                        const TableSourceRef& ruleContext);
// An opening's sides inside the spiral slab, cut as its formwork is (ratio 1).
std::unique_ptr<TVRMOverhighShellCalc3d> BuildSpiralSlabOpeningSidePieces(const RecordRef& subject,
                                                                          const TableSourceRef& business,
                                                                          const TableSourceRef& ruleContext,
                                                                          const TVRMPolyhedron3d& slab,
                                                                          const TVRMPolyhedron3d& opening);

// A slab over-height formwork rule on the spiral slab's pieces.
template <class Rule>
class TQTKSpiralSlabOverhighFormboardOn : public Rule {
protected:
    std::shared_ptr<TVRMOverhighShellCalc3d> OverhighFormboardOf(const RecordRef& subject,
                                                                 const TableSourceRef& business,
                                                                 const TableSourceRef& ruleContext) const override
    {
        return GetSpiralSlabOverhighFormboard(subject, business, ruleContext);
    }
    int FormboardKinds(IRDXRecord*, IRDXRecord*, const TableSourceRef&) const override { return 3; }
    std::unique_ptr<TVRMOverhighShellCalc3d> BuildOpeningSidePieces(const RecordRef& subject,
                                                                    const TableSourceRef& business,
                                                                    const TableSourceRef& ruleContext,
                                                                    const TVRMPolyhedron3d& slab,
                                                                    const TVRMPolyhedron3d& opening) const override
    {
        return BuildSpiralSlabOpeningSidePieces(subject, business, ruleContext, slab, opening);
    }
    bool KeepsOpeningSides() const override { return false; }
};

// The base of the family: the exact soffit area (as the spiral formwork).
class TQTKSpiralSlabCustomOverhighFormboardArea : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// The weighted, scaled area of the over-height pieces, with its expression.
class TQTKSpiralSlabOriginalOverhighFormboardArea final : public TQTKSpiralSlabCustomOverhighFormboardArea {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// Any element, as it stands (a concrete wall by its own solid without the
// fill walls laid in it), with every face it shares.
class TQTKSpiralSlabDeductOverhighFormboardAreaByFact
    : public TQTKSpiralSlabOverhighFormboardOn<TQTKSlabDeductOverhighFormboardAreaByFact> {};

// A beam takes the soffit faces it stands against.
class TQTKSpiralSlabDeductBeamOverhighFormboardArea final
    : public TQTKSpiralSlabOverhighFormboardOn<TQTKSlabDeductBeamOverhighFormboardArea> {};

// Concrete walls only.
class TQTKSpiralSlabDeductConcreteWallOverhighFormboardAreaByFact final
    : public TQTKSpiralSlabDeductOverhighFormboardAreaByFact {
protected:
    bool Deducts(IRDXRecord* wall) const override;
};

// Masonry walls, as they stand (the rule table picks them).
class TQTKSpiralSlabDeductBlockWallOverhighFormboardAreaByFact
    : public TQTKSpiralSlabOverhighFormboardOn<TQTKSlabDeductBlockWallOverhighFormboardAreaByFact> {};

// The same, but a fill wall or a partition wall ("Type" 2 or 5) takes none.
class TQTKSpiralSlabDeductBlockWallOverhighFormboardAreaWithoutFillerWallAndPartitionWall final
    : public TQTKSpiralSlabOverhighFormboardOn<
          TQTKSlabDeductBlockWallOverhighFormboardAreaWithoutFillerWallAndPartitionWall> {};

// An opening through the slab: its area comes off and its over-height sides
// inside the slab are given back (the net is returned).
class TQTKSpiralSlabDeductOverhighFormboardAreaAddSideArea
    : public TQTKSpiralSlabOverhighFormboardOn<TQTKSlabDeductOverhighFormboardAreaAddSideArea> {};

// Openings above the member's limit in plan, as their parent (the base has none).
class TQTKSpiralSlabDeductOverhighFormboardAreaAddSizeByArea
    : public TQTKSpiralSlabOverhighFormboardOn<TQTKSlabDeductFormboardAreaAddSizeByArea> {};

// ... of more than 0.3 m².
class TQTKSpiralSlabDeductOverhighFormboardAreaAddSizeByDot3M2 final
    : public TQTKSpiralSlabDeductOverhighFormboardAreaAddSizeByArea {
protected:
    std::optional<double> SizeLimit() const override { return 300'000.0; }
};

// ... of more than 1 m².
class TQTKSpiralSlabDeductOverhighFormboardAreaAddSizeBy1M2 final
    : public TQTKSpiralSlabDeductOverhighFormboardAreaAddSizeByArea {
protected:
    std::optional<double> SizeLimit() const override { return 1'000'000.0; }
};

// ... of more than 5 m².
class TQTKSpiralSlabDeductOverhighFormboardAreaAddSizeBy5M2 final
    : public TQTKSpiralSlabDeductOverhighFormboardAreaAddSizeByArea {
protected:
    std::optional<double> SizeLimit() const override { return 5'000'000.0; }
};

void RegisterSpiralSlabOverhighFormboardAreaRules(TStrategyRegistry& registry);
