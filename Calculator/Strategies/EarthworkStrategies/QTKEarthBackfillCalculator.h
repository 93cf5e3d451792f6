// Backfill layer units (excavated 87, ditch 88, pit 89): the unit's layer of its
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
    enum class TKind { Excavated, Pit, Ditch };

    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    // Whose unit the rule measures.
    virtual TKind Kind() const = 0;
    // With the table slope increment.
    virtual bool WithIncrement() const { return false; }
};

class TQTKExcavatedBackfill : public TQTKEarthBackfillRule {
protected:
    TKind Kind() const override { return TKind::Excavated; }
};
class TQTKExcavatedBackfillBJ01Mode final : public TQTKExcavatedBackfill {
protected:
    bool WithIncrement() const override { return true; }
};
class TQTKPitBackfill : public TQTKEarthBackfillRule {
protected:
    TKind Kind() const override { return TKind::Pit; }
};
class TQTKPitBackfillBJ01Mode final : public TQTKPitBackfill {
protected:
    bool WithIncrement() const override { return true; }
};
class TQTKDitchBackfill : public TQTKEarthBackfillRule {
protected:
    TKind Kind() const override { return TKind::Ditch; }
};
class TQTKDitchBackfillBJ01Mode final : public TQTKDitchBackfill {
protected:
    bool WithIncrement() const override { return true; }
};

void RegisterEarthBackfillRules(TStrategyRegistry& registry);
