// The apron round a building: its area, its length along the walls, the
// length of its edges touching the walls, its perimeter, and what foot steps,
// other aprons and walls take of them. The quantities live in the three
// calculators the apron's element object keeps: every deduction rule changes
// them for the rules after it, so the plain rules report what the deductions
// before them left. Lengths mm, areas mm².
#pragma once

#include "Calculator/Common/QTKCalcStrategy.h"

class IQTKApronCalcEDO;
class TStrategyRegistry;
class TVRMLinearCalcContr;

// The area less the aprons of a smaller record index (they keep the overlap)
// and the walls and insulating walls on it (but a virtual wall without a
// thickness).
class TQTKApronOriginalArea final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// The area the foot step's outline covers.
class TQTKApronAreaDeductFootStep final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// The length of the edges touching the walls that is not yet taken.
class TQTKApronTunchWallLength final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// What the object's outline covers of one of the apron's length calculators.
class TQTKApronCoveredLength : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual TVRMLinearCalcContr* Lengths(IQTKApronCalcEDO& apron) const = 0;
};

// ... of the edges touching the walls, by a foot step.
class TQTKApronTunchWallLengthDeductFootStepLength final : public TQTKApronCoveredLength {
protected:
    TVRMLinearCalcContr* Lengths(IQTKApronCalcEDO& apron) const override;
};

// The perimeter not yet taken.
class TQTKApronPerimeter final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// The perimeter along the related walls and insulating walls: the band of
// each one's thickness on the left of its middle line.
class TQTKApronPerimeterDeductTunchWallLength final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// ... of the perimeter, by another apron.
class TQTKApronPerimeterDeductApronLength final : public TQTKApronCoveredLength {
protected:
    TVRMLinearCalcContr* Lengths(IQTKApronCalcEDO& apron) const override;
};

// The perimeter the foot step covers, less what of it lies along the walls
// (that part is no perimeter the step takes), in detail mode as well.
class TQTKApronPerimeterDeductFootStepLength final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// The apron's length along the axes of the walls, insulating walls and
// parapets it runs along: per element, its side with the longer stretch
// covered by the apron, measured on the axis and never beyond its ends.
class TQTKApronLength final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

void RegisterApronRules(TStrategyRegistry& registry);
