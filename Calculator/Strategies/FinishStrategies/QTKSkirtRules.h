// The skirting rule family: the skirting's (38) lengths and areas on its four
// calculators and what point elements, piers, columns, openings and alcoves
// take off them or add to them. Each kind of rule is one base here; the four
// units (block area and length, plastering area and length) pick their unit
// and otherwise add nothing. Lengths mm, areas mm² (an area unit multiplies the
// length it finds by the skirting's "Height").
//
// The deductions mark the skirting's calculator, so the original length read
// after them is what they left.
#pragma once

#include "Calculator/Common/QTKCalcStrategy.h"

// Which of the skirting's four calculators a rule works on.
enum class TQTKSkirtUnit { BlockArea, BlockLength, PlasteringArea, PlasteringLength };

// The jambs of an opening Width wide centred Pos along a line Length long
// that lie on the line (0, 1 or 2): a left jamb counts from the line's start
// up to short of its end, a right jamb from beyond its start up to its end.
int CountSkirtJambs(double pos, double width, double length);

class TQTKSkirtRule : public TQTKCalcStrategy {
public:
    explicit TQTKSkirtRule(TQTKSkirtUnit unit) : unit_(unit) {}

protected:
    TQTKSkirtUnit Unit() const { return unit_; }

private:
    TQTKSkirtUnit unit_;
};

// The calculator's uncovered length.
class TQTKSkirtOriginalLengthRule : public TQTKSkirtRule {
public:
    using TQTKSkirtRule::TQTKSkirtRule;
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// What the object's outline covers of the skirting line.
class TQTKSkirtPointEntByFactRule : public TQTKSkirtRule {
public:
    using TQTKSkirtRule::TQTKSkirtRule;
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// The skirting round the outer faces of a pier standing on a wall's skirting.
class TQTKSkirtPierSideRule : public TQTKSkirtRule {
public:
    using TQTKSkirtRule::TQTKSkirtRule;
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// The skirting along the faces of a column standing out of the wall, kept on
// the skirting's element object under the column's id.
class TQTKSkirtColumnOutRule : public TQTKSkirtRule {
public:
    using TQTKSkirtRule::TQTKSkirtRule;
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    // On a wall: the value kept for the column, measured (and kept) when none
    // is. Round a column: the calculator's uncovered length.
    double ColumnOutWall(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                         const TableSourceRef& ruleContext);
};

// ColumnOut is the unit's column-out rule.
template <class ColumnOut>
class TQTKSkirtColumnOutWallRule : public ColumnOut {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override
    {
        return this->ColumnOutWall(subject, object, business, ruleContext);
    }
};

// The stretch of the skirting an opening interrupts, marked under the
// opening's id.
class TQTKSkirtHoleRule : public TQTKSkirtRule {
public:
    using TQTKSkirtRule::TQTKSkirtRule;
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// The skirting turning into an opening's reveals: its jambs on the skirting
// line times the reveal depth.
class TQTKSkirtHoleSideRule : public TQTKSkirtRule {
public:
    using TQTKSkirtRule::TQTKSkirtRule;
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// The skirting turning into an alcove: its jambs on the skirting line times
// the alcove's "Depth".
class TQTKSkirtAlcoveSideRule : public TQTKSkirtRule {
public:
    using TQTKSkirtRule::TQTKSkirtRule;
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// The rule kind Base on the calculator of Unit.
template <class Base, TQTKSkirtUnit Unit>
class TQTKSkirtUnitRule : public Base {
public:
    TQTKSkirtUnitRule() : Base(Unit) {}
};
