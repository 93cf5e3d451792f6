// The concrete of an isolated foundation unit (one step of a pad footing):
// the volume of its solid, and what other members take off the volume
// calculator the first deduction stores on the unit. Volumes are mm³.
#pragma once

#include "Calculator/Common/QTKCalcStrategy.h"

class TStrategyRegistry;

// The volume of the unit's solid, whatever was deducted.
class TQTKIsolatedFDUnitOriginalVol final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// What the object's solid takes off the unit's volume.
class TQTKIsolatedFDUnitVolDeductByFact : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual bool Deducts(IRDXRecord*, IRDXRecord*) const { return true; }
};

// Another isolated foundation unit: of two overlapping units the one with the
// greater record id loses the overlap.
class TQTKIsolatedFDUnitVolDeductIsolated final : public TQTKIsolatedFDUnitVolDeductByFact {
protected:
    bool Deducts(IRDXRecord* subject, IRDXRecord* object) const override;
};

// A tie column.
class TQTKIsolatedFDUnitVolDeductTieColumn final : public TQTKIsolatedFDUnitVolDeductByFact {};

void RegisterIsolatedFDUnitVolRules(TStrategyRegistry& registry);
