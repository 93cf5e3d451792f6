// A cable or pipe trench is priced per unit of its section (bottom board
// "Type" 0, side wall 1, cover board any other): the unit's section area and
// length, its concrete volume, its formwork and the plastering inside the
// channel. Each quantity keeps one calculator on the unit's element object,
// built by the first rule that needs it: the volume over a copy of the
// unit's solid; the formwork and plastering shells already less the trench's
// other units and, where the project's rule table bills the trench's free
// ends on their own, less the end walls closing the channel there. The
// deductions take strip foundation units, walls and the units and hollows of
// other trenches off those calculators and return what they removed; the
// free-head rules add the end walls to a side wall. Lengths mm, areas mm²,
// volumes mm³.
#pragma once

#include "Calculator/Common/QTKCalcStrategy.h"

class TStrategyRegistry;
class IQTKTrenchUnitCalcEDO;

// Area of the unit's cross-section, with its formula.
class TQTKTrenchUnitSectionArea final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// Length of the unit's line.
class TQTKTrenchUnitOriginalLen final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// ---------------------------------------------------------------------------
// Which objects a deduction of any of the three quantities takes: the
// families' members put one of these over their by-fact rule.

// The trench is connected to the object strip foundation unit's foundation.
bool IsTrenchConnectedToStripFDUnit(IQTKTrenchUnitCalcEDO& unit, IRDXRecord* object);
// The trench is connected to the object wall.
bool IsTrenchConnectedToWall(IQTKTrenchUnitCalcEDO& unit, IRDXRecord* wall);
// The unit's axis line and the object's are parallel (0.002).
bool IsTrenchUnitParallelTo(IQTKTrenchUnitCalcEDO& unit, IRDXRecord* object);

template <class Base>
class TQTKTrenchStripFDOnly : public Base {
protected:
    bool Deducts(IQTKTrenchUnitCalcEDO& unit, IRDXRecord* object) const override
    {
        return IsTrenchConnectedToStripFDUnit(unit, object);
    }
};

template <class Base>
class TQTKTrenchWallOnly : public Base {
protected:
    bool Deducts(IQTKTrenchUnitCalcEDO& unit, IRDXRecord* wall) const override
    {
        return IsTrenchConnectedToWall(unit, wall);
    }
};

template <class Base>
class TQTKTrenchParallelOnly : public Base {
protected:
    bool Deducts(IQTKTrenchUnitCalcEDO& unit, IRDXRecord* object) const override
    {
        return IsTrenchUnitParallelTo(unit, object);
    }
};

// What the base takes, where the axis lines are not parallel.
template <class Base>
class TQTKTrenchUnparallelOnly : public Base {
protected:
    bool Deducts(IQTKTrenchUnitCalcEDO& unit, IRDXRecord* object) const override
    {
        return !IsTrenchUnitParallelTo(unit, object) && Base::Deducts(unit, object);
    }
};

// ---------------------------------------------------------------------------
// Volume

// Any element, as it stands: its own solid comes off the unit's volume.
class TQTKTrenchUnitDeductVolByFact : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    // Whether the object takes its part of the unit at all.
    virtual bool Deducts(IQTKTrenchUnitCalcEDO& /*unit*/, IRDXRecord* /*object*/) const { return true; }
};

// A strip foundation unit of a foundation the trench is connected to.
class TQTKTrenchUnitDeductStripFDVolByFact final : public TQTKTrenchStripFDOnly<TQTKTrenchUnitDeductVolByFact> {};

// An element running parallel to the unit.
class TQTKTrenchUnitDeductParallelVolByFact final : public TQTKTrenchParallelOnly<TQTKTrenchUnitDeductVolByFact> {};

// A wall the trench is connected to.
class TQTKTrenchUnitDeductWallVolByFact : public TQTKTrenchWallOnly<TQTKTrenchUnitDeductVolByFact> {};

// ... crossing the unit at an angle.
class TQTKTrenchUnitDeductUnparallelWallVolByFact final
    : public TQTKTrenchUnparallelOnly<TQTKTrenchUnitDeductWallVolByFact> {};

