// The outer, inner and top faces of a line eave (a cornice or gutter swept
// along a wall) where they stand free of the walls it runs along. For each
// wall parallel to the eave, the eave's section is split at the wall face it
// crosses into the run outside the wall below the top (outer side), the top
// and the run on the wall's side; the run a rule wants is swept along the
// eave, trimmed to the wall's extent and added to the face calculator kept on
// the eave. An eave crossing both faces of a wall gives its whole outline as
// outer face, less the wall; the inner and top faces skip such a wall. Areas mm².
#pragma once

#include "Calculator/Common/QTKCalcStrategy.h"

class TStrategyRegistry;

// Which face of the eave a rule measures.
enum class TQTKEaveFace { None, Outer, Inner, Top };

// The face the member names over every wall along the eave; the calculator is
// made afresh on each call, so a second call measures the same.
class TQTKEaveOriginAreaBase : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    // None: nothing is measured.
    virtual TQTKEaveFace Face() const { return TQTKEaveFace::None; }
};
// The outer face: the run below the top on the side away from the wall.
class TQTKEaveOriginOuterArea final : public TQTKEaveOriginAreaBase {
protected:
    TQTKEaveFace Face() const override { return TQTKEaveFace::Outer; }
};
// The inner face: the run on the wall's side.
class TQTKEaveOriginInnerArea final : public TQTKEaveOriginAreaBase {
protected:
    TQTKEaveFace Face() const override { return TQTKEaveFace::Inner; }
};
// The top face outside the wall.
class TQTKEaveOriginTopArea final : public TQTKEaveOriginAreaBase {
protected:
    TQTKEaveFace Face() const override { return TQTKEaveFace::Top; }
};

// Registered with the eave and canopy rules.
void RegisterEaveLineFaceAreaRules(TStrategyRegistry& registry);
