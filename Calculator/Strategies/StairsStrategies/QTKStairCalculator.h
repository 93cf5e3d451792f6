// Stairs are billed by their plan: the stair's outline, or the union of its
// components where they reach beyond it, less the stairwell of a parametric
// stair; an element over the stair (a stairwell) takes its plan out of that
// area, for some rule sets only when it is wider than 200, 300 or 500 mm.
// The projected-area calculator lives on the stair's element object: the
// original rule builds it, each deduction takes its object's plan off it, and
// a deduction that runs first builds it over the stair's outline. Areas mm².
#pragma once

#include <optional>

#include "Calculator/Common/QTKCalcStrategy.h"

class IRDXRecord;
class TStrategyRegistry;
class TVRMMultiPolygon2d;

// The projected area, less the stairwell of a parametric stair.
class TQTKStairOriginalProjectiveArea final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// The part of the projected area under the object's solid.
class TQTKStairDeductProjectiveArea : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// The area of the subject's own plan.
class TQTKStairwellArea final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// As the deduction, for a stairwell wider than the member's limit.
class TQTKStairDeductStairwellProjectiveAreaByWidth : public TQTKStairDeductProjectiveArea {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    // Stairwells of this width or less stay in the stair (mm); none: nothing is deducted.
    virtual std::optional<double> GetStairwellWidthLimit() const { return std::nullopt; }
};
class TQTKStairDeductStairwellProjectiveAreaBy200MM final : public TQTKStairDeductStairwellProjectiveAreaByWidth {
protected:
    std::optional<double> GetStairwellWidthLimit() const override { return 200.0; }
};
class TQTKStairDeductStairwellProjectiveAreaBy300MM final : public TQTKStairDeductStairwellProjectiveAreaByWidth {
protected:
    std::optional<double> GetStairwellWidthLimit() const override { return 300.0; }
};
class TQTKStairDeductStairwellProjectiveAreaBy500MM final : public TQTKStairDeductStairwellProjectiveAreaByWidth {
protected:
    std::optional<double> GetStairwellWidthLimit() const override { return 500.0; }
};

// The width of a four-cornered stairwell outline (a polygon or a rectangle
// item): across its parallel edges, at most their mean length; -1 for any
// other outline.
double GetStairwellWidth(const TVRMMultiPolygon2d& outline);

void RegisterStairRules(TStrategyRegistry& registry);
