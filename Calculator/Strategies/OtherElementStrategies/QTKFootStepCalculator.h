// The steps at an entrance: the plan area of the stepped part (with or
// without a 300 mm strip behind the top step, or one step width more), the
// platform, the spread area with the risers, the side faces and the volume,
// each less the walls standing on the steps. Areas mm², volumes mm³.
#pragma once

#include <memory>
#include <optional>

#include "Calculator/Common/QTKCalcStrategy.h"

class TStrategyRegistry;
class TVRMPolygon2d;

// The plan area of the steps: the outline less the platform, less the walls.
class TQTKFootStepHorizonArea : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

    // The level top: the outline moved in across each stepped edge by the
    // member's distance; none when the move fails.
    virtual std::optional<TVRMPolygon2d> GetPlatformPolygon(IRDXRecord* footStep) const;

protected:
    // How far a stepped edge moves in, for tread width W and N steps (mm, <= 0).
    virtual double EdgeDistance(double w, int n) const;
};

// ... the 300 mm strip behind the top step counted with the steps.
class TQTKFootStepHorizonAreaTopStepExtendThreeHundred : public TQTKFootStepHorizonArea {
protected:
    double EdgeDistance(double w, int n) const override;
};

// ... one step width more counted with the steps.
class TQTKFootStepHorizonAreaExtendStepWidth final : public TQTKFootStepHorizonArea {
protected:
    double EdgeDistance(double w, int n) const override;
};

// The platform less the 300 mm strip behind the top step, less the walls.
class TQTKFootStepHorizonAreaTopStepDeductThreeHundred final : public TQTKFootStepHorizonArea {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    double EdgeDistance(double w, int n) const override;
};

// The platform, less the walls.
class TQTKFootStepOriginalFlatArea final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// The steps' plan area with the 300 mm strip, and the risers.
class TQTKFootStepSpreadArea final : public TQTKFootStepHorizonAreaTopStepExtendThreeHundred {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// The side faces on the edges without steps, less walls and other foot steps.
class TQTKFoorStepSideArea final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// The volume less the walls in it.
class TQTKFootStepVol final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

void RegisterFootStepRules(TStrategyRegistry& registry);
