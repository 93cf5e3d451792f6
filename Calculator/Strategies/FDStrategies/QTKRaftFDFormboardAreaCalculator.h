// The raft's formwork: its upright faces and the faces turned up at least as
// steeply as "RaftFDFormboardAngle" (level faces never), less what sumps,
// other rafts, other members, openings and trenches cover, plus the sides of
// the openings through it. The shell is kept on the raft; the deductions and
// additions give 0 until the original rule has made it. Areas mm².
#pragma once

#include "Calculator/Strategies/FDStrategies/QTKRaftFDCalcCommon.h"

class TStrategyRegistry;

class TQTKRaftFDOriginalFormboard : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// As the original, for a raft without a brick mould ("BrickMoldThickness" 0);
// else 0, and the shell is not made.
class TQTKRaftFDOriginalFormboardConsiderThickness final : public TQTKRaftFDOriginalFormboard {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// What the object's solid covers: a sump all it covers (kind 3); of two rafts
// the greater record id gives the shared faces up (3), the other keeps them
// (1); any other member by the formwork priority.
class TQTKRaftFDFormboardDeductByFact : public TQTKRaftFDShellDeduct {
protected:
    ERaftFDShell Shell() const override { return ERaftFDShell::Formboard; }
    int Kinds(IRDXRecord* subject, IRDXRecord* object, const TableSourceRef& ruleContext) const override;
};

// What an opening's solid removes (kind 2).
class TQTKRaftFDFormboardDeductHoleByFact : public TQTKRaftFDShellDeduct {
protected:
    ERaftFDShell Shell() const override { return ERaftFDShell::Formboard; }
    int Kinds(IRDXRecord*, IRDXRecord*, const TableSourceRef&) const override { return 2; }
};

// The sides of an opening inside the raft.
class TQTKRaftFDFormboardAddSideArea : public TQTKRaftFDShellAddHoleSide {
protected:
    ERaftFDShell Shell() const override { return ERaftFDShell::Formboard; }
};

class TQTKRaftFDFormboardDeductDot3M2LimitedOpenning final : public TQTKRaftFDFormboardDeductHoleByFact {
protected:
    std::optional<double> AreaLimit() const override { return 300'000.0; }  // 0.3 m²
};

class TQTKRaftFDFormboardAddDot3M2LimitedOpenningSideArea final : public TQTKRaftFDFormboardAddSideArea {
protected:
    std::optional<double> AreaLimit() const override { return 300'000.0; }  // 0.3 m²
};

// What the trench of the object trench unit covers, booked under the trench:
// its whole solid (kind 3) where the raft's formwork gives way, else its
// hollow (3) and its own solid (1).
class TQTKRaftFDFormboardDeductTrenchByFact final : public TQTKRaftFDFormboardDeductByFact {
protected:
    double Deduct(TQTKShellCalc3d& shell, IRDXRecord* subject, IRDXRecord* object,
                  const TableSourceRef& ruleContext) const override;
};

void RegisterRaftFDFormboardAreaRules(TStrategyRegistry& registry);
