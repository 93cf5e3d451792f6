// Stair flights: a straight flight billed by its net width and length, its
// steps, the concrete and faces of its slab and steps and what walls and
// beams change in them; a spiral flight by its projected and soffit areas,
// its volume, its side and step faces and its sizes; and the stairwell inside
// a spiral flight, taken out only when wider than a limit.
//
// A straight flight's faces are read through the face map of its solid
// (Host/ElementModel/QTKFlightSolids.h), a spiral flight's through the spiral
// face map of the same unit. A flight whose solid
// carries no map measures 0 for what the map names. Lengths mm, areas mm²,
// volumes mm³; the step count is a count.
#pragma once

#include <memory>
#include <optional>

#include "Calculator/Common/QTKCalcStrategy.h"

class IQTKFlightCalculator;
class IRDXRecord;
class TStrategyRegistry;
class TVRMMultiPolygon2d;
class TVRMPolyhedron3d;
class TVRMPolyhedronShell3d;

// The rule family's base: measures nothing.
class TQTKCustomFlight : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

#define QTK_FLIGHT_RULE(Class, Parent)                                                                      \
    class Class : public Parent {                                                                           \
    public:                                                                                                 \
        double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business, \
                         const TableSourceRef& ruleContext) override;                                       \
    }

// "Height".
QTK_FLIGHT_RULE(TQTKFlightHeight, TQTKCalcStrategy);
// Length x "Thickness" x net width: the slab under the steps.
QTK_FLIGHT_RULE(TQTKFlightSlabVol, TQTKCalcStrategy);
// Length x "Thickness": the slab's side.
QTK_FLIGHT_RULE(TQTKFlightSlabArea, TQTKCalcStrategy);
// Step width x "StepHeight" / 2 x steps x net width: the steps' triangles
// over the slab (a step less when a landing takes the top step).
QTK_FLIGHT_RULE(TQTKFlightStepVol, TQTKCalcStrategy);
// The same on the flight's side (no width).
QTK_FLIGHT_RULE(TQTKFlightStepArea, TQTKCalcStrategy);
// The middle line between the base edge and the opposite edge, less the
// walls, insulating walls and parapets across it.
QTK_FLIGHT_RULE(TQTKFlightNetLen, TQTKCustomFlight);
// Across the soffit at mid-slope, less the walls cutting it (the whole width
// when the walls take all of it).
QTK_FLIGHT_RULE(TQTKFlightNetWidth, TQTKCustomFlight);
// Round("Height" / "StepHeight"); 0 without a step height.
QTK_FLIGHT_RULE(TQTKFlightStepCount, TQTKCustomFlight);
QTK_FLIGHT_RULE(TQTKFlightStepHeight, TQTKCustomFlight);
QTK_FLIGHT_RULE(TQTKFlightThickness, TQTKCustomFlight);
// The side faces of a beam (the object) under the flight that does not run
// across its width, between the soffit, the flight's sides, its top end and
// its bottom, less the other walls and beams.
QTK_FLIGHT_RULE(TQTKFlightAddBeamArea, TQTKCustomFlight);

// What the object's solid takes of the flight's area calculator; the first
// deduction builds it.
class TQTKFlightDeductAreaByFact : public TQTKCustomFlight {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    // The slab's faces (the top end, the soffit, the sides) less the walls,
    // insulating walls and parapets across the run, stored on the flight.
    virtual void BuildFlightAreaShell(IQTKFlightCalculator& flight) const;
};

// The flight's solid less the walls it stands against.
QTK_FLIGHT_RULE(TQTKFlightFactVol, TQTKCustomFlight);
// The length along the flight's left (right) side: the length over the sine
// of the angle between the soffit's foot and that side.
QTK_FLIGHT_RULE(TQTKFlightLeftLen, TQTKCustomFlight);
QTK_FLIGHT_RULE(TQTKFlightRightLen, TQTKCustomFlight);
// The slope length: (net length, plus the top step unless a landing takes
// it) x the length of one step's slope over its width.
QTK_FLIGHT_RULE(TQTKFlightLength, TQTKCustomFlight);
// Net length / (steps - 1); 0 with fewer than two steps.
QTK_FLIGHT_RULE(TQTKFlightStepWidth, TQTKFlightNetLen);
class TQTKFlightDeductWallAreaByFact final : public TQTKFlightDeductAreaByFact {};
class TQTKNonRectangleFlightLeftLen final : public TQTKFlightLeftLen {};
class TQTKNonRectangleFlightRightLen final : public TQTKFlightRightLen {};
// The length of a rectangular flight; 0 for any other.
QTK_FLIGHT_RULE(TQTKRectangleFlightLength, TQTKFlightLength);

