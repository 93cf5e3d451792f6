// Courtyards (type 59): the area and the perimeter of the courtyard's plan
// polygon (its outline less the walls standing in it). Lengths mm, areas mm².
#pragma once

#include <string>

#include "Calculator/Common/QTKCalcStrategy.h"

class TStrategyRegistry;
class TVRMMultiPolygon2d;

// A measure of the courtyard's plan polygon, with its formula; no polygon: 0.
class TQTKCourtyardMeasureBase : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual double Measure(const TVRMMultiPolygon2d& /*plan*/) const { return 0.0; }
    // Writes the measure's formula (called when it is above 0).
    virtual void WriteExpr(IRDXRecord* /*courtyard*/, double /*measure*/) const {}
    // The measure as the detail's text (m² or m).
    virtual std::string DetailText(double /*measure*/) const { return {}; }
};

// The plan polygon's area.
class TQTKCourtyardArea final : public TQTKCourtyardMeasureBase {
protected:
    double Measure(const TVRMMultiPolygon2d& plan) const override;
    void WriteExpr(IRDXRecord* courtyard, double measure) const override;
    std::string DetailText(double measure) const override;
};

// The plan polygon's perimeter.
class TQTKCourtyardPerimeter final : public TQTKCourtyardMeasureBase {
protected:
    double Measure(const TVRMMultiPolygon2d& plan) const override;
    void WriteExpr(IRDXRecord* courtyard, double measure) const override;
    std::string DetailText(double measure) const override;
};

void RegisterCourtyardRules(TStrategyRegistry& registry);
