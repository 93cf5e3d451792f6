// The concrete (or masonry) of a strip foundation, priced per unit of its
// section: the unit's section area, its length along the line the project's
// rule set measures (the foundation's axis, the unit's own line, the walls on
// the foundation with 0.97 under inner walls, or the Shanghai 93 line), and
// its volume, less what other elements take out of it. A length rule stores
// on the unit a volume calculator over a copy of its solid; each deduction
// takes the object's solid off it and returns the volume removed. Where two
// strip foundations meet, the foundation that gives way loses the overlap
// between two lines parallel to the other's axis, set at the narrowest,
// widest or average width of its section, or at the faces of the wall on it.
// Lengths mm, areas mm², volumes mm³.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Calculator/Common/QTKCalcStrategy.h"
#include "Host/VRM/Geometry3d/VRMGeometry3d.h"

class TStrategyRegistry;
class TVRMPolyhedron3d;
class IQTKStripFDUnitCalcEDO;
class TQTKStripJunctionTest;

// Area of the unit's cross-section, with its formula.
class TQTKStripFDUnitSectionArea final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// The unit's length by the line its member measures; the member also stores
// the unit's volume calculator.
class TQTKStripFDUnitLengthByCalcline : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    // The unit's length; no value: the rule names no line, measures 0 and
    // stores nothing.
    virtual std::optional<double> CalcLength(IRDXRecord* /*unit*/) const { return std::nullopt; }
};

// Every unit the whole foundation's axis, along its slope.
class TQTKStripFDUnitLengthByStripFDAxis final : public TQTKStripFDUnitLengthByCalcline {
protected:
    std::optional<double> CalcLength(IRDXRecord* unit) const override;
};

// The unit's own line, along the foundation's slope.
class TQTKStripFDUnitLengthByMiddleLine : public TQTKStripFDUnitLengthByCalcline {
protected:
    std::optional<double> CalcLength(IRDXRecord* unit) const override;
};

// The unit's line as the walls on the foundation place it, the stretches
// under inner walls weighed by the member's factor.
class TQTKStripFDUnitLengthByWall : public TQTKStripFDUnitLengthByMiddleLine {
protected:
    std::optional<double> CalcLength(IRDXRecord* unit) const override;
    virtual double GetInnerWallFactor() const { return 1.0; }
};

// ... inner walls at 0.97.
class TQTKStripFDUnitLengthByWallDot97 final : public TQTKStripFDUnitLengthByWall {
protected:
    double GetInnerWallFactor() const override { return 0.97; }
};

// The unit's line on the line the Shanghai 93 rules choose by its "Type".
class TQTKStripFDUnitLengthByShanghai93 final : public TQTKStripFDUnitLengthByMiddleLine {
protected:
    std::optional<double> CalcLength(IRDXRecord* unit) const override;
};

// Any element, as it stands: its own solid comes off the unit.
class TQTKStripFDUnitDeductByFact : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    // Whether the object takes its part of the unit at all.
    virtual bool Deducts(IRDXRecord* /*unit*/, IRDXRecord* /*object*/) const { return true; }
    // The solid that comes off the unit on the object's behalf (nil: none).
    virtual std::shared_ptr<const TVRMPolyhedron3d> DeductedSolid(IRDXRecord* unit, IRDXRecord* object) const;
};

// A trench unit: the whole solid of its trench.
class TQTKStripFDUnitDeductTrenchByFact final : public TQTKStripFDUnitDeductByFact {
protected:
    std::shared_ptr<const TVRMPolyhedron3d> DeductedSolid(IRDXRecord* unit, IRDXRecord* trenchUnit) const override;
};

// Another strip foundation's unit, as it stands, where this unit gives way.
class TQTKStripFDUnitDeductStripFDByFact final : public TQTKStripFDUnitDeductByFact {
protected:
    bool Deducts(IRDXRecord* unit, IRDXRecord* object) const override;
};

