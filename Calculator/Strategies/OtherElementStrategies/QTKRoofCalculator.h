// Roofs (type 67): the area on the sloped or curved surface and the
// waterproof area, each less the holes through the roof (all of them, or
// those whose outline is larger than a limit; with or without adding back the
// hole's sides within the roof slab), and the lengths measured on the roof's
// surface: the perimeter, the rolled (upturned) edges with their area, and
// the ridges. The area and waterproof calculators live on the roof's element
// object; the first rule that needs one builds it from the roof polygon laid
// on the roof's plane (a curved roof's object builds its own). Lengths mm,
// areas mm².
#pragma once

#include <optional>

#include "Calculator/Common/QTKCalcStrategy.h"

class IQTKEdgeInfo;
class TStrategyRegistry;

// The roof's area on its surface, with its formula (a curved roof: what its
// area calculator holds, without a formula).
class TQTKRoofOriginalArea : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// A hole (the object) off the roof's area: the area it removes from the area
// calculator. The members choose the calculator, whether the hole's sides
// within the roof slab come back, and which holes count.
class TQTKRoofDeductHoleArea : public TQTKRoofOriginalArea {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    // The waterproof calculator instead of the area calculator.
    virtual bool OnWaterproof() const { return false; }
    // The hole's sides within the roof slab are added back.
    virtual bool AddsSides() const { return false; }
    // Only holes whose plan outline is larger than SizeLimit count.
    virtual bool IsSizeLimited() const { return false; }
    // The limit of a size-limited member (mm²); none: no hole counts.
    virtual std::optional<double> SizeLimit() const { return std::nullopt; }
};

// ... off the waterproof area.
class TQTKRoofDeductHoleWaterproofArea final : public TQTKRoofDeductHoleArea {
protected:
    bool OnWaterproof() const override { return true; }
};
// ... adding the hole's sides within the roof slab back.
class TQTKRoofDeductHoleAreaAddSide final : public TQTKRoofDeductHoleArea {
protected:
    bool AddsSides() const override { return true; }
};
class TQTKRoofDeductHoleWaterproofAreaAddSide final : public TQTKRoofDeductHoleArea {
protected:
    bool OnWaterproof() const override { return true; }
    bool AddsSides() const override { return true; }
};

// Holes whose plan outline is larger than the member's limit (the base has
// none: no hole counts).
class TQTKRoofDeductHoleAreaByArea : public TQTKRoofDeductHoleArea {
protected:
    bool IsSizeLimited() const override { return true; }
};
class TQTKRoofDeductHoleWaterproofAreaByArea : public TQTKRoofDeductHoleArea {
protected:
    bool OnWaterproof() const override { return true; }
    bool IsSizeLimited() const override { return true; }
};
// ... of more than 0.3 m².
class TQTKRoofDeductHoleAreaByDot3M2 final : public TQTKRoofDeductHoleAreaByArea {
protected:
    std::optional<double> SizeLimit() const override { return 300'000.0; }
};
class TQTKRoofDeductHoleWaterproofAreaByDot3M2 final : public TQTKRoofDeductHoleWaterproofAreaByArea {
protected:
    std::optional<double> SizeLimit() const override { return 300'000.0; }
};

// Holes larger than the member's limit, their sides added back (the base has
// no limit: no hole counts).
class TQTKRoofDeductHoleAreaByAreaAddSide : public TQTKRoofDeductHoleArea {
protected:
    bool AddsSides() const override { return true; }
    bool IsSizeLimited() const override { return true; }
};
class TQTKRoofDeductHoleWaterproofAreaByAreaAddSide : public TQTKRoofDeductHoleArea {
protected:
    bool OnWaterproof() const override { return true; }
    bool AddsSides() const override { return true; }
    bool IsSizeLimited() const override { return true; }
};
// ... of more than 0.3 m².
class TQTKRoofDeductHoleAreaByDot3M2AddSide final : public TQTKRoofDeductHoleAreaByAreaAddSide {
protected:
    std::optional<double> SizeLimit() const override { return 300'000.0; }
};
class TQTKRoofDeductHoleWaterproofAreaByDot3M2AddSide final : public TQTKRoofDeductHoleWaterproofAreaByAreaAddSide {
protected:
    std::optional<double> SizeLimit() const override { return 300'000.0; }
};

// The roof's perimeter on its surface: each edge of the roof polygon lifted
// onto the roof's plane, or onto the cylinder, sphere or cone of a curved roof.
class TQTKRoofPerimeter final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// The edges of the roof's face the member picks, each by its length on the
// roof's plane times the member's weight of the edge.
class TQTKRoofEdgeMeasureBase : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    // Whether the edge of this information counts, and its weight.
    virtual bool Picks(const IQTKEdgeInfo* /*info*/, double& /*weight*/) const { return false; }
    // Writes the measure's formula (called when the measure is above 0).
    virtual void WriteExpr(IRDXRecord* /*roof*/, double /*measure*/) const {}
    // The measure is an area (its detail text in m²), not a length.
    virtual bool IsArea() const { return false; }
};

// The rolled edges (a rolled height other than 0): their length.
class TQTKRoofRolledEdgeLength final : public TQTKRoofEdgeMeasureBase {
protected:
    bool Picks(const IQTKEdgeInfo* info, double& weight) const override;
    void WriteExpr(IRDXRecord* roof, double measure) const override;
};
// ... their length times their rolled height.
class TQTKRoofRolledEdgeArea final : public TQTKRoofEdgeMeasureBase {
protected:
    bool Picks(const IQTKEdgeInfo* info, double& weight) const override;
    void WriteExpr(IRDXRecord* roof, double measure) const override;
    bool IsArea() const override { return true; }
};
// The ridges: their length.
class TQTKRidgeLineEdgeLength final : public TQTKRoofEdgeMeasureBase {
protected:
    bool Picks(const IQTKEdgeInfo* info, double& weight) const override;
    void WriteExpr(IRDXRecord* roof, double measure) const override;
};

void RegisterRoofRules(TStrategyRegistry& registry);
