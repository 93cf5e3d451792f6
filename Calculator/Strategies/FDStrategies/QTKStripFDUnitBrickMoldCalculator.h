// The brick mould of a strip foundation unit: the masonry that shapes the
// unit's concrete, kept by the unit's element object with a volume calculator
// over a copy of it. The original rule reports what the calculator holds;
// the deduction takes another element's solid off it, and that element's own
// brick mould as well where this mould gives way to it. Volumes are mm³.
#pragma once

#include "Calculator/Common/QTKCalcStrategy.h"

class TStrategyRegistry;

// What remains of the unit's brick mould.
class TQTKStripFDBrickMoldOriginalVol final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// What the object takes off the unit's brick mould.
class TQTKStripFDBrickMoldVolDeductByFact final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

void RegisterStripFDUnitBrickMoldRules(TStrategyRegistry& registry);