// A tie column: a concrete unit loses the column, a masonry one the column
// with its toothing into the brickwork.
class TQTKStripFDUnitDeductTieColumn final : public TQTKStripFDUnitDeductByFact {
protected:
    std::shared_ptr<const TVRMPolyhedron3d> DeductedSolid(IRDXRecord* unit, IRDXRecord* column) const override;
};

// A sorted list of points on one side of an overlap, with their places along
// the unit's line.
struct TQTKSectionPointList {
    std::vector<TVRMPoint3d> points;
    std::vector<double> positions;
};

// Any element (a composite by its units together): the overlap taken off
// between two section lines across the unit, at the overlap's narrowest.
class TQTKStripFDUnitDeductToMin : public TQTKStripFDUnitDeductByFact {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

    // Picks one point A of list `row` and one point B of the other list;
    // false when the lists have no such points.
    virtual bool PickSectionPoints(const TQTKSectionPointList lists[2], int row, TVRMPoint3d& a, TVRMPoint3d& b) const;
};

// The units of a strip foundation meeting this unit's foundation: taken off
// between two lines parallel to the other foundation's axis, at its section's
// narrowest, where this unit gives way.
class TQTKStripFDUnitDeductStripFDToMin : public TQTKStripFDUnitDeductToMin {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    // The junction as the members measure it (the object's units chosen,
    // clipped and cut by their hooks), once the unit is known to give way.
    double DeductJunction(IQTKStripFDUnitCalcEDO& unit, const RecordRef& subject, const RecordRef& object,
                          TQTKStripJunctionTest& junction) const;
    // The band between the section lines is this foundation's own outline.
    virtual bool UsesOwnOutline() const { return false; }
    // Whether a unit of the other foundation takes part (the junction test of
    // the two foundations, made once for all their units).
    virtual bool AcceptsObjectUnit(IQTKStripFDUnitCalcEDO& unit, IRDXRecord* candidate,
                                   TQTKStripJunctionTest& junction) const;
    // The other foundation's units are cut to this unit's height first.
    virtual bool ClipsToSubjectElevation() const { return true; }
};

// ... at its section's widest.
class TQTKStripFDUnitDeductStripFDToMax final : public TQTKStripFDUnitDeductStripFDToMin {
public:
    bool PickSectionPoints(const TQTKSectionPointList lists[2], int row, TVRMPoint3d& a, TVRMPoint3d& b) const override;
};

// ... at the mean of its section's points on each side.
class TQTKStripFDUnitDeductStripFDToAve final : public TQTKStripFDUnitDeductStripFDToMin {
public:
    bool PickSectionPoints(const TQTKSectionPointList lists[2], int row, TVRMPoint3d& a, TVRMPoint3d& b) const override;
};

// ... up to the faces of the wall standing on the other foundation.
class TQTKStripFDUnitDeductStripFDByWall final : public TQTKStripFDUnitDeductStripFDToMin {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    bool UsesOwnOutline() const override { return true; }
    bool AcceptsObjectUnit(IQTKStripFDUnitCalcEDO&, IRDXRecord*, TQTKStripJunctionTest&) const override { return true; }
    bool ClipsToSubjectElevation() const override { return false; }
};

// A hole in a parent element whose last face is larger than the member's
// limit, as it stands.
class TQTKStripFDUnitDeductHoleByArea : public TQTKStripFDUnitDeductByFact {
protected:
    bool Deducts(IRDXRecord* unit, IRDXRecord* hole) const override;
    // Holes of this area or less stay in the unit (mm²); no value: none is taken off.
    virtual std::optional<double> GetHoleAreaLimit() const { return std::nullopt; }
};

// ... of any size.
class TQTKStripFDUnitDeductHoleByFact final : public TQTKStripFDUnitDeductHoleByArea {
protected:
    std::optional<double> GetHoleAreaLimit() const override { return 0.0; }
};

// ... of more than 0.3 m².
class TQTKStripFDUnitDeductHoleByDot3M2 final : public TQTKStripFDUnitDeductHoleByArea {
protected:
    std::optional<double> GetHoleAreaLimit() const override { return 300'000.0; }
};

void RegisterStripFDUnitVolRules(TStrategyRegistry& registry);
