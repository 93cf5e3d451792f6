// The soffit formwork of a spiral slab: the helicoid measured exactly, and
// what the neighbouring elements take off it. The deductions are the slab
// formwork rules working on the spiral slab's formwork calculator, whose
// factor scales the soffit's facets to the exact area. Areas are mm².
#pragma once

#include <memory>
#include <optional>

#include "Calculator/Strategies/SlabStrategies/QTKSlabFormboardAreaCalculator.h"
#include "Calculator/Strategies/SlabStrategies/QTKSpiralSlabCalcCommon.h"

// A slab formwork rule on the spiral slab's formwork calculator.
template <class Rule>
class TQTKSpiralSlabFormboardOn : public Rule {
protected:
    std::shared_ptr<TQTKShellCalc3d> FormboardCalcOf(IRDXRecord* slab, const TableSourceRef&) const override
    {
        return EnsureSpiralSlabFormboardCalc(slab);
    }
};

// The base of the family, and the slab's own formwork: the exact soffit
// area (no expression), keeping the area calculator as the area rule does.
class TQTKSpiralSlabCustomFormboardArea : public TQTKSpiralSlabFormboardOn<TQTKSlabCustomFormboardArea> {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// Any element, as it stands; those whose formwork comes first take the faces
// flush with theirs too.
class TQTKSpiralSlabDeductFormboardAreaByFact : public TQTKSpiralSlabFormboardOn<TQTKSlabDeductFormboardAreaByFact> {};

// The same, but a fill wall or a partition wall ("Type" 2 or 5) takes none.
class TQTKSpiralSlabDeductBrickStoneFormboardAreaWithoutFillerWallAndPartitionWall final
    : public TQTKSpiralSlabFormboardOn<TQTKSlabDeductBrickStoneFormboardAreaWithoutFillerWallAndPartitionWall> {};

// A beam takes the soffit faces it stands against.
class TQTKSpiralSlabDeductBeamFormboardArea final : public TQTKSpiralSlabFormboardOn<TQTKSlabDeductBeamFormboardArea> {
};

// An opening through the slab: its area comes off and its sides inside the
// slab are given back as formwork (the net is returned).
class TQTKSpiralSlabDeductFormboardAreaAddSideArea
    : public TQTKSpiralSlabFormboardOn<TQTKSlabDeductFormboardAreaAddSideArea> {};

// Openings above the member's limit in plan, as their parent (the base has none).
class TQTKSpiralSlabDeductFormboardAreaAddSideAreaByArea
    : public TQTKSpiralSlabFormboardOn<TQTKSlabDeductFormboardAreaAddSideAreaByArea> {};

// ... of more than 0.3 m².
class TQTKSpiralSlabDeductFormboardAreaAddSideAreaByDot3M2 final
    : public TQTKSpiralSlabDeductFormboardAreaAddSideAreaByArea {
protected:
    std::optional<double> SizeLimit() const override { return 300'000.0; }
};

// ... of more than 1 m².
class TQTKSpiralSlabDeductFormboardAreaAddSideAreaBy1M2 final
    : public TQTKSpiralSlabDeductFormboardAreaAddSideAreaByArea {
protected:
    std::optional<double> SizeLimit() const override { return 1'000'000.0; }
};

// ... of more than 5 m².
class TQTKSpiralSlabDeductFormboardAreaAddSideAreaBy5M2 final
    : public TQTKSpiralSlabDeductFormboardAreaAddSideAreaByArea {
protected:
    std::optional<double> SizeLimit() const override { return 5'000'000.0; }
};

void RegisterSpiralSlabFormboardAreaRules(TStrategyRegistry& registry);
