// The raft's brick mould: the volume of its brick-mould solid, less what
// other members and trenches take of it. Volumes mm³.
#pragma once

#include "Calculator/Common/QTKCalcStrategy.h"

class TStrategyRegistry;

class TQTKRaftFDBrickMoldOriginalVolume final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// The object's solid, and its own brick mould where the raft's gives way to it
// (IsBrickMoldCutBy).
class TQTKRaftFDBrickMoldVolDeductByFact final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// The whole solid of the object trench unit's trench, booked under the unit.
class TQTKRaftFDBrickMoldVolDeductByTrench final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

void RegisterRaftFDBrickMoldRules(TStrategyRegistry& registry);
