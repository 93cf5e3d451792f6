// The over-height volume of a spiral slab: the weighted volume of the pieces
// of its solid above the over-height cuts of the spiral builder, and what
// each neighbour takes out of those pieces (mm³, already weighted). The
// deductions are the slab volume rules working on those pieces, built on
// first use by whichever rule comes first and kept on the slab. 0 for a
// spiral slab that is not over height.
#pragma once

#include <optional>

#include "Calculator/Strategies/SlabStrategies/QTKSlabVolCalculator.h"

// The spiral slab's over-height volume, built and stored when missing.
TQTKVolumeTarget GetOrBuildSpiralSlabOverhighVolumeTarget(const RecordRef& subject, const TableSourceRef& business,
                                                          const TableSourceRef& ruleContext);

// A slab volume rule working on the spiral slab's over-height volume.
template <class Rule>
using TQTKSpiralSlabOverhighVolOf = TQTKVolumeRuleOn<Rule, &GetOrBuildSpiralSlabOverhighVolumeTarget>;

// The base of the family; as a rule it measures nothing (0).
class TQTKSpiralSlabCustomOverhighVol : public TQTKCalcStrategy {};

// The weighted volume of the over-height pieces, with its expression.
class TQTKSpiralSlabOriginalOverhighVol final : public TQTKSpiralSlabCustomOverhighVol {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// Any element, as it stands.
class TQTKSpiralSlabOverhighVolDeductByFact : public TQTKSpiralSlabOverhighVolOf<TQTKSlabVolDeductByFact> {};

// Outer walls ("InnerOuterFlag" 1), as they stand (any material).
class TQTKSpiralSlabOverhighVolDeductConcreteExternalWallByFact final
    : public TQTKSpiralSlabOverhighVolOf<TQTKSlabVolDeductOutBeam> {};

// Elements whose plan outline is above the member's limit (the base has none).
class TQTKSpiralSlabOverhighVolDeductByArea : public TQTKSpiralSlabOverhighVolOf<TQTKSlabVolDeductByArea> {};

// ... of more than 0.3 m².
class TQTKSpiralSlabOverhighVolDeductByDot3M2 final : public TQTKSpiralSlabOverhighVolDeductByArea {
protected:
    std::optional<double> SizeLimit() const override { return 300'000.0; }
};

// ... of more than 1 m².
class TQTKSpiralSlabOverhighVolDeductBy1M2 final : public TQTKSpiralSlabOverhighVolDeductByArea {
protected:
    std::optional<double> SizeLimit() const override { return 1'000'000.0; }
};

// ... of more than 0.05 m².
class TQTKSpiralSlabOverhighVolDeductByDot05M2 final : public TQTKSpiralSlabOverhighVolDeductByArea {
protected:
    std::optional<double> SizeLimit() const override { return 50'000.0; }
};

// ... of more than 5 m².
class TQTKSpiralSlabOverhighVolDeductBy5M2 final : public TQTKSpiralSlabOverhighVolDeductByArea {
protected:
    std::optional<double> SizeLimit() const override { return 5'000'000.0; }
};

// Elements whose own solid is above the member's limit (the base has none).
class TQTKSpiralSlabOverhighVolDeductByVol : public TQTKSpiralSlabOverhighVolOf<TQTKSlabVolDeductByVol> {};

// ... of more than 0.05 m³.
class TQTKSpiralSlabOverhighVolDeductByDot05M3 final : public TQTKSpiralSlabOverhighVolDeductByVol {
protected:
    std::optional<double> SizeLimit() const override { return 50'000'000.0; }
};

// Outer beams ("InnerOuterFlag" 1), as they stand.
class TQTKSpiralSlabOverhighVolDeductOutBeam final : public TQTKSpiralSlabOverhighVolOf<TQTKSlabVolDeductOutBeam> {};

void RegisterSpiralSlabOverhighVolRules(TStrategyRegistry& registry);
