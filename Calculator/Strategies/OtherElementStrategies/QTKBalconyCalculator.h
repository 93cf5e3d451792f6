// Balconies (type 10): the balcony's horizontal projection area, and the
// concrete of the beams, parapets and slabs it is made of, each read from the
// member's own volume. Areas mm², volumes mm³.
#pragma once

#include "Calculator/Common/QTKCalcStrategy.h"

class TStrategyRegistry;

// The area of the balcony's horizontal polygon, with its formula.
class TQTKBalconyHorizonArea final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// A member (the object) of the balcony: its billed volume ("TJ"), when it
// belongs to this balcony; a member of another balcony, or of none, gives 0.
class TQTKBalconyMemberVolBase : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};
// The same, under the names the rule tables ask by: beams, parapets, slabs.
class TQTKBalconyBeamVol final : public TQTKBalconyMemberVolBase {};
class TQTKBalconyParapetVol final : public TQTKBalconyMemberVolBase {};
class TQTKBalconySlabVol final : public TQTKBalconyMemberVolBase {};

void RegisterBalconyRules(TStrategyRegistry& registry);