// Spiral flights: "InternalRadius" R, "Width" W, "SpiralAngle" A (degrees), "Height" H.
// A x pi (R + W)² / 360, the outer sector.
QTK_FLIGHT_RULE(TQTKSpiralFlightOriginalProjectiveArea, TQTKCustomFlight);
// The ring sector between R and R + W.
QTK_FLIGHT_RULE(TQTKSpiralFlightProjectiveArea, TQTKCustomFlight);
// W x the helix at the middle radius: sqrt(H² + (A (R + W/2) pi / 180)²) x W.
QTK_FLIGHT_RULE(TQTKSpiralFlightBottomArea, TQTKCustomFlight);
QTK_FLIGHT_RULE(TQTKSpiralFlightVol, TQTKCustomFlight);
QTK_FLIGHT_RULE(TQTKSpiralFlightSpiralAngle, TQTKCustomFlight);
QTK_FLIGHT_RULE(TQTKSpiralFlightInternalRadius, TQTKCustomFlight);
QTK_FLIGHT_RULE(TQTKSpiralFlightHeight, TQTKCustomFlight);
QTK_FLIGHT_RULE(TQTKSpiralFlightWidth, TQTKCustomFlight);

#undef QTK_FLIGHT_RULE

// The stairwell inside a spiral flight, A x pi R² / 360, when its diameter
// is above the member's limit.
class TQTKSpiralStairwellProjectiveAreaByDia : public TQTKCustomFlight {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    // Wells of this diameter or less are not counted (mm); none: the rule counts nothing.
    virtual std::optional<double> GetStairwellDiameterLimit() const { return std::nullopt; }
};
class TQTKSpiralStairwellOriginalProjectiveArea final : public TQTKSpiralStairwellProjectiveAreaByDia {
protected:
    std::optional<double> GetStairwellDiameterLimit() const override { return -1.0; }
};
class TQTKSpiralStairwellProjectiveAreaBy200mm final : public TQTKSpiralStairwellProjectiveAreaByDia {
protected:
    std::optional<double> GetStairwellDiameterLimit() const override { return 200.0; }
};
class TQTKSpiralStairwellProjectiveAreaBy300mm final : public TQTKSpiralStairwellProjectiveAreaByDia {
protected:
    std::optional<double> GetStairwellDiameterLimit() const override { return 300.0; }
};
class TQTKSpiralStairwellProjectiveAreaBy500mm final : public TQTKSpiralStairwellProjectiveAreaByDia {
protected:
    std::optional<double> GetStairwellDiameterLimit() const override { return 500.0; }
};

// A side of a spiral flight less the walls standing against it.
class TQTKSpiralFlightCustomSideArea : public TQTKCustomFlight {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    // The side's face range in the spiral face map ([first, last), entries); none: no side.
    virtual std::optional<std::pair<int, int>> GetSideEntries() const { return std::nullopt; }
};
class TQTKSpiralFlightInternalSideAreaByFact final : public TQTKSpiralFlightCustomSideArea {
protected:
    std::optional<std::pair<int, int>> GetSideEntries() const override;
};
class TQTKSpiralFlightExternalSideAreaByFact final : public TQTKSpiralFlightCustomSideArea {
protected:
    std::optional<std::pair<int, int>> GetSideEntries() const override;
};

// The spiral flight's risers, kept as its area calculator.
class TQTKSpiralFlightStepVerticalPlaneArea : public TQTKCustomFlight {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    // The step faces' range in the spiral face map ([first, last], entries).
    virtual std::pair<int, int> GetStepEntries() const;
};
// Its treads.
class TQTKSpiralFlightStepHorizontalPlaneArea final : public TQTKSpiralFlightStepVerticalPlaneArea {
protected:
    std::pair<int, int> GetStepEntries() const override;
};

// Routines of the unit (the flight's record).
int GetFlightStepCount(IRDXRecord* flight);
double CalcFlightNetWidth(IRDXRecord* flight);
double CalcFlightNetLength(IRDXRecord* flight);
double CalcFlightStepWidth(IRDXRecord* flight);
double CalcFlightLength(IRDXRecord* flight);

// Defines a rule that is one measure of the flight's record (`record`).
#define QTK_FLIGHT_MEASURE(Class, expression)                                                                         \
    double Class::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&, const TableSourceRef&) \
    {                                                                                                                 \
        IRDXRecord* record = subject.get();                                                                           \
        return expression;                                                                                            \
    }

void RegisterFlightRules(TStrategyRegistry& registry);
