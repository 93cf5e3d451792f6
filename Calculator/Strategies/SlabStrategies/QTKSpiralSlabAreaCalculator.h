// The area of a spiral slab: its soffit, the helicoid measured exactly, and
// what the neighbouring elements take off it. The deductions are the slab
// area rules working on the spiral slab's area calculator, whose factor
// scales the soffit's facets to the exact area. Areas are mm².
#pragma once

#include <memory>
#include <optional>

#include "Calculator/Strategies/SlabStrategies/QTKSlabAreaCalculator.h"
#include "Calculator/Strategies/SlabStrategies/QTKSlabFormboardAreaCalculator.h"
#include "Calculator/Strategies/SlabStrategies/QTKSpiralSlabCalcCommon.h"

// The exact soffit area (no expression); keeps the area calculator, rebuilt
// on every call, for the deductions.
class TQTKSpiralSlabOriginalArea final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// A slab area rule on the spiral slab's area calculator.
template <class Rule>
class TQTKSpiralSlabAreaOn : public Rule {
protected:
    std::shared_ptr<TQTKShellCalc3d> AreaCalcOf(IRDXRecord* slab) const override
    {
        return EnsureSpiralSlabAreaCalc(slab);
    }
};

// Any element, as it stands, with the faces it shares with the soffit.
class TQTKSpiralSlabDeductAreaByFact : public TQTKSpiralSlabAreaOn<TQTKSlabDeductAreaByFact> {};

// A tie beam that runs along an outer wall.
class TQTKSpiralSlabDeductExternalTieBeamArea final : public TQTKSpiralSlabDeductAreaByFact {
protected:
    bool Deducts(IRDXRecord* tieBeam) const override;
};

// Elements above the member's limit in plan, as they stand (the base has none).
class TQTKSpiralSlabDeductAreaByArea : public TQTKSpiralSlabAreaOn<TQTKSlabDeductAreaByArea> {};

// ... of more than 0.3 m².
class TQTKSpiralSlabDeductAreaByDot3M2 final : public TQTKSpiralSlabDeductAreaByArea {
protected:
    std::optional<double> SizeLimit() const override { return 300'000.0; }
};

// ... of more than 1 m².
class TQTKSpiralSlabDeductAreaBy1M2 final : public TQTKSpiralSlabDeductAreaByArea {
protected:
    std::optional<double> SizeLimit() const override { return 1'000'000.0; }
};

// ... of more than 5 m².
class TQTKSpiralSlabDeductAreaBy5M2 final : public TQTKSpiralSlabDeductAreaByArea {
protected:
    std::optional<double> SizeLimit() const override { return 5'000'000.0; }
};

// An opening rule of the slab formwork on the spiral slab's area calculator:
// the opening takes every soffit face it shares, and its sides inside the
// slab are given back.
template <class Rule>
class TQTKSpiralSlabAreaSidesOn : public Rule {
protected:
    std::shared_ptr<TQTKShellCalc3d> FormboardCalcOf(IRDXRecord* slab, const TableSourceRef&) const override
    {
        return EnsureSpiralSlabAreaCalc(slab);
    }
    int FormboardKinds(IRDXRecord*, IRDXRecord*, const TableSourceRef&) const override { return 3; }
};

// An opening through the slab: its area comes off and its sides inside the
// slab are given back (the net is returned).
class TQTKSpiralSlabDeductAreaAddSideArea : public TQTKSpiralSlabAreaSidesOn<TQTKSlabDeductFormboardAreaAddSideArea> {};

// Openings above the member's limit in plan, as their parent (the base has none).
class TQTKSpiralSlabDeductAreaAddSideAreaByArea
    : public TQTKSpiralSlabAreaSidesOn<TQTKSlabDeductFormboardAreaAddSideAreaByArea> {};

// ... of more than 0.3 m².
class TQTKSpiralSlabDeductAreaAddSideAreaByDot3M2 final : public TQTKSpiralSlabDeductAreaAddSideAreaByArea {
protected:
    std::optional<double> SizeLimit() const override { return 300'000.0; }
};

// ... of more than 1 m².
class TQTKSpiralSlabDeductAreaAddSideAreaBy1M2 final : public TQTKSpiralSlabDeductAreaAddSideAreaByArea {
protected:
    std::optional<double> SizeLimit() const override { return 1'000'000.0; }
};

// ... of more than 5 m².
class TQTKSpiralSlabDeductAreaAddSideAreaBy5M2 final : public TQTKSpiralSlabDeductAreaAddSideAreaByArea {
protected:
    std::optional<double> SizeLimit() const override { return 5'000'000.0; }
};

// Outer beams ("InnerOuterFlag" 1), as they stand.
class TQTKSpiralSlabDeductOutBeamArea final : public TQTKSpiralSlabAreaOn<TQTKSlabDeductOutBeamArea> {};

void RegisterSpiralSlabAreaRules(TStrategyRegistry& registry);
