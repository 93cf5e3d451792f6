// Backfill layer units (excavated 87, pit 89): the unit's layer of its
// backfill's solid, limited to the earthworks it fills (above their top it
// counts whole), less the rooms of the storeys it reaches, the other
// backfills it overlaps (as the session's earthwork rules deducted their
// earth) and every structural member inside it, each named by type in the
// expression. The BJ01 variants add the table slope increment of the unit's
// share of the depth when the backfill has no slopes of its own. Volumes mm³.
#pragma once

#include "Calculator/Common/QTKCalcStrategy.h"

class TStrategyRegistry;

class TQTKEarthBackfillRule : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    // A pit backfill's unit (else an excavated backfill's).
    virtual bool IsPit() const = 0;
    // With the table slope increment.
    virtual bool WithIncrement() const { return false; }
};

class TQTKExcavatedBackfill : public TQTKEarthBackfillRule {
protected:
    bool IsPit() const override { return false; }
};
class TQTKExcavatedBackfillBJ01Mode final : public TQTKExcavatedBackfill {
protected:
    bool WithIncrement() const override { return true; }
};
class TQTKPitBackfill : public TQTKEarthBackfillRule {
protected:
    bool IsPit() const override { return true; }
};
class TQTKPitBackfillBJ01Mode final : public TQTKPitBackfill {
protected:
    bool WithIncrement() const override { return true; }
};

void RegisterEarthBackfillRules(TStrategyRegistry& registry);
