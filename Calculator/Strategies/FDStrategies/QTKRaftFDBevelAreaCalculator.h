// The bevel of a level raft: its faces turned upward but not level, less what
// other members and trenches cover, plus the sides of openings. The shell is
// kept on the raft; a raft that is not level has none, and its bevel rules
// give 0. Areas mm².
#pragma once

#include "Calculator/Strategies/FDStrategies/QTKRaftFDCalcCommon.h"

class TStrategyRegistry;

class TQTKRaftFDOriginalBevelArea : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// What the object's solid covers (kind 3).
class TQTKRaftFDBevelAreaDeductByFact final : public TQTKRaftFDShellDeduct {
protected:
    ERaftFDShell Shell() const override { return ERaftFDShell::Bevel; }
    int Kinds(IRDXRecord*, IRDXRecord*, const TableSourceRef&) const override { return 3; }
};

// The sides of an opening inside the raft.
class TQTKRaftFDBevelAddHoleSideArea final : public TQTKRaftFDShellAddHoleSide {
protected:
    ERaftFDShell Shell() const override { return ERaftFDShell::Bevel; }
};

// What the whole solid of the object trench unit's trench covers (kind 3).
class TQTKRaftFDBevelDeductTrenchByFact final : public TQTKRaftFDShellDeductByTrench {
protected:
    ERaftFDShell Shell() const override { return ERaftFDShell::Bevel; }
};

void RegisterRaftFDBevelAreaRules(TStrategyRegistry& registry);
