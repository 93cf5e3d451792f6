// The concrete volume of a spiral slab: its plan area (an annular sector)
// times its thickness, measured exactly, and what the neighbouring elements
// take out of it. The deductions are the slab volume rules: the first builds
// the volume calculator over a copy of the slab's faceted solid, and each
// takes the object's solid off it (no ratio: the facets hold the volume).
// Areas mm², volumes mm³.
#pragma once

#include <optional>

#include "Calculator/Strategies/SlabStrategies/QTKSlabVolCalculator.h"

// The plan area P = (2 r_i + w) × t / 2 × w.
class TQTKSpiralSlabExpandingArea final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// P × "Thickness" (no expression).
class TQTKSpiralSlabOriginalVol final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// The slab's "Thickness" (mm).
class TQTKSpiralSlabThickness final : public TQTKSlabThickness {};

// Any element, as it stands: its own solid comes off the slab.
class TQTKSpiralSlabVolDeductByFact : public TQTKSlabVolDeductByFact {};

// Outer walls ("InnerOuterFlag" 1), as they stand (any material).
class TQTKSpiralSlabVolDeductCroctereExternalWallByFact final : public TQTKSlabVolDeductOutBeam {};

// Elements whose plan outline is above the member's limit (the base has none).
class TQTKSpiralSlabVolDeductByArea : public TQTKSlabVolDeductByArea {};

// ... of more than 0.3 m².
class TQTKSpiralSlabVolDeductByDot3M2 final : public TQTKSpiralSlabVolDeductByArea {
protected:
    std::optional<double> SizeLimit() const override { return 300'000.0; }
};

// ... of more than 1 m².
class TQTKSpiralSlabVolDeductBy1M2 final : public TQTKSpiralSlabVolDeductByArea {
protected:
    std::optional<double> SizeLimit() const override { return 1'000'000.0; }
};

// ... of more than 0.05 m².
class TQTKSpiralSlabVolDeductByDot05M2 final : public TQTKSpiralSlabVolDeductByArea {
protected:
    std::optional<double> SizeLimit() const override { return 50'000.0; }
};

// Elements whose own solid is above the member's limit (the base has none).
class TQTKSpiralSlabVolDeductByVol : public TQTKSlabVolDeductByVol {};

// ... of more than 0.05 m³.
class TQTKSpiralSlabVolDeductByDot05M3 final : public TQTKSpiralSlabVolDeductByVol {
protected:
    std::optional<double> SizeLimit() const override { return 50'000'000.0; }
};

// Outer beams ("InnerOuterFlag" 1), as they stand.
class TQTKSpiralSlabVolDeductOutBeam final : public TQTKSlabVolDeductOutBeam {};

void RegisterSpiralSlabVolRules(TStrategyRegistry& registry);
