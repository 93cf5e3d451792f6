// The length of a cable or pipe trench: its middle line less the other
// trenches it gives way to and the walls across it or closing its ends (mm).
#pragma once

#include "Calculator/Common/QTKCalcStrategy.h"

class TStrategyRegistry;

class TQTKTrenchLen final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

void RegisterTrenchLenRules(TStrategyRegistry& registry);
