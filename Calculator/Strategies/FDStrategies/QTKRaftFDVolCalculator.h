// The raft's concrete: its solid, less what sumps, other rafts, larger
// openings and trenches take. The deductions share one volume calculator kept
// on the raft (made by the first of them, or when the volume quantity
// begins). Volumes mm³.
#pragma once

#include <memory>
#include <optional>

#include "Calculator/Common/QTKCalcStrategy.h"

class TStrategyRegistry;
class TVRMPolyhedron3d;

// The volume of the raft's own solid.
class TQTKRaftFDOriginalVol final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// What the object's solid takes of the concrete.
class TQTKRaftFDVolDeductByFact : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    // Whether the object takes anything of the subject.
    virtual bool Deducts(IRDXRecord* /*subject*/, IRDXRecord* /*object*/) const { return true; }
    // The solid the object takes away (nil: nothing).
    virtual std::shared_ptr<const TVRMPolyhedron3d> SolidOf(IRDXRecord* object) const;
};

// ... a sump's.
class TQTKRaftFDVolDeductSumpByFact final : public TQTKRaftFDVolDeductByFact {};

// ... another raft's, where this raft gives way (IsRaftFDCutBy).
class TQTKRaftFDVolDeductRaftFDByFact final : public TQTKRaftFDVolDeductByFact {
protected:
    bool Deducts(IRDXRecord* subject, IRDXRecord* object) const override;
};

// ... an object whose plan outline is larger than the limit.
class TQTKRaftFDVolDeductByArea : public TQTKRaftFDVolDeductByFact {
protected:
    bool Deducts(IRDXRecord* subject, IRDXRecord* object) const override;
    virtual std::optional<double> GetAreaLimit() const { return std::nullopt; }
};

class TQTKRaftFDVolDeductByDot3M2Area final : public TQTKRaftFDVolDeductByArea {
protected:
    std::optional<double> GetAreaLimit() const override { return 300'000.0; }  // 0.3 m²
};

// The whole solid of the object trench unit's trench, booked under the unit.
class TQTKRaftFDVolDeductTrenchVolByFact final : public TQTKRaftFDVolDeductByFact {
protected:
    std::shared_ptr<const TVRMPolyhedron3d> SolidOf(IRDXRecord* object) const override;
};

void RegisterRaftFDVolRules(TStrategyRegistry& registry);
