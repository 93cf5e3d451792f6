// The formwork of a bedding (its edges that need shuttering, by the raft
// foundation's formwork angle) and its bottom area (the ground it lies on),
// each less what other members, other beddings, brick moulds and trenches
// cover. Areas are mm²; both shells are kept on the bedding's element object,
// the formwork shell built by whichever formwork rule runs first.
#pragma once

#include <memory>

#include "Calculator/Common/QTKCalcStrategy.h"

class IQTKBeddingCalcEDO;
class TQTKShellCalc3d;
class TStrategyRegistry;

// The bedding's formwork area as the deductions left it.
class TQTKBeddingOriginalFormboard : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    // The stored formwork shell, built with "RaftFDFormboardAngle" when missing.
    static std::shared_ptr<TQTKShellCalc3d> FormboardShell(IQTKBeddingCalcEDO& bedding,
                                                           const TableSourceRef& ruleContext);
};

// The formwork the object covers, its kind by the formwork priority.
class TQTKBeddingDeductFormboardByFact : public TQTKBeddingOriginalFormboard {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    // Whether the object's brick mould is taken off too (kind 3).
    virtual bool WithBrickMold() const { return false; }
};

// The formwork another bedding covers: always taken, kind 3 where this one
// gives way to it, else 1.
class TQTKBeddingDeductBeddingFormboardByFact final : public TQTKBeddingOriginalFormboard {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// The bottom area as the deductions left it.
class TQTKBeddingBottomAreaOriginal final : public TQTKBeddingOriginalFormboard {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// The bottom area the object covers.
class TQTKBeddingBottomAreaDeductByFact : public TQTKBeddingOriginalFormboard {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;

protected:
    virtual bool Deducts(IRDXRecord* /*subject*/, IRDXRecord* /*object*/) const { return true; }
    virtual bool WithBrickMold() const { return false; }
};

// ... another bedding, only where this one gives way to it.
class TQTKBeddingBottomAreaDeductBedding final : public TQTKBeddingBottomAreaDeductByFact {
protected:
    bool Deducts(IRDXRecord* subject, IRDXRecord* object) const override;
};

// ... a member with its brick mould.
class TQTKBeddingDeductBrickMoldFormboardByFact final : public TQTKBeddingDeductFormboardByFact {
protected:
    bool WithBrickMold() const override { return true; }
};

class TQTKBeddingBottomAreaDeductBrickMoldByFact final : public TQTKBeddingBottomAreaDeductByFact {
protected:
    bool WithBrickMold() const override { return true; }
};

// The formwork the object trench unit's whole trench covers, its kind by the
// formwork priority against the unit.
class TQTKBeddingFormBoardDeductbyTrench final : public TQTKBeddingOriginalFormboard {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

// The bottom area the object trench unit's whole trench covers.
class TQTKBeddingBottomAreaDeductByTrench final : public TQTKCalcStrategy {
public:
    double Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
                     const TableSourceRef& ruleContext) override;
};

void RegisterBeddingFormboardAreaRules(TStrategyRegistry& registry);
