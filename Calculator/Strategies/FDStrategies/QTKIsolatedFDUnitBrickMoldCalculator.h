// The brick mould of an isolated foundation unit: the masonry lining its
// concrete is cast in, kept by the unit's element object with a volume
// calculator. The original rule reports what remains; the deduction takes
// another member's solid off it, and that member's own brick mould as well
// where this mould gives way to it. Volumes are mm³.
#pragma once

#include "Calculator/Common/QTKCalcStrategy.h"

class TStrategyRegistry;

class TQTKIsolatedFDUnitBrickMoldOriginalVolume final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

class TQTKIsolatedFDUnitBrickMoldVolDeductByFact final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

void RegisterIsolatedFDUnitBrickMoldRules(TStrategyRegistry& registry);
