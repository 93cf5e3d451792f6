// The foundation scaffold around a deep raft: the plan area of its scaffold
// outline (empty when the raft is not deep enough), less what the scaffolds
// of other rafts and isolated foundations cover where this one gives way
// (IsFDScaffoldCutBy). Areas mm².
#pragma once

#include "Calculator/Common/QTKCalcStrategy.h"

class TStrategyRegistry;
class TVRMMultiPolygon2d;

class TQTKRaftFDScaffoldOriginalArea final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// What the object's scaffold outline covers of the raft's.
class TQTKRaftFDScaffoldDeduct : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    // The object's scaffold outline; nil for an object of another kind.
    virtual const TVRMMultiPolygon2d* ScaffoldOf(IRDXRecord* object) const = 0;
};

class TQTKRaftFDScaffoldDeductRaftFD final : public TQTKRaftFDScaffoldDeduct {
protected:
    const TVRMMultiPolygon2d* ScaffoldOf(IRDXRecord* object) const override;
};

class TQTKRaftFDScaffoldDeductIsolatedFD final : public TQTKRaftFDScaffoldDeduct {
protected:
    const TVRMMultiPolygon2d* ScaffoldOf(IRDXRecord* object) const override;
};

void RegisterRaftFDScaffoldRules(TStrategyRegistry& registry);
