// Floor (building) areas (type 58): the building area of a storey region, its
// perimeter and the over-height scaffold area that follows from its clear
// height.
//
// The floor area's element object keeps a running area. The own-area rules
// set it (the clear-height rule and the coefficient-only rule), the addition
// rules raise it by the plan areas of balconies, stairs, flights, columns,
// canopies and external insulating layers that stand outside the outline or
// on it, the courtyard rule lowers it, and the scaffold rules read it as it
// stands when they run. An own-area rule that runs after the additions
// overwrites them. Every addition records the polygon it added, so a piece of
// plan area is added once, by the first element that brings it.
//
// Lengths mm, areas mm².
#pragma once

#include <memory>
#include <optional>

#include "Calculator/Common/QTKCalcStrategy.h"

class TStrategyRegistry;
struct TQTKFloorAreaElementPlan;
class TVRMMultiPolygon2d;

// The area coefficient of an element by its "FloorAreaCalcStyle": 1 half
// area (0.5), 2 not counted (0); absent, 0 or any other value full area (1).
double GetFloorAreaCalcStyleFactor(IRDXRecord* record);

// The plan area of the outline, without coefficient; the running area is not touched.
class TQTKFloorAreaOriginalArea final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// The building area by clear height: the outline times the coefficient; under
// a sloped slab the part where the slab lies more than 2.1 m above the floor
// counts in full, between 1.2 m and 2.1 m half, lower not at all. Sets the
// running area (method 1).
class TQTKFloorAreaCalcAreaCalcMethod1 final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// The outline times the coefficient. Sets the running area (method 0).
class TQTKFloorAreaCalcAreaByPropCalcStyle final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// The perimeter of the outline.
class TQTKFloorAreaPerimeter final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// Over-height scaffolding under a high clear space: the running area times a
// multiple that grows with the clear height above a start height, either per
// started step or by height band. Not registered.
class TQTKFloorAreaOverHighScaffoldBase : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    // The clear height (mm) at or below which there is no scaffold; no value: never any.
    virtual std::optional<double> StartHeight() const { return std::nullopt; }
    // Counted once per started step of this height above the start; no value: by bands.
    virtual std::optional<double> StepHeight() const { return std::nullopt; }
    // The multiple of a clear height above the start when there is no step.
    virtual double BandFactor(double /*clearHeight*/) const { return 0.0; }
};

// Once per started metre above 6 m.
class TQTKFLoorAreaOverHighScaffoldAreaOneMeterSpace final : public TQTKFloorAreaOverHighScaffoldBase {
protected:
    std::optional<double> StartHeight() const override { return 6000.0; }
    std::optional<double> StepHeight() const override { return 1000.0; }
};

// Once per started 1.2 m above 3.6 m.
class TQTKFLoorAreaOverHighScaffoldAreaOnePointTwoMeterSpace final : public TQTKFloorAreaOverHighScaffoldBase {
protected:
    std::optional<double> StartHeight() const override { return 3600.0; }
    std::optional<double> StepHeight() const override { return 1200.0; }
};

// Above 3.6 m: 0.4 up to 5 m, 0.6 up to 5.8 m, 0.8 higher.
class TQTKFLoorAreaOverHighScaffoldAreaBySubsection final : public TQTKFloorAreaOverHighScaffoldBase {
protected:
    std::optional<double> StartHeight() const override { return 3600.0; }
    double BandFactor(double clearHeight) const override;
};

// An element's plan area added to the floor area that owns it: what its
// polygon adds beyond the outline and the polygons added before, plus its
// part in the courtyards related to it (the courtyard rule takes that part
// off again), times the element's own coefficient. Not registered.
class TQTKFloorAreaAddOtherEdoAreaBase : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    // Whether this floor area takes the element: by default the first of the
    // element's related floor areas.
    virtual bool IsOwnerFloorArea(IRDXRecord* floorArea, IRDXRecord* element) const;
    // The plan polygon the element adds; nil: nothing.
    virtual std::unique_ptr<TVRMMultiPolygon2d> GetObjectPolygon(IRDXRecord* /*floorArea*/,
                                                                 IRDXRecord* /*element*/) const
    {
        return nullptr;
    }
    // What the element adds before the polygons added so far are taken off:
    // owner test, polygon, its courtyard part and its part outside the outline.
    TQTKFloorAreaElementPlan ElementPlan(IRDXRecord* floorArea, IRDXRecord* element) const;
    // Adds what the plan leaves uncovered to the running area.
    double AddElementPlan(IRDXRecord* floorArea, IRDXRecord* element, const TQTKFloorAreaElementPlan& plan) const;
    // The addition for one element (owner test, polygon, running area).
    double AddElementArea(IRDXRecord* floorArea, IRDXRecord* element) const;
};

// A balcony: its horizontal polygon with the plans of its insulating layers.
class TQTKFloorAreaAddBalconyArea final : public TQTKFloorAreaAddOtherEdoAreaBase {
protected:
    std::unique_ptr<TVRMMultiPolygon2d> GetObjectPolygon(IRDXRecord* floorArea, IRDXRecord* balcony) const override;
};

// A stair: the outer ring of the union of its components' plans; its own
// outline when it has no components or the union is not larger.
class TQTKFloorAreaAddStearArea : public TQTKFloorAreaAddOtherEdoAreaBase {
protected:
    std::unique_ptr<TVRMMultiPolygon2d> GetObjectPolygon(IRDXRecord* floorArea, IRDXRecord* stair) const override;
};

// A flight standing alone, as a stair; a flight that is a stair's component
// adds nothing itself (the stair adds it).
class TQTKFloorAreaAddFlightArea : public TQTKFloorAreaAddStearArea {
protected:
    bool IsOwnerFloorArea(IRDXRecord* floorArea, IRDXRecord* flight) const override;
};

// A spiral flight, as a straight one.
class TQTKFloorAreaAddSpiralFlightArea final : public TQTKFloorAreaAddFlightArea {};

// Every column and tie column related to the floor area (the object is not
// read): the part of each outside the outline and outside the other floor
// areas it stands on, to the floor area nearest its insertion point.
class TQTKFloorAreaAddColumnArea final : public TQTKFloorAreaAddOtherEdoAreaBase {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    bool IsOwnerFloorArea(IRDXRecord* floorArea, IRDXRecord* column) const override;
    std::unique_ptr<TVRMMultiPolygon2d> GetObjectPolygon(IRDXRecord* floorArea, IRDXRecord* column) const override;
};

// An external insulating layer standing alone and rising above the floor: its
// plan outside the other floor areas, times the floor area's coefficient.
// Among the floor areas of one top elevation that it runs along for more
// than 100 mm, the one with the shortest run takes it (ties: the smallest id).
class TQTKFloorAreaAddInsulatingLayer final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// A canopy: its outline less the walls and beams standing in it.
class TQTKFloorAreaAddCanopyArea final : public TQTKFloorAreaAddOtherEdoAreaBase {
protected:
    std::unique_ptr<TVRMMultiPolygon2d> GetObjectPolygon(IRDXRecord* floorArea, IRDXRecord* canopy) const override;
};

// A courtyard: its plan inside the outline times the floor area's
// coefficient, a positive amount the host deducts; the running area drops by it.
class TQTKFloorAreaDeductCourtyard final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

void RegisterFloorAreaRules(TStrategyRegistry& registry);
