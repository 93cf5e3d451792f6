// Site levelling (type 60): the levelled area, the area times 1.4, and the
// area of the outline grown by 2 m on every side, less what earlier site
// levellings of the same storey level already take of it. Areas mm².
#pragma once

#include "Calculator/Common/QTKCalcStrategy.h"

class TStrategyRegistry;

// The outline's area times the member's coefficient, with its formula.
class TQTKSiteLevelingAreaBase : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual double Coefficient() const { return 1.0; }
};
// The outline's area.
class TQTKSiteLevelingOriginalArea final : public TQTKSiteLevelingAreaBase {};
// The outline's area times 1.4.
class TQTKSiteLevelingOnePointFourOriginalArea final : public TQTKSiteLevelingAreaBase {
protected:
    double Coefficient() const override { return 1.4; }
};

// The outline grown by 2 m, less the grown outlines of the site levellings
// with smaller record ids on the same storey level that overlap it (each
// part counted once, by the earliest).
class TQTKSiteLevleingExtendTwoMeter final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

void RegisterSiteLevelingRules(TStrategyRegistry& registry);