// A unit of another trench, by this unit's kind: a bottom board loses the
// other trench's hollow (and the other unit) where the other trench takes
// its end; a side wall the hollow, and the unit where its trench gives way;
// a cover board only another cover board of a trench it gives way to.
class TQTKTrenchUnitDeductTrenchVolByFact final : public TQTKTrenchUnitDeductVolByFact {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// The end walls closing the channel at the trench's free ends, added to the
// side wall that carries them (the volume added).
class TQTKTrenchSideWallDeductTrenchVolAddFreeHead final : public TQTKTrenchUnitDeductVolByFact {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// ---------------------------------------------------------------------------
// Formwork

// The unit's formwork: its faces but the level ones (a cover board: but its
// top), its end faces only at the trench's ends, less the trench's other
// units and, where the table bills free ends, the end walls.
class TQTKTrenchUnitOriginalFormboardArea : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// Any element, as it stands (a concrete wall by its own solid); the unit gives
// up the faces it shares with it.
class TQTKTrenchUnitDeductFormboardAreaByFact : public TQTKTrenchUnitOriginalFormboardArea {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual bool Deducts(IQTKTrenchUnitCalcEDO& /*unit*/, IRDXRecord* /*object*/) const { return true; }
};

// A strip foundation unit of a foundation the trench is connected to.
class TQTKTrenchUnitDeductStripFDFormboardAreaByFact final
    : public TQTKTrenchStripFDOnly<TQTKTrenchUnitDeductFormboardAreaByFact> {};

// A wall the trench is connected to.
class TQTKTrenchUnitDeductWallFormboardAreaByFact : public TQTKTrenchWallOnly<TQTKTrenchUnitDeductFormboardAreaByFact> {
};

// ... crossing the unit at an angle.
class TQTKTrenchUnitDeductUnparallelWallFormboardAreaByFact final
    : public TQTKTrenchUnparallelOnly<TQTKTrenchUnitDeductWallFormboardAreaByFact> {};

// The faces of the end walls a side wall carries (the area added).
class TQTKTrenchSideWallDeductFormboardAreaAddFreeHead final : public TQTKTrenchUnitOriginalFormboardArea {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// A unit of another trench: side walls meeting where the other trench gives
// way keep their faces; the other trench's hollow comes off.
class TQTKTrenchUnitDeductTrenchFormboardAreaByFact final : public TQTKTrenchUnitDeductFormboardAreaByFact {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// An element running parallel to the unit.
class TQTKTrenchUnitDeductFormboardAreaByParallel final
    : public TQTKTrenchParallelOnly<TQTKTrenchUnitDeductFormboardAreaByFact> {};

// ---------------------------------------------------------------------------
// Plastering

// The channel's inner faces on the unit, less the trench's other units and,
// where the table bills free ends, the end walls.
class TQTKTrenchOriginalPlasteringArea : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// Any element, as it stands.
class TQTKTrenchDeductPlasteringAreaByFact : public TQTKTrenchOriginalPlasteringArea {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual bool Deducts(IQTKTrenchUnitCalcEDO& /*unit*/, IRDXRecord* /*object*/) const { return true; }
};

// A strip foundation unit of a foundation the trench is connected to.
class TQTKTrenchDeductStripFDPlasteringAreaByFact final
    : public TQTKTrenchStripFDOnly<TQTKTrenchDeductPlasteringAreaByFact> {};

// A wall the trench is connected to.
class TQTKTrenchDeductWallPlasteringAreaByFact : public TQTKTrenchWallOnly<TQTKTrenchDeductPlasteringAreaByFact> {};

// ... crossing the unit at an angle.
class TQTKTrenchDeductUnparallelWallPlasteringAreaByFact final
    : public TQTKTrenchUnparallelOnly<TQTKTrenchDeductWallPlasteringAreaByFact> {};

// The inner faces of the end walls a side wall carries (the area added).
class TQTKTrenchDeductPlasteringAreaAddFreeHead final : public TQTKTrenchOriginalPlasteringArea {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// A unit of another trench, and that trench's hollow.
class TQTKTrenchDeductTrenchPlasteringAreaByFact final : public TQTKTrenchDeductPlasteringAreaByFact {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// An element running parallel to the unit.
class TQTKTrenchDeductPlasteringAreaByParallel final
    : public TQTKTrenchParallelOnly<TQTKTrenchDeductPlasteringAreaByFact> {};

void RegisterTrenchUnitRules(TStrategyRegistry& registry);
