// The raft's plan projection (less the rafts that win the overlap), the part
// of its outward faces outside the floor's external walls, and its upright
// faces with what members, openings and trenches change of them. The
// projection and the upright faces are kept on the raft. Areas mm².
#pragma once

#include "Calculator/Strategies/FDStrategies/QTKRaftFDCalcCommon.h"

class TStrategyRegistry;

class TQTKRaftFDOriginalProjectiveArea final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// What another raft's plan takes, where this raft has the greater record id.
class TQTKRaftFDDeductRaftFDProjectiveArea final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// The raft's outward faces (on its top surface's side) outside the external
// outline of its floor (or of the floor before it when its own has none) and
// outside the external walls; 0 without external-wall information.
class TQTKRaftFDExternalAreaOfExternalWall final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// The upright faces (and those square to the raft's surface); the expression
// is written when they are first gathered.
class TQTKRaftFDOriginalVerticalArea final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// What the object's solid covers of them: of two rafts the greater record id
// gives the shared faces up (3), the other keeps them (1); any other member 3.
class TQTKRaftFDVerticalAreaDeductByFact final : public TQTKRaftFDShellDeduct {
protected:
    ERaftFDShell Shell() const override { return ERaftFDShell::Vertical; }
    int Kinds(IRDXRecord* subject, IRDXRecord* object, const TableSourceRef& ruleContext) const override;
};

// ... kind 1.
class TQTKRaftFDVerticalAreaDeductIrregular final : public TQTKRaftFDShellDeduct {
protected:
    ERaftFDShell Shell() const override { return ERaftFDShell::Vertical; }
    int Kinds(IRDXRecord*, IRDXRecord*, const TableSourceRef&) const override { return 1; }
};

// The sides of an opening inside the raft.
class TQTKRaftFDVerticalAddSlabHoleSideArea final : public TQTKRaftFDShellAddHoleSide {
protected:
    ERaftFDShell Shell() const override { return ERaftFDShell::Vertical; }
};

// What the whole solid of the object trench unit's trench covers (kind 3).
class TQTKRaftFDVerticalAreaDeductByTrench final : public TQTKRaftFDShellDeductByTrench {
protected:
    ERaftFDShell Shell() const override { return ERaftFDShell::Vertical; }
};

void RegisterRaftFDProjectiveAreaRules(TStrategyRegistry& registry);
