// Ribbon windows (type 8): a window running along one or more walls as a
// chain of segments, counted once and measured on its first segment. Its
// width along the middle, bottom and top lines is what no wall, column or
// other element covers; the deduction rules take each element off the
// calculator the chain keeps, the original rules read what is left. Heights
// at its ends, as drawn and as left uncovered, and its filling sizes.
//
// Every rule's subject is a ribbon segment; a segment that is not the first
// of its chain measures 0 widths. Lengths are mm.
#pragma once

#include "Calculator/Common/QTKCalcStrategy.h"

class IRDXRecord;
class IQTKLineEntBaseCalcEDO;
class IQTKRibbonOpeningCalcEDO;
class IQTKRibbonWidthCalculator;
class TStrategyRegistry;

// Which width of the chain a rule measures.
enum class TQTKRibbonWidthLine { Middle, Bottom, Top };

// 1 on the chain's first segment, 0 on the others.
class TQTKRibbonWinCount final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// The width not covered yet.
class TQTKRibbonWinWidthRule : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual TQTKRibbonWidthLine WidthLine() const { return TQTKRibbonWidthLine::Middle; }
};
class TQTKRibbonWinOriginalWidth final : public TQTKRibbonWinWidthRule {};
class TQTKRibbonWinOriginalBottomWidth final : public TQTKRibbonWinWidthRule {
protected:
    TQTKRibbonWidthLine WidthLine() const override { return TQTKRibbonWidthLine::Bottom; }
};
class TQTKRibbonWinOriginalTopWidth final : public TQTKRibbonWinWidthRule {
protected:
    TQTKRibbonWidthLine WidthLine() const override { return TQTKRibbonWidthLine::Top; }
};

// An element in the ribbon's line (a column) by its outline and solid.
class TQTKRibbonWinDeductWidthRule : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual TQTKRibbonWidthLine WidthLine() const { return TQTKRibbonWidthLine::Middle; }
};
class TQTKRibbonWinDeductWidth final : public TQTKRibbonWinDeductWidthRule {};
class TQTKRibbonWinDeductBottomWidth final : public TQTKRibbonWinDeductWidthRule {
protected:
    TQTKRibbonWidthLine WidthLine() const override { return TQTKRibbonWidthLine::Bottom; }
};
class TQTKRibbonWinDeductTopWidth final : public TQTKRibbonWinDeductWidthRule {
protected:
    TQTKRibbonWidthLine WidthLine() const override { return TQTKRibbonWidthLine::Top; }
};

// A line element the ribbon crosses or meets (a wall), by its plan united
// with its outline and its relation solid; a unit of a complex line element
// by its parent ("EDOPID"). An object that is no line element takes nothing.
class TQTKRibbonWinDeductLineWidthBase : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    // Neither answered: the rule takes nothing.
    virtual bool HasWidthLine() const { return false; }
    virtual TQTKRibbonWidthLine WidthLine() const { return TQTKRibbonWidthLine::Middle; }
    // The object's parent ("EDOPID") deducts in its place: the object is a unit of a complex line element.
    virtual bool ByParent() const { return false; }
};
class TQTKRibbonWinDeductLineWidth : public TQTKRibbonWinDeductLineWidthBase {
protected:
    bool HasWidthLine() const override { return true; }
};
class TQTKRibbonWinDeductComplexLineWidth final : public TQTKRibbonWinDeductLineWidth {
protected:
    bool ByParent() const override { return true; }
};
class TQTKRibbonWinDeductLineBottomWidth : public TQTKRibbonWinDeductLineWidth {
protected:
    TQTKRibbonWidthLine WidthLine() const override { return TQTKRibbonWidthLine::Bottom; }
};
class TQTKRibbonWinDeductComplexLineBottomWidth final : public TQTKRibbonWinDeductLineBottomWidth {
protected:
    bool ByParent() const override { return true; }
};
class TQTKRibbonWinDeductLineTopWidth : public TQTKRibbonWinDeductLineWidth {
protected:
    TQTKRibbonWidthLine WidthLine() const override { return TQTKRibbonWidthLine::Top; }
};
class TQTKRibbonWinDeductComplexLineTopWidth final : public TQTKRibbonWinDeductLineTopWidth {
protected:
    bool ByParent() const override { return true; }
};

// Heights at the segment's ends as drawn (top less bottom) and their mean.
class TQTKRibbonWinHeightRule : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    // The share of the start height (1 start only, 0 end only, 0.5 the mean).
    virtual double StartShare() const { return 0.5; }
};
class TQTKRibbonWinOriginalStartPtHeight final : public TQTKRibbonWinHeightRule {
protected:
    double StartShare() const override { return 1.0; }
};
class TQTKRibbonWinOriginalEndPtHeight final : public TQTKRibbonWinHeightRule {
protected:
    double StartShare() const override { return 0.0; }
};
class TQTKRibbonWinOriginalHeight final : public TQTKRibbonWinHeightRule {};

// The heights of the free end faces that nothing covers.
class TQTKRibbonWinEndHeightRule : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual bool AtStart() const { return true; }
};
class TQTKRibbonWinStartPtHeight final : public TQTKRibbonWinEndHeightRule {};
class TQTKRibbonWinEndPtHeight final : public TQTKRibbonWinEndHeightRule {
protected:
    bool AtStart() const override { return false; }
};

// "FillingHeight" and "FillingWidth".
class TQTKRibbonWinFillingHeight final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};
class TQTKRibbonWinFillingWidth final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

void RegisterRibbonWinRules(TStrategyRegistry& registry);
